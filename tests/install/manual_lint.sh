#!/usr/bin/env bash
# The manual pages render without a single warning, both through groff (what
# man -l uses) and through mandoc's stricter checks.
source "$(dirname "$0")/lib.bash"

for p in "${programs[@]}"; do
  [ -f "$source_dir/doc/$p.1" ] || fail "$source_dir/doc/$p.1 is missing"
done
for page in "$source_dir"/doc/*.1; do
  for device in ps utf8; do
    out=$(groff -man -ww -z -T"$device" "$page" 2>&1 || echo "(groff failed)")
    [ -z "$out" ] || fail "groff -T$device warns on $page:"$'\n'"$out"
  done
  if command -v mandoc >/dev/null; then
    out=$(mandoc -T lint -W warning "$page" 2>&1 || echo "(mandoc failed)")
    [ -z "$out" ] || fail "mandoc -T lint warns on $page:"$'\n'"$out"
  fi
done

finish
