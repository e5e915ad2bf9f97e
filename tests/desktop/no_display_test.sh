#!/usr/bin/env bash
# Without a display the program says so in one line and exits with status 1, not with Qt's abort.
# Usage: no_display_test.sh <classdevs>
set -uo pipefail
source "$(dirname "$0")/tools.sh"
exe=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/home" "$tmp/runtime"

# A display number that no server holds on this machine.
free=200
while [[ -e /tmp/.X11-unix/X$free || -e /tmp/.X$free-lock ]]; do free=$((free + 1)); done

# No DISPLAY at all, and a DISPLAY that no server answers.
for display in unset ":$free"; do
  env_args=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime")
  [[ "$display" == unset ]] || env_args+=(DISPLAY="$display")
  env "${env_args[@]}" timeout 20 "${emulator[@]}" "$exe" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  echo "DISPLAY $display: status $rc, stderr:"
  cat "$tmp/err"
  [[ $rc -eq 1 ]] || fail "DISPLAY $display: status $rc, expected 1"
  [[ $(wc -l <"$tmp/err") -eq 1 ]] || fail "DISPLAY $display: expected one line on stderr"
  grep -qE "^classdevs: no display: set DISPLAY, or run it under a virtual one: xvfb-run .*classdevs$" "$tmp/err" ||
    fail "DISPLAY $display: not the no-display line"
  [[ ! -s "$tmp/out" ]] || fail "DISPLAY $display: wrote to stdout"
  [[ -z $(find "$tmp/home" "$tmp/runtime" -mindepth 1) ]] || fail "DISPLAY $display: files appeared"
done
echo "PASS"
