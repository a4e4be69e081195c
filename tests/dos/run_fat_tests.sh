#!/usr/bin/env bash
# QVEL.EXE on FAT12, FAT16 and FAT32 disk images (made with mtools, mounted
# by DOSBox's imgmount), with real attribute bits, labels and free space,
# against the Linux qvel over folders of the same files whose
# user.DOSATTRIB holds the same bits (,dosattrib drives). Every case of
# fat_cases.txt, then a folder past the path limit, a batch file whose
# target is read-only, and one on a full disk. One line a case; a failed
# case keeps both outputs in KEEP.
#   run_fat_tests.sh QVEL.EXE qvel KEEP
set -euo pipefail
dos_exe=$(realpath "$1")
linux_qvel=$(realpath "$2")
keep_dir=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/dos/dosbox.sh
source "$here/dosbox.sh"
# shellcheck source=tests/dos/compare.sh
source "$here/compare.sh"
command -v dosbox >/dev/null || { echo "dosbox is not installed: the FAT image tests are skipped"; exit 77; }
command -v mformat >/dev/null || { echo "mtools is not installed: the FAT image tests are skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC MTOOLS_SKIP_CHECK=1
python3 "$here/fat_images.py" "$work"
tools=$work/tools
mkdir -p "$tools/OUT"
cp "$dos_exe" "$tools/QVEL.EXE"
rm -rf "$keep_dir"
failed=0

# The drives: name, DOS letter; each image's line of images.txt gives its
# mtools drive, label, imgmount arguments and free and total bytes.
declare -A letter=([FAT12]=A [FULL]=B [FAT16]=C [FAT32]=D) mtools_drive summary_free summary_total summary_label
linux_drives="E=$tools"
{
  echo "[autoexec]"
  while read -r image drive label mount free total; do
    mtools_drive[${letter[$image]}]=$drive
    summary_free[${letter[$image]}]=$free
    summary_total[${letter[$image]}]=$total
    summary_label[${letter[$image]}]=$label
    echo "imgmount ${letter[$image]} $work/$image.IMG ${mount//+/ }"
    linux_drives+=";${letter[$image]}=$work/${image,,},nolfn,dosattrib"
  done < "$work/images.txt"
  echo "mount e \"$tools\""
  echo "c:"
  while read -r name level summary args; do
    [[ -z $name || $name == \#* ]] && continue
    echo "E:\\QVEL.EXE $args > E:\\OUT\\$name.TXT"
    echo "if errorlevel 1 echo 1 > E:\\OUT\\$name.EL"
  done < "$here/fat_cases.txt"
  # Below C:\DEEP each folder adds 9 characters to the path.
  echo "E:\\QVEL.EXE C:\\DEEP /R /S > E:\\OUT\\DEEP.TXT"
  # A batch file whose target is read-only, and one on a full disk.
  echo "SET QVELBATCH=C:\\OUT\\Q.BAT"
  echo "E:\\QVEL.EXE C:\\SUB /R /BDEL > E:\\OUT\\ROBATCH.TXT"
  echo "if errorlevel 1 echo 1 > E:\\OUT\\ROBATCH.EL"
  echo "SET QVELBATCH=B:\\Q.BAT"
  echo "E:\\QVEL.EXE C:\\SUB /R /BDEL > E:\\OUT\\FULLB.TXT"
  echo "if errorlevel 1 echo 1 > E:\\OUT\\FULLB.EL"
  echo "exit"
} > "$work/autoexec.conf"
run_dosbox true "$work/autoexec.conf" "$work"

linux_run() {  # output, then the arguments; the status is the result
  (cd "$work/fat16" && QVELDRIVES="$linux_drives" setsid "$linux_qvel" "${@:2}" < /dev/null) > "$1" 2>&1
}

# The drive summary as the DOS build must show it for the image, from the
# free and total bytes of mtools (MB are millions of bytes) and its label.
expected_summary() {  # letter, whether /F
  local l=$1 free total
  if [[ $2 == y ]]; then
    free="${summary_free[$l]} bytes" total="${summary_total[$l]} bytes"
  else
    free=$(awk -v b="${summary_free[$l]}" 'BEGIN { if (b > 999999) printf "%.3f MB", b / 1e6; else printf "%d bytes", b }')
    total=$(awk -v b="${summary_total[$l]}" 'BEGIN { if (b > 999999) printf "%.3f MB", b / 1e6; else printf "%d bytes", b }')
  fi
  echo "$free free out of $total on Drive $l: Volume label: ${summary_label[$l]}"
}

summaries=0
# DOSBox 0.74 mounts no FAT32 image; a DOSBox that does runs those cases.
fat32=0
grep -q 'Mounted FAT volume is FAT32' "$work/dosbox.log" && fat32=1
while read -r name level summary args; do
  [[ -z $name || $name == \#* ]] && continue
  if [[ $args == D:* && $fat32 == 0 ]]; then
    echo "skip $name: this DOSBox does not mount the FAT32 image"
    continue
  fi
  read -r -a argv <<< "$args"
  dos_out=$tools/OUT/${name^^}.TXT
  [[ -f $dos_out ]] || { echo "FAIL $name: QVEL.EXE wrote no output"; failed=1; continue; }
  dos_level=0
  grep -q 1 "$tools/OUT/${name^^}.EL" 2>/dev/null && dos_level=1
  linux_level=0
  linux_run "$work/$name.linux" "${argv[@]}" || linux_level=$?
  if [[ $summary == x ]]; then
    report_known "$name" "$work/$name.linux" "$dos_out"
    continue
  fi
  report_case "$name" "$work/$name.linux" "$dos_out" "$level" "$linux_level" "$dos_level"
  if [[ $summary == y ]]; then
    full=n
    [[ " $args " == *" /F "* ]] && full=y
    want=$(expected_summary "${args:0:1}" $full)
    # The ANSI form colours the figures: the sequences are set aside.
    got=$(tr -d '\r' < "$dos_out" | sed 's/\x1b\[[0-9;]*m//g' | grep -a ' free out of ' || true)
    if [[ $got == "$want" ]]; then
      echo "ok   $name summary: $got"
      summaries=$((summaries + 1))
    elif [[ $got == "${want% Volume label: *} <No volume label>" ]]; then
      # DOSBox 0.74 gives an image's drive no label (its search for the
      # label entry finds none): the space figures are compared alone.
      echo "ok   $name summary: free and total as mtools reports them; label ${want#* Volume label: } (mtools), none under DOSBox"
      summaries=$((summaries + 1))
    else
      echo "FAIL $name summary: mtools: $want"
      echo "     dos:    $got"
      failed=1
    fi
  fi
done < "$here/fat_cases.txt"

# Past DOSBox's 80 characters the folders below are not searched: the DOS
# listing stops at the last folder within the limit, and the Linux build,
# which has no such limit, lists them all. Up to there both are the same.
linux_run "$work/deep.linux" 'C:\DEEP' /R /S || true
deepest=$(tr -d '\r' < "$tools/OUT/DEEP.TXT" | sed -n 's/^Path: \(.*\)\\\*\.\*$/\1/p' | tail -1)
if [[ ${#deepest} -gt 64 && ${#deepest} -le 80 ]] && grep -q LEVEL010 "$work/deep.linux"; then
  # Both listings up to the end of the deepest folder that DOS lists.
  cut_after_deepest() {
    LAST="Path: $deepest\\*.*" awk '{ print } $0 == ENVIRON["LAST"] { stop = 1 } stop && /files totaling/ { exit }'
  }
  cut_after_deepest < "$work/deep.linux" > "$work/deep.cut"
  tr -d '\r' < "$tools/OUT/DEEP.TXT" | cut_after_deepest > "$work/deep.dos"
  case_note="the DOS listing ends at ${#deepest} characters; the Linux build lists all 10 levels"
  report_case deep "$work/deep.cut" "$work/deep.dos"
  case_note=
else
  echo "FAIL deep: the DOS listing's deepest folder is ${deepest:-none} (${#deepest} characters)"
  failed=1
fi

# The read-only target is never replaced; the run reports it (in the
# listing, which is compared, and on standard error) and ends with status 1
# on both builds.
linux_level=0
(cd "$work/fat16" && QVELDRIVES="$linux_drives" QVELBATCH='C:\OUT\Q.BAT' setsid "$linux_qvel" 'C:\SUB' /R /BDEL \
  < /dev/null > "$work/robatch.linux" 2> "$work/robatch.err") || linux_level=$?
dos_level=0
grep -q 1 "$tools/OUT/ROBATCH.EL" 2>/dev/null && dos_level=1
report_case robatch "$work/robatch.linux" "$tools/OUT/ROBATCH.TXT" 1 "$linux_level" "$dos_level"
kept=$(printf 'x%.0s' {1..21})
dos_bat=$(mtype -i "${mtools_drive[C]}" ::/OUT/Q.BAT)
dos_left=$(mdir -b -a -i "${mtools_drive[C]}" ::/OUT | tr '\n' ' ')
if [[ $dos_bat == "$kept" && $(cat "$work/fat16/OUT/Q.BAT") == "$kept" && $dos_left == "::/OUT/Q.BAT " ]]; then
  echo "ok   robatch target: the read-only Q.BAT kept on both, nothing beside it on the image"
else
  echo "FAIL robatch target: the image's OUT holds $dos_left; Q.BAT: $dos_bat; Linux's: $(head -c 60 "$work/fat16/OUT/Q.BAT" | head -1)"
  failed=1
fi

# On a full disk the batch file cannot be written: the run says so, ends
# with status 1 and leaves nothing on the disk.
dos_level=0
grep -q 1 "$tools/OUT/FULLB.EL" 2>/dev/null && dos_level=1
full_left=$(mdir -b -a -i "${mtools_drive[B]}" :: | tr '\n' ' ')
if [[ $dos_level == 1 && $full_left == "::/FILLER.DAT " ]] &&
  tr -d '\r' < "$tools/OUT/FULLB.TXT" | grep -q -i 'disk.*full\|full.*disk'; then
  echo "ok   fullb: $(tr -d '\r' < "$tools/OUT/FULLB.TXT" | grep -i 'disk.*full\|full.*disk' | head -1 | sed 's/^ *//')"
elif [[ $dos_level == 0 && $full_left == "::/FILLER.DAT ::/Q.BAT " ]]; then
  # DOSBox 0.74 answers every write on a full image as complete and leaves
  # the file's entry without clusters: the program cannot see the full
  # disk there. The emulator harness (run_emulated_tests.sh) cuts writes
  # short as DOS does and checks the report.
  echo "known fullb: DOSBox reported the writes on the full image as complete; it holds $full_left"
else
  echo "FAIL fullb: errorlevel $dos_level, the disk holds $full_left"
  tr -d '\r' < "$tools/OUT/FULLB.TXT" | tail -4 | sed 's/^/     dos:   /'
  failed=1
fi

if [[ $failed != 0 ]]; then
  grep -v ALSA "$work/dosbox.log" | tail -5
  exit 1
fi
echo "the FAT image tests passed; $summaries drive summaries as mtools reports them"
