# Shared by the Windows test scripts, sourced after they set $wine (wine64, or the 32-bit build's
# wrapper that runs 32-bit Wine in its Debian root). Sets $wineserver: the one beside $wine, else
# the one on PATH, else empty.
wineserver=$(dirname "$wine")/wineserver
[[ -x $wineserver ]] || wineserver=$(command -v wineserver || true)

source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/painted.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Wine has to start at all: the 32-bit wrapper exits 77 with the reason where this machine cannot run
# it, which skips the test. Prints Wine's version.
wine_version() {
  local status=0 out
  out=$("$wine" --version 2>&1) || status=$?
  [[ $status -eq 77 ]] && { echo "$out" >&2; exit 77; }
  [[ $status -eq 0 ]] || fail "$wine --version fails (status $status): $out"
  echo "$out"
}

# Sets X, Y, WIDTH and HEIGHT to the window's place and size once they hold still (two readings half a
# second apart agree): under software emulation Wine may map a window before its last size reaches the
# X server. Gives up after 50 s and keeps the last reading.
# Usage: settled_geometry WINDOW
settled_geometry() {
  local last= now=
  for _ in $(seq 1 100); do
    now=$(xdotool getwindowgeometry --shell "$1")
    [[ -n $now && $now == "$last" ]] && break
    last=$now
    sleep 0.5
  done
  eval "$now"
}

# Waits up to 180 s (under software emulation Wine takes up to a minute) for the program ($app_pid)
# to show its window, polled every 20 ms (xdotool's --sync retries only once a second), and sets wid.
# Fails at once, with the program's status, when it ends without one.
# Usage: await_form1
await_form1() {
  local start=$(date +%s%N) deadline=$((SECONDS + 180)) status
  wid=
  while ((SECONDS < deadline)); do
    wid=$(xdotool search --name '^Form1$' 2>/dev/null | head -1)
    [[ -n $wid ]] && break
    if ! kill -0 "$app_pid" 2>/dev/null; then
      wait "$app_pid"; status=$?; app_pid=
      fail "the program ended (status $status) without showing Form1"
    fi
    sleep 0.02
  done
  [[ -n $wid ]] || fail "no window titled Form1 within 180 s"
  echo "window Form1 shown after $(( ($(date +%s%N) - start) / 1000000 )) ms"
}
