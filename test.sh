#!/usr/bin/env bash
# Installs what the tests need when it is missing (as root, see
# .ci/install-deps), then builds the programs and the tests and runs every
# test. BUILD_DIR and QVEL_CMAKE_FLAGS may choose another build folder and
# extra CMake options; QVEL_JOBS the number of compilers and tests at once
# (default 4: each compiler of a test takes up to a few hundred MB).
set -euo pipefail
cd "$(dirname "$0")"
.ci/install-deps
build=${BUILD_DIR:-build}
jobs=${QVEL_JOBS:-4}
# shellcheck disable=SC2086
cmake -S . -B "$build" -DQVEL_TESTS=ON ${QVEL_CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --no-tests=error --output-on-failure -j"$jobs" < /dev/null
# The DOS tests exist only where CMake found DOSBox, clang and ld.lld.
dos_tests=$(ctest --test-dir "$build" -N -L dos | sed -n 's/^ *Test *#[0-9]*: //p' | tr '\n' ' ')
if [ -n "$dos_tests" ]; then
  echo "DOS tests run (ctest label dos; one whose tool is missing is listed as skipped above): $dos_tests"
else
  echo "DOS tests not run (ctest label dos): they need dosbox, clang++-14 and ld.lld-14 installed and QVEL_DOS_TESTS on"
fi
if ctest --test-dir "$build" -N -L windows | grep -q 'Test *#'; then
  echo "Windows tests run: qvel.exe and qvelcust.exe were built with mingw-w64 and tested under wine (ctest label windows)"
else
  echo "Windows tests not run (ctest label windows): they need wine and mingw-w64 installed and QVEL_WINDOWS_TESTS on"
fi
