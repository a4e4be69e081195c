#!/usr/bin/env bash
# The fish completion of completions/qvel.fish and qvelcust.fish, asked of
# fish itself with complete -C.
source "$(dirname "$0")/lib.bash"
command -v fish >/dev/null || { echo "fish is not installed: its completion is not checked"; exit 77; }
source "$(dirname "$0")/completion_cases.bash"

complete_line() {
  (cd "$completion_dir" && fish --no-config -c \
    "source $source_dir/completions/qvel.fish; source $source_dir/completions/qvelcust.fish; complete -C \$argv[1]" \
    "$1") | cut -f1
}

# fish takes a ? in the word being completed as a wildcard, even escaped.
unasked_cases=('qvel /?')
check_completions
finish
