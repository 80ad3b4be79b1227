#!/usr/bin/env bash
# Plays about a minute and a half of the real game by script and renders
# what a player would have heard, for review:
#
#   scripts/assets/sound-preview.sh [OUTDIR]      (default build/sound-preview)
#
# The game runs under its own Xvfb with SDL's disk audio driver, which
# writes the mixed output to a file; xdotool holds the keys: the title, and
# four games with fire held and every weapon in turn while the ship sweeps
# up and down, each left by Esc for the title. Writes OUTDIR/mix.wav, OUTDIR/spectrogram.png,
# OUTDIR/waveform.png (peak per column; red where a sample reached full
# scale) and OUTDIR/stats.txt (sox's figures: peak level, clipped samples).
# Needs a built game (build/lanewarden, or $LANEWARDEN) and installs Xvfb,
# xdotool, sox, ImageMagick and Python from Debian when missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/sound-preview}
game=${LANEWARDEN:-$root/build/lanewarden}
[ -x "$game" ] || { echo "sound-preview: no game at $game (build it first)" >&2; exit 1; }

"$root/scripts/install-packages.sh" xvfb xdotool sox imagemagick python3

mkdir -p "$out"
rm -f "$out/mix.raw"
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

(cd "$root" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/mix.raw" exec "$game") 2>"$out/stderr.txt" &
game_pid=$!
sleep 2
xdotool mousemove 960 540
key() { xdotool keydown "$1"; sleep "${2:-0.2}"; xdotool keyup "$1"; }

sleep 4                      # the title theme
# Four games of fire held with every weapon in turn while the ship sweeps
# up and down; each ends by Esc (or has ended already) after 15 s.
for game in 1 2 3 4; do
  key Return                 # the start
  xdotool keydown space
  for weapon in z x c; do
    key "$weapon" 0.1
    key Up 0.6
    key Down 1.2
    key Up 0.6
    sleep 2
  done
  xdotool keyup space
  key Escape                 # back to the title
  sleep 2
done
key End
wait "$game_pid" || true
game_pid=

sox -V1 -t s16 -r 44100 -c 2 "$out/mix.raw" "$out/mix.wav"
rm -f "$out/mix.raw"
sox -V1 "$out/mix.wav" -n stats 2>"$out/stats.txt"
sox -V1 "$out/mix.wav" -n remix - spectrogram -x 1600 -y 400 -t "LANEWARDEN: a scripted game" \
  -o "$out/spectrogram.png"
/usr/bin/python3 - "$out/mix.wav" "$out/waveform.ppm" <<'EOF'
import sys, wave, array
w = wave.open(sys.argv[1])
data = array.array("h", w.readframes(w.getnframes()))
width, height = 1600, 300
frames = len(data) // 2
per = max(1, frames // width)
rows = [[(16, 16, 24)] * width for _ in range(height)]
for x in range(width):
    chunk = data[x * per * 2:(x + 1) * per * 2]
    if not chunk:
        break
    top, bottom = max(chunk), min(chunk)
    clipped = top >= 32767 or bottom <= -32768
    for y in range(height // 2 - top * (height // 2) // 32768, height // 2 - bottom * (height // 2) // 32768):
        rows[min(max(y, 0), height - 1)][x] = (230, 40, 40) if clipped else (90, 200, 255)
    for t in range(0, frames, 44100 * 10):
        rows[height - 1][min(t // per, width - 1)] = (255, 255, 255)
with open(sys.argv[2], "wb") as f:
    f.write(b"P6 %d %d 255\n" % (width, height))
    f.write(bytes(v for row in rows for px in row for v in px))
EOF
convert "$out/waveform.ppm" "$out/waveform.png"
rm -f "$out/waveform.ppm"
grep -E "Pk lev|RMS lev|Length" "$out/stats.txt"
echo "sound-preview: $out/mix.wav, spectrogram.png, waveform.png"
