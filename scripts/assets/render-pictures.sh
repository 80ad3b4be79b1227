#!/usr/bin/env bash
# Draws every picture of the game (img/*.png) from the SVG sources in assets/.
#
#   scripts/assets/render-pictures.sh
#
# The sources are plain SVG with three small extensions (@colour@ names from
# assets/shared/palette.txt, <!--#include--> of shared pieces, and the
# <!--#stars--> field generator), expanded by assets/tools/svgpp.awk. The
# expanded SVG is rendered with rsvg-convert; text is set in DejaVu Sans and
# DejaVu Sans Condensed, so the game itself needs no font. Every run gives the
# same files; the PNGs are committed, so players never need these tools.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
assets=$root/assets
out=$root/img

# --- tools: rsvg-convert and the DejaVu fonts, from Debian ----------------
"$root/scripts/install-packages.sh" librsvg2-bin fonts-dejavu-core fonts-dejavu-extra fontconfig
# A missing face would silently fall back to another font.
families=$(fc-list : family)
for family in "DejaVu Sans" "DejaVu Sans Condensed"; do
  if ! grep -q "$family" <<<"$families"; then
    echo "render-pictures: fontconfig does not list $family" >&2
    exit 1
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# Width and height of a PNG, read from its header.
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d", $3 * 256 + $4, $7 * 256 + $8 }'
}

# render SOURCE NAME WIDTH HEIGHT [name=value;...]
render() {
  local src=$assets/$1 name=$2 w=$3 h=$4 sets=${5:-}
  local svg=$tmp/$name.svg
  awk -f "$assets/tools/svgpp.awk" -v palette="$assets/shared/palette.txt" \
    -v sets="$sets" "$src" > "$svg"
  rsvg-convert --format=png --output="$out/$name.png" "$svg"
  local size
  size=$(png_size "$out/$name.png")
  if [ "$size" != "$w $h" ]; then
    echo "render-pictures: $name.png is $size, expected $w $h" >&2
    exit 1
  fi
  echo "  $name.png  ${w}x${h}"
}

hot='flash=url(#flashHot)'

echo "Rendering pictures into img/"
# player ship, its shots and status icons
render ship/PlayerMode1.svg PlayerMode1 140 64
render ship/PlayerMode2.svg PlayerMode2 140 64
render ship/PlayerMode3.svg PlayerMode3 140 64
render ship/RapidShot.svg RapidShot 44 32
render ship/PenetrateShot.svg PenetrateShot 44 32
render ship/MissileShot.svg MissileShot 44 32
render hud/BlackOut.svg BlackOut 180 80
render hud/LostLife.svg LostLife 50 50

# enemies: each Damaged picture is its normal source, flashed
for n in 1 2 3 4; do
  case $n in 1) s=96 ;; 2) s=72 ;; 3) s=144 ;; 4) s=76 ;; esac
  render enemy/Enemy$n.svg Enemy$n $s $s
  render enemy/Enemy$n.svg Enemy${n}Damaged $s $s "$hot"
done
render boss/Boss.svg Boss 400 360
render boss/Boss.svg BossDamaged 400 360 "$hot"
render boss/BossShot.svg BossShot 32 32

# base endurance gauge and its six overlays (n top segments lost)
render hud/Endurance.svg Endurance 100 110
for n in 1 2 3 4 5 6; do
  sets=""
  for k in 1 2 3 4 5 6; do
    if [ "$k" -le "$n" ]; then sets="${sets}lost$k=visible;"; else sets="${sets}lost$k=hidden;"; fi
  done
  render hud/LostEndurance.svg LostEndurance$n 100 110 "$sets"
done

# backdrops and frames
render backdrop/Title.svg Title 1920 1080
render backdrop/TitleStar1.svg TitleStar1 1920 1080
render backdrop/TitleStar2.svg TitleStar2 1920 1080
render backdrop/Star1.svg Star1 1920 780
render backdrop/Star2.svg Star2 1920 780
render backdrop/Caution.svg Caution 50 780
render hud/MapFrame.svg MapFrame 1920 1080
render hud/Warning.svg Warning 1920 1080

# screens and digits
render screen/TitleText.svg TitleText 1500 480
render screen/Result.svg Result 1920 1080
render screen/Paused.svg Paused 1920 1080
for d in 0 1 2 3 4 5 6 7 8 9; do
  render screen/Digit.svg "$d" 60 90 "digit=$d"
done
# The window's icon, which the kit sets (the desktop's own icon is below).
awk -f "$assets/tools/svgpp.awk" -v palette="$assets/shared/palette.txt" "$assets/icon/Icon.svg" > "$tmp/Icon.svg"
rsvg-convert --format=png --width=64 --height=64 --output="$out/Icon.png" "$tmp/Icon.svg"
echo "  Icon.png  64x64"
echo "Done: $(ls "$out"/*.png | wc -l) pictures in img/"

# The application icon: installed for the desktop (the game's window takes
# img/Icon.png).
out=$root/packaging
render icon/Icon.svg lanewarden 256 256

# And at the sizes software centres and menus ask for, under the name the
# desktop entry and the metainfo give it (packaging/linux/).
out=$root/packaging/linux/icons
mkdir -p "$out"
awk -f "$assets/tools/svgpp.awk" -v palette="$assets/shared/palette.txt" "$assets/icon/Icon.svg" > "$tmp/Icon.svg"
for size in 48 64 128 512; do
  rsvg-convert --format=png --width="$size" --height="$size" --output="$out/${size}x$size.png" "$tmp/Icon.svg"
  echo "  icons/${size}x$size.png"
done

# The same icon for the browser build: small for the page's tab (it loads
# beside the game), at the web app manifest's sizes, and full bleed for
# launchers that cut their own shape (maskable).
out=$root/packaging/web
mkdir -p "$out"
render_scaled() {
  local src=$assets/$1 name=$2 size=$3
  awk -f "$assets/tools/svgpp.awk" -v palette="$assets/shared/palette.txt" "$src" > "$tmp/$name.svg"
  rsvg-convert --format=png --width="$size" --height="$size" --output="$out/$name.png" "$tmp/$name.svg"
  echo "  $name.png  ${size}x${size}"
}
render_scaled icon/Icon.svg icon-48 48
render_scaled icon/Icon.svg icon-192 192
render_scaled icon/Icon.svg icon-512 512
render_scaled icon/IconMaskable.svg icon-maskable-512 512
