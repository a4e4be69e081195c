#!/usr/bin/env bash
# The bash completion of completions/qvel.bash, run as bash runs it: the
# script sourced (after bash-completion's own, where that is installed),
# COMP_WORDS and COMP_CWORD set, the function called, COMPREPLY read.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/completion_cases.bash"

if [ -f /usr/share/bash-completion/bash_completion ]; then
  set +u
  source /usr/share/bash-completion/bash_completion
  set -u
fi
source "$source_dir/completions/qvel.bash"

complete_line() {
  local -a COMP_WORDS COMPREPLY
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=("")
  local COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  # The function bash itself would call for the command.
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.*-F \([^ ]*\).*/\1/p')
  (cd "$completion_dir" && "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" &&
    printf '%s\n' "${COMPREPLY[@]}")
}

check_completions
finish
