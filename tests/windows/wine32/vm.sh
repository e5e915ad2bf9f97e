#!/usr/bin/env bash
# Runs a program of the 32-bit Debian guest (scripts/wine32, route vm) inside it, with the build folder
# shared at its own path: how the win32 tests reach 32-bit Wine where the kernel runs no i386 program.
# Usage: vm.sh BUILD PROGRAM [ARGS...]   PROGRAM is a path in the guest, e.g. /usr/lib/wine/wine
#        vm.sh --install SHARE            the new disk's boots for its installation (make-guest.sh)
# One guest per build folder: the first program boots it (qemu-system-i386, software emulation), and
# it stays up for the programs that follow, so that Wine's own processes outlive one program as they
# do on a host; it powers itself off once no program has come for two minutes. It boots a snapshot
# of the disk: nothing it writes but the build folder outlives it, and guests of several builds share
# the disk. Wine started in a prefix that does not exist yet finds a new one there, copied from the
# one the disk's own `wineboot -i` made (disk.sh, guest.sh).
# The build folder is all it shares with the host: the working directory and the paths in the
# arguments lie there. The program's environment carries over for what a test sets (WINE*, DISPLAY,
# CLASSDEVS_*, GTEST_*, LANG, LC_*, TZ); its standard output and error come back as it writes them,
# then its exit status; a signal to this script ends it. The guest reaches the host's X servers :0
# to :31 over QEMU's user network, which forwards nothing else.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
vm=${CLASSDEVS_WINE32_VM:-/var/cache/classdevs/wine32-vm}
displays=32

fail() { echo "vm.sh: $*" >&2; exit 1; }

# qemu's arguments for a boot with SHARE as the share and MODE for guest.sh. Software emulation
# always: where /dev/kvm exists on these machines it is a nested software virtualiser that stops the
# 686 kernel with an emulation failure. -smap off: with it, every Wine process dies of a kernel oops
# on an iret.
qemu_command() {
  local share=$1 mode=$2 net=() n
  qemu=(qemu-system-i386 -accel tcg,thread=multi -cpu max,-smap -m 2048 -smp 2 -no-reboot -display none
        -kernel "$vm/vmlinuz" -initrd "$vm/initrd.img" -append "console=ttyS0 panic=1 quiet classdevs=$mode"
        -virtfs "local,path=${here//,/,,},mount_tag=tools,security_model=none,readonly=on")
  if [[ $mode != run ]]; then
    qemu+=(-virtfs "local,path=${share//,/,,},mount_tag=share,security_model=none"
           -drive "file=${vm//,/,,}/disk.img,if=virtio,format=raw,cache=unsafe" -nic none)
  else
    # The build folder over virtio-fs, served by virtiofsd from guest memory they share (guest.sh says
    # why not over 9p). X display N is TCP port 6000+N of 10.0.2.100 in the guest, each connection handed to the host's
    # socket of that display; restrict=on keeps the guest from reaching anything else.
    net=user,id=x11,restrict=on,ipv6=off
    for ((n = 0; n < displays; n++)); do
      net+=",guestfwd=tcp:10.0.2.100:$((6000 + n))-cmd:socat STDIO UNIX-CONNECT:/tmp/.X11-unix/X$n"
    done
    qemu+=(-drive "file=${vm//,/,,}/disk.img,if=virtio,format=raw,cache=unsafe,snapshot=on"
           -netdev "$net" -device virtio-net-pci,netdev=x11
           -object memory-backend-memfd,id=ram,size=2048M,share=on -numa node,memdev=ram
           -chardev "socket,id=share,path=$socket" -device vhost-user-fs-pci,chardev=share,tag=share)
  fi
}

if [[ ${1:-} == --install ]]; then
  share=$(realpath "$2")
  rm -f "$share/installed"
  qemu_command "$share" install
  timeout 3600 "${qemu[@]}" -serial "file:$share/console.log" </dev/null || fail "qemu failed (status $?)"
  [[ -f $share/installed ]] || fail "the installation did not finish"
  # Booted once more, from the installed disk: Wine has to start, and makes the prefix that a test's
  # new prefix is copied from.
  qemu_command "$share" prefix
  timeout 1800 "${qemu[@]}" -serial "file:$share/console.log" </dev/null || fail "qemu failed (status $?)"
  [[ -s $share/wine-version ]] || fail "32-bit Wine does not start in the guest"
  echo "vm.sh: the guest runs $(cat "$share/wine-version")"
  exit 0
fi

build=$1 program=$2
shift 2
state=$build/wine32-vm
mkdir -p "$state/jobs" || fail "cannot write $state"

