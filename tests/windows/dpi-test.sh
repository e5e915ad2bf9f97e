#!/usr/bin/env bash
# Form1 at one DPI under Wine: the in-process checks (DpiTest.cpp), then the real window on a private
# Xvfb: its client area, the list box's bottom edge inside it, a click on the scaled button, screenshots.
# The DPI is the prefix's HKCU\Control Panel\Desktop\LogPixels, set in a copy of the X11 prefix.
# Usage: dpi-test.sh WINE X11_PREFIX DPI DPI_TESTS_EXE CLASSDEVS_EXE SCREENSHOT_DIR
set -uo pipefail
wine=$1 base=$2 dpi=$3 tests=$4 exe=$5 shots=$6
source "$(dirname "$0")/wine-tools.sh"

for tool in Xvfb xdotool import convert; do
  command -v $tool >/dev/null || skip "$tool is missing (packages xvfb, xdotool, imagemagick)"
done
[[ -x $wine && -n $wineserver ]] || skip "no wine64 at $wine"
wine_version
[[ -d $base ]] || fail "no Wine prefix at $base: the windows.prefix test makes it"

# The layout at this DPI (MulDiv(value, DPI, 96)): the form's outer size, ListBox1's bounds and
# Button1's, in the client area. DpiTest.cpp holds the same table for every control.
case $dpi in
96)  form=(351 373) list=(8 40 329 297) button=(8 8 89 25) ;;
144) form=(527 560) list=(12 60 494 446) button=(12 12 134 38) ;;
192) form=(702 746) list=(16 80 658 594) button=(16 16 178 50) ;;
*)   fail "no stated layout for $dpi DPI" ;;
esac

prefix=${base%-x11}-dpi$dpi
tmp=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
  WINEPREFIX=$prefix "$wineserver" -w 2>/dev/null
  stop_xvfb
  rm -rf "$tmp" "$prefix"
}
trap cleanup EXIT

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$prefix"
cp -a "$base" "$prefix" || fail "cannot copy the prefix $base"
env -u DISPLAY WINEPREFIX="$prefix" "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
  /d "$dpi" /f >/dev/null || fail "reg add LogPixels failed"
WINEPREFIX=$prefix "$wineserver" -w
grep -q "^\"LogPixels\"=dword:$(printf %08x "$dpi")\$" "$prefix/user.reg" || fail "LogPixels $dpi was not written"

# A screen a 192 DPI window fits on whole (it is 746 pixels high at 320,111).
start_xvfb "$tmp" 1920x1200
export WINEPREFIX=$prefix

echo "== $dpi DPI: in process"
CLASSDEVS_EXPECTED_DPI=$dpi "$wine" "$tests" || fail "the in-process checks at $dpi DPI failed"

echo "== $dpi DPI: the program's window"
"$wine" "$exe" &
app_pid=$!
await_form1
# Without a window manager Wine draws no frame of its own: the X window is Form1's client area.
settled_geometry "$wid"
wait_painted 60 $(( X + list[0] + list[2] / 2 )) $(( Y + list[1] + list[3] / 2 )) "$tmp/paint.png" \
  import -window root "$tmp/paint.png"
settled_geometry "$wid"
echo "client area ${WIDTH}x$HEIGHT at $X,$Y (outer size ${form[0]}x${form[1]} at 320,111)"
(( WIDTH <= form[0] && HEIGHT <= form[1] )) || fail "client area larger than the form's outer size"
list_right=$(( list[0] + list[2] )) list_bottom=$(( list[1] + list[3] ))
(( WIDTH >= list_right && HEIGHT >= list_bottom )) || fail "ListBox1 (to $list_right,$list_bottom) is cut off"
# The frame and the caption take what they take at this DPI, and the position stays the stored one.
(( X - 320 < WIDTH / 10 && Y - 111 < HEIGHT / 5 && X >= 320 && Y >= 111 )) || fail "the window moved to $X,$Y"

shot=$shots/window-dpi$dpi.png
import -window root "$shot"
pixel() { convert "$shot" -format "%[pixel:p{$1,$2}]" info:; }
# ListBox1's bottom edge, drawn inside the window, differs from the form's face just below it.
edge=$(pixel $(( X + list[0] + list[2] / 2 )) $(( Y + list_bottom - 1 )))
face=$(pixel $(( X + list[0] + list[2] / 2 )) $(( Y + list_bottom + (HEIGHT - list_bottom) / 2 )))
echo "list's bottom edge $edge, the form below it $face"
[[ $edge != "$face" ]] || fail "no bottom edge of ListBox1 inside the window"

# A click in the middle of the scaled Button1 runs the listing (Wine's setup API has no USB class:
# its one line shows).
list_inside=$(( list[2] - 8 ))x$(( list[3] - 8 ))+$(( X + list[0] + 4 ))+$(( Y + list[1] + 4 ))
convert "$shot" -crop "$list_inside" +repage "$tmp/before.png"
xdotool mousemove --window "$wid" $(( button[0] + button[2] / 2 )) $(( button[1] + button[3] / 2 )) click 1
# Up to 30 s: the listing and its repaint take seconds in an emulated guest on a busy machine.
deadline=$((SECONDS + 30))
while (( SECONDS < deadline )); do
  sleep 0.1
  import -window root "$shots/window-dpi$dpi-click.png"
  convert "$shots/window-dpi$dpi-click.png" -crop "$list_inside" +repage "$tmp/after.png"
  [[ $(convert "$tmp/before.png" "$tmp/after.png" -compose difference -composite -format '%[max]' info:) != 0 ]] &&
    break
done
[[ $(convert "$tmp/before.png" "$tmp/after.png" -compose difference -composite -format '%[max]' info:) != 0 ]] ||
  fail "a click in the middle of Button1 left the list as it was"
echo "PASS: screenshots $shot and $shots/window-dpi$dpi-click.png"
