#!/usr/bin/env bash
# What `cmake --install` lays out: every file in place and nothing else, the desktop entry and the
# AppStream metadata accepted by their validators, the icon found in the hicolor theme under the
# entry's Icon= name, the README with its docs/, and the Debian documentation files in the form Debian's
# tools read.
# Usage: installed_tree_test.sh BUILD_DIR SOURCE_DIR VERSION ICON_LOOKUP
set -uo pipefail
build=$1 source=$2 version=$3 lookup=$4
source "$source/tests/desktop/tools.sh"
need_tools desktop-file-validate appstreamcli compare identify dpkg-parsechangelog man gzip

app=io.github.classdevs.classdevs
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/usr
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "cmake --install: $(cat "$tmp/install.log")"

expected="bin/classdevs
share/applications/$app.desktop
share/doc/classdevs/LICENSE
share/doc/classdevs/README.md
share/doc/classdevs/changelog.gz
share/doc/classdevs/copyright
share/doc/classdevs/docs/arm64.md
share/doc/classdevs/docs/benchmarks.md
share/doc/classdevs/docs/desktops.md
share/doc/classdevs/docs/dpi.md
share/doc/classdevs/docs/wine32.md
share/icons/hicolor/128x128/apps/$app.png
share/icons/hicolor/256x256/apps/$app.png
share/icons/hicolor/32x32/apps/$app.png
share/icons/hicolor/48x48/apps/$app.png
share/icons/hicolor/64x64/apps/$app.png
share/man/man1/classdevs.1.gz
share/metainfo/$app.metainfo.xml"
found=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[[ "$found" == "$expected" ]] || fail "installed files differ from the expected list:
$(diff <(echo "$expected") <(echo "$found"))"
[[ -x $prefix/bin/classdevs ]] || fail "bin/classdevs is not executable"
echo "every file in place: $(wc -l <<<"$found") files"

# Desktop entry: the validator's word, then what a menu needs from it.
desktop=$prefix/share/applications/$app.desktop
# Its errors and warnings fail; its hints are printed (the one about Settings is meant: the program
# shows devices and changes nothing, so it stays out of the settings menu).
desktop-file-validate "$desktop" >"$tmp/desktop" 2>&1
rc=$?
cat "$tmp/desktop"
[[ $rc -eq 0 ]] && ! grep -Eq ': (error|warning): ' "$tmp/desktop" || fail "desktop-file-validate: errors or warnings"
key() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(key Type) == Application ]] || fail "Type=$(key Type)"
for k in Name Comment Exec Icon; do [[ -n $(key $k) ]] || fail "no $k= in the desktop entry"; done
[[ $(key Categories) == "System;HardwareSettings;" ]] || fail "Categories=$(key Categories)"
# Exec= names the installed program, found on the PATH of a system that has the prefix's bin.
exec_name=$(key Exec)
[[ $(PATH="$prefix/bin" command -v "$exec_name") == "$prefix/bin/classdevs" ]] || fail "Exec=$exec_name is not bin/classdevs"
[[ $(key Icon) == "$app" ]] || fail "Icon=$(key Icon), expected the application id $app"

# AppStream metadata, pedantic: any issue at all is a failure, so that new ones show.
metainfo=$prefix/share/metainfo/$app.metainfo.xml
appstreamcli validate --no-net --pedantic --no-color "$metainfo" >"$tmp/validate" 2>&1
rc=$?
cat "$tmp/validate"
[[ $rc -eq 0 ]] || fail "appstreamcli validate rejects $metainfo"
# It passes with infos and pedantic notes too ("Validation was successful: infos: 2"): only the bare
# line counts. Its first character is a check mark, or "?" outside a UTF-8 locale.
grep -q 'Validation was successful\.$' "$tmp/validate" && [[ $(wc -l <"$tmp/validate") -eq 1 ]] ||
  fail "appstreamcli reports issues"
