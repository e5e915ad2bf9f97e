#!/usr/bin/env bash
# Form1 as assistive technology sees it: on a desktop's session bus, with the accessibility bus up as
# a desktop has it, the program with Qt's accessibility on; atspi_check.py reads the tree.
# Usage: accessibility_test.sh CLASSDEVS
set -uo pipefail
here=$(dirname "$0")
source "$here/tools.sh"
exe=$(realpath "$1")
need_tools Xvfb dbus-daemon dbus-send /usr/bin/python3
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing "pyatspi (python3-pyatspi)"
[[ -x /usr/libexec/at-spi-bus-launcher ]] || missing "the accessibility bus (at-spi2-core)"

start_session
# A desktop session starts the accessibility bus at login; here it is asked for once, as then.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null ||
  fail "the accessibility bus does not start"

env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" "${emulator[@]}" "$exe" >"$tmp/out" 2>"$tmp/err" &
pid=$!
/usr/bin/python3 "$here/atspi_check.py" "$(basename "$exe")" || fail "the accessibility tree (stderr of the program: $(cat "$tmp/err"))"
echo "PASS"
