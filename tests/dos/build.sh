#!/usr/bin/env bash
# Builds the DOS programs and the tests' helpers with the DOS toolchain in
# a folder of their own, for the DOS tests that follow:
#   build.sh SOURCE_DIR DOS_BUILD_DIR
set -euo pipefail
cmake -S "$1" -B "$2" -DCMAKE_TOOLCHAIN_FILE="$1/cmake/dos-i386.cmake" > /dev/null
cmake --build "$2" -j4 > /dev/null
