#!/bin/bash
# Process 1 of the 32-bit Debian guest that runs the win32 tests' Wine (vm.sh boots it; make-guest.sh
# makes its disk). Read from the host's tools share at every boot. What it does is the kernel's setting
# classdevs=:
#   install  debootstrap's second stage on the new disk, once (disk.sh)
#   prefix   on the installed disk, Wine's version and the prefix new ones are copied from (disk.sh)
#   run      the share is the build folder, mounted at its host path; the jobs vm.sh leaves in its
#            wine32-vm/jobs run, each in its own session, until none has come for two minutes
# Every mode ends by powering the guest off.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
share=/run/classdevs/share
idle_seconds=120
source /run/classdevs/tools/disk.sh

mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t tmpfs -o mode=1777 tmp /tmp
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs shm /dev/shm
mode=$(sed -n 's/.*classdevs=\([a-z]*\).*/\1/p' /proc/cmdline)
# The build folder comes over virtio-fs, the new disk's reports over 9p. Wine reads no program over
# 9p: a section larger than one 9p message (msize, at most 500 KB) comes back cut short when Wine
# loads an image, and the rest of it runs as zeros.
mkdir -p "$share"
if [[ $mode == run ]]; then
  mount -t virtiofs share "$share" || echo "guest: cannot mount the build folder"
else
  mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000 share "$share" || echo "guest: cannot mount the share"
fi

# Ends every process (a wineserver writes its registry as it ends), writes back what is cached and
# powers off by the system call itself: /proc may be gone (debootstrap unmounts it as it ends).
# Should that fail, process 1 ends, the kernel panics and QEMU, told not to reboot, exits.
power_off() {
  kill -TERM -1 2>/dev/null
  sleep 1
  kill -KILL -1 2>/dev/null
  sync
  busybox poweroff -f
  exit 1
}

case $mode in
install | prefix)
  "$mode"
  power_off
  ;;
run) ;;
*)
  echo "guest: unknown mode '$mode'"
  power_off
  ;;
esac

build=$(cat "$share/wine32-vm/path")
mkdir -p "$build"
mount --bind "$share" "$build"
state=$build/wine32-vm
busybox ip link set lo up
busybox ip addr add 10.0.2.15/24 dev eth0
busybox ip link set eth0 up

# A job: argv, env and cwd written by vm.sh; here "taken", then "pid" (of its session), "out",
# "err", and "status" last. "kill" from vm.sh ends its session.
start_job() {
  local job=$1 cwd argv=() envs=() i
  : >"$job/taken"
  mapfile -d '' -t argv <"$job/argv"
  mapfile -d '' -t envs <"$job/env"
  cwd=$(cat "$job/cwd")
  # Wine makes a prefix where there is none, which on the shared folder takes minutes under emulation
  # (seconds on the guest's own disk): the same prefix, made on the disk, is copied there instead.
  for i in "${!envs[@]}"; do
    if [[ ${envs[i]} == WINEPREFIX=/* && ! -e ${envs[i]#WINEPREFIX=} ]]; then
      cp -a "$template" "${envs[i]#WINEPREFIX=}"
    fi
  done
  # The host's display :N is its TCP port in the guest's network (vm.sh).
  for i in "${!envs[@]}"; do
    [[ ${envs[i]} =~ ^DISPLAY=:([0-9]+)(\.[0-9]+)?$ ]] && envs[i]=DISPLAY=10.0.2.100:${BASH_REMATCH[1]}${BASH_REMATCH[2]}
  done
  (
    cd "$cwd" 2>/dev/null || cd /
    env -i PATH="$PATH" HOME="$HOME" LANG="$LANG" "${envs[@]}" setsid --wait "${argv[@]}" </dev/null >"$job/out" 2>"$job/err" &
    echo $! >"$job/pid"
    wait $!
    echo $? >"$job/status.new"
    mv "$job/status.new" "$job/status"
  ) &
}

declare -A running=()
mkfifo /tmp/tick
exec 9<>/tmp/tick  # nothing is ever written: a read with a timeout is a sleep without a process
last_busy=$SECONDS
: >"$state/ready"
echo "guest: ready"
while :; do
  for job in "$state"/jobs/*; do
    [[ -d $job && $job != *.new && ! -e $job/taken ]] || continue
    start_job "$job"
    running[$job]=1
  done
  for job in "${!running[@]}"; do
    if [[ -e $job/status || ! -d $job ]]; then
      unset "running[$job]"
    elif [[ -e $job/kill && ! -e $job/killed && -s $job/pid ]]; then
      kill -TERM -- "-$(cat "$job/pid")" 2>/dev/null
      : >"$job/killed"
    fi
  done
  ((${#running[@]} > 0)) && last_busy=$SECONDS
  if ((SECONDS - last_busy > idle_seconds)); then
    rm -f "$state/ready"
    # A job that came as ready went is left for vm.sh, which sees the guest gone and boots another.
    power_off
  fi
  read -t 0.05 -u 9
done
