#!/usr/bin/env bash
# Times qvel against the floor (read a directory, stat every entry) and the
# tools people use instead, case by case, each case's commands side by side
# in rounds (rounds.py); measures peak memory on the largest directory; and, given a
# reference binary, checks that qvel's output is byte for byte the same as
# the reference's on every case. Results go to bench/out/ (results.md).
# Not run by CI. See bench/README.md.
#
# Usage: bench/run.sh [--reference BIN] [--bin BIN] [--cases LIST] [--pin]
#                     [--out DIR] [--delays LIST] [FOLDER]
#   --reference BIN  compare qvel's output with BIN's (env QVEL_REFERENCE)
#   --bin BIN        time BIN instead of building qvel (env QVEL_BIN)
#   --cases LIST     comma-separated subset of the cases (env BENCH_CASES)
#   --pin            run every command under taskset -c 0 (one processor)
#   --out DIR        where the results go (default bench/out)
#   --delays LIST    microseconds a call of the slow file system waits
#                    (default 100,500,1000; env BENCH_DELAYS)
#   FOLDER           where the fixtures live (default $TMPDIR/qvel-bench)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
out="$here/out"
all_cases="ten typical small-under-big typed prefix big tree tree-d screen deep-10k deep-100k deep-1m slow million"

reference=${QVEL_REFERENCE:-}
bin=${QVEL_BIN:-}
cases=${BENCH_CASES:-}
delays=${BENCH_DELAYS:-100,500,1000}
pin=
fixtures=
while [ $# -gt 0 ]; do
  case $1 in
    --reference) reference=$2; shift 2 ;;
    --reference=*) reference=${1#*=}; shift ;;
    --bin) bin=$2; shift 2 ;;
    --bin=*) bin=${1#*=}; shift ;;
    --cases) cases=$2; shift 2 ;;
    --cases=*) cases=${1#*=}; shift ;;
    --pin) pin=1; shift ;;
    --out) out=$2; shift 2 ;;
    --out=*) out=${1#*=}; shift ;;
    --delays) delays=$2; shift 2 ;;
    --delays=*) delays=${1#*=}; shift ;;
    -h | --help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) fixtures=$1; shift ;;
  esac
done
fixtures=${fixtures:-${TMPDIR:-/tmp}/qvel-bench}
cases=${cases:-$all_cases}
cases=${cases//,/ }
for c in $cases; do
  case " $all_cases " in
    *" $c "*) ;;
    *) echo "unknown case: $c (cases: $all_cases)" >&2; exit 2 ;;
  esac
done
wanted() { case " $cases " in *" $1 "*) return 0 ;; *) return 1 ;; esac; }

# What the benchmark needs, with the Debian package that brings it.
need=()
for tool in exa lsd tree python3 cc faketime taskset /usr/bin/time; do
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
      taskset) pkgs+=(util-linux) ;;
      /usr/bin/time) pkgs+=(time) ;;
      *) pkgs+=("$tool") ;;
    esac
  done
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${pkgs[@]}"
fi

