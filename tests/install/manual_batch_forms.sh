#!/usr/bin/env bash
# The manual's /B templates, typed in bash as the manual shows them, write
# the lines it promises: the shell removes the quotes as DOS's command line
# does, so no quote reaches the batch file; one that does reach qvel (inside
# single quotes) is part of the template, as the manual says.
source "$(dirname "$0")/lib.bash"

manual=$source_dir/doc/qvel.1
# roff to the text typed: \(dq ", \(aq ', \e a backslash.
unescape() { sed -e 's/\\(dq/"/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g'; }

fixture=$work/fixture
mkdir -p "$fixture"
touch "$fixture/a.txt" "$fixture/c.doc"
# The commands of the batch file, between its @ECHO ON and @ECHO OFF.
commands() { sed -n '/^@ECHO ON\r$/,/^@ECHO OFF\r$/p' "$1" | sed -e '1d' -e '$d' -e 's/\r$//'; }
path=$(cd "$fixture" && "$built_qvel" /R /T /M /6 a.txt | sed -n 's/^Path: \(.*\)\\\*\.\*$/\1/p; s/^Path: \(.*\)\\A\.TXT$/\1/p')
[ -n "$path" ] || fail "no path heading for a.txt"
file=$path\\A.TXT

# Runs bash on a command line as typed, with qvel the built one, in the
# fixture; prints the batch file's commands.
run_typed() {
  rm -f "$work/save.bat"
  (cd "$fixture" && QVELBATCH=$work/save.bat PATH=$(dirname "$built_qvel"):$PATH bash -c "$1 /R" >/dev/null)
  commands "$work/save.bat"
}
[ "$(basename "$built_qvel")" = qvel ] || { fail "the built lister is not named qvel"; finish; }

# The forms of the /B description: each written as typed, and the line the
# template gives for A.TXT.
forms=$(sed -n -e 's/^\.B \(\/B\\(dq.*\\(dq\)$/\1/p' -e 's/^\.BR "\(\/B\\(aq.*\\(aq\)" .*$/\1/p' "$manual" | unescape)
[ "$(wc -l <<<"$forms")" -ge 3 ] || fail "the /B forms of the manual were not found:"$'\n'"$forms"
while IFS= read -r form; do
  template=$(eval "printf '%s' $form")  # as bash hands it over
  template=${template#/B}
  if [[ $template == *^* ]]; then want=${template//^/$file}; else want="$template $file"; fi
  got=$(run_typed "qvel a.txt $form")
  [ "$got" = "$want" ] || fail "manual form $form writes '$got', not '$want'"
  [[ $got != *'"'* && $got != *"'"* ]] || fail "manual form $form writes a quote: $got"
done <<<"$forms"

# The example of the manual, as a whole command line.
example=$(sed -n 's/^\.B \(QVELBATCH=.*\)$/\1/p' "$manual" | unescape)
[ -n "$example" ] || fail "the QVELBATCH example was not found"
got=$(run_typed "${example/QVELBATCH=\/tmp\/save.bat /QVELBATCH=$work/save.bat }")
[ "$got" = "COPY $file D:\\" ] || fail "the example '$example' writes '$got'"

# A quote that reaches qvel stays: the template as written.
got=$(run_typed "qvel a.txt '/B\"COPY ^ D:\\\"'")
[ "$got" = "\"COPY $file D:\\\"" ] || fail "a quoted template writes '$got'"

finish