tag() { sed -n "s|.*<$1[^>]*>\([^<]*\)</$1>.*|\1|p" "$metainfo"; }
[[ $(tag id) == "$app" ]] || fail "metadata id $(tag id)"
[[ $(tag launchable) == "$app.desktop" ]] || fail "launchable $(tag launchable), the desktop entry is $app.desktop"
grep -q '<component type="desktop-application">' "$metainfo" || fail "not a desktop-application component"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[[ $newest == "$version" ]] || fail "newest release in the metadata is $newest, the project is $version"
echo "desktop entry and metadata: valid, id $app"

# The icon: found by name in the theme at every size, each file of its directory's size, and the
# 32x32 one the very pixels of the program's own icon.
mkdir -m 700 "$tmp/runtime"
XDG_RUNTIME_DIR="$tmp/runtime" XDG_DATA_DIRS="$prefix/share:/usr/share" QT_QPA_PLATFORM=offscreen "${emulator[@]}" "$lookup" "$app" >"$tmp/lookup" 2>&1 ||
  fail "the theme lookup: $(cat "$tmp/lookup")"
want_sizes="32x32 32x32
48x48 48x48
64x64 64x64
128x128 128x128
256x256 256x256"
[[ $(sort -n "$tmp/lookup") == "$want_sizes" ]] || fail "sizes found in the theme:
$(cat "$tmp/lookup")"
for size in 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$app.png
  got=$(identify -format '%m %wx%h' "$png")
  [[ $got == "PNG ${size}x$size" ]] || fail "$png is $got"
done
pixels=$(compare -metric AE "$source/src/classdevs.ico" "$prefix/share/icons/hicolor/32x32/apps/$app.png" null: 2>&1)
[[ $pixels == 0 ]] || fail "the 32x32 icon differs from src/classdevs.ico in $pixels pixels"
echo "icon: found in hicolor at 32, 48, 64, 128 and 256; the 32x32 one is the program's icon"

# Debian's documentation files.
doc=$prefix/share/doc/classdevs
# The README and its docs/ as in the source, holding together where they are installed.
for file in README.md docs/arm64.md docs/benchmarks.md docs/desktops.md docs/dpi.md docs/wine32.md; do
  cmp "$doc/$file" "$source/$file" || fail "share/doc/classdevs/$file is not the source's $file"
done
bash "$source/tests/install/doc_links.sh" "$doc" || fail "the installed documentation's links"
gzip -t "$doc/changelog.gz" "$prefix/share/man/man1/classdevs.1.gz" || fail "a .gz file does not decompress"
# gzip -n: no time stamp (bytes 4 to 7) in the header, so packages built twice are the same.
for gz in "$doc/changelog.gz" "$prefix/share/man/man1/classdevs.1.gz"; do
  [[ $(od -An -tx1 -j4 -N4 "$gz" | tr -d ' ') == 00000000 ]] || fail "$gz carries a time stamp"
done
gzip -dc "$doc/changelog.gz" >"$tmp/changelog"
changelog_version=$(dpkg-parsechangelog -l "$tmp/changelog" -S Version) || fail "the changelog does not parse"
[[ $changelog_version == "$version" ]] || fail "the changelog's version is $changelog_version, the project's $version"
# The copyright file holds the licence's terms, line for line.
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$doc/copyright" ||
  fail "copyright is not in the machine-readable format"
grep -q '^Copyright: 2026 the classdevs authors$' "$doc/copyright" || fail "copyright names no holder"
diff <(sed -n '/^Permission/,$p' "$source/LICENSE") \
     <(sed -n '/^ Permission/,$p' "$doc/copyright" | sed 's/^ //; s/^\.$//') >"$tmp/licence.diff" ||
  fail "the copyright file's licence differs from LICENSE: $(cat "$tmp/licence.diff")"
# The manual page: no warning from the formatter, and it names the program.
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/classdevs.1.gz" >"$tmp/man" 2>"$tmp/man.err"
[[ ! -s $tmp/man.err ]] && grep -q 'classdevs - list the devices' "$tmp/man" || fail "manual page: $(cat "$tmp/man.err")"
echo "copyright, changelog $changelog_version and manual page in Debian's form"
echo "PASS"
