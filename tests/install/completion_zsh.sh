#!/usr/bin/env bash
# The zsh completion of completions/_qvel, run by zsh's own completion
# system: an interactive zsh in a pseudo-terminal (zpty) with compinit, a
# line typed and completed with Tab; what the completion adds, after zsh's
# own matching, is written down by a wrapper around compadd.
source "$(dirname "$0")/lib.bash"
command -v zsh >/dev/null || { echo "zsh is not installed: its completion is not checked"; exit 77; }
source "$(dirname "$0")/completion_cases.bash"

log=$work/matches
driver=$work/driver.zsh
cat >"$driver" <<'ZSH'
zmodload zsh/zpty || exit 2
completions=$1 log=$2 cwd=$3
zpty shell zsh -f -i
# compadd -O gives the matches zsh would add, without adding them.
zpty -w shell "PS1='' LISTMAX=100000 fpath=($completions \$fpath); autoload -Uz compinit; compinit -u -D
compadd() { if [[ \${argv[(I)-[OAD]*]} -eq 0 ]]; then local -a m; builtin compadd -O m \"\$@\"; print -rl -- \$m >>$log; fi; builtin compadd \"\$@\"; }
cd $cwd; print RE''ADY"
zpty -r shell out '*READY*' || exit 3
while IFS= read -r line; do
  : >$log
  zpty -w -n shell "$line"$'\t'
  zpty -w shell $'\C-u'"print DO''NE"
  zpty -r shell out '*DONE*' || exit 4
  print -r -- "=== $line"
  cat $log
done
ZSH

complete_line() {
  # The candidates of one line, from the run of all lines.
  awk -v want="=== $1" '$0 == want {on = 1; next} /^=== / {on = 0} on' "$work/all"
}
all_lines=$(for entry in "${completion_cases[@]}" 'qvel /|'; do echo "${entry%%|*}"; done)
if ! timeout 60 zsh -f "$driver" "$source_dir/completions" "$log" "$completion_dir" <<<"$all_lines" >"$work/all" 2>&1; then
  fail "the zsh driver failed:"$'\n'"$(cat "$work/all")"
  finish
fi
check_completions
finish
