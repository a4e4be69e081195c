#!/usr/bin/env bash
# Times qvel against the floor (read a directory, stat every entry) and the
# tools people use instead, on three fixture trees, with hyperfine. Results
# go to bench/out/. Not run by CI. Usage: bench/run.sh [fixture folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
out="$here/out"
fixtures=${1:-${TMPDIR:-/tmp}/qvel-bench}
mkdir -p "$out"

need=()
for tool in hyperfine exa lsd tree python3 cc; do
  command -v "$tool" >/dev/null || need+=("$tool")
done
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing: ${need[*]} (run as root to install them with apt-get)" >&2
    exit 1
  fi
  pkgs=()
  for tool in "${need[@]}"; do
    case $tool in
      cc) pkgs+=(gcc) ;;
      *) pkgs+=("$tool") ;;
    esac
  done
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${pkgs[@]}"
fi

echo "== building qvel (Release) and the floor"
cmake -S "$repo" -B "$out/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/build" --target qvel -j"$(nproc)" >/dev/null
qvel="$out/build/qvel"
cc -O2 -o "$out/floor" "$here/floor.c"
floor="$out/floor"

echo "== fixtures under $fixtures"
python3 "$here/make_fixtures.py" "$fixtures"

# qvel lists the current directory of drive B:, mapped to the fixtures.
q() { echo "cd $fixtures/$1 && QVELDRIVES='B=$fixtures' $qvel ${*:2} >/dev/null"; }
in_dir() { echo "cd $fixtures/$1 && ${*:2} >/dev/null"; }

hf() {
  local name=$1
  shift
  hyperfine --warmup 1 --min-runs 3 --export-json "$out/$name.json" "$@"
}

echo "== one directory of 100,000 files"
hf big \
  -n floor "$(in_dir big "$floor" .)" \
  -n "qvel /R" "$(q big /R)" \
  -n "qvel /R /1" "$(q big /R /1)" \
  -n "qvel /N" "$(q big /N /P)" \
  -n "ls -l --color=always" "$(in_dir big ls -l --color=always)" \
  -n "exa -l" "$(in_dir big exa -l)" \
  -n "lsd -l" "$(in_dir big lsd -l)"

echo "== 200,000 files in 10,000 directories"
hf tree \
  -n "floor -r" "$(in_dir tree "$floor" -r .)" \
  -n "qvel /R /S" "$(q tree /R /S)" \
  -n "qvel /R /S /D" "$(q tree /R /S /D)" \
  -n "ls -lR --color=always" "$(in_dir tree ls -lR --color=always)" \
  -n "find -printf" "$(in_dir tree find . -printf "'%p %s %t\n'")" \
  -n "du -ab" "$(in_dir tree du -ab)" \
  -n "tree" "$(in_dir tree tree)" \
  -n "exa -lR" "$(in_dir tree exa -lR)" \
  -n "lsd -lR" "$(in_dir tree lsd -lR)"

echo "== a typical directory of 500 files"
hf typical \
  -n floor "$(in_dir typical "$floor" .)" \
  -n "qvel /R" "$(q typical /R)" \
  -n "ls -l --color=always" "$(in_dir typical ls -l --color=always)"

python3 "$here/report.py" "$out" | tee "$out/results.md"
