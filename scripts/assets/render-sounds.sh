#!/usr/bin/env bash
# Makes every sound of the game (sound/*.wav, sound/*.ogg) from the sources
# in assets/sound.
#
#   scripts/assets/render-sounds.sh
#
# Effects: assets/sound/effects.py synthesises each recipe into a 16-bit
# mono WAV. Music: assets/sound/music.py writes each score as General MIDI,
# fluidsynth plays it with the FluidR3 General MIDI sound font, sox cuts
# a theme's middle pass (so its end runs on into its start) or a sting's
# exact length and levels it, and oggenc encodes it as Ogg Vorbis with a
# fixed stream serial number. Every run writes the same bytes; the files
# are committed, so players never need these tools.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
src=$root/assets/sound
out=$root/sound
python=/usr/bin/python3           # Debian's, which sees python3-mido
font=/usr/share/sounds/sf2/FluidR3_GM.sf2
music_rms_db=-17                  # every piece of music at the same loudness
music_peak_db=-1

# --- tools, from Debian -----------------------------------------------------
"$root/scripts/install-packages.sh" sox fluidsynth vorbis-tools fluid-soundfont-gm python3 python3-mido

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# --- effects ------------------------------------------------------------------
"$python" "$src/effects.py" "$out"

# --- music --------------------------------------------------------------------
"$python" "$src/music.py" "$work"
# The gain that brings a file's RMS to music_rms_db, less if its peak
# would pass music_peak_db.
level_gain() {
  sox -V1 "$1" -n stats 2>&1 | awk -v rms="$music_rms_db" -v peak="$music_peak_db" '
    /^RMS lev dB/ { r = $4 } /^Pk lev dB/ { p = $4 }
    END { g = rms - r; if (p + g > peak) g = peak - p; printf "%.2f\n", g }'
}
"$python" "$src/music.py" --list | while read -r name kind samples; do
  fluidsynth -n -i -q -r 44100 -g 0.5 -O float -T wav \
    -o synth.chorus.active=0 -o synth.reverb.active=1 \
    -F "$work/$name.full.wav" "$font" "$work/$name.mid" >/dev/null
  if [ "$kind" = loop ]; then
    # The middle of three passes, running on into its own start.
    sox -V1 -R -D "$work/$name.full.wav" -t s32 -c 2 -r 44100 "$work/$name.pcm"
    "$python" "$src/loopcut.py" "$work/$name.pcm" "$work/$name.cut" "$samples"
    sox -V1 -R -D -t s32 -c 2 -r 44100 "$work/$name.cut" "$work/$name.cut.wav"
  else
    # Exactly the sting and its tail, fading to silence at the very end.
    sox -V1 -R -D "$work/$name.full.wav" "$work/$name.cut.wav" pad 0 4 trim 0 "${samples}s" \
      fade h 0 "${samples}s" 0.6
  fi
  sox -V1 -R -D "$work/$name.cut.wav" -b 16 "$work/$name.wav" gain "$(level_gain "$work/$name.cut.wav")"
  oggenc -Q -q 4 -s 1 -o "$out/$name.ogg" "$work/$name.wav"
done

ls "$out"
