#!/usr/bin/env bash
# Form1 under Qt at every DPI setting: Xft.dpi 96, 120, 144 and 192, and QT_SCALE_FACTOR=2 at 96, on one
# Xvfb. For each: the in-process checks (QtDpiTest.cpp: device pixel ratio, the stored values in
# device-independent pixels, what is drawn in device pixels), then the real window as the X server
# has it (size, place, the caption's ink in Button1) and a screenshot. Prints the table of it all.
# Usage: dpi_test.sh <classdevs> <vcl_dpi_test> <directory for the screenshots>
set -uo pipefail
here=$(dirname "$0")
source "$here/tools.sh"
need_tools Xvfb xrdb xdotool import convert
exe=$(realpath "$1")
probe=$(realpath "$2")
out=$(realpath "$3")
# Room for the window at twice its size, at twice its place.
start_session 1920x1200

# setting, Xft.dpi, QT_SCALE_FACTOR, then in device pixels: the window's place and size, and the
# height of the caption's ink in Button1 (its font is 11 pixels high in device-independent pixels)
settings=(
  "96     96  -  320,111 351x373"
  "120    120 -  400,139 439x466"
  "144    144 -  480,167 527x560"
  "192    192 -  640,222 702x746"
  "scale2 96  2  640,222 702x746"
)
# Qt reads its scaling from these too: only the setting under test may apply.
unset QT_ENABLE_HIGHDPI_SCALING QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI \
  QT_SCALE_FACTOR_ROUNDING_POLICY QT_USE_PHYSICAL_DPI QT_QPA_PLATFORM
table="setting  Xft.dpi  scale  window place  window size  caption ink"
failed=0
for row in "${settings[@]}"; do
  read -r name dpi factor place size <<<"$row"
  echo "== $name: Xft.dpi $dpi, QT_SCALE_FACTOR $factor"
  echo "Xft.dpi: $dpi" | xrdb -override || fail "xrdb could not set Xft.dpi"
  [[ $(xrdb -query | sed -n 's/^Xft.dpi:[[:space:]]*//p') == "$dpi" ]] || fail "Xft.dpi did not stay $dpi"
  scale=()
  [[ $factor != - ]] && scale=(QT_SCALE_FACTOR="$factor")

  env "${scale[@]}" CLASSDEVS_DPI_CASE="$name" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" "${emulator[@]}" "$probe" \
    || { echo "FAIL: in-process checks for $name" >&2; failed=1; }

  env "${scale[@]}" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" "${emulator[@]}" "$exe" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
  [[ -n "$wid" ]] || fail "no window titled Form1 for $name: $(cat "$tmp/err")"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  shot=$out/window-qt-$name.png
  # The window's middle lies inside ListBox1 at every scale.
  wait_painted 10 $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$shot" import -window root "$shot"
  # Button1 is at 8,8 and 89x25 in device-independent pixels: its caption's ink, inside its border.
  read -r factor_x <<<"$(awk -v w="$WIDTH" 'BEGIN { printf "%.4f", w / 351 }')"
  crop=$(awk -v r="$factor_x" -v x="$X" -v y="$Y" \
    'BEGIN { printf "%dx%d+%d+%d", 81 * r, 17 * r, x + 12 * r, y + 12 * r }')
  ink=$(convert "$shot" -crop "$crop" +repage -colorspace gray -threshold 50% -negate -trim -format '%h' info:)
  table+=$'\n'"$(printf '%-8s %-8s %-6s %-13s %-12s %s px' "$name" "$dpi" "$factor" "$X,$Y" "${WIDTH}x$HEIGHT" "$ink")"
  [[ "$X,$Y" == "$place" ]] || { echo "FAIL: $name: window at $X,$Y, expected $place" >&2; failed=1; }
  [[ "${WIDTH}x$HEIGHT" == "$size" ]] || { echo "FAIL: $name: window ${WIDTH}x$HEIGHT, expected $size" >&2; failed=1; }
  eval "ink_$name=$ink"

  close_and_wait "$wid" "$name"
  (( close_status == 0 )) || fail "$name: exit status $close_status: $(cat "$tmp/err")"
done
echo "$table"

# The caption is drawn with a font scaled once: about twice as high at twice the ratio, never four
# times (a second scaling), never the same (none).
for name in 192 scale2; do
  ink=ink_$name
  (( ${!ink} >= 2 * ink_96 - 2 && ${!ink} <= 2 * ink_96 + 2 )) ||
    { echo "FAIL: $name: caption ${!ink} px high, at 96 DPI $ink_96 px" >&2; failed=1; }
done
(( failed == 0 )) || exit 1
echo "PASS: screenshots $out/window-qt-*.png"
