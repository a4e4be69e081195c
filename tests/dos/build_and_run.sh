#!/usr/bin/env bash
# Builds QVEL.EXE with the DOS toolchain in a folder of its own and runs the
# DOSBox comparison against the Linux qvel given:
#   build_and_run.sh SOURCE_DIR DOS_BUILD_DIR QVEL QVELCUST
set -euo pipefail
cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/cmake/dos-i386.cmake" > /dev/null
cmake --build "$2" -j"$(nproc)" > /dev/null
exec bash "$1/tests/dos/run_dos_tests.sh" "$2/QVEL.EXE" "$3" "$2/QVELCUST.EXE" "$2/KEYS.COM" "$2/FAULTS.EXE" "$4"
