#!/usr/bin/env bash
# Makes the 32-bit Debian guest that runs the win32 tests' Wine where the kernel runs no i386 programs
# (scripts/wine32 chooses that route): debootstrap's first stage on the host, the guest's kernel and
# initial RAM disk, its ext4 disk image, then debootstrap's second stage and Wine's prefix in the guest
# itself (vm.sh --install boots it for those; guest.sh and disk.sh run them there).
# Usage: make-guest.sh make DIR WINE_PACKAGES    makes the guest in DIR, unless DIR holds one of this recipe
#        make-guest.sh check DIR WINE_PACKAGES   exit 0 when DIR holds a guest of this recipe, else 1
#        make-guest.sh image ROOT IMAGE          the step after the first stage: ROOT's files as an ext4 image
# WINE_PACKAGES: the Debian packages Wine is made of, comma-separated; the guest adds its kernel and busybox.
# DIR then holds vmlinuz, initrd.img, disk.img and recipe. Needs root (debootstrap, mke2fs -d of a root).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)

# The modules the guest's first userspace loads: its disk, the root's file system, the shares (9p for
# the tools and the new disk's reports, virtio-fs for the build folder) and the network card that
# carries the X connections.
modules="virtio_pci virtio_blk ext4 crc32c_generic 9pnet_virtio 9p virtiofs virtio_net"

fail() { echo "make-guest: $*" >&2; exit 1; }

packages() { echo "$1,linux-image-686,busybox-static"; }

# What a guest is made from: its packages, its boot and what the guest does to its new disk. A guest
# of another recipe is made anew.
recipe() {
  echo "packages=$(packages "$1") modules=$modules init=$(sha256sum <"$here/initramfs.sh" | cut -c1-16)" \
    "disk=$(sha256sum <"$here/disk.sh" | cut -c1-16)"
}

check() {
  local dir=$1 wine=$2
  [[ -f $dir/recipe && $(cat "$dir/recipe") == "$(recipe "$wine")" && -f $dir/disk.img && -f $dir/vmlinuz &&
     -f $dir/initrd.img ]]
}

# The guest's kernel and initial RAM disk into OUT, from the packages debootstrap fetched into ROOT.
boot() {
  local root=$1 out=$2 work kver moddir m order=()
  declare -A seen=()
  work=$(mktemp -d)
  dpkg-deb -x "$(ls "$root"/var/cache/apt/archives/linux-image-[0-9]*-686_*.deb)" "$work/kernel"
  dpkg-deb -x "$(ls "$root"/var/cache/apt/archives/busybox-static_*.deb)" "$work/busybox"
  kver=$(ls "$work/kernel/lib/modules")
  moddir=$work/kernel/lib/modules/$kver
  mkdir -p "$work/ram/bin" "$work/ram/modules" "$work/ram/proc" "$work/ram/dev" "$work/ram/root"
  cp "$work/busybox/bin/busybox" "$work/ram/bin/"
  # A module's dependencies are in its own .modinfo section ("depends=a,b"): loaded before it.
  add_module() {
    local name=$1 file dep
    [[ -z ${seen[$name]:-} ]] || return 0
    seen[$name]=1
    file=$(find "$moddir" -name "$name.ko" -print -quit)
    [[ -n $file ]] || fail "the $kver kernel has no module $name"
    for dep in $(grep -ao 'depends=[^[:cntrl:]]*' "$file" | head -1 | cut -d= -f2 | tr , ' '); do
      add_module "$dep"
    done
    cp "$file" "$work/ram/modules/"
    order+=("$name")
  }
  for m in $modules; do add_module "$m"; done
  printf '%s\n' "${order[@]}" >"$work/ram/modules/order"
  install -m 755 "$here/initramfs.sh" "$work/ram/init"
  (cd "$work/ram" && find . | LC_ALL=C sort | cpio -o -H newc --quiet | gzip -1) >"$out/initrd.img"
  cp "$work/kernel/boot/vmlinuz-$kver" "$out/vmlinuz"
  rm -rf "$work"
}

# ROOT, a first-stage tree, as the guest's disk. The guest mounts its own /proc, /sys and /dev on the
# folders of those names, so each must be a folder in the image, and nothing of the host's may be
# copied in. What the first stage leaves there depends on where debootstrap believes it runs: in a
# container (it looks for /.dockerenv and the like) /proc is a link to the host's /proc; on a user's own
# machine, in a VM or in a chroot it is a folder. A mount below ROOT (left by an interrupted run, or made
# by hand) would be copied whole: it is undone first.
image() {
  local root=$1 out=$2 dir m
  [[ -d $root ]] || fail "no root at $root"
  root=$(realpath "$root")
  for m in $(awk -v d="$root" 'index($2, d "/") == 1 { print $2 }' /proc/mounts | sort -r); do
    umount -l "$m" || fail "cannot unmount $m"
  done
  for dir in proc sys dev; do
    if [[ -L $root/$dir ]]; then
      rm -f "$root/$dir"
    fi
    mkdir -p "$root/$dir"
  done
  mke2fs -q -t ext4 -d "$root" "$out" 4G
}

make() {
  local dir=$1 wine=$2 new=$1.new started=$SECONDS
  check "$dir" "$wine" && return 0
  command -v qemu-system-i386 >/dev/null || fail "qemu-system-i386 is missing (package qemu-system-x86)"
  echo "make-guest: making the 32-bit guest's disk in $dir"
  rm -rf --one-file-system "$new"
  mkdir -p "$new/share"
  # debootstrap's first stage here; the second runs in the guest, where i386 programs run.
  "$top/scripts/debian-root" --arch i386 --include "$(packages "$wine")" --foreign "$new/root"
  boot "$new/root" "$new"
  image "$new/root" "$new/disk.img"
  rm -rf --one-file-system "$new/root" "$new/root.log"
  CLASSDEVS_WINE32_VM=$new "$here/vm.sh" --install "$new/share" ||
    { echo "make-guest: the guest did not finish its installation; its console:" >&2
      tail -30 "$new/share/console.log" >&2; exit 1; }
  recipe "$wine" >"$new/recipe"
  rm -rf "$dir" "$new/share"
  mv "$new" "$dir"
  echo "make-guest: guest made in $((SECONDS - started)) s"
}

case ${1:-} in
make | check) [[ $# -eq 3 ]] || fail "usage: make-guest.sh $1 DIR WINE_PACKAGES"; "$1" "$2" "$3" ;;
image) [[ $# -eq 3 ]] || fail "usage: make-guest.sh image ROOT IMAGE"; image "$2" "$3" ;;
*) echo "usage: make-guest.sh make|check DIR WINE_PACKAGES, or make-guest.sh image ROOT IMAGE" >&2; exit 2 ;;
esac
