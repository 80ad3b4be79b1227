#!/usr/bin/env bash
# The portable folder on a minimal Debian with only the libraries its
# readme names added: it must start there and show its first frame.
#
#   minimal_debian.sh FOLDER
#
# FOLDER is the unpacked portable folder. The system is debootstrap's
# minbase of this machine's Debian release, from the mirror apt here uses,
# with the Debian packages that hold the readme's libraries; it is made
# once and kept in the dependency folder, keyed by its release, mirror and
# package list:
#   ${LANEWARDEN_DEPS_DIR:-~/.cache/lanewarden-deps}/minimal-debian/<release>-<key>
# The game runs in it under chroot, on an X server outside (Xvfb's abstract
# socket reaches into the chroot), with SDL's dummy audio so no sound
# library is needed. Needs root or sudo.
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 FOLDER" >&2; exit 2; }
folder=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/../../.." && pwd)
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
"$repo/scripts/install-packages.sh" debootstrap xvfb

# The readme's list: the indented lines after the one that says the game
# opens these libraries, a soname at the start of each ("  libX11.so.6 ...").
libraries=$(awk '/opens these libraries/ {on = 1; next}
  on && /^  lib/ {print $1; listed = 1; next} listed {exit}' "$folder/README.txt")
[[ -n $libraries ]] || { echo "FAILED: the readme lists no libraries"; exit 1; }
# The Debian package of each, as installed here.
packages=()
while read -r soname; do
  package=$(dpkg -S "/usr/lib/x86_64-linux-gnu/$soname" 2> /dev/null | head -1 | cut -d: -f1) ||
    true
  [[ -n $package ]] || { echo "FAILED: no Debian package here holds $soname"; exit 1; }
  packages+=("$package")
done <<< "$libraries"
echo "the readme's libraries: $(tr '\n' ' ' <<< "$libraries")(${packages[*]})"

release=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2> /dev/null | head -1)
[[ -n $mirror ]] || mirror=$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list)
key=$(printf '%s\n' "$release" "$mirror" minbase "${packages[@]}" | sha256sum | cut -c1-12)
cache=${LANEWARDEN_DEPS_DIR:-$HOME/.cache/lanewarden-deps}/minimal-debian
root=$cache/$release-$key
mkdir -p "$cache"
exec 9> "$cache/minimal-debian.lock"
flock 9
if [[ ! -f $root/.made ]]; then
  echo "making a minimal Debian $release ($mirror) with ${packages[*]} in $root"
  "${sudo_cmd[@]}" rm -rf "$root" "$root.part"
  "${sudo_cmd[@]}" debootstrap --variant=minbase --include="$(IFS=,; echo "${packages[*]}")" \
    "$release" "$root.part" "$mirror" > "$cache/debootstrap.log" 2>&1 ||
    { tail -30 "$cache/debootstrap.log"; exit 1; }
  # What apt downloaded is not part of the system.
  "${sudo_cmd[@]}" rm -rf "$root.part"/var/cache/apt/archives/*.deb
  "${sudo_cmd[@]}" mv "$root.part" "$root"
  "${sudo_cmd[@]}" touch "$root/.made"
  for old in "$cache"/"$release"-*; do
    [[ $old == "$root" ]] || "${sudo_cmd[@]}" rm -rf "$old"
  done
fi
# (The lock is held to the end: the check below hides libraries in it.)

work=$(mktemp -d /tmp/lanewarden-minimal.XXXXXX)
place=""
game_pid=""
xvfb_pid=""
cleanup() {
  [[ -z $game_pid ]] || "${sudo_cmd[@]}" kill "$game_pid" 2> /dev/null || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2> /dev/null || true
  ! mountpoint -q "$root/proc" || "${sudo_cmd[@]}" umount "$root/proc" || true
  [[ -z $place ]] || "${sudo_cmd[@]}" rm -rf "$place"
  rm -rf "$work"
}
trap cleanup EXIT

# The game in a folder of the system's /opt of its own, with a name like
# players give folders.
place=$root/opt/lanewarden-check-$$
"${sudo_cmd[@]}" mkdir -p "$place"
"${sudo_cmd[@]}" cp -a "$folder" "$place/Spiele & Co"
inside=/opt/${place##*/}/"Spiele & Co"

# A system's /proc, which the loader reads the game's own place from
# ($ORIGIN/lib).
"${sudo_cmd[@]}" mount -t proc proc "$root/proc"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb_pid=$!
until [[ -s $work/display ]]; do
  kill -0 "$xvfb_pid" 2> /dev/null || { echo "FAILED: Xvfb did not start"; exit 1; }
  sleep 0.1
done
display=:$(cat "$work/display")

# start_game: true when the game shows its first frame (reported on
# standard error), false when it ends first, saying why, or takes a minute.
start_game() {
  : > "$work/err"
  "${sudo_cmd[@]}" env -i PATH=/usr/bin:/bin HOME=/root DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    LANEWARDEN_REPORT_FIRST_FRAME=1 "$chroot" "$root" sh -c 'cd "$1" && exec ./lanewarden' sh "$inside" \
    > "$work/out" 2> "$work/err" &
  game_pid=$!
  local shown=false
  for _ in $(seq 600); do
    grep -q "first frame shown" "$work/err" && { shown=true; break; }
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.1
  done
  "${sudo_cmd[@]}" kill "$game_pid" 2> /dev/null || true
  wait "$game_pid" 2> /dev/null || true
  game_pid=""
  $shown
}
chroot=$(PATH=$PATH:/usr/sbin:/sbin command -v chroot)
if ! start_game; then
  echo "FAILED: the portable game showed no first frame on a minimal Debian with only the readme's libraries:"
  cat "$work/err"
  exit 1
fi
echo "the portable game showed its first frame on a minimal Debian $release with only the readme's libraries"

# And each of them is needed: with one hidden, the game does not start.
hidden=""
restore() {
  [[ -z $hidden ]] || "${sudo_cmd[@]}" mv "$hidden.hidden" "$hidden"
  hidden=""
}
trap 'restore; cleanup' EXIT
while read -r soname; do
  hidden=$root/usr/lib/x86_64-linux-gnu/$soname
  "${sudo_cmd[@]}" mv "$hidden" "$hidden.hidden"
  if start_game; then
    echo "FAILED: the game starts without $soname, which the readme lists"
    exit 1
  fi
  restore
  echo "without $soname it does not start: $(head -1 "$work/err")"
done <<< "$libraries"
