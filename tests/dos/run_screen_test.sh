#!/usr/bin/env bash
# One listing drawn on the PC text screen by QVEL.EXE under a headless
# DOSBox (standard output is the console, so the lister writes the cells of
# B800h itself), dumped by SCRDUMP.COM after the run and compared cell by
# cell, character and colour, with what the Linux qvel draws on an 80 by 25
# pseudo-terminal over the same folder. Only the drive summary's figures
# of free and total space and its volume label, which DOSBox makes up, are
# set aside (screen_compare.cpp says how).
# Then QVELCUST.EXE, answered by keys that KEYS.COM puts in the keyboard
# buffer, leaves its main menu with the question of a quit without saving,
# and that screen is compared with qvelcust's, typed the same keys.
#   run_screen_test.sh SOURCE_DIR DOS_BUILD_DIR QVEL SCREEN_COMPARE QVELCUST
# QVEL.EXE, QVELCUST.EXE, KEYS.COM and SCRDUMP.COM are built in
# DOS_BUILD_DIR.
set -euo pipefail
source_dir=$(realpath "$1")
dos_build=$2
linux_qvel=$(realpath "$3")
screen_compare=$(realpath "$4")
linux_customizer=$(realpath "$5")
# shellcheck source=tests/dos/dosbox.sh
source "$source_dir/tests/dos/dosbox.sh"
command -v dosbox >/dev/null || { echo "dosbox is not installed: the DOS screen test is skipped"; exit 77; }

cmake -S "$source_dir" -B "$dos_build" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/dos-i386.cmake" > /dev/null
cmake --build "$dos_build" --target qvel_exe qvelcust_exe KEYS_com SCRDUMP_com -j4 > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixture=$work/fixture
tools=$work/tools
mkdir -p "$fixture" "$tools/OUT" "$tools/CUST" "$work/custom"
cp "$dos_build/QVEL.EXE" "$dos_build/QVELCUST.EXE" "$dos_build/KEYS.COM" "$dos_build/SCRDUMP.COM" "$tools/"
# The customizer's copies of QVEL.EXE, one for each build.
cp "$dos_build/QVEL.EXE" "$tools/CUST/CUST.EXE"
cp "$dos_build/QVEL.EXE" "$work/custom/CUST.EXE"

# Files of five colours of extension, fixed sizes and times, in LIST
# inside DIR00007, deep enough that the two path headings are 80 and 85
# columns wide: a heading of exactly the screen's width and its line end
# take one row, a longer one runs on to the next. Every directory's time is
# set, the fixture's root too: one of them is the date of "..".
export TZ=UTC
folder=TREE/DIR00001/DIR00002/DIR00003/DIR00004/DIR00005/DIR00006/DIR00007/LIST
# Nothing lies below LIST: its search path would pass the 80 characters
# that DOS (DOSBox) takes in a path.
mkdir -p "$fixture/$folder"
make_file() {  # name size
  head -c "$2" /dev/zero > "$fixture/$folder/$1"
  touch -d "2021-03-04 10:20:30" "$fixture/$folder/$1"
}
make_file README.TXT 1200
make_file NOTES.DOC 34567
make_file PROGRAM.EXE 2345678
make_file RUN.BAT 300
make_file DATA.ZIP 99999
find "$fixture" -type d -exec touch -d "2013-01-01 00:00:00" {} +

# Two columns: names in their extension colours, directories, sizes with
# a unit letter, attribute letters, dates, times and the borders; /S lists
# both folders, in 22 rows: nothing scrolls off the screen, so a row too
# many shows. /T leaves out the time of the run, /P the pause.
top=${folder%/LIST}
args=("C:\\${top//\//\\}" /T /P /2 /S)
# Display options, the directory colour one step back, the main menu, Q
# for quit and Y to the question whether to quit without saving.
customizer_keys=2AMQY
cat > "$work/autoexec.conf" <<CONF
[autoexec]
@echo off
mount c "$fixture"
mount d "$tools"
c:
CLS
D:\\QVEL.EXE ${args[*]}
D:\\SCRDUMP.COM > D:\\OUT\\SCREEN.BIN
d:
cd \\CUST
CLS
D:\\KEYS.COM $customizer_keys D:\\QVELCUST.EXE CUST.EXE
D:\\SCRDUMP.COM > D:\\OUT\\CUSTOM.BIN
exit
CONF
run_dosbox true "$work/autoexec.conf" "$work"
if [[ ! -f $tools/OUT/SCREEN.BIN ]]; then
  echo "FAIL screen: SCRDUMP.COM wrote no dump"
  grep -v ALSA "$work/dosbox.log" | tail -20
  exit 1
fi
failed=0
"$screen_compare" "$linux_qvel" "$fixture" "$tools/OUT/SCREEN.BIN" "${args[@]}" || failed=1
if [[ ! -f $tools/OUT/CUSTOM.BIN ]]; then
  echo "FAIL customizer screen: SCRDUMP.COM wrote no dump"
  exit 1
fi
"$screen_compare" --keys="$customizer_keys" --no-drive-summary "$linux_customizer" "$work/custom" \
  "$tools/OUT/CUSTOM.BIN" CUST.EXE || failed=1
exit $failed
