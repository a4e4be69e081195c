# shellcheck shell=bash
# Sourced by the DOS tests: one line a case, and both outputs of a failed
# case kept.
#   report_case NAME LINUX DOS [EXPECTED-LEVEL LINUX-LEVEL DOS-LEVEL]
# compares the Linux output (UTF-8, converted to code page 437, which is
# what DOS writes) with the DOS output (CR LF made LF), both with the lines
# that differ by nature set aside (normalise), and prints "ok   NAME" or
# "FAIL NAME" with the first line that differs on each side. A failed case
# leaves NAME.linux and NAME.dos (both as compared) in $keep_dir and sets
# failed=1. Expects keep_dir and failed to be set; case_note, where set,
# is added to the ok line.

# The time of the run and, unless a case compares it, the drive summary.
normalise() {
  LC_ALL=C grep -a -v -e '\*\*\* Output generated on' -e ' free out of ' -e '^REM This file generated on' || true
}

# A batch file is code page 437 on Linux too: with linux_code=cp437 the
# Linux side is taken as it is.
as_cp437() {
  if [[ ${linux_code-} == cp437 ]]; then
    cat
  else
    iconv -f UTF-8 -t CP437
  fi
}

report_case() {
  local name=$1 linux=$2 dos=$3 levels=""
  local expected=${4-} linux_level=${5-} dos_level=${6-}
  mkdir -p "$keep_dir"
  as_cp437 < "$linux" | tr -d '\r' | normalise > "$keep_dir/$name.linux"
  tr -d '\r' < "$dos" | normalise > "$keep_dir/$name.dos"
  if [[ -n $expected && ($linux_level != "$expected" || $dos_level != "$expected") ]]; then
    levels="errorlevel $dos_level under DOS, $linux_level on Linux, $expected expected"
  fi
  if cmp -s "$keep_dir/$name.linux" "$keep_dir/$name.dos" && [[ -z $levels ]]; then
    echo "ok   $name${case_note:+ ($case_note)}"
    rm -f "$keep_dir/$name.linux" "$keep_dir/$name.dos"
    return 0
  fi
  failed=1
  if [[ -n $levels ]]; then
    echo "FAIL $name: $levels"
  fi
  cmp -s "$keep_dir/$name.linux" "$keep_dir/$name.dos" && return 0
  local line
  # diff's first change: "12c12" or "13d12" starts at line 12 or 13 of
  # both, "12a13" (lines that only DOS has) at line 13.
  line=$(diff "$keep_dir/$name.linux" "$keep_dir/$name.dos" | head -1 || true)
  if [[ $line =~ ^([0-9]+)(,[0-9]+)?a ]]; then
    line=$((BASH_REMATCH[1] + 1))
  else
    line=${line%%[^0-9]*}
  fi
  echo "FAIL $name: line $line differs (both kept in $keep_dir/$name.linux, .dos)"
  echo "     linux: $(sed -n "${line}p" "$keep_dir/$name.linux" | cat -v | cut -c1-110)"
  echo "     dos:   $(sed -n "${line}p" "$keep_dir/$name.dos" | cat -v | cut -c1-110)"
}

# A difference that is a fact of the DOS system the test runs on: the
# first differing line is shown and the run goes on.
#   report_known NAME LINUX DOS
report_known() {
  local failed_before=$failed
  report_case "$@" > "$keep_dir/$1.report"
  failed=$failed_before
  if grep -q '^ok' "$keep_dir/$1.report"; then
    echo "ok   $1 (the known difference is gone)"
  else
    sed -n 's/^FAIL \([^:]*\): \(line [0-9]*\) differs.*/known \1: \2 differs/p' "$keep_dir/$1.report"
    grep '^     ' "$keep_dir/$1.report"
  fi
  rm -f "$keep_dir/$1.report"
}
