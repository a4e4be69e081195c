#!/usr/bin/env bash
# cmake --install puts the programs, their manual pages and the shell
# completions under the prefix and nothing else; the installed qvel lists a fixture; the Debian package
# holds the same files; a prefix that cannot be written fails with CMake's
# message and leaves the build tree as it was.
source "$(dirname "$0")/lib.bash"

expected=$(
  for p in "${programs[@]}"; do
    echo "bin/$p"
    echo "share/man/man1/$p.1.gz"
    echo "share/bash-completion/completions/$p"
    echo "share/fish/vendor_completions.d/$p.fish"
  done
  echo share/zsh/vendor-completions/_qvel
)
expected=$(sort <<<"$expected")

# Install into a fresh prefix: exactly the expected files.
prefix=$work/prefix
if ! cmake --install "$build_dir" --prefix "$prefix" >"$work/install.out" 2>&1; then
  fail "cmake --install into $prefix failed"
  cat "$work/install.out" >&2
fi
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$installed" = "$expected" ] || fail "installed files differ:"$'\n'"$installed"$'\n'"expected:"$'\n'"$expected"
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "$prefix/bin/$p is not executable"
done

# --strip installs the same files with the programs stripped.
stripped=$work/stripped
if cmake --install "$build_dir" --prefix "$stripped" --strip >"$work/strip.out" 2>&1; then
  [ "$(cd "$stripped" && find . -type f | sed 's|^\./||' | sort)" = "$expected" ] ||
    fail "cmake --install --strip installs other files"
  if command -v readelf >/dev/null; then
    for p in "${programs[@]}"; do
      ! readelf -S "$stripped/bin/$p" | grep -q '\.symtab' || fail "--strip left the symbols in $p"
    done
  fi
else
  fail "cmake --install --strip failed"
  cat "$work/strip.out" >&2
fi

# The installed lister on a small fixture, from inside it and by its Z: path.
fixture=$work/fixture
mkdir -p "$fixture/docs"
echo "first note" >"$fixture/notes.txt"
echo "a longer name" >"$fixture/Report for 2024.text"
listing=$(cd "$fixture" && "$prefix/bin/qvel" /R /1 /T)
for want in "NOTES    TXT     11 ---A" "REPORT~1 TEX     14 ---A" "Report for 2024.text" "DOCS          [dir]"; do
  grep -qF -- "$want" <<<"$listing" || fail "listing in the fixture lacks '$want':"$'\n'"$listing"
done
listing=$("$prefix/bin/qvel" "Z:$fixture/*.TXT" /R /T)
grep -qF "notes.txt" <<<"$listing" || fail "listing of Z:$fixture/*.TXT lacks notes.txt:"$'\n'"$listing"
if grep -qF "Report" <<<"$listing"; then fail "Z:$fixture/*.TXT lists the .text file:"$'\n'"$listing"; fi

# The Debian package: the same files under /usr with the Debian copyright and
# changelog, and the project's version (and the package's revision).
if command -v dpkg-deb >/dev/null; then
  (cd "$build_dir" && cpack -G DEB --config CPackConfig.cmake -B "$work/package" >"$work/cpack.out" 2>&1) ||
    { fail "cpack -G DEB failed"; cat "$work/cpack.out" >&2; }
  deb=$(ls "$work"/package/*.deb 2>/dev/null | head -1)
  if [ -n "$deb" ]; then
    packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./usr/||' | sort)
    package_expected=$(printf '%s\n' "$expected" share/doc/qvel/copyright share/doc/qvel/changelog.Debian.gz | sort)
    [ "$packaged" = "$package_expected" ] || fail "packaged files differ:"$'\n'"$packaged"
    [ "$(dpkg-deb -f "$deb" Package)" = qvel ] || fail "package name is not qvel"
    # The title banner's version and the package's are one.
    banner=$("$built_qvel" /I /R | grep -m1 -oE 'Quivel Pro [0-9][0-9.]*' || true)
    version=$(dpkg-deb -f "$deb" Version)
    [ "$banner" = "Quivel Pro ${version%-*}" ] || fail "package version $version, banner '$banner'"
  else
    fail "cpack made no .deb"
  fi
else
  echo "dpkg-deb not found: the package is not checked"
fi

# A prefix below a regular file cannot be made, not even by root.
touch "$work/plain-file"
# What an install leaves in the build tree: its manifest. Tests running at the
# same time may write elsewhere in the tree, so only that is compared, and
# nothing newer may carry an installed file's name.
snapshot() {
  if [ -f "$build_dir/install_manifest.txt" ]; then md5sum <"$build_dir/install_manifest.txt"; else echo none; fi
}
before=$(snapshot)
touch "$work/marker"
if cmake --install "$build_dir" --prefix "$work/plain-file/prefix" >"$work/bad.out" 2>&1; then
  fail "install into a prefix below a regular file succeeded"
fi
grep -q "CMake Error" "$work/bad.out" || fail "no CMake error for the bad prefix:"$'\n'"$(cat "$work/bad.out")"
[ "$before" = "$(snapshot)" ] || fail "the failed install rewrote install_manifest.txt"
names=()
for p in "${programs[@]}"; do names+=(-o -name "$p" -o -name "$p.1.gz"); done
left=$(find "$build_dir" -newer "$work/marker" \( -name 'install_manifest*' "${names[@]}" \) -print)
[ -z "$left" ] || fail "the failed install left files in the build tree:"$'\n'"$left"
[ ! -e "$work/plain-file/prefix" ] || fail "the bad prefix was made"

finish
