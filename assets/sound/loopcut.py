#!/usr/bin/python3
"""Cuts one seamless loop out of a theme rendered three passes over.

    loopcut.py IN OUT SAMPLES

IN and OUT are raw 32-bit stereo PCM at 44.1 kHz; OUT gets SAMPLES frames. The loop is the middle pass,
whose start already carries the echoes of the pass before. The synthesiser's
reverb is not quite the same from pass to pass, so the first
CROSSFADE_SECONDS of the loop fade over from the third pass's start (the
true continuation of the loop's last sample) into the middle pass: played
around, the end runs on into the start sample for sample.
"""
import array
import sys

CROSSFADE_SECONDS = 0.5
RATE = 44100
CHANNELS = 2


def main():
    src, dst, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
    channels, rate = CHANNELS, RATE
    with open(src, "rb") as f:
        data = array.array("i", f.read())
    assert len(data) >= 3 * n * channels, "input shorter than three passes"
    fade = int(CROSSFADE_SECONDS * rate)
    loop = data[n * channels:2 * n * channels]
    for k in range(fade):
        w = k / fade
        for c in range(channels):
            middle = data[(n + k) * channels + c]
            after = data[(2 * n + k) * channels + c]
            loop[k * channels + c] = int(round(after * (1.0 - w) + middle * w))
    with open(dst, "wb") as f:
        f.write(loop.tobytes())


if __name__ == "__main__":
    main()
