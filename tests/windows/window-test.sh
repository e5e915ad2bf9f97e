#!/usr/bin/env bash
# The real window: classdevs.exe under Wine on a private Xvfb, driven with xdotool like a user would.
# Usage: window-test.sh WINE WINEPREFIX CLASSDEVS_EXE SCREENSHOT_DIR
# WINE is wine64, or the 32-bit build's wrapper that runs 32-bit Wine in its Debian root.
set -uo pipefail
wine=$1 prefix=$2 exe=$3 shots=$4
source "$(dirname "$0")/wine-tools.sh"

for tool in Xvfb xdotool import compare convert; do
  command -v $tool >/dev/null || skip "$tool is missing (packages xvfb, xdotool, imagemagick)"
done
[[ -x $wine && -n $wineserver ]] || skip "no wine64 at $wine"
wine_version
[[ -d $prefix ]] || fail "no Wine prefix at $prefix: the windows.prefix test makes it"

tmp=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null
  WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null
  stop_xvfb
  rm -rf "$tmp"
}
trap cleanup EXIT

start_xvfb "$tmp"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

"$wine" "$exe" &
app_pid=$!
await_form1
# Without a window manager there is no frame: the X window is Form1's client area.
settled_geometry "$wid"
wait_painted 60 $((X + 8 + 164)) $((Y + 40 + 148)) "$tmp/paint.png" import -window root "$tmp/paint.png"
settled_geometry "$wid"
echo "client area on the screen: $X,$Y ${WIDTH}x$HEIGHT"
(( WIDTH > 300 && WIDTH <= 351 && HEIGHT > 300 && HEIGHT <= 373 )) || fail "unexpected client size ${WIDTH}x$HEIGHT"

shot() { import -window root "$shots/window-$1.png"; }
# ListBox1 is at 8,40 and 329x297 in the client area.
list_area() { convert "$shots/window-$1.png" -crop "329x297+$((X + 8))+$((Y + 40))" +repage "$tmp/$1-list.png"; }
list_differs() { list_area "$1"; list_area "$2"; ! compare -metric AE "$tmp/$1-list.png" "$tmp/$2-list.png" null: 2>/dev/null; }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.7; }
button1() { click $((8 + 44)) $((8 + 12)); }
edit1() { click $((104 + 44)) $((8 + 10)); }
# Shot NAME, taken until its list differs from shot FROM's, for up to 30 s: a click's listing and
# repaint take a moment, and seconds in an emulated guest on a busy machine.
shot_changed() {
  local from=$1 name=$2 deadline=$((SECONDS + 30))
  until shot "$name"; list_differs "$from" "$name"; do
    (( SECONDS < deadline )) || return 1
    sleep 0.3
  done
}

shot start
button1
shot_changed start usb || fail "a click on Button1 left the list as it was"

# Enter and Escape in the edit start nothing and close nothing.
edit1
xdotool key Home shift+End BackSpace type --delay 50 Display
sleep 0.3
shot typed
xdotool key Return; sleep 0.5; xdotool key Escape; sleep 0.7
shot keys
list_differs typed keys && fail "Enter or Escape in Edit1 changed the list"
[[ -n $(xdotool search --name '^Form1$') ]] || fail "Enter or Escape closed the window"

button1
shot_changed keys display || fail "a click on Button1 for Display left the list as it was"

# Alt+F4 to the focused window: the system's close, WM_CLOSE, ends the program.
xdotool key alt+F4
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs 10 s after its window was closed"
wait "$app_pid"
status=$?
app_pid=
[[ $status -eq 0 ]] || fail "the program exited with status $status"
echo "closed, exit status 0; screenshots in $shots/window-*.png"
