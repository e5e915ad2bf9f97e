#!/usr/bin/env bash
# Runs a program of the 32-bit Debian that the win32 tests' Wine lives in, by this machine's route
# (scripts/wine32): native.sh where the kernel runs i386 programs, vm.sh where it does not.
# Usage: run.sh PROGRAM [ARGS...]   PROGRAM is a path in that Debian, e.g. /usr/lib/wine/wine
# That Debian sees the host's build folder at its own path, and nothing else of the host's files:
# $CLASSDEVS_WINE32_BIND, else the nearest folder above the working directory that holds a
# CMakeCache.txt (CTest runs every test inside the build folder). Where the route cannot run here it
# exits 77 with the reason, a skip; in CI that is a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine32=$here/../../../scripts/wine32

route=$("$wine32" route)
if ! reason=$("$wine32" check 2>&1); then
  exec "$here/../../support/skip.sh" "no 32-bit Wine ($route route): $reason"
fi

build=${CLASSDEVS_WINE32_BIND:-}
if [[ -z $build ]]; then
  dir=$PWD
  while [[ $dir != / && ! -f $dir/CMakeCache.txt ]]; do dir=$(dirname "$dir"); done
  [[ -f $dir/CMakeCache.txt ]] || { echo "run.sh: $PWD is not inside a build folder: set CLASSDEVS_WINE32_BIND" >&2; exit 1; }
  build=$dir
fi
build=$(realpath "$build")

exec "$here/$route.sh" "$build" "$@"
