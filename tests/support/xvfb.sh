# Sourced by the test scripts that show a window on an X server of their own; the caller defines fail.

# A fresh X server of our own, never the developer's display and with no window manager (so no frame).
# Xvfb picks a free display number itself (-displayfd): no race with other servers starting at the
# same time, as there is with xvfb-run -a. Sets DISPLAY and xvfb_pid; stop_xvfb ends it.
# Usage: start_xvfb DIR [WIDTHxHEIGHT]   (1024x768 unless given)
start_xvfb() {
  local dir=$1 size=${2:-1024x768} number=
  : >"$dir/display"
  # -noreset: by default the server resets when its last client goes, and refuses the next one
  # meanwhile; a reset would also drop the X resources (Xft.dpi) set with xrdb.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    number=$(head -n 1 "$dir/display")
    [[ -n "$number" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  [[ -n "$number" ]] || fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
  export DISPLAY=":$number"
  unset XAUTHORITY WAYLAND_DISPLAY
}

stop_xvfb() {
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
