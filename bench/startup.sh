#!/usr/bin/env bash
# Start-up of classdevs against the same window in plain Qt (the yardstick: the same three widgets, places,
# sizes, texts and font) and, for reference, an empty Qt window: time from exec to the window mapped, peak
# memory, and the instructions run until the window is mapped (callgrind, which repeats them exactly).
# Usage: bench/startup.sh <classdevs> <plain_qt_form> <minimal_qt> [runs]
set -uo pipefail
usage="usage: startup.sh <classdevs> <plain_qt_form> <minimal_qt> [runs]"
exes=("${1:?$usage}" "${2:?$usage}" "${3:?$usage}")
runs=${4:-21}
[[ "$runs" =~ ^[1-9][0-9]{0,3}$ ]] || { echo "startup.sh: runs must be a number from 1 to 9999" >&2; exit 2; }
names=(classdevs plain minimal)
titles=(Form1 Form1 Minimal)

missing=()
for tool in Xvfb xev xprop valgrind /usr/bin/time; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "startup.sh: missing ${missing[*]} (scripts/install-deps installs them)" >&2
  exit 1
fi
for exe in "${exes[@]}"; do
  [[ -x "$exe" ]] || { echo "startup.sh: $exe is not built" >&2; exit 1; }
done

tmp=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null
  [[ -n "${XEV_PID:-}" ]] && kill "$XEV_PID" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -m 700 "$tmp/home" "$tmp/runtime"
# Our own server, never the developer's display; -displayfd picks a free number without races.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do [[ -s "$tmp/display" ]] && break; sleep 0.05; done
[[ -s "$tmp/display" ]] || { echo "startup.sh: Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset XAUTHORITY WAYLAND_DISPLAY
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime"

# The server reports every top-level window mapped (MapNotify on the root's substructure) through xev,
# which prints each event as it comes: the end of a start is known to the event, not to a poll.
coproc XEV { exec xev -root -event substructure; }
sleep 0.2

# The next window mapped, within 20 s (60 s under valgrind): its id, or nothing.
next_map() {
  local line wid=
  while IFS= read -r -t "$1" -u "${XEV[0]}" line; do
    if [[ "$line" == MapNotify* ]]; then
      IFS= read -r -t "$1" -u "${XEV[0]}" line || break
      [[ "$line" =~ window\ (0x[0-9a-f]+),\ override\ NO ]] && { wid=${BASH_REMATCH[1]}; break; }
    fi
  done
  echo "$wid"
}

# Events left from the last program (its windows going) are not the next one's.
drain() {
  local line
  while IFS= read -r -t 0.05 -u "${XEV[0]}" line; do :; done
}

check_title() {
  local exe=$1 title=$2 wid=$3
  if [[ -z "$wid" ]]; then
    echo "startup.sh: $exe mapped no window: $(cat "$tmp/stderr")" >&2
    exit 1
  fi
  if [[ "$(xprop -id "$wid" -notype WM_NAME 2>/dev/null)" != "WM_NAME = \"$title\"" ]]; then
    echo "startup.sh: the window $exe mapped is not titled $title" >&2
    exit 1
  fi
}

# One start: "<ms from exec to the window mapped> <peak resident KiB>".
measure() {
  local exe=$1 title=$2 start end wid rss child
  drain
  start=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$tmp/rss" "$exe" >/dev/null 2>"$tmp/stderr" &
  app_pid=$!
  wid=$(next_map 20)
  end=$EPOCHREALTIME
  check_title "$exe" "$title" "$wid"
  # Settled before it goes: the peak is that of a shown, idle window, not of the first frame. The
  # program (the child of time, which then still reports) ends by SIGTERM: the smallest Qt program
  # does not quit when its window is closed from outside.
  sleep 0.3
  child=$(pgrep -P "$app_pid" | head -n 1)
  [[ -n "$child" ]] && kill "$child" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
  rss=$(tail -n 1 "$tmp/rss")
  awk -v s="$start" -v e="$end" -v r="$rss" 'BEGIN { printf "%.1f %d\n", (e - s) * 1000, r }'
}

# Instructions from exec to the request that maps the window, counted by callgrind (the dump made
# just before xcb_map_window runs), into ir[name]; the program goes once the count is written.
instructions() {
  local exe=$1 title=$2 name=$3 wid
  drain
  valgrind --tool=callgrind --dump-before=xcb_map_window --callgrind-out-file="$tmp/cg.$name.%p" \
    "$exe" >/dev/null 2>"$tmp/stderr" &
  app_pid=$!
  wid=$(next_map 60)
  check_title "$exe" "$title" "$wid"
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
  local dump
  dump=$(ls "$tmp"/cg."$name".*.1 2>/dev/null | head -n 1)
  [[ -n "$dump" ]] || { echo "startup.sh: callgrind wrote no count for $exe" >&2; exit 1; }
  ir[$name]=$(awk '/^summary:/ { print $2 }' "$dump")
}

median() {
  sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

# After one start of each that warms the caches, the programs start in turn, runs times each, so
# that a slower stretch of a shared machine falls on all of them alike.
for i in 0 1 2; do measure "${exes[$i]}" "${titles[$i]}" >/dev/null; done
for _ in $(seq 1 "$runs"); do
  for i in 0 1 2; do measure "${exes[$i]}" "${titles[$i]}" >>"$tmp/${names[$i]}.txt"; done
done
declare -A ms kib ir
for i in 0 1 2; do
  ms[${names[$i]}]=$(cut -d' ' -f1 "$tmp/${names[$i]}.txt" | median)
  kib[${names[$i]}]=$(cut -d' ' -f2 "$tmp/${names[$i]}.txt" | median)
  instructions "${exes[$i]}" "${titles[$i]}" "${names[$i]}"
done

echo "| program | start-up to window mapped, ms (median of $runs) | peak RSS, MiB (median) | instructions to the map |"
echo "|---|---:|---:|---:|"
awk -v a="${ms[classdevs]}" -v b="${kib[classdevs]}" -v i="${ir[classdevs]}" \
    -v c="${ms[plain]}" -v d="${kib[plain]}" -v j="${ir[plain]}" \
    -v e="${ms[minimal]}" -v f="${kib[minimal]}" -v k="${ir[minimal]}" 'BEGIN {
  printf "| classdevs | %.1f | %.1f | %.1f M |\n", a, b / 1024, i / 1e6
  printf "| the same window in plain Qt (bench/plain_qt_form) | %.1f | %.1f | %.1f M |\n", c, d / 1024, j / 1e6
  printf "| ratio classdevs / plain Qt | %.3fx | %.3fx | %.3fx |\n", a / c, b / d, i / j
  printf "| an empty Qt window, for reference (tests/desktop/minimal_qt) | %.1f | %.1f | %.1f M |\n", e, f / 1024, k / 1e6 }'
