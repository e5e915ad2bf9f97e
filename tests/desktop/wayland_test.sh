#!/usr/bin/env bash
# The window on Wayland: the program on Qt's wayland platform under a headless sway, as a user of a
# Wayland desktop meets it: the window titled Form1 appears with no warning, Tab to Button1 and Space
# fill the list, and the compositor's close ends the program.
# Usage: wayland_test.sh CLASSDEVS SCREENSHOT_DIR
# sway refuses to run as root: as root, the compositor and the program run as the user nobody.
set -uo pipefail
here=$(dirname "$0")
source "$here/tools.sh"
exe=$(realpath "$1")
out=$(realpath "$2")
need_tools sway swaymsg grim wtype compare convert setpriv dbus-daemon
[[ -n $(find /usr/lib -path '*/qt6/plugins/platforms/libqwayland-generic.so' -print -quit 2>/dev/null) ]] ||
  missing "Qt's wayland platform (qt6-wayland)"

tmp=$(mktemp -d)
chmod 755 "$tmp"
pid= sway_pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n $sway_pid ]] && kill "$sway_pid" 2>/dev/null
  [[ -n ${bus_pid:-} ]] && kill "$bus_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -m 700 "$tmp/home" "$tmp/runtime"
user=()
if [[ $(id -u) -eq 0 ]]; then
  chown nobody:nogroup "$tmp/home" "$tmp/runtime"
  user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  # A build the user cannot reach (a clone under /root) runs from a copy: the program carries its
  # layout and icon inside and needs no file beside it.
  if ! "${user[@]}" test -x "$exe"; then
    install -m 755 "$exe" "$tmp/classdevs" || fail "cannot copy $exe where the user nobody can run it"
    exe=$tmp/classdevs
  fi
  mkdir -m 700 "$tmp/bus.d"
  chown nobody:nogroup "$tmp/bus.d"
fi
start_session_bus "${user[@]}"
# Everything below runs with this environment only, as that user; sway names its two sockets in
# XDG_RUNTIME_DIR once it is up.
wayland= swaysock=
as_user() {
  ${as_user_exec:-} "${user[@]}" env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" \
    DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" ${wayland:+WAYLAND_DISPLAY="$wayland"} \
    ${swaysock:+SWAYSOCK="$swaysock"} "$@"
}
# as_user for a program left running: the subshell that & starts for a function becomes the program, so
# that $! is the program itself, and the cleanup's kill ends it rather than a shell above it.
as_user_in_background() { as_user_exec=exec as_user "$@"; }

# One output of 1280x1024, no bar; Form1 floats, as on a desktop that stacks windows.
cat >"$tmp/sway.config" <<'EOF'
output HEADLESS-1 resolution 1280x1024
for_window [title="^Form1$"] floating enable
EOF
chmod 644 "$tmp/sway.config"
as_user_in_background WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway --config "$tmp/sway.config" >"$tmp/sway.log" 2>&1 &
sway_pid=$!
# Up once both sockets are there and it answers with its output.
for _ in $(seq 1 300); do
  wayland=$(cd "$tmp/runtime" && ls wayland-? 2>/dev/null | head -n 1)
  swaysock=$(ls "$tmp"/runtime/sway-ipc.*.sock 2>/dev/null | head -n 1)
  [[ -n $wayland && -n $swaysock ]] && as_user swaymsg -t get_outputs 2>/dev/null | grep -q HEADLESS-1 && break
  kill -0 "$sway_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n $wayland && -n $swaysock ]] && as_user swaymsg -t get_outputs 2>/dev/null | grep -q HEADLESS-1 ||
  fail "sway did not start: $(tail -5 "$tmp/sway.log")"

as_user_in_background QT_QPA_PLATFORM=wayland "${emulator[@]}" "$exe" >"$tmp/out" 2>"$tmp/err" &
pid=$!

# Form1's content area on the output, from the compositor's tree: "x y width height".
form_rect() {
  as_user swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    if node.get("name") == "Form1" and node.get("pid"):
        r, w = node["rect"], node["window_rect"]
        print(r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))
sys.exit(1)'
}
rect=
for _ in $(seq 1 300); do rect=$(form_rect) && break; sleep 0.1; done
[[ -n $rect ]] || fail "no window titled Form1 on the compositor; the program wrote: $(cat "$tmp/err")"
read -r x y width height <<<"$rect"
echo "Form1 at $x,$y, ${width}x$height"
((width >= 337 && height >= 337)) || fail "Form1's client area ${width}x$height cannot hold ListBox1 (to 337,337)"

shot() { as_user grim "$tmp/runtime/shot.png" && cp "$tmp/runtime/shot.png" "$out/window-wayland-$1.png"; }
list_area="329x297+$((x + 8))+$((y + 40))"
differs() {
  local pixels
  convert "$out/window-wayland-$1.png" -crop "$list_area" +repage "$tmp/a.png"
  convert "$out/window-wayland-$2.png" -crop "$list_area" +repage "$tmp/b.png"
  pixels=$(compare -metric AE "$tmp/a.png" "$tmp/b.png" null: 2>&1)
  [[ $pixels =~ ^[0-9]+$ ]] || fail "compare: $pixels"
  [[ $pixels -gt 0 ]]
}
wait_painted 10 $((x + 8 + 164)) $((y + 40 + 148)) "$out/window-wayland-before.png" shot before

# From ListBox1, first in the tab order, Tab reaches Button1 and Space presses it. wtype's virtual
# keyboard takes a moment before the compositor passes its keys on.
as_user wtype -s 1000 -k Tab -s 300 -k space -s 500 || fail "wtype failed"
changed=
for _ in $(seq 1 50); do
  shot after
  differs before after && { changed=1; break; }
  sleep 0.1
done
[[ -n $changed ]] || fail "Tab and Space left the list as it was"
echo "Tab and Space filled the list"

started=$(date +%s%N)
as_user swaymsg '[title="^Form1$"] kill' >/dev/null || fail "swaymsg kill failed"
await_end "the compositor" "$started" 2
status=$close_status
if [[ $status -ne 0 ]]; then
  kill -0 "$sway_pid" 2>/dev/null && compositor="sway still runs" || compositor="sway has ended"
  fail "exit status $status ($compositor); the program wrote: $(cat "$tmp/err"); sway's log ends: $(tail -5 "$tmp/sway.log")"
fi
[[ ! -s $tmp/err ]] || fail "the program wrote to stderr: $(cat "$tmp/err")"
echo "PASS"
