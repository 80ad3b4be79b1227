#!/usr/bin/env bash
# Unpacks the Debian source of the library behind a -dev package, at the
# version installed here, so a cross build (Windows, the browser) uses the
# very sources the native build links against.
#
#   scripts/deps/debian-source.sh DEV_PACKAGE DEST_DIR
#
# Prints the unpacked source folder (DEST_DIR/<source>-<version>). Reuses
# it when it is already there. When apt has no deb-src entry, one is added
# in a file of its own for the download and removed afterwards.
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 DEV_PACKAGE DEST_DIR" >&2; exit 2; }
dev_package=$1
dest=$2
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

if ! dpkg-query -W -f='${Status}' "$dev_package" 2>/dev/null | grep -q "install ok installed"; then
  echo "$0: $dev_package is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
read -r source version < <(dpkg-query -W -f='${source:Package} ${source:Version}\n' "$dev_package")
upstream=${version#*:}
upstream=${upstream%-*}
mkdir -p "$dest"
tree="$dest/$source-$upstream"
if [[ -f "$tree/.unpacked" ]]; then
  echo "$tree"
  exit 0
fi

"$(dirname "$0")/../install-packages.sh" dpkg-dev

# One at a time on this machine: another build's temporary deb-src entry
# must not be taken for a lasting one and vanish under this download.
exec 8> "${TMPDIR:-/tmp}/lanewarden-deb-src.lock"
flock 8

has_deb_src() {
  grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
temp_list=""
cleanup() {
  if [[ -n "$temp_list" ]]; then
    "${sudo_cmd[@]}" rm -f "${temp_list%.*}.sources" "${temp_list%.*}.list"
  fi
}
trap cleanup EXIT
if ! has_deb_src; then
  temp_list=/etc/apt/sources.list.d/lanewarden-deb-src.sources
  # The same archives as the binary entries, for sources only.
  "${sudo_cmd[@]}" sh -c "sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > '$temp_list'" 2>/dev/null ||
    "${sudo_cmd[@]}" sh -c "grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > '${temp_list%.sources}.list'"
  [[ -s "$temp_list" ]] || temp_list=${temp_list%.sources}.list
  "${sudo_cmd[@]}" apt-get update -qq >&2
fi

work=$(mktemp -d "$dest/.get.XXXXXX")
(cd "$work" && apt-get source -qq "$source=$version" >&2)
rm -rf "$tree"
mv "$work/$source-$upstream" "$tree"
rm -rf "$work"
touch "$tree/.unpacked"
echo "$tree"
