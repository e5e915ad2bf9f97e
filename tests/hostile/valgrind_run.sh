#!/usr/bin/env bash
# One window run (offscreen, a click on System over this machine's /sys) under valgrind's memcheck:
# no invalid access and no definite leak of ours. Arguments: the program, the suppressions, the build's flags.
set -uo pipefail
exe=$1 supp=$2 flags=${3:-}

source "$(dirname "$0")/../support/skip.sh"
if [[ "$flags" == *-fsanitize=* ]]; then
  # valgrind cannot run a program built with a sanitizer (both replace the allocator): nothing is
  # missing, and the linux preset runs this test, so this skip holds in CI too.
  echo "SKIP: valgrind does not run sanitizer builds; the linux preset runs this test" >&2
  exit 77
fi
command -v valgrind >/dev/null || skip "valgrind is not installed"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/home" "$tmp/runtime"
start=$(date +%s)
HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/home/.config" QT_QPA_PLATFORM=offscreen \
  valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --track-origins=yes --num-callers=40 --suppressions="$supp" \
  --gen-suppressions=all "$exe" >"$tmp/out" 2>"$tmp/log"
status=$?
echo "valgrind run: $(( $(date +%s) - start )) s, exit $status; the window listed:"
cat "$tmp/out"
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|suppressed:" "$tmp/log"
if [[ $status -ne 0 ]]; then
  cat "$tmp/log" >&2
  echo "FAIL: valgrind reported errors (exit $status)" >&2
  exit 1
fi