mkdir -p "$out"
# A report shows this run only: results of earlier runs are removed.
rm -rf "$out"/*.json "$out/memory.tsv" "$out/check.txt" "$out/meta.tsv" "$out/check" "$out/delays.txt"

if [ -n "$bin" ]; then
  qvel=$(realpath "$bin")
  [ -x "$qvel" ] || { echo "not an executable: $bin" >&2; exit 1; }
  echo "== timing $qvel (not building)"
else
  echo "== building qvel (Release)"
  cmake -S "$repo" -B "$out/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$out/build" --target qvel -j"$(nproc)" >/dev/null
  qvel="$out/build/qvel"
fi
if [ -n "$reference" ]; then
  reference=$(realpath "$reference")
  [ -x "$reference" ] || { echo "not an executable: $reference" >&2; exit 1; }
fi
echo "== building the floor and the pseudo-terminal runner"
cc -O2 -o "$out/floor" "$here/floor.c"
cc -O2 -o "$out/pty_run" "$here/pty_run.c" -lutil
floor="$out/floor"
pty="$out/pty_run"

slowfs=
if wanted slow; then
  if [ -e /dev/fuse ] && command -v fusermount3 >/dev/null && pkg-config --exists fuse3 2>/dev/null; then
    cc -O2 -o "$out/slowfs" "$here/slowfs.c" $(pkg-config --cflags --libs fuse3)
    slowfs="$out/slowfs"
  else
    echo "no FUSE here (/dev/fuse, fusermount3, libfuse3-dev): the slow case is left out" >&2
  fi
fi

echo "== fixtures under $fixtures"
fixture_flags=()
wanted million && fixture_flags+=(--million)
wanted deep-1m && fixture_flags+=(--deep-1m)
python3 "$here/make_fixtures.py" "$fixtures" "${fixture_flags[@]}"

{
  printf 'binary\t%s\n' "$qvel"
  printf 'reference\t%s\n' "${reference:-none}"
  printf 'started\t%s\n' "$(date -u '+%Y-%m-%d %H:%M UTC')"
  printf 'processors\t%s\n' "$(nproc)"
  printf 'load at start\t%s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
  printf 'processors used\t%s\n' "$([ -n "$pin" ] && echo 'one (taskset -c 0)' || echo all)"
} >"$out/meta.tsv"

# qvel lists the current directory of drive B:, mapped to the fixtures;
# with --pin every command runs on processor 0 alone.
run_on=${pin:+taskset -c 0 }
q() { echo "cd $fixtures/$1 && QVELDRIVES='B=$fixtures' $run_on$qvel ${*:2} >/dev/null"; }
q_cpu0() { echo "cd $fixtures/$1 && QVELDRIVES='B=$fixtures' taskset -c 0 $qvel ${*:2} >/dev/null"; }
in_dir() { echo "cd $fixtures/$1 && $run_on${*:2} >/dev/null"; }

# One case: its commands in rounds, each round running every command once
# (rounds.py), so that the machine's changes fall on all commands alike.
hf() {
  local name=$1
  shift
  python3 "$here/rounds.py" --warmup 1 --min-runs 5 --seconds 6 --export-json "$out/$name.json" "$@"
}

# The output check: each qvel command of the cases is recorded here and run
# once with each binary after the timings.
checks=()
check() { checks+=("$1|$2|${*:3}"); }

if wanted ten; then
  echo "== 10 files (start-up)"
  check ten narrow/small /R
  hf ten \
    -n floor "$(in_dir narrow/small "$floor" .)" \
    -n "qvel /R" "$(q narrow/small /R)"
fi

if wanted typical; then
  echo "== a typical directory of 500 files"
  check typical typical /R
  hf typical \
    -n floor "$(in_dir typical "$floor" .)" \
    -n "qvel /R" "$(q typical /R)" \
    -n "ls -l --color=always" "$(in_dir typical ls -l --color=always)"
fi

if wanted small-under-big; then
  echo "== 10 files in a directory whose parent holds 200,000 entries"
  check small-under-big wide/small /R
  check small-elsewhere narrow/small /R
  hf small-under-big \
    -n "floor (under big parent)" "$(in_dir wide/small "$floor" .)" \
    -n "qvel /R (under big parent)" "$(q wide/small /R)" \
    -n "qvel /R (elsewhere)" "$(q narrow/small /R)"
fi

if wanted typed; then
  echo "== a path typed in upper case whose folder is named in lower case, under a parent of 200,000 entries"
  check typed . 'B:\WIDE\SMALL' /R
  check typed-elsewhere . 'B:\NARROW\SMALL' /R
  hf typed \
    -n "qvel B:\\NARROW\\SMALL /R" "$(q . "'B:\\NARROW\\SMALL'" /R)" \
    -n "qvel B:\\WIDE\\SMALL /R" "$(q . "'B:\\WIDE\\SMALL'" /R)"
fi

if wanted prefix; then
  echo "== 200,000 names sharing a prefix"
  check prefix prefix /R
  hf prefix \
    -n floor "$(in_dir prefix "$floor" .)" \
    -n "qvel /R" "$(q prefix /R)"
fi

if wanted big; then
  echo "== one directory of 100,000 files"
  check big big /R
  check big-1 big /R /1
  check big-ansi big /N /P
  hf big \
    -n floor "$(in_dir big "$floor" .)" \
    -n "qvel /R" "$(q big /R)" \
    -n "qvel /R /1" "$(q big /R /1)" \
    -n "qvel /N" "$(q big /N /P)" \
    -n "ls -l --color=always" "$(in_dir big ls -l --color=always)" \
    -n "exa -l" "$(in_dir big exa -l)" \
    -n "lsd -l" "$(in_dir big lsd -l)"
fi

if wanted tree; then
  echo "== 200,000 files in 10,000 directories"
  check tree tree /R /S
  check tree-sizes tree /R /S /D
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
fi

if wanted tree-d; then
  echo "== directory sizes on the tree, one processor"
  check tree-sizes tree /R /S /D
  hf tree-d \
    -n "qvel /R /S (cpu 0)" "$(q_cpu0 tree /R /S)" \
    -n "qvel /R /S /D (cpu 0)" "$(q_cpu0 tree /R /S /D)"
fi

for size in 10k 100k 1m; do
  wanted "deep-$size" || continue
  echo "== a deep, narrow tree of long lower-case names, $size files"
  check "deep-$size" "deep-$size" /R /S
  check "deep-$size-sizes" "deep-$size" /R /S /D
  hf "deep-$size" \
    -n "floor -r" "$(in_dir "deep-$size" "$floor" -r .)" \
    -n "qvel /R /S" "$(q "deep-$size" /R /S)" \
    -n "qvel /R /S /D" "$(q "deep-$size" /R /S /D)" \
    -n "find -printf" "$(in_dir "deep-$size" find . -printf "'%p %s %t\n'")" \
    -n "du -ab" "$(in_dir "deep-$size" du -ab)" \
    -n "tree" "$(in_dir "deep-$size" tree)"
done

if [ -n "$slowfs" ]; then
  # Two mounts of the slow file system: 10,000 files in one folder, and
  # 1,000 folders. Every call waits the delay; the kernel caches nothing.
  mounts="$out/mnt"
  mkdir -p "$mounts/flat" "$mounts/folders"
  unmount() { fusermount3 -u "$mounts/flat" 2>/dev/null || true; fusermount3 -u "$mounts/folders" 2>/dev/null || true; }
  trap unmount EXIT
  for delay in ${delays//,/ }; do
    echo "== a slow file system: $delay microseconds a call"
    unmount
    "$slowfs" "$fixtures/screen" "$mounts/flat" "$delay"
    "$slowfs" "$fixtures/slowtree" "$mounts/folders" "$delay"
    sq() { echo "cd $mounts/$1 && QVELDRIVES='B=$mounts' $run_on$qvel ${*:2} >/dev/null"; }
    sd() { echo "cd $mounts/$1 && $run_on${*:2} >/dev/null"; }
    python3 "$here/rounds.py" --warmup 0 --runs 2 --export-json "$out/slow-$delay.json" \
      -n "qvel /R (10,000 files)" "$(sq flat /R)" \
      -n "ls -l (10,000 files)" "$(sd flat ls -l)" \
      -n "qvel /R /S" "$(sq folders /R /S)" \
      -n "ls -lR" "$(sd folders ls -lR)" \
      -n "find -printf" "$(sd folders find . -printf "'%p %s %t\n'")" \
      -n "du -ab" "$(sd folders du -ab)"
    printf '%s\n' "$delay" >>"$out/delays.txt"
  done
  unmount
  trap - EXIT
fi

if wanted screen; then
  echo "== the screen form in an 80x25 pseudo-terminal, 10,000 files"
  check screen screen "@pty" /P
  hf screen \
    -n "qvel /P (pty)" "cd $fixtures/screen && QVELDRIVES='B=$fixtures' $pty $qvel /P >/dev/null" \
    -n "ls -l --color=always (pty)" "$(in_dir screen "$pty" ls -l --color=always)"
fi

if wanted million; then
  echo "== 1,000,000 files in one directory"
  check million million /R
  python3 "$here/rounds.py" --warmup 1 --runs 3 --export-json "$out/million.json" \
    -n floor "$(in_dir million "$floor" .)" \
    -n "qvel /R" "$(q million /R)" \
    -n "ls -l" "$(in_dir million ls -l)"
  echo "== peak memory on 1,000,000 files"
  peak() {
    local name=$1
    shift
    (cd "$fixtures/million" && QVELDRIVES="B=$fixtures" /usr/bin/time -f %M -o "$out/rss.tmp" $run_on"$@" >/dev/null)
    printf '%s\t%s\n' "$name" "$(tail -n 1 "$out/rss.tmp")" >>"$out/memory.tsv"
    echo "$name: $(tail -n 1 "$out/rss.tmp") kB"
  }
  peak floor "$floor" .
  peak "qvel /R" "$qvel" /R
  peak "ls -l" ls -l
  rm -f "$out/rss.tmp"
fi

printf 'load at end\t%s\n' "$(cut -d' ' -f1-3 /proc/loadavg)" >>"$out/meta.tsv"

# The output check. The clock is frozen so that the generation time matches,
# a zone with daylight saving time makes the file times a real test, and the
# free-space figures of the drive line, which other processes change between
# two runs, are masked.
check_run() {
  local binary=$1 dir=$2
  shift 2
  local runner=()
  if [ "${1:-}" = "@pty" ]; then
    runner=("$pty")
    shift
  fi
  (cd "$fixtures/$dir" && TZ=Europe/Berlin LC_ALL=C QVELDRIVES="B=$fixtures" \
    faketime -f '2026-12-24 10:00:00' "${runner[@]}" "$binary" "$@" 2>&1) |
    sed -E "/free out of/s/[0-9]+(\.[0-9]+)? MB/# MB/g${mask_time:+;$mask_time}"
}
if [ -z "$reference" ]; then
  echo "no reference given: no check of the output was made" | tee "$out/check.txt"
else
  echo "== output against the reference $reference"
  mkdir -p "$out/check"
  # A binary that faketime cannot reach (linked fully statically) prints the
  # real time: then the generation time is masked instead, and said so.
  mask_time=
  for binary in "$reference" "$qvel"; do
    if ! check_run "$binary" narrow/small /R | grep -q '12/24/26 at 10:00:00'; then
      echo "the clock could not be frozen for $binary: generation times masked" | tee -a "$out/check.txt"
      mask_time='/Output generated on|Path: /s#[0-9]{2}/[0-9]{2}/[0-9]{2}( at)? [0-9]{2}:[0-9]{2}:[0-9]{2}#(now)#'
    fi
  done
  differ=()
  declare -A seen=()
  for entry in "${checks[@]}"; do
    IFS='|' read -r name dir args <<<"$entry"
    [ -n "${seen[$name]:-}" ] && continue
    seen[$name]=1
    # shellcheck disable=SC2086 # the switches are separate words
    check_run "$reference" "$dir" $args >"$out/check/$name.reference"
    # shellcheck disable=SC2086
    check_run "$qvel" "$dir" $args >"$out/check/$name.qvel"
    if cmp -s "$out/check/$name.reference" "$out/check/$name.qvel"; then
      rm -f "$out/check/$name.reference" "$out/check/$name.qvel"
    else
      differ+=("$name (qvel $args in $dir)")
    fi
  done
  if [ ${#differ[@]} -eq 0 ]; then
    echo "output identical to the reference on ${#seen[@]} qvel commands" | tee -a "$out/check.txt"
  else
    {
      echo "output DIFFERS from the reference in ${#differ[@]} of ${#seen[@]} qvel commands (both outputs kept in bench/out/check/):"
      printf -- '- %s\n' "${differ[@]}"
    } | tee -a "$out/check.txt"
  fi
fi

before=()
[ -f "$here/baseline-summary.json" ] && before=(--before "$here/baseline-summary.json")
python3 "$here/report.py" "$out" "${before[@]}" | tee "$out/results.md"