# Builtins only: a signal to the whole process group (timeout(1) sends one) must not make a child
# of this test fail and the guest look gone.
alive() {
  local pid= command=
  read -r pid <"$state/qemu.pid" 2>/dev/null
  [[ $pid =~ ^[0-9]+$ ]] && kill -0 "$pid" 2>/dev/null || return 1
  read -r -d '' command <"/proc/$pid/cmdline" 2>/dev/null
  [[ $command == *qemu-system-i386 ]]
}

# Boots this build's guest unless it is up; under a lock, so that programs started together boot one.
ensure_guest() {
  local started=$SECONDS
  exec 8>"$state/lock"
  flock 8
  if ! { alive && [[ -f $state/ready ]]; }; then
    rm -f "$state/ready" "$state/qemu.pid"
    realpath "$build" >"$state/path"
    # virtiofsd ends when QEMU does. Its socket lives in /tmp: a socket's path has at most 107 bytes.
    socket=$(mktemp -u /tmp/classdevs-wine32-vm.XXXXXX)
    /usr/lib/qemu/virtiofsd --socket-path="$socket" -o source="$build" -o cache=auto -o sandbox=chroot \
      </dev/null >"$state/virtiofsd.log" 2>&1 8>&- &
    for _ in $(seq 100); do [[ -S $socket ]] && break; sleep 0.05; done
    [[ -S $socket ]] || fail "virtiofsd did not start: $(cat "$state/virtiofsd.log")"
    qemu_command "$build" run
    "${qemu[@]}" -serial "file:$state/console.log" -daemonize -pidfile "$state/qemu.pid" \
      </dev/null >"$state/qemu.log" 2>&1 8>&- || fail "qemu did not start: $(cat "$state/qemu.log")"
    while [[ ! -f $state/ready ]]; do
      alive || fail "the guest stopped while booting; its console ends:
$(tail -20 "$state/console.log" | tr -d '\r')"
      ((SECONDS - started < 300)) || fail "the guest was not up after 300 s"
      sleep 0.1
    done
  fi
  exec 8>&-
}

# The job: the program, its arguments, environment and working directory, each a file; the folder's
# rename makes it whole at once for the guest.
submit() {
  job=$state/jobs/$(date +%s%N).$$
  mkdir "$job.new" || fail "cannot write $job.new"
  printf '%s\0' "$program" "$@" >"$job.new/argv"
  env -0 | grep -zE '^(WINE[A-Z_]*|DISPLAY|CLASSDEVS_[A-Z0-9_]*|GTEST_[A-Z_]*|LANG|LC_[A-Z]*|TZ)=' >"$job.new/env"
  printf '%s' "$PWD" >"$job.new/cwd"
  mv "$job.new" "$job"
}

ensure_guest
# A job whose vm.sh died without its signals (SIGKILL) is ended in the guest too.
for old in "$state"/jobs/*.*; do
  [[ $old == *.new ]] && continue
  [[ -d $old && ! -e $old/status ]] && ! kill -0 "${old##*.}" 2>/dev/null && : >"$old/kill"
  [[ -e $old/status ]] && ! kill -0 "${old##*.}" 2>/dev/null && rm -rf "$old"
done
submit "$@"
signalled=
signal() { : >"$job/kill"; signalled=$1 signalled_at=$SECONDS; }
trap 'signal 143' TERM
trap 'signal 130' INT
trap 'signal 129' HUP
# Passes on what the program wrote since the last look: the new bytes of out and err.
declare -A sent=([out]=0 [err]=0)
relay() {
  local name fd size
  for name in out err; do
    fd=1
    [[ $name == err ]] && fd=2
    size=$(stat -c %s "$job/$name" 2>/dev/null) || continue
    if ((size > sent[$name])); then
      tail -c +$((sent[$name] + 1)) "$job/$name" | head -c $((size - sent[$name])) >&$fd
      sent[$name]=$size
    fi
  done
}
while [[ ! -f $job/status ]]; do
  relay
  # Signalled: the guest ends the program; a guest that no longer answers is not waited for.
  [[ -n $signalled ]] && ((SECONDS - signalled_at > 10)) && exit "$signalled"
  if ! alive; then
    # A guest that powered off for idleness just as this job came never took it: boot and give it again.
    [[ -f $job/taken ]] && fail "the guest stopped while running $program; its console ends:
$(tail -20 "$state/console.log" | tr -d '\r')"
    rm -rf "$job"
    ensure_guest
    submit "$@"
  fi
  sleep 0.05
done
relay
status=$(cat "$job/status")
rm -rf "$job"
exit "${signalled:-$status}"
