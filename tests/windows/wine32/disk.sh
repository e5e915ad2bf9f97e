# What the 32-bit guest does to a new disk (make-guest.sh), sourced by guest.sh, which runs
# these in the guest's modes install and prefix. make-guest.sh hashes this file into the disk's
# recipe: a change here makes the disk anew. $share is the folder the guest shares with the host.

# The Wine prefix that a test's new prefix is copied from (guest.sh, mode run).
template=/var/lib/classdevs/wineprefix

# debootstrap's second stage, where i386 programs run. The kernel comes with the packages, but the
# guest boots from its own initial RAM disk: none is made here.
install() {
  if INITRD=No DEBIAN_FRONTEND=noninteractive /debootstrap/debootstrap --second-stage >"$share/second-stage.log" 2>&1; then
    : >"$share/installed"
  else
    tail -20 "$share/second-stage.log"
  fi
}

# On the installed disk: Wine's version into the share's wine-version, and the prefix, made by
# `wineboot -i` as the tests make theirs: with no display and the overrides they set, so that no
# dialog waits for a click.
prefix() {
  if /usr/lib/wine/wine --version >"$share/wine-version.new" 2>"$share/wine.log"; then
    rm -rf "$template"
    mkdir -p "$(dirname "$template")"
    env -u DISPLAY WINEPREFIX=$template WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
      /usr/lib/wine/wine wineboot -i >>"$share/wine.log" 2>&1 &&
      WINEPREFIX=$template /usr/lib/wine/wineserver -w &&
      mv "$share/wine-version.new" "$share/wine-version"
  fi
  [[ -f $share/wine-version ]] || cat "$share/wine.log"
}
