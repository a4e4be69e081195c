#!/usr/bin/env bash
# The batch lines of device-named files, run by DOS. Files and a folder
# whose names DOS takes for devices (nul.txt, con, clock$, a folder prn) are
# listed by the Linux qvel with /S /B"COPY ^ D:\" over a ,nolfn drive C:.
# DOSBox cannot run those lines over the same folder mounted as C:, since
# it gives the host names short names of its own (nul.txt is NUL.TXT to
# it, the device), so the lines run over a FAT image that holds each file
# under the alias the lister gave it, as a DOS disk with those short names
# would. Each copy that the lines make in D: must be its own file byte for
# byte, and nothing else may be made: a line that named a device would copy
# the device (NUL, CON) instead.
#   device_names.sh QVEL
set -euo pipefail
qvel=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/dos/dosbox.sh
source "$here/dosbox.sh"
command -v dosbox >/dev/null || { echo "dosbox is not installed: skipped"; exit 77; }
for tool in mformat mmd mcopy; do
  command -v "$tool" >/dev/null || { echo "mtools is not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixture=$work/fixture
mkdir -p "$fixture/prn" "$work/out" "$work/bat"

# Host name and the alias the lister gives it in this folder.
entries=(
  "nul.txt NUL~2.TXT" "NUL.TXT NUL~1.TXT" "con CON~1" "aux AUX~1" "prn.dat PRN~1.DAT"
  "com1 COM1~1" "com10 COM10" "lpt1.txt LPT1~1.TXT" "lpt1.txt.bak LPT1~1.BAK"
  "clock\$ CLOCK\$~1" "prn/inner.txt PRN~1\\INNER.TXT"
)
for entry in "${entries[@]}"; do
  read -r host _ <<<"$entry"
  printf 'the file %s\r\n' "$host" > "$fixture/$host"
done

(cd "$work/bat" && TZ=UTC QVELDRIVES="C=$fixture,nolfn" "$qvel" 'C:\' /R /S '/BCOPY ^ D:\' > listing.txt)
batch=$work/bat/QVELTEMP.BAT
# The lines are checked before DOS runs them: a line that named a device
# would copy it endlessly (AUX, CON) or fill the disk.
expected=$(
  for entry in "${entries[@]}"; do
    read -r _ alias <<<"$entry"
    printf 'COPY C:\\%s D:\\\n' "$alias"
  done
  printf 'COPY C:\\PRN~1 D:\\\n'
)
actual=$(grep '^COPY ' "$batch" | tr -d '\r')
if [ "$(sort <<<"$actual")" != "$(sort <<<"$expected")" ]; then
  echo "*** the batch lines are not the aliases:"
  diff <(sort <<<"$expected") <(sort <<<"$actual") || true
  exit 1
fi

# The FAT disk of those short names.
image=$work/c.img
mformat -C -f 1440 -i "$image" ::
mmd -i "$image" ::PRN~1
for entry in "${entries[@]}"; do
  read -r host alias <<<"$entry"
  MTOOLS_NO_VFAT=1 mcopy -i "$image" "$fixture/$host" "::${alias//\\//}"
done

cat > "$work/autoexec.txt" <<EOF
[autoexec]
imgmount c $image -t floppy
mount d $work/out
mount e $work/bat
e:
CALL QVELTEMP.BAT > E:\\RUN.LOG
exit
EOF
# Whatever goes wrong, no file DOS writes grows past 1 MB.
(ulimit -f 1024 && run_dosbox false "$work/autoexec.txt" "$work")

failed=0
made=()
for entry in "${entries[@]}"; do
  read -r host alias <<<"$entry"
  copy=${alias##*\\}
  made+=("$copy")
  if ! cmp -s "$fixture/$host" "$work/out/$copy"; then
    echo "*** COPY C:\\$alias did not copy $host"
    failed=1
  fi
done
unexpected=$(cd "$work/out" && ls -A | grep -vxF -f <(printf '%s\n' "${made[@]}") || true)
if [ -n "$unexpected" ]; then
  echo "*** files that no line should have made: $unexpected"
  failed=1
fi
if [ "$failed" != 0 ]; then
  tr -d '\r' < "$work/bat/RUN.LOG" 2>/dev/null | tail -n 30 || true
  tail -n 20 "$work/dosbox.log"
  exit 1
fi
echo "all ${#entries[@]} device-named files copied by their batch lines under DOS"
echo "1 passed, 0 failed"
