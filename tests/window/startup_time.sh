#!/usr/bin/env bash
# Start-up time to the window shown, classdevs against the smallest Qt window program, under one Xvfb.
# Usage: startup_time.sh <classdevs> <minimal_qt> [runs]
set -uo pipefail
here=$(dirname "$0")
source "$here/tools.sh"
need_tools Xvfb xdotool
runs=${3:-10}
tmp=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/home" "$tmp/runtime"
start_xvfb "$tmp"

# Milliseconds from exec to the window found mapped by its title. Polled every few milliseconds:
# xdotool's own --sync waits half a second between its tries, which would hide any difference.
measure() {
  local exe=$1 title=$2 start end pid wid= deadline
  start=$(date +%s%N)
  HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" "$exe" >/dev/null 2>>"$tmp/stderr" &
  pid=$!
  deadline=$((start + 20000000000))
  while [[ -z "$wid" && $(date +%s%N) -lt $deadline ]]; do
    wid=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [[ -n "$wid" ]] || sleep 0.005
  done
  end=$(date +%s%N)
  [[ -n "$wid" ]] || fail "$exe: no window titled $title; its stderr: $(cat "$tmp/stderr")"
  xdotool windowclose "$wid" 2>/dev/null
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo $(((end - start) / 1000000))
}

report() {
  local name=$1 exe=$2 title=$3 times=()
  local ms
  measure "$exe" "$title" >/dev/null || exit 1  # warms the caches
  for _ in $(seq 1 "$runs"); do
    ms=$(measure "$exe" "$title") || exit 1
    times+=("$ms")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v name="$name" -v n="$runs" \
    '{ t[NR] = $1; s += $1 } END { printf "%s: median %d ms, mean %d ms, min %d ms, max %d ms over %d runs\n", name, t[int((NR + 1) / 2)], s / NR, t[1], t[NR], n }'
}

report classdevs "$1" Form1
report minimal_qt "$2" Minimal
