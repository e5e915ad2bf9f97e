#!/usr/bin/env bash
# The .deb as Debian's tools see it: no lintian error or warning (informational tags are printed),
# of the build's architecture, dependencies computed from the binary's libraries, a stripped binary;
# and the .tar.gz holding the same files.
# Usage: deb_test.sh DEB TGZ SOURCE_DIR ARCHITECTURE   (Debian's name: amd64, arm64)
set -uo pipefail
deb=$1 tgz=$2 source=$3 arch=$4
source "$source/tests/desktop/tools.sh"
need_tools lintian dpkg-deb file
[[ -f $deb ]] || fail "no package $deb"
[[ -f $tgz ]] || fail "no package $tgz"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Pedantic, with every informational tag shown; errors and warnings fail.
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err"
rc=$?
cat "$tmp/lintian"
grep -v 'running with root privileges is not recommended' "$tmp/lintian.err" >&2
grep -E '^(E|W): ' "$tmp/lintian" >/dev/null && fail "lintian reports errors or warnings"
[[ $rc -eq 0 ]] || fail "lintian exit status $rc"
echo "lintian: no error or warning; $(grep -c '^[IPX]: ' "$tmp/lintian") informational tags"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == classdevs ]] || fail "Package: $(field Package)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture), the build's is $arch"
depends=$(field Depends)
echo "Depends: $depends"
# What dpkg-shlibdeps finds in the binary, with versions from the libraries' symbols files, and
# the platform plugins Qt loads at run time.
for dep in 'libc6 (>= ' 'libqt6widgets6 (>= ' 'libqt6gui6 (>= ' 'libqt6core6 (>= ' 'libudev1 (>= ' 'libstdc++6 (>= ' 'qt6-qpa-plugins'; do
  [[ ", $depends," == *", $dep"* ]] || fail "Depends lacks $dep"
done
description=$(field Description)
[[ $(head -1 <<<"$description") == "list the devices of one device setup class" ]] || fail "synopsis: $(head -1 <<<"$description")"
[[ $(wc -l <<<"$description") -ge 4 ]] || fail "no long description"

dpkg-deb -x "$deb" "$tmp/deb"
type=$(file -b "$tmp/deb/usr/bin/classdevs")
[[ $type == *ELF*", stripped" ]] || fail "usr/bin/classdevs: $type"

# The archive for unpacking anywhere: the same files, under one top folder, without /usr.
deb_files=$(cd "$tmp/deb/usr" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
top=$(basename "$tgz" .tar.gz)
tgz_files=$(tar -tzf "$tgz" | grep -v '/$' | sed "s|^$top/||" | LC_ALL=C sort)
[[ $deb_files == "$tgz_files" ]] || fail "the .tar.gz and the .deb hold different files:
$(diff <(echo "$deb_files") <(echo "$tgz_files"))"
echo "the .tar.gz holds the .deb's $(wc -l <<<"$deb_files") files under $top/"
echo "PASS"
