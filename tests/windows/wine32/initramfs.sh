#!/bin/busybox sh
# The first userspace of the 32-bit guest, in its initial RAM disk (make-guest.sh packs it): loads the
# modules in the order their dependencies ask, mounts the disk as the root and the tools share in it, and
# starts guest.sh there as process 1. Busybox, static, is all it runs.
/bin/busybox mount -t proc proc /proc
/bin/busybox mount -t devtmpfs dev /dev
for m in $(/bin/busybox cat /modules/order); do
  /bin/busybox insmod "/modules/$m.ko" || echo "initramfs: insmod $m failed"
done
for _ in $(/bin/busybox seq 100); do [ -b /dev/vda ] && break; /bin/busybox sleep 0.05; done
/bin/busybox mount -t ext4 /dev/vda /root || { echo "initramfs: cannot mount /dev/vda"; /bin/busybox poweroff -f; }
/bin/busybox mkdir -p /root/run/classdevs/tools
/bin/busybox mount -t 9p -o trans=virtio,version=9p2000.L,ro tools /root/run/classdevs/tools ||
  { echo "initramfs: cannot mount the tools share"; /bin/busybox poweroff -f; }
/bin/busybox umount /proc
/bin/busybox mount --move /dev /root/dev
exec /bin/busybox switch_root /root /bin/bash /run/classdevs/tools/guest.sh
