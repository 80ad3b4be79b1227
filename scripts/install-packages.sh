#!/usr/bin/env bash
# The one way the project's scripts install Debian packages: of those named,
# the ones not installed yet, through sudo when not root, waiting for
# another apt or dpkg to finish first. It reports on standard error, so a
# script whose output is read can call it.
#
#   scripts/install-packages.sh PACKAGE...
set -euo pipefail
exec 1>&2
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq -o DPkg::Lock::Timeout=900
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
  -o DPkg::Lock::Timeout=900 "${missing[@]}"
