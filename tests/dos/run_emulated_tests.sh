#!/usr/bin/env bash
# QVEL.EXE with the long-name services present: emulator.py runs it in
# plain real mode under the Unicorn engine (no XMS driver) and answers
# INT 21h, 71xxh included, from a folder of long names; the Linux qvel
# lists the same folder as a drive with long names on. Every case of
# emulated_cases.txt must give the same output and status on both, then a
# batch file on a disk that DOS says is full, a folder too large for the
# heap without XMS and a tree that fits it. One line a case; a failed case keeps both outputs
# in KEEP.
#   run_emulated_tests.sh QVEL.EXE qvel KEEP
set -euo pipefail
dos_exe=$(realpath "$1")
linux_qvel=$(realpath "$2")
keep_dir=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/dos/compare.sh
source "$here/compare.sh"
python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" > /dev/null && "$candidate" -c 'import unicorn' 2> /dev/null; then
    python=$candidate
    break
  fi
done
[[ -n $python ]] || { echo "python3-unicorn is not installed: the emulated DOS tests are skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$keep_dir"
failed=0
export TZ=UTC
folder=$work/lfn
make_file() {  # path size stamp
  mkdir -p "$(dirname "$1")"
  head -c "$2" /dev/zero | tr '\0' 'x' > "$1"
  touch -d "$3" "$1"
}
# Long names: a blank, several dots, names that differ only in case, a
# CP437 letter, a hidden and a read-only one (user.DOSATTRIB), and a chain
# of folders whose deepest file has a path of 259 characters (260 bytes
# with its end), the longest that the long-name calls take.
make_file "$folder/My Documents/Report 2026.doc" 4321 "2021-03-04 10:20:30"
make_file "$folder/My Documents/budget.xls" 999 "2020-01-02 03:04:06"
make_file "$folder/a.long.name.txt" 1200 "2019-12-31 23:59:58"
make_file "$folder/name with blank.txt" 12 "2018-05-05 05:05:04"
make_file "$folder/README.TXT" 300 "2017-07-07 07:07:08"
make_file "$folder/readme.txt" 301 "2017-07-07 07:07:10"
make_file "$folder/Über.txt" 50 "2016-08-08 08:08:08"
make_file "$folder/Hidden Notes.txt" 7 "2015-09-09 09:09:10"
make_file "$folder/Locked Report.txt" 70 "2014-10-10 10:10:10"
make_file "$folder/SHORT.DAT" 5 "2013-01-01 00:00:00"
deep=$folder
for level in 1 2 3 4 5 6 7 8 9; do
  deep+="/Folder with long name $level.."
done
make_file "$deep/file at the end 12.txt" 123 "2012-12-12 12:12:12"
"$python" - "$folder" <<'PY'
import os, sys
root = sys.argv[1]
os.setxattr(os.path.join(root, "Hidden Notes.txt"), "user.DOSATTRIB", b"0x22\0")
os.setxattr(os.path.join(root, "Locked Report.txt"), "user.DOSATTRIB", b"0x21\0")
PY
find "$folder" -depth -type d -exec touch -d "2011-11-11 11:11:10" {} +
deepest=${deep#"$folder"}
deepest="C:${deepest//\//\\}\\file at the end 12.txt"
[[ ${#deepest} == 259 ]] || { echo "FAIL fixture: the deepest path has ${#deepest} characters"; exit 1; }

emulate() {  # output, then the arguments of emulator.py after the program
  local options=()
  while [[ $2 == --* ]]; do
    options+=("$2" "$3")
    set -- "$1" "${@:4}"
  done
  (cd "$folder" && "$python" "$here/emulator.py" --calls "$work/calls" "${options[@]}" "$dos_exe" "$folder" "${@:2}" \
    < /dev/null) > "$1" 2> "$1.err"
}

declare -A directories=([root]=$folder [docs]="$folder/My Documents" [deep]=$deep)
while read -r name level directory args; do
  [[ -z $name || $name == \#* ]] && continue
  eval "argv=($args)"
  dos_level=0 linux_level=0
  cwd=${directories[$directory]}
  emulate "$work/$name.dos" --cwd "$cwd" "${argv[@]}" || dos_level=$?
  cat "$work/$name.dos.err" >> "$work/$name.dos"
  (cd "$cwd" && QVELDRIVES="C=$folder,dosattrib" setsid "$linux_qvel" "${argv[@]}" < /dev/null) \
    > "$work/$name.linux" 2>&1 || linux_level=$?
  report_case "$name" "$work/$name.linux" "$work/$name.dos" "$level" "$linux_level" "$dos_level"
done < "$here/emulated_cases.txt"

# The batch file with long names: made by 5Ah, 68h and 56h in the folder,
# the same lines as the Linux build writes.
mkdir -p "$work/dosbat" "$work/linuxbat"
dos_level=0 linux_level=0
(cd "$folder" && "$python" "$here/emulator.py" --calls "$work/calls" --set 'QVELBATCH=C:\My Documents\List.bat' \
  "$dos_exe" "$folder" '/R' '/BCOPY ^ A:') > /dev/null 2>&1 || dos_level=$?
mv "$folder/My Documents/List.bat" "$work/dosbat/List.bat" 2> /dev/null || true
(cd "$folder" && QVELDRIVES="C=$folder,dosattrib" QVELBATCH='C:\My Documents\List.bat' setsid "$linux_qvel" \
  /R '/BCOPY ^ A:' < /dev/null > /dev/null 2>&1) || linux_level=$?
mv "$folder/My Documents/List.bat" "$work/linuxbat/List.bat" 2> /dev/null || true
touch "$work/dosbat/List.bat" "$work/linuxbat/List.bat"
linux_code=cp437 report_case batch "$work/linuxbat/List.bat" "$work/dosbat/List.bat" 0 "$linux_level" "$dos_level"

# A disk that DOS says is full (every write ends short with nothing
# written): the run says so, ends with status 1 and leaves the earlier
# batch file as it was, with nothing beside it.
mkdir -p "$work/full"
echo "REM an earlier file" > "$work/full/Q.BAT"
cp -r "$folder/My Documents" "$work/full/My Documents"
dos_level=0
(cd "$work/full" && "$python" "$here/emulator.py" --calls "$work/calls" --full-disk --set 'QVELBATCH=C:\Q.BAT' \
  "$dos_exe" "$work/full" 'C:\My Documents' /R /BDEL) > "$work/full.dos" 2>&1 || dos_level=$?
left=$(cd "$work/full" && ls | tr '\n' ' ')
report=$(tr -d '\r' < "$work/full.dos" | grep -m1 'Insufficient disk space' || true)
if [[ $dos_level == 1 && $left == "My Documents Q.BAT " && $(cat "$work/full/Q.BAT") == "REM an earlier file" &&
  -n $report ]]; then
  echo "ok   fulldisk ($(sed 's/^ *//' <<< "$report"))"
else
  echo "FAIL fulldisk: errorlevel $dos_level; the folder holds $left; the report: ${report:-none}"
  tr -d '\r' < "$work/full.dos" | tail -5 | sed 's/^/     dos:   /'
  failed=1
fi

# Without XMS the heap is what the data segment leaves: a folder of 2,000
# entries ends with the out-of-memory report and status 1.
mkdir -p "$work/many"
(cd "$work/many" && seq -f 'F%04g.TXT' 1 2000 | xargs touch)
dos_level=0
(cd "$work/many" && "$python" "$here/emulator.py" "$dos_exe" "$work/many" /R) > "$work/many.dos" 2>&1 ||
  dos_level=$?
if [[ $dos_level == 1 ]] && grep -q 'OUT OF MEMORY' "$work/many.dos"; then
  echo "ok   noxms (2,000 entries without XMS: out of memory, status 1)"
else
  echo "FAIL noxms: status $dos_level; $(tail -2 "$work/many.dos" | tr '\n' ' ')"
  failed=1
fi
# The walk keeps each folder's subdirectory names while it lists those
# below, in storage that starts small: without XMS the 11 folders of the
# long-name tree (9 deep) all list with /S, as on Linux.
dos_level=0 linux_level=0
emulate "$work/noxmstree.dos" 'C:\' /R /S || dos_level=$?
cat "$work/noxmstree.dos.err" >> "$work/noxmstree.dos"
(cd "$folder" && QVELDRIVES="C=$folder,dosattrib" setsid "$linux_qvel" 'C:\' /R /S < /dev/null) \
  > "$work/noxmstree.linux" 2>&1 || linux_level=$?
report_case noxmstree "$work/noxmstree.linux" "$work/noxmstree.dos" 0 "$linux_level" "$dos_level"

# With /WD only the classic calls are used, and they take a directory part
# of at most 64 characters: 7 folders of short names (63) list as on
# Linux, 8 (72) find no files there, where qvel (no such limit) lists them.
seven='C:\FOLDER~1\FOLDER~1\FOLDER~1\FOLDER~1\FOLDER~1\FOLDER~1\FOLDER~1'
emulate "$work/wd7.dos" "$seven" /R /WD || true
(cd "$folder" && QVELDRIVES="C=$folder,dosattrib" setsid "$linux_qvel" "$seven" /R /WD < /dev/null > "$work/wd7.linux" 2>&1) ||
  true
report_case classic63 "$work/wd7.linux" "$work/wd7.dos"
emulate "$work/wd8.dos" "$seven\FOLDER~1" /R /WD || true
(cd "$folder" && QVELDRIVES="C=$folder,dosattrib" setsid "$linux_qvel" "$seven\FOLDER~1" /R /WD < /dev/null \
  > "$work/wd8.linux" 2>&1) || true
if grep -q 'No files found' "$work/wd8.dos" && grep -q 'FOLDER~1' "$work/wd8.linux" &&
  ! grep -q 'No files found' "$work/wd8.linux"; then
  echo "ok   classic72 (a directory part of 72 characters: no files under DOS, qvel lists them)"
else
  echo "FAIL classic72: $(tr -d '\r' < "$work/wd8.dos" | grep -v '^ *$' | tail -2 | tr '\n' ' ')"
  failed=1
fi

# From the deepest folder a folder typed with a trailing backslash makes a
# path of 263 characters: longer than 7160h takes (260), so its short form
# cannot be had and the path is refused as too long, with status 1, never
# cut. The Linux build, which has no such limit, lists it.
mkdir -p "$deep/A folder of 25 characters"
dos_level=0
emulate "$work/toolong.dos" --cwd "$deep" 'A folder of 25 characters\' /R /1 || dos_level=$?
(cd "$deep" && QVELDRIVES="C=$folder,dosattrib" setsid "$linux_qvel" 'A folder of 25 characters\' /R /1 \
  < /dev/null > "$work/toolong.linux" 2>&1) || true
if [[ $dos_level == 1 ]] && grep -q '^Path too long' "$work/toolong.dos" && grep -q 'files totaling' "$work/toolong.linux"; then
  echo "ok   toolong (263 characters: refused as too long, status 1; qvel lists it)"
else
  echo "FAIL toolong: status $dos_level; $(tr -d '\r' < "$work/toolong.dos" | grep -v '^ *$' | tail -2 | tr '\n' ' ')"
  failed=1
fi
rmdir "$deep/A folder of 25 characters"

# A FAT32 drive past the 2 GB that function 36h can tell (16-bit cluster
# counts): 7303h gives its figures whole, 4 KB clusters, 52,428,800 of
# 78,643,200 free (214.748 of 322.123 GB), and the drive summary shows
# them to the byte.
dos_summary=$(cd "$folder" && "$python" "$here/emulator.py" --calls "$work/calls" --space 4096,52428800,78643200 \
  "$dos_exe" "$folder" 'C:\' /R /F 2>&1 | tr -d '\r' | grep ' free out of ' || true)
want="214748364800 bytes free out of 322122547200 bytes on Drive C: <No volume label>"
if [[ $dos_summary == "$want" ]]; then
  echo "ok   fat32space ($dos_summary)"
else
  echo "FAIL fat32space: ${dos_summary:-no summary}; $want expected"
  failed=1
fi

# Every long-name service was called at least once.
missing=
for call in 71A0 714E 714F 71A1 7147 7143 7160 7303; do
  grep -qx "$call" "$work/calls" || missing+=" $call"
done
if [[ -z $missing ]]; then
  echo "ok   services (71A0h, 714Eh, 714Fh, 71A1h, 7147h, 7143h, 7160h and 7303h all answered)"
else
  echo "FAIL services: never called:$missing"
  failed=1
fi
[[ $failed == 0 ]] || exit 1
