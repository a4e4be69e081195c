#!/bin/bash
# The Windows build under wine: builds qvel.exe and qvelcust.exe with
# mingw-w64 and runs run_windows_tests.py against the Linux programs.
# Exit 77 (skipped) where wine or mingw-w64 is missing.
#   build_and_run.sh SOURCE BUILD-DIR qvel qvelcust
set -u
source_dir=$(realpath "$1")
build_dir=$2
linux_qvel=$(realpath "$3")
linux_qvelcust=$(realpath "$4")
missing=()
command -v wine > /dev/null || command -v wine64 > /dev/null || missing+=(wine)
command -v wineserver > /dev/null || missing+=(wineserver)
command -v x86_64-w64-mingw32-g++ > /dev/null || missing+=(mingw-w64)
command -v python3 > /dev/null || missing+=(python3)
if ((${#missing[@]})); then
  echo "skipped: the Windows build's tests need ${missing[*]}"
  exit 77
fi
cmake -S "$source_dir" -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/windows-x86_64.cmake" \
  -DQVEL_WERROR=ON > "$build_dir.configure.log" 2>&1 || { cat "$build_dir.configure.log"; exit 1; }
cmake --build "$build_dir" -j4 > "$build_dir.build.log" 2>&1 || { tail -50 "$build_dir.build.log"; exit 1; }
ls -l "$build_dir/qvel.exe" "$build_dir/qvelcust.exe"
exec python3 "$source_dir/tests/windows/run_windows_tests.py" "$source_dir" "$build_dir/qvel.exe" \
  "$build_dir/qvelcust.exe" "$linux_qvel" "$linux_qvelcust"
