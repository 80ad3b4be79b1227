#!/usr/bin/env bash
# Checks the AppStream metainfo and the desktop entry a Linux package
# installs, as software centres read them:
#
#   check_metainfo.sh METAINFO DESKTOP
#
# - appstreamcli validate --pedantic says nothing at all, offline
#   (--no-net: the homepage and the screenshots are addresses of the
#   project's site, which the check cannot reach);
# - desktop-file-validate says nothing;
# - the metainfo names DESKTOP (launchable) and its icon, and lists a
#   release of CMakeLists.txt's version, newest first;
# - each screenshot is one of the tree's packaging/linux/screenshots/,
#   of the size the metainfo gives it.
# Prints each fault and exits 1 if there is any.
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 METAINFO DESKTOP" >&2; exit 2; }
metainfo=$1
desktop=$2
repo=$(cd "$(dirname "$0")/../../.." && pwd)
faults=0
fault() {
  echo "check_metainfo: $*" >&2
  faults=$((faults + 1))
}
for f in "$metainfo" "$desktop"; do
  [[ -f $f ]] || { echo "check_metainfo: no $f" >&2; exit 1; }
done

said=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) || true
[[ $said == "✔ Validation was successful." ]] || fault "appstreamcli validate --pedantic: $said"
said=$(desktop-file-validate "$desktop" 2>&1) || fault "desktop-file-validate failed"
[[ -z $said ]] || fault "desktop-file-validate: $said"

id=$(basename "$metainfo" .metainfo.xml)
[[ $(basename "$desktop") == "$id.desktop" ]] || fault "the desktop entry is not named after the id $id"
read_xml() {
  python3 - "$metainfo" "$@" <<'PY'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
what = sys.argv[2]
if what == "launchable":
    print(root.findtext("launchable"))
elif what == "icon":
    print(root.findtext("icon[@type='stock']"))
elif what == "release":
    r = root.find("releases/release")
    print(r.get("version") if r is not None else "")
elif what == "screenshots":
    for image in root.findall("screenshots/screenshot/image"):
        print(image.get("width"), image.get("height"), image.text.strip())
PY
}
[[ $(read_xml launchable) == "$id.desktop" ]] || fault "the metainfo launches $(read_xml launchable), not $id.desktop"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ $icon == "$(read_xml icon)" ]] ||
  fault "the desktop entry's icon $icon is not the metainfo's $(read_xml icon)"
version=$(sed -n 's/^project(lanewarden VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
[[ $(read_xml release) == "$version" ]] || fault "the newest release is $(read_xml release), not $version"
shots=0
while read -r width height url; do
  shots=$((shots + 1))
  file=$repo/packaging/linux/screenshots/${url##*/}
  [[ $url == https://lanewarden.org/screenshots/* && -f $file ]] ||
    { fault "the screenshot $url is not one of packaging/linux/screenshots/"; continue; }
  [[ $(identify -format '%w %h' "$file") == "$width $height" ]] || fault "$file is not $width x $height"
done < <(read_xml screenshots)
[[ $shots -ge 4 ]] || fault "the metainfo shows $shots screenshots"
if [[ $faults -gt 0 ]]; then
  exit 1
fi
echo "check_metainfo: $id: appstreamcli --pedantic and desktop-file-validate clean, $shots screenshots"
