#!/usr/bin/env bash
# Installs what the tests need when it is missing (as root, see
# .ci/install-deps), then builds everything and runs every test. BUILD_DIR
# and QVEL_CMAKE_FLAGS may choose another build folder and extra CMake
# options.
set -euo pipefail
cd "$(dirname "$0")"
.ci/install-deps
build=${BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$build" ${QVEL_CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --no-tests=error --output-on-failure -j"$(nproc)" < /dev/null
if command -v dosbox > /dev/null; then
  echo "dosbox found: QVEL.EXE and QVELCUST.EXE were built and tested under DOSBox (ctest label dos)"
else
  echo "dosbox not installed: the DOS tests (ctest label dos) were not run"
fi
