#!/usr/bin/env bash
# Start-up of classdevs against the smallest Qt window program: time from exec to the window shown, and peak memory.
# Usage: bench/startup.sh <classdevs> <minimal_qt> [runs]   (prints one line per program, then the ratios)
set -uo pipefail
classdevs=${1:?usage: startup.sh <classdevs> <minimal_qt> [runs]}
minimal=${2:?usage: startup.sh <classdevs> <minimal_qt> [runs]}
runs=${3:-15}

missing=()
for tool in Xvfb xdotool /usr/bin/time; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "startup.sh: missing ${missing[*]} (scripts/install-deps installs them)" >&2
  exit 1
fi
for exe in "$classdevs" "$minimal"; do
  [[ -x "$exe" ]] || { echo "startup.sh: $exe is not built" >&2; exit 1; }
done

tmp=$(mktemp -d)
xvfb_pid=
trap '[[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/home" "$tmp/runtime"
# Our own server, never the developer's display; -displayfd picks a free number without races.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 200); do [[ -s "$tmp/display" ]] && break; sleep 0.05; done
[[ -s "$tmp/display" ]] || { echo "startup.sh: Xvfb did not start: $(cat "$tmp/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$tmp/display")"
unset XAUTHORITY WAYLAND_DISPLAY

# One start: "<ms to the window mapped under its title> <peak resident KiB>". Polled every few
# milliseconds (xdotool's --sync retries only twice a second); the poll costs both programs the same.
measure() {
  local exe=$1 title=$2 start end pid wid= deadline rss
  start=$(date +%s%N)
  HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" /usr/bin/time -f '%M' -o "$tmp/rss" "$exe" >/dev/null 2>"$tmp/stderr" &
  pid=$!
  deadline=$((start + 20000000000))
  while [[ -z "$wid" && $(date +%s%N) -lt $deadline ]]; do
    wid=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n 1)
    [[ -n "$wid" ]] || sleep 0.003
  done
  end=$(date +%s%N)
  [[ -n "$wid" ]] || { echo "startup.sh: $exe showed no window titled $title: $(cat "$tmp/stderr")" >&2; exit 1; }
  # Settled before it goes: the peak is that of a shown, idle window, not of the first frame. The
  # program (the child of time, which then still reports) ends by SIGTERM: the smallest Qt program
  # does not quit when its window is closed from outside.
  sleep 0.3
  local child
  child=$(pgrep -P "$pid" | head -n 1)
  [[ -n "$child" ]] && kill "$child" 2>/dev/null
  wait "$pid" 2>/dev/null
  rss=$(tail -n 1 "$tmp/rss")
  echo "$(((end - start) / 1000000)) $rss"
}

# Median start-up ms and median peak KiB over the runs, after one start that warms the caches.
report() {
  local exe=$1 title=$2
  measure "$exe" "$title" >/dev/null
  for _ in $(seq 1 "$runs"); do measure "$exe" "$title"; done >"$tmp/$title.txt"
  local ms kib
  ms=$(cut -d' ' -f1 "$tmp/$title.txt" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
  kib=$(cut -d' ' -f2 "$tmp/$title.txt" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
  echo "$ms $kib"
}

read -r app_ms app_kib < <(report "$classdevs" Form1)
read -r min_ms min_kib < <(report "$minimal" Minimal)
echo "| program | start-up to window shown, ms (median of $runs) | peak RSS, MiB |"
echo "|---|---:|---:|"
awk -v a="$app_ms" -v b="$app_kib" -v c="$min_ms" -v d="$min_kib" 'BEGIN {
  printf "| classdevs | %d | %.1f |\n| minimal Qt window | %d | %.1f |\n", a, b / 1024, c, d / 1024
  printf "| ratio | %.2fx | %.2fx |\n", (c > 0 ? a / c : 0), (d > 0 ? b / d : 0) }'
