#!/usr/bin/env bash
# Lays the game's pictures out for review, with ImageMagick:
#
#   scripts/assets/contact-sheet.sh [OUTDIR]      (default: build/previews)
#
#   contact-sheet.png   every picture in img/ on one sheet, labelled
#   title.png           the title screen, layered as the game draws it
#   play.png            a play frame in the squad phase
#   boss.png            a play frame in the boss phase, warning showing
#   result.png          the result screen over a frozen field
#
# The screens are stacked in the game's draw order at the positions the game
# uses, so a picture that does not fit its place shows here first.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
img=$root/img
outdir=${1:-$root/build/previews}
mkdir -p "$outdir"

"$root/scripts/install-packages.sh" imagemagick

# --- contact sheet ----------------------------------------------------------
# Large pictures are shown scaled down; the label gives the true size.
names=(PlayerMode1 PlayerMode2 PlayerMode3 RapidShot PenetrateShot MissileShot
       Enemy1 Enemy1Damaged Enemy2 Enemy2Damaged Enemy3 Enemy3Damaged
       Enemy4 Enemy4Damaged Boss BossDamaged BossShot
       BlackOut LostLife Endurance LostEndurance1 LostEndurance2 LostEndurance3
       LostEndurance4 LostEndurance5 LostEndurance6 Caution
       0 1 2 3 4 5 6 7 8 9
       Title TitleStar1 TitleStar2 Star1 Star2 MapFrame Warning TitleText Result)
files=()
for n in "${names[@]}"; do files+=("$img/$n.png"); done
montage -label '%t  %wx%h' "${files[@]}" -background '#1b2140' -fill '#e8f0ff' -font DejaVu-Sans \
  -pointsize 12 -geometry '240x200>+8+8' -tile 8x \
  "$outdir/contact-sheet.png"

# --- composed screens ---------------------------------------------------------
# at IMAGE X Y: the picture with its top-left corner at (X, Y)
# spin IMAGE CX CY DEGREES: the picture turned about its centre, centred on (CX, CY)
layers=()
at() { layers+=("(" "$img/$1.png" ")" -geometry "+$2+$3" -composite); }
spin() {
  local w h
  read -r w h < <(identify -format '%w %h\n' "$img/$1.png")
  layers+=("(" "$img/$1.png" -virtual-pixel transparent -distort SRT "$4" ")"
           -geometry "+$(( $2 - w / 2 ))+$(( $3 - h / 2 ))" -composite)
}
box() { layers+=(-fill "$5" -draw "rectangle $1,$2 $(( $3 - 1 )),$(( $4 - 1 ))"); }
render_to() { convert -size 1920x1080 xc:black "${layers[@]}" "$outdir/$1"; layers=(); }

# Title: back layer, two star layers, text at (210,300), fully faded in.
at Title 0 0; at TitleStar1 0 0; at TitleStar2 0 0; at TitleText 210 300
render_to title.png

# The frame's layers, as the play scene draws them before anything else.
backdrop() {
  at Title -600 0; at Title 1320 0
  at Star1 -400 150; at Star1 1520 150
  at Star2 -200 150; at Star2 1720 150
  at Caution 0 -250; at Caution 0 530
  at MapFrame 0 0
}

# Squad phase: mode 1 selected, one life and one endurance point lost,
# 12 kills, a hit enemy flashing, rapid shots in flight.
backdrop
at BlackOut 864 981; at BlackOut 1057 981
at LostLife 244 980
at PlayerMode1 420 470
at Endurance 24 951; at LostEndurance1 24 951
spin Enemy1 1180 330 40; spin Enemy1 1420 250 75
spin Enemy2 1500 520 10; spin Enemy2 1580 520 100; spin Enemy2 1660 520 190
spin Enemy3 1250 760 20; spin Enemy3Damaged 900 640 55
spin Enemy4 760 420 0; spin Enemy4 1700 820 60
box 585 100 $(( 585 + 12 * 30 )) 110 'rgb(245,245,0)'
at RapidShot 508 486; at RapidShot 600 486; at RapidShot 700 486
at PenetrateShot 900 300; at MissileShot 1000 380
render_to play.png

# Boss phase: boss at its hold position, its shots, the red bar, the warning.
backdrop
at BlackOut 671 981; at BlackOut 864 981
at LostLife 244 980; at LostLife 188 980
at PlayerMode3 300 560
at Endurance 24 951; at LostEndurance3 24 951
at Boss 1200 300
spin Enemy2 900 300 30; spin Enemy4 1000 820 0
box 585 100 $(( 585 + 120 * 5 )) 110 'rgb(245,0,0)'
at MissileShot 388 576; at MissileShot 700 576
spin BossShot $(( 1200 + 32 )) $(( 300 + 196 )) 0; spin BossShot 900 496 0; spin BossShot 560 496 0
render_to boss-nowarning.png
cp "$outdir/boss-nowarning.png" "$outdir/.boss-base.png"
convert "$outdir/.boss-base.png" "$img/Warning.png" -composite "$outdir/boss.png"
rm -f "$outdir/.boss-base.png"

# Result: the boss frame frozen, result slid in, digits 1 8 / 2 / 3.
layers=()
convert "$outdir/boss-nowarning.png" \
  "$img/Result.png" -composite \
  "$img/1.png" -geometry +604+245 -composite "$img/8.png" -geometry +667+245 -composite \
  "$img/2.png" -geometry +667+482 -composite "$img/3.png" -geometry +667+719 -composite \
  "$outdir/result.png"

echo "Previews in $outdir"
