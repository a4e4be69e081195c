#!/usr/bin/env bash
# The Debian package as the README makes it (a build linked against the
# shared libraries) passes lintian with no error and no warning besides the
# ones the README explains; its programs are stripped and linked
# dynamically, its dependencies come from dpkg-shlibdeps, its manual pages
# and changelog are compressed by gzip -9n (no name, no time), and its
# copyright file is the machine-readable one with the MIT licence.
source "$(dirname "$0")/lib.bash"

for tool in lintian cpack dpkg-deb dpkg-shlibdeps readelf; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: the package is not checked"; exit 77; }
done
# The one warning the README explains: a package not meant for Debian's own
# archive closes no "intent to package" bug.
explained='initial-upload-closes-no-bugs'

build=$work/build
# Two compilers at most: the other tests run beside this one.
if ! { cmake -S "$source_dir" -B "$build" -DQVEL_STATIC=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build "$build" -j2 --target qvel qvelcust qvel_compressed_files &&
  (cd "$build" && cpack -G DEB -B "$work/package"); } >"$work/build.out" 2>&1; then
  cat "$work/build.out" >&2
  fail "the package could not be built"
  finish
fi
deb=$(ls "$work"/package/*.deb)

# Lintian: no error, and no warning that is not explained.
report=$(lintian "$deb" 2>&1 | grep -v '^running with root privileges' || true)
while IFS= read -r line; do
  case $line in
  '') ;;
  "W: qvel: $explained"*) ;;
  *) fail "lintian: $line" ;;
  esac
done <<<"$report"

contents=$work/contents
dpkg-deb -x "$deb" "$contents"
for p in qvel qvelcust; do
  binary=$contents/usr/bin/$p
  readelf -S "$binary" | grep -q '\.symtab' && fail "$p is not stripped"
  readelf -d "$binary" | grep -q 'NEEDED.*libc\.so' || fail "$p is not linked against the shared C library"
  # gzip -9n: the header's flags hold no file name and its time is zero.
  header=$(od -An -tx1 -N8 "$contents/usr/share/man/man1/$p.1.gz" | tr -d ' ')
  [ "$header" = 1f8b080000000000 ] || fail "$p.1.gz is not compressed with gzip -n: header $header"
  [ "$(gzip -dc "$contents/usr/share/man/man1/$p.1.gz")" = "$(cat "$source_dir/doc/$p.1")" ] ||
    fail "$p.1.gz is not doc/$p.1"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libc6 (>= ' <<<"$depends" || fail "Depends lacks the versioned libc6 that dpkg-shlibdeps gives: $depends"
copyright=$contents/usr/share/doc/qvel/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -qx 'License: MIT' "$copyright" || fail "copyright names no MIT licence"
grep -q 'Copyright (c) 2026 the QVEL authors' "$source_dir/LICENSE" || fail "LICENSE lacks its copyright line"
gzip -dc "$contents/usr/share/doc/qvel/changelog.Debian.gz" | head -1 |
  grep -qF "qvel ($(dpkg-deb -f "$deb" Version))" || fail "the changelog's first entry is not the package's version"

finish
