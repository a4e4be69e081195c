#!/usr/bin/env bash
# The DOS build under DOSBox against the Linux build: every case of
# cases.txt is run by QVEL.EXE in a headless DOSBox over a fixture folder
# mounted as C: and by the Linux qvel over the same folder mapped as a
# ,nolfn C:, and the two outputs must be the same, byte for byte, once the
# Linux output (UTF-8) is converted to code page 437, which is all that DOS
# writes, CR LF is made LF and the two lines that differ by nature (the
# time of the run, and the drive summary with DOSBox's invented free space
# and label) are set aside. The errorlevel of each DOS run is checked too.
#
# QVELCUST.EXE then customizes copies of QVEL.EXE by keys that KEYS.COM
# types for it, and the copies must list with " (Custom)"; a listing is
# broken off by Ctrl+Break at its first pause.
#
# FAULTS.EXE, last, checks the runtime's repair of flat real mode. One line
# a case; a failed case keeps both outputs in KEEP.
#   run_dos_tests.sh QVEL.EXE qvel QVELCUST.EXE KEYS.COM FAULTS.EXE qvelcust KEEP
set -euo pipefail
dos_exe=$(realpath "$1")
linux_qvel=$(realpath "$2")
dos_customizer=$(realpath "$3")
dos_keys=$(realpath "$4")
dos_faults=$(realpath "$5")
linux_customizer=$(realpath "$6")
keep_dir=$7
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/dos/dosbox.sh
source "$here/dosbox.sh"
# shellcheck source=tests/dos/compare.sh
source "$here/compare.sh"
rm -rf "$keep_dir"
command -v dosbox >/dev/null || { echo "dosbox is not installed: the DOS tests are skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixture=$work/fixture
tools=$work/tools
mkdir -p "$fixture" "$tools/OUT" "$tools/CUST" "$tools/CUSTNX" "$tools/CUSTED" "$tools/CUSTBRK" "$tools/BRK"
cp "$dos_exe" "$tools/QVEL.EXE"
cp "$dos_customizer" "$tools/QVELCUST.EXE"
cp "$dos_keys" "$tools/KEYS.COM"
cp "$dos_faults" "$tools/FAULTS.EXE"

# The fixture: 8.3 names in upper case (what a FAT drive holds), fixed
# sizes and times, a hidden file, nested directories, and directories of
# 10,000 and 100,000 files.
export TZ=UTC
make_file() {  # path size stamp
  mkdir -p "$(dirname "$1")"
  head -c "$2" /dev/zero | tr '\0' 'x' > "$1"
  touch -d "$3" "$1"
}
make_file "$fixture/TREE/README.TXT" 1200 "2021-03-04 10:20:30"
make_file "$fixture/TREE/NOTES.DOC" 34567 "2020-01-02 03:04:06"
make_file "$fixture/TREE/PROGRAM.EXE" 2345678 "2019-12-31 23:59:58"
make_file "$fixture/TREE/EMPTY.DAT" 0 "2022-06-07 08:09:10"
make_file "$fixture/TREE/SUB1/A.TXT" 10 "2018-05-05 05:05:04"
make_file "$fixture/TREE/SUB1/B.DOC" 200 "2018-05-06 06:06:06"
make_file "$fixture/TREE/SUB1/DEEP/C.TXT" 3000 "2017-07-07 07:07:08"
make_file "$fixture/TREE/SUB2/D.BAT" 40000 "2016-08-08 08:08:08"
make_file "$fixture/TREE/SUB2/E" 5 "2015-09-09 09:09:10"
make_file "$fixture/TREE/SUB2/LONGNAME.TX" 777 "2014-10-10 10:10:10"
touch -d "2013-01-01 00:00:00" "$fixture/TREE/SUB1/DEEP" "$fixture/TREE/SUB1" "$fixture/TREE/SUB2" "$fixture/TREE"
mkdir -p "$fixture/BIG"
(cd "$fixture/BIG" && seq -f 'F%05g.TXT' 1 10000 | xargs touch -d "2020-02-02 02:02:02")
touch -d "2013-01-01 00:00:00" "$fixture/BIG"
mkdir -p "$fixture/HUGE"
(cd "$fixture/HUGE" && seq -f 'H%06g.DAT' 1 100000 | xargs touch -d "2021-01-01 01:01:02")
touch -d "2013-01-01 00:00:00" "$fixture/HUGE"

# The customizer's refusals: the output's name, then the arguments (in
# D:\CUST, where KEYS.COM stands for a file without a settings block).
customizer_refusals=("CUSTUSE " "CUSTNF NOSUCH.EXE" "CUSTINV KEYS.COM")
cp "$dos_keys" "$tools/CUST/KEYS.COM"

# The autoexec: every case with its output and its errorlevel.
names=()
{
  echo "[autoexec]"
  echo "mount c \"$fixture\""
  echo "mount d \"$tools\""
  echo "c:"
  while read -r name level args; do
    [[ -z $name || $name == \#* ]] && continue
    names+=("$name")
    echo "D:\\QVEL.EXE $args > D:\\OUT\\$name.TXT"
    echo "if errorlevel 1 echo 1 > D:\\OUT\\$name.EL"
  done < "$here/cases.txt"
  # The batch file replaces an earlier one of its name only when complete.
  echo "SET QVELBATCH=D:\\BAT\\Q.BAT"
  echo "D:\\QVEL.EXE C:\\TREE /R /S /BDEL > D:\\OUT\\BATCH.TXT"
  echo "if errorlevel 1 echo 1 > D:\\OUT\\BATCH.EL"
  echo "SET QVELBATCH="
  # The customizer draws on the screen: its output is not redirected. It
  # makes its backup QVELBU.EXE in the current directory.
  echo "copy D:\\QVEL.EXE D:\\CUST\\QVEL2.EXE > NUL"
  echo "D:"
  echo "cd \\CUST"
  # The customizer's refusals, redirected: without a file name, with a
  # file that is not there and with one that holds no settings block.
  for refusal in "${customizer_refusals[@]}"; do
    echo "D:\\QVELCUST.EXE ${refusal#* } > D:\\OUT\\${refusal%% *}.TXT"
    echo "if errorlevel 254 echo 254 > D:\\OUT\\${refusal%% *}.EL"
  done
  # Display options, the directory colour one step back (a capital letter
  # cycles backwards), back to the main menu, save and exit.
  echo "D:\\KEYS.COM 2AMX D:\\QVELCUST.EXE QVEL2.EXE"
  echo "if errorlevel 1 echo 1 > D:\\OUT\\CUST.EL"
  # The extension table: row 3 (ZIP) becomes ZZZ, its colour one step on
  # (the space bar), not extended-only; M leaves the table, a key goes
  # back to the main menu, X saves. The row, the extension and the M are
  # lines that DOS reads from the console with echo.
  echo "copy D:\\QVEL.EXE D:\\CUSTED\\QVEL2.EXE > NUL"
  echo "cd \\CUSTED"
  echo "D:\\KEYS.COM 13~ZZZ~_~NM~~X D:\\QVELCUST.EXE QVEL2.EXE"
  echo "if errorlevel 1 echo 1 > D:\\OUT\\CUSTED.EL"
  # Ctrl+Break in the display options, after a change: nothing is written.
  echo "copy D:\\QVEL.EXE D:\\CUSTBRK\\QVEL2.EXE > NUL"
  echo "cd \\CUSTBRK"
  echo "D:\\KEYS.COM 2A! D:\\QVELCUST.EXE QVEL2.EXE"
  echo "if errorlevel 1 echo 1 > D:\\OUT\\CUSTBRK.EL"
  echo "C:"
  echo "D:\\CUST\\QVEL2.EXE C:\\TREE /R > D:\\OUT\\CUSTLIST.TXT"
  echo "D:\\CUSTED\\QVEL2.EXE C:\\TREE /R > D:\\OUT\\CUSTEDL.TXT"
  # Ctrl+Break at the first pause of a listing on the screen that writes a
  # batch file: errorlevel 1, and the earlier batch file stays as it was,
  # with no temporary file left beside it.
  echo "SET QVELBATCH=D:\\BRK\\Q.BAT"
  echo "D:\\KEYS.COM ! D:\\QVEL.EXE C:\\BIG /BDEL"
  echo "if errorlevel 1 echo 1 > D:\\OUT\\BREAK.EL"
  echo "SET QVELBATCH="
  echo "D:\\FAULTS.EXE > D:\\OUT\\FAULTS.TXT"
  echo "if errorlevel 3 echo 3 > D:\\OUT\\FAULTS.EL"
  echo "D:\\FAULTS.EXE DIVIDE > D:\\OUT\\DIVIDE.TXT"
  echo "if errorlevel 3 echo 3 > D:\\OUT\\DIVIDE.EL"
  echo "D:\\FAULTS.EXE VECTORS > D:\\OUT\\VECTORS.TXT"
  echo "exit"
} > "$work/autoexec.conf"
mkdir -p "$tools/BAT"
echo "REM an earlier file" > "$tools/BAT/Q.BAT"
echo "REM an earlier file" > "$tools/BRK/Q.BAT"
run_dosbox true "$work/autoexec.conf" "$work"

# Without extended memory the heap is the rest of the data segment: the
# 10,000 entries do not fit, and the run ends with the out-of-memory report
# and errorlevel 1.
cat > "$work/nomemory.conf" <<AUTO
[autoexec]
mount c "$fixture"
mount d "$tools"
D:\QVEL.EXE C:\BIG /R > D:\OUT\NOXMS.TXT
if errorlevel 1 echo 1 > D:\OUT\NOXMS.EL
copy D:\QVEL.EXE D:\CUSTNX\QVEL2.EXE > NUL
D:
cd \CUSTNX
D:\KEYS.COM 2AMX D:\QVELCUST.EXE QVEL2.EXE
if errorlevel 1 echo 1 > D:\OUT\CUSTNX.EL
C:
D:\CUSTNX\QVEL2.EXE C:\TREE /R > D:\OUT\CUSTNXL.TXT
exit
AUTO
run_dosbox false "$work/nomemory.conf" "$work"

failed=0
while read -r name level args; do
  [[ -z $name || $name == \#* ]] && continue
  dos_out=$tools/OUT/${name^^}.TXT
  if [[ ! -f $dos_out ]]; then
    echo "FAIL $name: QVEL.EXE wrote no output (see the DOSBox log below)"
    failed=1
    continue
  fi
  dos_level=0
  grep -q 1 "$tools/OUT/${name^^}.EL" 2>/dev/null && dos_level=1
  # shellcheck disable=SC2086
  read -r -a argv <<< "$args"
  linux_level=0
  (cd "$fixture" && QVELDRIVES="C=$fixture,nolfn" setsid "$linux_qvel" "${argv[@]}" < /dev/null) \
    > "$work/$name.linux" 2>&1 || linux_level=$?
  report_case "$name" "$work/$name.linux" "$dos_out" "$level" "$linux_level" "$dos_level"
done < "$here/cases.txt"
# Every byte that the DOS build writes is code page 437: the ANSI form's
# borders are CDh and B3h (the block's double horizontal and single
# vertical line), never UTF-8 (E2h 95h 90h, E2h 94h 82h).
if LC_ALL=C grep -qaP '\xCD' "$tools/OUT/ANSI.TXT" && LC_ALL=C grep -qaP '\xB3' "$tools/OUT/ANSI.TXT" &&
  ! LC_ALL=C grep -qaP '\xE2[\x94\x95]' "$tools/OUT/ANSI.TXT"; then
  echo "ok   ansi bytes: the borders are CP437 (CDh, B3h), no UTF-8"
else
  echo "FAIL ansi bytes: the borders are$(LC_ALL=C grep -oaP '(\xE2[\x94\x95].|\xCD|\xB3)' "$tools/OUT/ANSI.TXT" |
    sort -u | od -An -tx1 | tr '\n' ' ')"
  failed=1
fi
# The batch file: made as the Linux build makes it (apart from CR LF and
# the time of the run), in place of the earlier file, with nothing else
# left in its directory (no temporary file, no earlier file set aside).
mkdir -p "$work/linuxbat"
(cd "$fixture" && QVELDRIVES="C=$fixture,nolfn;D=$work/linuxbat" QVELBATCH='D:\Q.BAT' setsid "$linux_qvel" \
  'C:\TREE' /R /S /BDEL < /dev/null > /dev/null 2>&1) || true
batch_ok=1
[[ $(ls "$tools/BAT") == Q.BAT ]] || { echo "FAIL batch: the batch folder holds $(ls "$tools/BAT" | tr '\n' ' ')"; batch_ok=0; }
# DOSBox makes the file of a redirection even where the IF is false.
! grep -q 1 "$tools/OUT/BATCH.EL" 2>/dev/null || { echo "FAIL batch: errorlevel 1"; batch_ok=0; }
if [[ $batch_ok == 1 ]]; then
  linux_code=cp437 report_case batch "$work/linuxbat/Q.BAT" "$tools/BAT/Q.BAT"
else
  failed=1
fi
# The report goes to standard error, which COMMAND.COM does not redirect:
# never into the redirected listing.
if [ -f "$tools/OUT/NOXMS.TXT" ] && ! grep -q 'OUT OF MEMORY' "$tools/OUT/NOXMS.TXT" && grep -q 1 "$tools/OUT/NOXMS.EL"; then
  echo "ok   noxms (out of memory without XMS, errorlevel 1, not in the listing)"
else
  echo "FAIL noxms: no out-of-memory report with errorlevel 1 without XMS"
  failed=1
fi
# The block lies in QVEL.EXE exactly once; the customized copy differs from
# it only there, in the directory colour and the mark of a customized
# block, and the backup is the file as it was.
marker_offsets=$(grep -obUaF '[Quivel User BEGIN]' "$dos_exe" | cut -d: -f1)
if [[ $(wc -w <<< "$marker_offsets") != 1 ]]; then
  echo "FAIL block: QVEL.EXE holds the settings block at offsets ${marker_offsets:-none}, not once"
  failed=1
else
  block=$marker_offsets
  # Each refusal as the Linux qvelcust gives it, with errorlevel 254.
  for refusal in "${customizer_refusals[@]}"; do
    name=${refusal%% *}
    read -r -a argv <<< "${refusal#* }"
    (cd "$work" && cp "$dos_keys" KEYS.COM && "$linux_customizer" "${argv[@]}" < /dev/null > "$work/$name.linux" 2>&1) || true
    if ! grep -q 254 "$tools/OUT/$name.EL" 2>/dev/null; then
      echo "FAIL ${name,,}: QVELCUST.EXE ${refusal#* } did not end with errorlevel 254"
      failed=1
    else
      report_case "${name,,}" "$work/$name.linux" "$tools/OUT/$name.TXT"
    fi
  done
  # With and without extended memory: the folder of the copy, its
  # errorlevel file and its listing.
  check_customized() {  # label folder errorlevel-file listing expected-changes
    local copy=$tools/$2/QVEL2.EXE changes ok=1
    # cmp -l counts bytes from 1 and prints them in octal.
    changes=$({ cmp -l "$dos_exe" "$copy" || true; } | awk -v b="$block" '
      function octal(text,  value, i) { for (i = 1; i <= length(text); ++i) value = value * 8 + substr(text, i, 1); return value }
      { printf "%d:%d ", $1 - 1 - b, octal($3) }')
    [[ $changes =~ ^$5\ $ ]] ||
      { echo "FAIL $1: QVEL2.EXE changed at block offset:value ${changes:-nowhere}"; ok=0; }
    cmp -s "$dos_exe" "$tools/$2/QVELBU.EXE" || { echo "FAIL $1: QVELBU.EXE is not the file as it was"; ok=0; }
    ! grep -q 1 "$tools/OUT/$3" 2>/dev/null || { echo "FAIL $1: errorlevel 1"; ok=0; }
    grep -q '^Quivel Pro 2.1  (Custom) ' "$tools/OUT/$4" 2>/dev/null ||
      { echo "FAIL $1: the customized copy's title line has no (Custom)"; ok=0; }
    if [[ $ok == 1 ]]; then
      echo "ok   $1 (block once at $block; the copy changed at ${changes% }; lists as (Custom))"
    else
      failed=1
    fi
  }
  # Offset:value of every byte changed in the block: the directory colour
  # (31) one step back, the extension ZIP (66, 67) made ZZZ, its colour
  # (69) 13 made 14, and the mark of a customized block (415).
  check_customized customizer CUST CUST.EL CUSTLIST.TXT '31:10 415:15'
  check_customized custnoxms CUSTNX CUSTNX.EL CUSTNXL.TXT '31:10 415:15'
  check_customized custedit CUSTED CUSTED.EL CUSTEDL.TXT '66:90 67:90 69:14 415:15'
  if grep -q 1 "$tools/OUT/CUSTBRK.EL" 2>/dev/null && cmp -s "$dos_exe" "$tools/CUSTBRK/QVEL2.EXE" &&
    [[ $(ls "$tools/CUSTBRK") == QVEL2.EXE ]]; then
    echo "ok   custbreak (errorlevel 1; the copy unchanged, nothing else written)"
  else
    echo "FAIL custbreak: errorlevel file $(cat "$tools/OUT/CUSTBRK.EL" 2>/dev/null); the folder holds $(ls "$tools/CUSTBRK" | tr '\n' ' ')"
    failed=1
  fi
  if grep -q 1 "$tools/OUT/BREAK.EL" 2>/dev/null && [[ $(ls "$tools/BRK") == Q.BAT ]] &&
    [[ $(tr -d '\r' < "$tools/BRK/Q.BAT") == "REM an earlier file" ]]; then
    echo "ok   break (errorlevel 1; the earlier batch file kept, no temporary file)"
  else
    echo "FAIL break: errorlevel file $(cat "$tools/OUT/BREAK.EL" 2>/dev/null); the batch folder holds $(ls "$tools/BRK" | tr '\n' ' ')"
    failed=1
  fi
fi
# The repaired entries go on; entries that keep coming from one place end
# the run with the report, not in a loop (DOSBox's time-out).
if [[ $(tr -d '\r' < "$tools/OUT/FAULTS.TXT" 2>/dev/null) == $'repaired twice, heap intact\nrepaired after every DOS call\nabort made fail\nInternal error: protection fault' ]] &&
  grep -q 3 "$tools/OUT/FAULTS.EL" 2>/dev/null; then
  echo "ok   faults (repaired, then reported with errorlevel 3)"
else
  echo "FAIL faults: FAULTS.EXE wrote: $(tr -d '\r' < "$tools/OUT/FAULTS.TXT" 2>/dev/null | tr '\n' '|')"
  failed=1
fi
if [[ $(tr -d '\r' < "$tools/OUT/DIVIDE.TXT" 2>/dev/null) == 'Internal error: divide overflow' ]] &&
  grep -q 3 "$tools/OUT/DIVIDE.EL" 2>/dev/null && grep -q 'vectors restored' "$tools/OUT/VECTORS.TXT" 2>/dev/null; then
  echo "ok   divide (reported with errorlevel 3; the vectors put back after both runs)"
else
  echo "FAIL divide: $(tr -d '\r' < "$tools/OUT/DIVIDE.TXT" 2>/dev/null); $(tr -d '\r' < "$tools/OUT/VECTORS.TXT" 2>/dev/null)"
  failed=1
fi
if [[ $failed != 0 ]]; then
  grep -v ALSA "$work/dosbox.log" | tail -20
  exit 1
fi
