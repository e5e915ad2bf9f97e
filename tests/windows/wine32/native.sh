#!/usr/bin/env bash
# Runs a program of the 32-bit Debian root (scripts/wine32, route native) inside it, by chroot, with
# what a test needs bound in at the same paths: /proc, /dev, the X servers' socket folder and the
# build folder. The environment (WINEPREFIX, WINEDEBUG, DISPLAY, ...) and the working directory carry
# over. Usage: native.sh BUILD PROGRAM [ARGS...]   (run.sh chooses the route and finds BUILD)
set -euo pipefail

if [[ ${1:-} == --inside ]]; then
  # In the new mount namespace, its mounts made private: nothing below reaches the host.
  root=$2 build=$3 program=$4
  shift 4
  # In a chroot whose root is no mount point of its own, "/" cannot be made private: the 32-bit root,
  # made a mount point of this namespace, can.
  mount --make-rprivate / 2>/dev/null || { mount --bind "$root" "$root" && mount --make-rprivate "$root"; } ||
    { echo "native.sh: cannot make the mounts of this run private" >&2; exit 1; }
  bind() { mkdir -p "$root$1" && mount --rbind "$1" "$root$1"; }
  mount -t proc proc "$root/proc"
  bind /dev
  mkdir -p /tmp/.X11-unix
  chmod 1777 /tmp/.X11-unix
  bind /tmp/.X11-unix
  bind "$build"
  exec chroot "$root" /bin/sh -c 'cd "$1" 2>/dev/null || cd /; shift; exec "$@"' sh "$PWD" "$program" "$@"
fi

root=${CLASSDEVS_WINE32_ROOT:-/var/cache/classdevs/wine32-root}
build=$1 program=$2
shift 2
# The binds are made in a mount namespace of this run's own: they end with it, never outlive a test,
# and runs at the same time cannot disturb each other. Wine's processes share a wineserver through its
# socket in the root's /tmp, a folder of the root itself.
exec unshare --mount --propagation unchanged "$0" --inside "$root" "$build" "$program" "$@"
