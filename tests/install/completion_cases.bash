# Shared by the three shell-completion tests, sourced after lib.bash: the
# cases every shell must complete alike, and their check. A test defines
# complete_line LINE, which prints the candidates the shell offers for the
# last word of LINE, one a line, and then calls check_completions.

# The candidates are compared upper-cased: switches are offered in either
# case, and the fixture's file names differ in more than case.
# Each case: the line, "=" (exactly these) or "+" (at least these), the
# candidates.
completion_cases=(
  'qvel /wa|=|/WA /WAO'
  'qvel /Lr|=|/LR /LRO'
  'qvel /sa|=|/SA /SAO'
  'qvel /s|=|/S /SA /SAO /SO /SEQ /SGE /SGT /SLE /SLT'
  'qvel /e|=|/E /EO'
  'qvel /z|=|/Z /ZO'
  'qvel /o-|=|/O-D /O-E /O-G /O-N /O-S'
  'qvel /w|=|/WA /WAO /WB /WC /WCO /WD /WDO /WL /WS /WV /WVO'
  'qvel /?|=|/? /?O'
  'qvel /x /m|=|/M /MO'
  'qvel --v|=|--VERSION'
  'qvel |+|C: D: Z: COPY1.EXE NOTES'
  'qvel d|+|D:'
  'qvel no|=|NOTES'
  'qvelcust cop|=|COPY1.EXE COPY2.EXE'
  'qvelcust --|=|--HELP --VERSION'
)
# Every switch of qvel, each case-blind and with its O form.
all_switches='/? /?O /H /HO /I /IO /J /JO /0 /1 /2 /3 /4 /6 /C /CO /E /EO /F /FO /L /LO /LR /LRO
  /M /MO /T /TO /X /XO /A /AA /AD /AH /AR /AS /A-A /A-D /A-H /A-R /A-S /O /OD /OE /OG /ON /OS
  /O-D /O-E /O-G /O-N /O-S /S /SA /SAO /SO /SEQ /SGE /SGT /SLE /SLT /D /DO /DEQ /DGE /DGT /DLE
  /DLT /! /B /BO /N /NO /P /PO /R /RO /Z /ZO /WA /WAO /WB /WC /WCO /WD /WDO /WL /WS /WV /WVO'

# The fixture: the working folder of every completion, and the drives.
completion_dir=$work/cwd
mkdir -p "$completion_dir"
touch "$completion_dir/copy1.exe" "$completion_dir/copy2.exe" "$completion_dir/notes"
export QVELDRIVES='C=/srv/c;d=/srv/d,nolfn;C=/srv/again'

words() { tr ' ' '\n' <<<"$1" | grep -v '^$' | sort -u; }
# Upper-cased, sorted, without a trailing blank or slash.
normalize() { sed -e 's/[ /]$//' -e 's/.*/\U&/' | grep -v '^$' | sort -u; }

# A shell's test may name cases its shell reads otherwise.
unasked_cases=()

check_completions() {
  local entry line kind want got missing
  # shellcheck disable=SC2086
  for entry in "${completion_cases[@]}" "qvel /|=|$(echo $all_switches)"; do
    IFS='|' read -r line kind want <<<"$entry"
    printf '%s\n' "${unasked_cases[@]}" | grep -qxF -- "$line" && continue
    got=$(complete_line "$line" | normalize)
    if [ "$kind" = "=" ]; then
      [ "$got" = "$(words "$want")" ] || fail "'$line' offers:"$'\n'"$got"$'\n'"expected:"$'\n'"$(words "$want")"
    else
      missing=$(comm -23 <(words "$want") <(printf '%s\n' "$got"))
      [ -z "$missing" ] || fail "'$line' lacks $missing; it offers:"$'\n'"$got"
    fi
  done
}
