#!/bin/bash
# Checks the platform layout by its includes: the programs (lister/,
# customizer/, shared/) reach the system only through the seam headers at
# the top of platform/; platform/common/ is built for every system, so it
# too includes seam headers only; and no system's folder includes another
# system's. Prints every include that breaks a rule and fails then.
# Usage: tools/platform_seams.sh [source directory]
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

status=0
# $1: what is wrong, $2: the include pattern that is not allowed, the rest:
# the folders to look in.
forbid() {
  local what=$1 pattern=$2
  shift 2
  local found
  found=$(grep -rnE --include='*.cpp' --include='*.h' "^#include \"$pattern" "$@")
  if [ -n "$found" ]; then
    echo "$what:"
    echo "$found"
    status=1
  fi
}

forbid "the programs include a platform implementation" 'platform/[^/"]+/' lister customizer shared
forbid "platform/common includes one system's implementation" 'platform/[^/"]+/' platform/common
forbid "platform/posix includes the DOS implementation" 'platform/msdos/' platform/posix
forbid "platform/msdos includes the Linux implementation" 'platform/posix/' platform/msdos
exit $status
