#!/usr/bin/env bash
# The .deb on a fresh Debian 12: `apt-get install ./classdevs.deb` in a pristine minbase root pulls
# the package's declared dependencies and nothing else (no recommendations), and /usr/bin/classdevs
# started there on a private Xvfb shows Form1 and fills its list on a click. This is what proves the
# dependency list: the root holds nothing the package did not ask for.
# Usage: deb_root_test.sh DEB SOURCE_DIR PRISTINE_ROOT SCREENSHOT_DIR
# Needs root (chroot, mounts). The pristine root is made once by scripts/debian-root and never
# changed: each run works on an overlay over it (a copy where overlayfs is not available), thrown
# away afterwards. Downloaded packages and the archive's indexes are kept beside it for the next run.
set -uo pipefail
deb=$(realpath "$1") source=$(realpath "$2") pristine=$3 shots=$(realpath "$4")
source "$source/tests/desktop/tools.sh"
need_tools Xvfb xdotool import compare convert chroot mount
if [[ $(id -u) -ne 0 ]]; then
  skip "needs root (chroot and mounts)"
fi
[[ -f $deb ]] || fail "no package $deb"

"$source/scripts/debian-root" "$pristine" || fail "scripts/debian-root could not make $pristine"
[[ -e $pristine/usr/bin/classdevs ]] && fail "the pristine root $pristine has classdevs installed"
cache=$pristine.apt
mkdir -p "$cache/archives/partial" "$cache/lists/partial"

work=$(mktemp -d /var/tmp/classdevs-deb-root.XXXXXX)
root=$work/root
pid=
cleanup() {
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  stop_xvfb
  local m
  for m in $(awk -v d="$work" 'index($2, d "/") == 1 { print $2 }' /proc/mounts | sort -r); do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
  # Bind mounts of host folders live in the root: it is removed only once nothing is mounted there.
  if awk -v d="$work" 'index($2, d "/") == 1 { found = 1 } END { exit !found }' /proc/mounts; then
    echo "left $work in place: still mounted" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT
# A timeout of CTest ends the test with SIGTERM: the mounts go too.
trap "exit 1" TERM INT

mkdir -p "$work/upper" "$work/overlay-work" "$root"
if mount -t overlay overlay -o "lowerdir=$pristine,upperdir=$work/upper,workdir=$work/overlay-work" "$root" 2>/dev/null; then
  echo "an overlay over $pristine"
else
  echo "no overlayfs here: a copy of $pristine"
  cp -a "$pristine/." "$root/" || fail "could not copy $pristine"
fi
mount -t proc proc "$root/proc" || fail "could not mount /proc in the root"
# The machine's devices, read-only: what the program lists.
mount --bind /sys "$root/sys" && mount -o remount,bind,ro "$root/sys" || fail "could not mount /sys in the root"
mount --bind "$cache/archives" "$root/var/cache/apt/archives" || fail "could not mount the package cache"
mount --bind "$cache/lists" "$root/var/lib/apt/lists" || fail "could not mount the index cache"

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
installed() { in_root dpkg-query -W -f '${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }' | LC_ALL=C sort; }

in_root apt-get update -qq >"$work/update.log" 2>&1 || fail "apt-get update in the root: $(tail -5 "$work/update.log")"
before=$(installed)
cp "$deb" "$root/tmp/"
# Recommendations stay out: what the package depends on has to be enough to run it.
in_root apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
  fail "apt-get install: $(tail -20 "$work/install.log")"
after=$(installed)
pulled=$(LC_ALL=C comm -13 <(echo "$before") <(echo "$after"))
echo "apt-get install pulled $(wc -l <<<"$pulled") packages:" $pulled
grep -qx classdevs <<<"$pulled" || fail "classdevs is not installed"

# Every package pulled is classdevs or in the closure of what it declares it depends on.
closure=$(in_root apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
            --no-replaces --no-enhances classdevs | grep -v '^ ' | tr -d '<>' | LC_ALL=C sort -u)
extra=$(LC_ALL=C comm -23 <(echo "$pulled") <(echo "$closure"))
[[ -z $extra ]] || fail "pulled packages classdevs does not depend on: $extra"
ldd=$(in_root ldd /usr/bin/classdevs) || fail "ldd /usr/bin/classdevs: $ldd"
grep -q 'not found' <<<"$ldd" && fail "libraries missing in the root: $(grep 'not found' <<<"$ldd")"
echo "every library of /usr/bin/classdevs is found in the root"

# The program on a display of our own; its X socket reaches the root through a bind mount.
start_xvfb "$work"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" || fail "could not mount the X socket folder"
mkdir -m 700 "$root/tmp/home" "$root/tmp/runtime"
chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp/home XDG_RUNTIME_DIR=/tmp/runtime LANG=C.UTF-8 \
  DISPLAY="$DISPLAY" /usr/bin/classdevs >"$work/out" 2>"$work/err" &
pid=$!

wid=
for _ in $(seq 1 300); do
  wid=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1)
  [[ -n $wid ]] && break
  kill -0 "$pid" 2>/dev/null || fail "classdevs ended before showing a window: $(cat "$work/err")"
  sleep 0.1
done
[[ -n $wid ]] || fail "no window titled Form1 within 30 s: $(cat "$work/err")"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "Form1 shown at $X,$Y, ${WIDTH}x$HEIGHT"

list_area="329x297+$((X + 8))+$((Y + 40))"
list_changed() {
  convert "$1" -crop "$list_area" +repage "$work/a.png"
  convert "$2" -crop "$list_area" +repage "$work/b.png"
  local pixels
  pixels=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1)
  [[ $pixels =~ ^[0-9]+$ ]] || fail "compare: $pixels"
  [[ $pixels -gt 0 ]]
}
wait_painted 10 $((X + 8 + 164)) $((Y + 40 + 148)) "$shots/deb-root-before.png" \
  import -window root "$shots/deb-root-before.png"
xdotool mousemove --sync $((X + 8 + 44)) $((Y + 8 + 12)) click 1
for _ in $(seq 1 50); do
  sleep 0.1
  import -window root "$shots/deb-root-after.png"
  list_changed "$shots/deb-root-before.png" "$shots/deb-root-after.png" && break
done
list_changed "$shots/deb-root-before.png" "$shots/deb-root-after.png" || fail "the click changed nothing in the list"
sleep 0.3
import -window root "$shots/deb-root-after.png"
echo "the click filled the list (screenshots $shots/deb-root-before.png, deb-root-after.png)"

close_and_wait "$wid"
rc=$close_status
[[ $rc -eq 0 ]] || fail "exit status $rc: $(cat "$work/err")"
[[ -e $pristine/usr/bin/classdevs ]] && fail "the pristine root was changed"
echo "PASS"
