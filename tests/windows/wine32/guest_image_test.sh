#!/usr/bin/env bash
# The 32-bit guest's disk image is made from a first-stage tree whatever debootstrap left in its /proc:
# a link to the host's (where it believed it ran in a container), a folder (a user's own machine, a VM,
# a chroot), or a folder with a /proc still mounted on it. Each time the image holds /proc, /sys and
# /dev as folders, /proc empty, and the tree's device nodes and links as they were.
# Usage: guest_image_test.sh SOURCE_DIR    Needs root (mknod, mount) and e2fsprogs.
set -uo pipefail
source=$(realpath "$1")
source "$source/tests/support/skip.sh"
[[ $(id -u) -eq 0 ]] || skip "needs root (device nodes and mounts in the tree)"
for tool in mke2fs debugfs mknod mount; do
  command -v $tool >/dev/null || skip "$tool is missing (package e2fsprogs or util-linux)"
done

work=$(mktemp -d /var/tmp/classdevs-guest-image.XXXXXX)
cleanup() {
  local m
  for m in $(awk -v d="$work" 'index($2, d "/") == 1 { print $2 }' /proc/mounts | sort -r); do umount -l "$m"; done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL ($case): $*" >&2; failures=$((failures + 1)); }

# A tree as debootstrap's first stage leaves one, with /proc as CASE says.
first_stage_tree() {
  local root=$1
  mkdir -p "$root/etc" "$root/sys" "$root/dev" "$root/debootstrap"
  echo bookworm >"$root/etc/debian_version"
  mknod -m 666 "$root/dev/null" c 1 3
  ln -s /proc/self/fd "$root/dev/fd"
  case $case in
  link) ln -s /proc "$root/proc" ;;
  folder) mkdir "$root/proc" ;;
  mount-point) mkdir "$root/proc" && mount -t proc proc "$root/proc" ;;
  esac
}

# What debugfs says of PATH in IMAGE: its stat, or the names in a folder.
stat_of() { debugfs -R "stat $2" "$1" 2>/dev/null; }
names_in() { debugfs -R "ls -p $2" "$1" 2>/dev/null | awk -F/ 'NF > 5 && $6 != "." && $6 != ".." { print $6 }'; }

for case in link folder mount-point; do
  root=$work/$case/root image=$work/$case/disk.img
  first_stage_tree "$root"
  if ! out=$("$source/tests/windows/wine32/make-guest.sh" image "$root" "$image" 2>&1); then
    fail "make-guest.sh image failed: $out"
    continue
  fi
  for dir in proc sys dev; do
    stat_of "$image" "/$dir" | grep -q 'Type: directory' || fail "/$dir is no folder in the image"
  done
  [[ -z $(names_in "$image" /proc) ]] || fail "/proc in the image is not empty: $(names_in "$image" /proc | head -3 | tr '\n' ' ')"
  stat_of "$image" /dev/null | grep -q 'Type: character special' || fail "/dev/null is no device node in the image"
  stat_of "$image" /dev/fd | grep -q 'Fast link dest: "/proc/self/fd"' || fail "/dev/fd is not the link it was"
  [[ $(debugfs -R "cat /etc/debian_version" "$image" 2>/dev/null) == bookworm ]] || fail "the tree's files are not in the image"
  grep -q " $root/proc " /proc/mounts && fail "the /proc mounted in the tree is still mounted"
  [[ $failures -eq 0 ]] && echo "ok: /proc left as a $case"
done
[[ $failures -eq 0 ]]
