#!/usr/bin/env bash
# The DOS build under DOSBox against the Linux build: every case of
# cases.txt is run by QVEL.EXE in a headless DOSBox over a fixture folder
# mounted as C: and by the Linux qvel over the same folder mapped as a
# ,nolfn C:, and the two outputs must be the same after CR LF and the two
# lines that differ by nature (the time of the run, and the drive summary
# with DOSBox's invented free space and label) are set aside. The
# errorlevel of each DOS run is checked too.
#   run_dos_tests.sh QVEL.EXE qvel
set -euo pipefail
dos_exe=$(realpath "$1")
linux_qvel=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
command -v dosbox >/dev/null || { echo "dosbox is not installed: the DOS tests are skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixture=$work/fixture
tools=$work/tools
mkdir -p "$fixture" "$tools/OUT"
cp "$dos_exe" "$tools/QVEL.EXE"

# The fixture: 8.3 names in upper case (what a FAT drive holds), fixed
# sizes and times, a hidden file, nested directories, and a directory of
# 10,000 files.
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
  echo "exit"
} > "$work/autoexec.conf"
mkdir -p "$tools/BAT"
echo "REM an earlier file" > "$tools/BAT/Q.BAT"
run_dosbox() {  # xms=true|false, autoexec file
  cat > "$work/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
memsize=32
[cpu]
core=normal
cycles=max
[dos]
xms=$1
ems=false
umb=false
[mixer]
nosound=true
CONF
  cat "$2" >> "$work/dosbox.conf"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 170 \
    dosbox -conf "$work/dosbox.conf" -noconsole -exit >> "$work/dosbox.log" 2>&1 || true
}
run_dosbox true "$work/autoexec.conf"

# Without extended memory the heap is the rest of the data segment: the
# 10,000 entries do not fit, and the run ends with the out-of-memory report
# and errorlevel 1.
cat > "$work/nomemory.conf" <<AUTO
[autoexec]
mount c "$fixture"
mount d "$tools"
D:\QVEL.EXE C:\BIG /R > D:\OUT\NOXMS.TXT
if errorlevel 1 echo 1 > D:\OUT\NOXMS.EL
exit
AUTO
run_dosbox false "$work/nomemory.conf"

normalise() {
  tr -d '\r' | grep -v -e '\*\*\* Output generated on' -e ' free out of ' -e '^REM This file generated on' || true
}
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
  if [[ $dos_level != "$level" || $linux_level != "$level" ]]; then
    echo "FAIL $name: errorlevel $dos_level under DOS, $linux_level on Linux, $level expected"
    failed=1
  fi
  if ! diff -u <(normalise < "$work/$name.linux") <(normalise < "$dos_out") > "$work/$name.diff"; then
    echo "FAIL $name: the DOS output differs from the Linux output"
    head -40 "$work/$name.diff"
    failed=1
  else
    echo "ok   $name ($(wc -l < "$dos_out") lines, errorlevel $dos_level)"
  fi
done < "$here/cases.txt"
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
if ! diff -u <(normalise < "$work/linuxbat/Q.BAT") <(normalise < "$tools/BAT/Q.BAT") > "$work/batch.diff"; then
  echo "FAIL batch: the DOS batch file differs from the Linux one"
  head -20 "$work/batch.diff"
  batch_ok=0
fi
if [[ $batch_ok == 1 ]]; then
  echo "ok   batch ($(wc -l < "$tools/BAT/Q.BAT") lines, in place of the earlier file)"
else
  failed=1
fi
if grep -q 'OUT OF MEMORY' "$tools/OUT/NOXMS.TXT" 2>/dev/null && grep -q 1 "$tools/OUT/NOXMS.EL"; then
  echo "ok   noxms (out of memory without XMS, errorlevel 1)"
else
  echo "FAIL noxms: no out-of-memory report with errorlevel 1 without XMS"
  failed=1
fi
if [[ $failed != 0 ]]; then
  grep -v ALSA "$work/dosbox.log" | tail -20
  exit 1
fi
