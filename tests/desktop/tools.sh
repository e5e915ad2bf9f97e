source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/painted.sh"

# A cross build's programs run under its emulator. CTest puts that before a test's own executable only, so
# a script that starts one takes it from CLASSDEVS_EMULATOR (tests/CMakeLists.txt); natively it is empty.
read -r -a emulator <<<"${CLASSDEVS_EMULATOR:-}"

# A tool the test needs is not installed.
missing() {
  skip "missing $* (scripts/install-deps installs them)"
}

need_tools() {
  local absent=() tool
  for tool in "$@"; do command -v "$tool" >/dev/null 2>&1 || absent+=("$tool"); done
  [[ ${#absent[@]} -eq 0 ]] || missing "${absent[@]}"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A private folder of the test ($tmp, with home/ and runtime/ for the program's HOME and
# XDG_RUNTIME_DIR), an X server and a session bus of our own; on exit the program ($pid), the server,
# the bus and the folder go.
# Under AddressSanitizer the leaks of the system libraries below Qt are not the program's.
# Usage: start_session [WIDTHxHEIGHT]
start_session() {
  need_tools Xvfb dbus-daemon
  export LSAN_OPTIONS="suppressions=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../sanitizers/lsan.supp")${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  tmp=$(mktemp -d)
  pid=
  trap end_session EXIT
  mkdir -m 700 "$tmp/home" "$tmp/runtime"
  start_xvfb "$tmp" "$@"
  start_session_bus
}

end_session() {
  [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null
  stop_xvfb
  [[ -n "${bus_pid:-}" ]] && kill "$bus_pid" 2>/dev/null
  rm -rf "$tmp"
}

# A session bus of the test's own, as every desktop has one: nothing then starts one on its own
# (dbus-launch's autolaunch writes under HOME), and what the program finds on it is the test's.
# Sets DBUS_SESSION_BUS_ADDRESS and bus_pid; end_session ends it.
# Usage: start_session_bus [COMMAND...]   (COMMAND runs the bus as another user: the bus lets in its own)
start_session_bus() {
  mkdir -p "$tmp/bus.d"
  "$@" dbus-daemon --session --nofork --nopidfile --address="unix:path=$tmp/bus.d/socket" --print-address=3 \
    3>"$tmp/bus.address" >"$tmp/bus.log" 2>&1 &
  bus_pid=$!
  for _ in $(seq 1 100); do [[ -s $tmp/bus.address ]] && break; sleep 0.05; done
  [[ -s $tmp/bus.address ]] || fail "no session bus: $(cat "$tmp/bus.log")"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$tmp/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
}

# Waits for the program ($pid) to end once WHO closed its window at STARTED (date +%s%N), for up to
# LIMIT seconds: says how long it took and with what status, leaves the status in close_status and pid
# empty again. Fails when the program outlives its window by LIMIT seconds.
# Usage: await_end WHO STARTED LIMIT
await_end() {
  local who=$1 started=$2 limit=$3
  for _ in $(seq 1 $((limit * 20))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "the program still runs $limit s after $who closed its window"
  wait "$pid"
  close_status=$?
  pid=
  echo "closed by $who, ended after $(( ($(date +%s%N) - started) / 1000000 )) ms with status $close_status"
}

# Closes the window as a user would and waits up to 10 s for the program to end (await_end).
# Usage: close_and_wait WINDOW [WHAT]   (WHAT names the case in the failure)
close_and_wait() {
  local started
  started=$(date +%s%N)
  xdotool windowclose "$1"
  await_end "${2:+$2: }xdotool windowclose" "$started" 10
}
