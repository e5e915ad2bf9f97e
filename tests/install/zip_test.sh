#!/usr/bin/env bash
# The Windows .zip: one folder holding classdevs.exe, LICENSE.txt, README.md and the docs/ it links to,
# and nothing else; the executable passes the checks of tests/windows (PE type, system DLLs only,
# resources) and, where Wine can run it, the window test of tests/windows, started from the unpacked
# folder.
# Usage: zip_test.sh ZIP "PE TYPE" OBJDUMP SOURCE_DIR SCREENSHOT_DIR [WINE64 WINEPREFIX]
set -uo pipefail
zip=$1 pe_type=$2 objdump=$3 source=$4 shots=$5 wine=${6:-} prefix=${7:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -f $zip ]] || fail "no package $zip"
# Unpacked in the build folder: the 32-bit Wine sees nothing of the host's files but that folder.
tmp=$(mktemp -d "$shots/unpacked.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
top=$(basename "$zip" .zip)
files=$(cd "$tmp" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
expected="$top/LICENSE.txt
$top/README.md
$top/classdevs.exe
$top/docs/arm64.md
$top/docs/benchmarks.md
$top/docs/desktops.md
$top/docs/dpi.md
$top/docs/wine32.md"
[[ $files == "$expected" ]] || fail "the zip holds:
$files
expected:
$expected"
cmp "$tmp/$top/LICENSE.txt" "$source/LICENSE" || fail "LICENSE.txt is not LICENSE"
for file in README.md docs/arm64.md docs/benchmarks.md docs/desktops.md docs/dpi.md docs/wine32.md; do
  cmp "$tmp/$top/$file" "$source/$file" || fail "$file is not the source's $file"
done
bash "$source/tests/install/doc_links.sh" "$tmp/$top" || fail "the unpacked documentation's links"
echo "$zip: $top/ with classdevs.exe, LICENSE.txt, README.md, docs/"

bash "$source/tests/windows/check-executable.sh" "$tmp/$top/classdevs.exe" "$pe_type" "$objdump"
rc=$?
[[ $rc -eq 0 ]] || exit $rc

if [[ -n $wine ]]; then
  bash "$source/tests/windows/window-test.sh" "$wine" "$prefix" "$tmp/$top/classdevs.exe" "$shots" || exit $?
fi
echo "PASS"
