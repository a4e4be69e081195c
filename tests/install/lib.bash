# Shared by the install and manual tests: the arguments ctest passes and a
# temporary folder removed at the end. Sourced, not run.
set -euo pipefail
export LC_ALL=C
source_dir=$1
build_dir=$2
built_qvel=$3
# The programs the build installs: qvel, and qvelcust where it is built.
programs=(qvel ${4:-})
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
finish() {
  [ "$failures" -eq 0 ] || exit 1
}
