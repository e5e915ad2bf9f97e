#!/usr/bin/env bash
# The window under a real window manager, as a user meets it on a desktop: its frame's place and size,
# maximise and restore, minimise and restore, a resize of the user's own that maximise and restore
# keep, Tab order, Enter in the edit starting nothing, a click on Button1 filling the list, and the
# window manager's close ending the program at once.
# Usage: desktop_test.sh WM CLASSDEVS SCREENSHOT_DIR   (WM: openbox, xfwm4 or metacity)
set -uo pipefail
here=$(dirname "$0")
source "$here/tools.sh"
wm=$1
exe=$(realpath "$2")
out=$(realpath "$3")
need_tools Xvfb xdotool xprop xwininfo wmctrl import compare convert dbus-daemon "$wm"

# The stored layout's outer bounds, which the visible frame must take: Windows' place and size.
stored="320,111 351x373"
# The screen, which a maximised frame fills: none of these window managers keeps a panel there.
screen=1280x1024

start_session "$screen"
case $wm in
openbox) openbox --sm-disable >"$tmp/wm.log" 2>&1 & ;;
xfwm4) xfwm4 --compositor=off --sm-client-disable >"$tmp/wm.log" 2>&1 & ;;
metacity) metacity --sm-disable >"$tmp/wm.log" 2>&1 & ;;
*) fail "no window manager $wm in this table" ;;
esac
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; end_session' EXIT
# A window manager is running once it names itself on the root window (EWMH).
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "$wm did not start: $(cat "$tmp/wm.log")"

env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u QT_QPA_PLATFORM \
  HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" "${emulator[@]}" "$exe" >"$tmp/out" 2>"$tmp/err" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
[[ -n $wid ]] || fail "no window titled Form1"

