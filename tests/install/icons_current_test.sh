#!/usr/bin/env bash
# The committed icons are what scripts/make-icon draws now: a change to the drawing that was not
# followed by a run of the script fails here.
# Usage: icons_current_test.sh SOURCE_DIR
set -uo pipefail
source=$1
source "$source/tests/desktop/tools.sh"
need_tools python3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$source/scripts/make-icon" --out "$tmp" >/dev/null || fail "scripts/make-icon failed"
cmp "$tmp/classdevs.ico" "$source/src/classdevs.ico" || fail "src/classdevs.ico is not what scripts/make-icon draws"
for size in 32 48 64 128 256; do
  cmp "$tmp/classdevs-$size.png" "$source/packaging/icons/classdevs-$size.png" ||
    fail "packaging/icons/classdevs-$size.png is not what scripts/make-icon draws"
done
echo "PASS: src/classdevs.ico and packaging/icons/*.png are the script's output"
