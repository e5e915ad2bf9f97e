#!/usr/bin/env bash
# The real window under a fresh Xvfb as a user meets it: title, place and size, a click that fills the
# list, closing that ends the program with status 0, and nothing written under HOME.
# Usage: window_test.sh <classdevs> <directory for the screenshots>
set -uo pipefail
here=$(dirname "$0")
source "$here/tools.sh"
need_tools Xvfb xdotool import compare convert xprop
exe=$(realpath "$1")
out=$(realpath "$2")
start_session

env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u QT_QPA_PLATFORM \
  HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" "${emulator[@]}" "$exe" >"$tmp/out" 2>"$tmp/err" &
pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
[[ -n "$wid" ]] || fail "no window titled Form1"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window $wid at $X,$Y size ${WIDTH}x$HEIGHT"
[[ "$X,$Y" == "320,111" ]] || fail "window at $X,$Y, expected 320,111"
[[ "${WIDTH}x$HEIGHT" == "351x373" ]] || fail "window ${WIDTH}x$HEIGHT, expected 351x373"

# The application icon on the window: width and height lead the property's values.
icon=$(xprop -notype -id "$wid" 32c _NET_WM_ICON | head -c 200)
[[ "$icon" == "_NET_WM_ICON = 32, 32, "* ]] || fail "no 32x32 window icon: $icon"

list_area="329x297+$((X + 8))+$((Y + 40))"
shot() {
  import -window root "$1"
}
changed() {
  # Absolute count of differing pixels in the list's area; compare exits 1 when they differ.
  convert "$1" -crop "$list_area" +repage "$tmp/a.png"
  convert "$2" -crop "$list_area" +repage "$tmp/b.png"
  local pixels
  pixels=$(compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1)
  [[ "$pixels" =~ ^[0-9]+$ ]] || fail "compare: $pixels"
  [[ "$pixels" -gt 0 ]]
}

wait_painted 10 $((X + 8 + 164)) $((Y + 40 + 148)) "$out/window-before.png" shot "$out/window-before.png"

xdotool mousemove --sync $((X + 8 + 44)) $((Y + 8 + 12)) click 1
for _ in $(seq 1 50); do
  sleep 0.1
  shot "$out/window-after.png"
  changed "$out/window-before.png" "$out/window-after.png" && break
done
changed "$out/window-before.png" "$out/window-after.png" || fail "the click changed nothing in the list"
sleep 0.2
shot "$out/window-after.png"
echo "the click filled the list"

close_and_wait "$wid"
rc=$close_status
echo "exit status $rc; stderr:"
cat "$tmp/err"
[[ $rc -eq 0 ]] || fail "exit status $rc, expected 0"
written=$(find "$tmp/home" "$tmp/runtime" -mindepth 1)
[[ -z "$written" ]] || fail "files appeared: $written"
echo "PASS"