# The visible frame as EWMH defines it: the client's place on the screen widened by
# _NET_FRAME_EXTENTS (left, right, top, bottom). The frame window itself (the client's parent) may
# be larger: metacity's carries invisible borders to grab for resizing.
client() { xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                      /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'; }
frame() {
  local x y w h extents
  read -r x y w h < <(client)
  extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [[ $extents =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] || { echo "no _NET_FRAME_EXTENTS"; return; }
  IFS=, read -r left right top bottom <<<"$extents"
  echo "$((x - left)),$((y - top)) $((w + left + right))x$((h + top + bottom))"
}
state() { xprop -id "$wid" _NET_WM_STATE | sed -n 's/.*= *//p'; }
# Waits up to 5 s for the frame to be WANT; prints what it was last.
settle() {
  local want=$1 now=
  for _ in $(seq 1 50); do
    now=$(frame)
    [[ $now == "$want" ]] && break
    sleep 0.1
  done
  sleep 0.3
  now=$(frame)
  echo "$now"
}

now=$(settle "$stored")
echo "$wm: frame $now (client $(client), extents $(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p'))"
[[ $now == "$stored" ]] || fail "$wm: the frame is at $now, expected $stored"

maximised="0,0 $screen"
wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
now=$(settle "$maximised")
echo "$wm: maximised frame $now, state $(state)"
[[ $(state) == *_NET_WM_STATE_MAXIMIZED_VERT* && $(state) == *_NET_WM_STATE_MAXIMIZED_HORZ* ]] ||
  fail "$wm: the first maximise did not hold: state $(state), frame $now"
[[ $now == "$maximised" ]] || fail "$wm: maximised, the frame is $now, expected $maximised"
wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
now=$(settle "$stored")
[[ $now == "$stored" ]] || fail "$wm: restored from maximised to $now, expected $stored"

# --sync waits for the unmap; a window manager may mark the state a moment after it.
xdotool windowminimize --sync "$wid"
for _ in $(seq 1 50); do [[ $(state) == *_NET_WM_STATE_HIDDEN* ]] && break; sleep 0.1; done
[[ $(state) == *_NET_WM_STATE_HIDDEN* ]] || fail "$wm: minimised, the state is $(state)"
wmctrl -i -a "$wid"
for _ in $(seq 1 50); do [[ $(state) != *_NET_WM_STATE_HIDDEN* ]] && break; sleep 0.1; done
now=$(settle "$stored")
[[ $(state) != *_NET_WM_STATE_HIDDEN* ]] || fail "$wm: still hidden after it was activated"
[[ $now == "$stored" ]] || fail "$wm: restored from minimised to $now, expected $stored"

# The user's own place and size (asked of the window manager, as a pager or a drag does), which
# maximise and restore give back as they were.
wmctrl -i -r "$wid" -e 0,200,150,500,420
for _ in $(seq 1 50); do [[ $(frame) != "$stored" ]] && break; sleep 0.1; done
sleep 0.5
user=$(frame)
echo "$wm: the user's frame $user"
[[ $user != "$stored" ]] || fail "$wm: the window manager did not move or resize the window"
wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
now=$(settle "$maximised")
[[ $now == "$maximised" ]] || fail "$wm: after the user's resize, maximised to $now"
wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
now=$(settle "$user")
[[ $now == "$user" ]] || fail "$wm: restored to $now, not to the user's $user"

# The list's area on the screen, for telling whether a key or a click filled it.
read -r cx cy _ _ < <(client)
list_area="300x250+$((cx + 12))+$((cy + 44))"
edit_area="80x15+$((cx + 108))+$((cy + 11))"
shot() { import -window root "$out/desktop-$wm-$1.png"; }
differs() {
  local area=$1 a=$2 b=$3 pixels
  convert "$out/desktop-$wm-$a.png" -crop "$area" +repage "$tmp/a.png"
  convert "$out/desktop-$wm-$b.png" -crop "$area" +repage "$tmp/b.png"
  pixels=$(compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1)
  [[ $pixels =~ ^[0-9]+$ ]] || fail "compare: $pixels"
  [[ $pixels -gt 0 ]]
}
# Waits up to 5 s for AREA to differ from shot BEFORE; the last shot is AFTER.
changes() {
  local area=$1 before=$2 after=$3
  for _ in $(seq 1 50); do
    sleep 0.1
    shot "$after"
    differs "$area" "$before" "$after" && return 0
  done
  return 1
}

# Tab order ListBox1, Button1, Edit1: from the list, Tab reaches Button1, whose Space runs the
# listing, and the next Tab the edit, which takes the typed text.
wmctrl -i -a "$wid"
xdotool mousemove --sync $((cx + 100)) $((cy + 150)) click 1  # into ListBox1: the first in the order
sleep 0.5
shot start
xdotool key Tab space
changes "$list_area" start tab || fail "$wm: Tab then Space from ListBox1 did not run the listing"
sleep 0.5
shot tab
xdotool key Tab
xdotool type --delay 30 X
changes "$edit_area" tab typed || fail "$wm: the second Tab did not reach Edit1"
differs "$list_area" tab typed && fail "$wm: typing in Edit1 changed the list"

# Enter in the edit starts no run.
xdotool key Return
sleep 1
shot enter
differs "$list_area" typed enter && fail "$wm: Enter in Edit1 changed the list"

# A click on Button1 (8,8 89x25 in the client area) runs the listing, of the class typed: "USBX"
# is none, so the list changes to its one line.
xdotool mousemove --sync $((cx + 52)) $((cy + 20)) click 1
changes "$list_area" enter click || fail "$wm: a click on Button1 changed nothing in the list"

# The window manager's close (_NET_CLOSE_WINDOW) ends the program at once, with status 0.
started=$(date +%s%N)
wmctrl -i -c "$wid"
await_end "$wm" "$started" 2
[[ $close_status -eq 0 ]] || fail "$wm: exit status $close_status"
[[ ! -s $tmp/err ]] || fail "$wm: the program wrote to stderr: $(cat "$tmp/err")"
echo "PASS"
