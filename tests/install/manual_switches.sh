#!/usr/bin/env bash
# Every switch that the built qvel's help screen shows is documented in
# qvel.1, so that the help and the manual cannot drift apart. /R output is
# never paged, so one run holds the whole help screen.
source "$(dirname "$0")/lib.bash"

help=$("$built_qvel" /H /R)
manual=$(groff -man -Tutf8 -rHY=0 -P-cbou "$source_dir/doc/qvel.1" 2>/dev/null)

# Switches as the help shows them: "/X", "/X[A]" (both /X and /XA), "/X[text]"
# (a switch that takes a text), "/#" (the column digits on its line), and
# GNU-style "--word" entry points.
exact=()
prefixed=()
while IFS= read -r line; do
  while IFS= read -r token; do
    token=${token#"${token%%[-/]*}"}
    case $token in
    /#) for d in $(grep -oE '[0-9]' <<<"$line"); do exact+=("/$d"); done ;;
    --*) exact+=("$token") ;;
    *\[*\]) base=${token%%\[*}; letters=${token#*\[}; letters=${letters%\]}
      if [[ $letters =~ ^[A-Z]+$ ]]; then exact+=("$base" "$base$letters"); else prefixed+=("$base"); fi ;;
    *) exact+=("$token") ;;
    esac
  done < <(grep -oE '(^|[^A-Za-z0-9/-])(/[A-Z0-9!#?]+(\[[^] ]+( [^] ]+)*\])?|--[a-z]+)' <<<"$line" || true)
done <<<"$help"

printf '%s\n' "${exact[@]}" | grep -qx '/H' || fail "no /H found in the help screen; is it still the help screen?"$'\n'"$help"

quote() { sed 's/[][\.*^$?+(){}|/]/\\&/g' <<<"$1"; }
for s in $(printf '%s\n' "${exact[@]}" | sort -u); do
  grep -qE "(^|[^A-Za-z0-9/-])$(quote "$s")([^A-Z0-9]|\$)" <<<"$manual" || fail "qvel.1 does not document $s"
done
for s in $(printf '%s\n' "${prefixed[@]}" | sort -u); do
  grep -qE "(^|[^A-Za-z0-9/-])$(quote "$s")" <<<"$manual" || fail "qvel.1 does not document $s"
done

finish
