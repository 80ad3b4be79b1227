#!/usr/bin/env python3
"""Checks a screenshot of the game's window against the pictures in img/,
the way the native end-to-end tests do: opaque pixels of a picture drawn
unturned land unchanged, and the title's back layer keeps each band of rows
at its mean colour whatever the scroll.

    screen_check.py title|ship|card1|card2|card3 SHOT.rgb WIDTH HEIGHT IMG_DIR

SHOT.rgb holds 8-bit RGB pixels, row by row. Exit status 0 when the check
holds, 1 (and why, on standard output) when it does not.
"""
import subprocess
import sys

SHIP_START = (200, 508)
# The weapon cards of the bottom strip: the selected one is lit.
CARD_X, CARD_Y, CARD_WIDTH, CARD_HEIGHT = (671, 864, 1057), 981, 180, 80


def picture(path):
    """(width, height, RGBA bytes) of a PNG, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path],
                          check=True, capture_output=True, text=True).stdout.split()
    rgba = subprocess.run(["convert", path, "-depth", "8", "rgba:-"],
                          check=True, capture_output=True).stdout
    return int(size[0]), int(size[1]), rgba


def band_mean(rgb, width, y1, y2, stride):
    total = [0, 0, 0]
    n = 0
    for y in range(y1, y2):
        row = rgb[y * width * stride:(y + 1) * width * stride]
        for c in range(3):
            total[c] += sum(row[c::stride])
        n += width
    return [t / n for t in total]


def check_title(shot, width, height, img):
    pw, ph, back = picture(img + "/Title.png")
    if (width, height) != (pw, ph):
        return f"window {width}x{height}, the title picture {pw}x{ph}"
    # Above and below the title text (drawn at y 300, 480 high); the star
    # layers brighten a band a little.
    for y1, y2 in ((20, 280), (800, 1060)):
        want = band_mean(back, pw, y1, y2, 4)
        got = band_mean(shot, width, y1, y2, 3)
        if any(abs(g - w) > 8 for g, w in zip(got, want)):
            return (f"rows {y1}..{y2} average {[round(g) for g in got]}, "
                    f"the title's back layer {[round(w) for w in want]}")
    return None


def check_ship(shot, width, height, img):
    if check_title(shot, width, height, img) is None:
        return "still the title"
    pw, ph, ship = picture(img + "/PlayerMode1.png")
    x0, y0 = SHIP_START
    opaque = hits = 0
    for y in range(ph):
        for x in range(pw):
            p = (y * pw + x) * 4
            if ship[p + 3] != 255:
                continue
            opaque += 1
            s = ((y0 + y) * width + x0 + x) * 3
            hits += all(abs(shot[s + c] - ship[p + c]) <= 10 for c in range(3))
    share = hits / opaque if opaque else 0
    if share <= 0.9:
        return f"{share:.0%} of the ship's opaque pixels at its start {SHIP_START}"
    return None


def check_card(n):
    def check(shot, width, height, img):
        if (width, height) != (1920, 1080):
            return f"window {width}x{height}"
        luma = []
        for x in CARD_X:
            total = 0
            for y in range(CARD_Y + 10, CARD_Y + CARD_HEIGHT - 10):
                row = shot[(y * width + x + 10) * 3:(y * width + x + CARD_WIDTH - 10) * 3]
                total += sum(row)
            luma.append(total / ((CARD_HEIGHT - 20) * (CARD_WIDTH - 20) * 3))
        lit = [i for i in range(3) if all(luma[i] > 1.8 * luma[j] for j in range(3) if j != i)]
        if lit != [n - 1]:
            return f"card {n} is not the lit one (brightness {[round(v) for v in luma]})"
        return None
    return check


def main():
    kind, path, width, height, img = sys.argv[1:6]
    width, height = int(width), int(height)
    with open(path, "rb") as f:
        shot = f.read()
    if len(shot) != width * height * 3:
        print(f"screenshot holds {len(shot)} bytes, not {width}x{height} RGB")
        return 1
    checks = {"title": check_title, "ship": check_ship, "card1": check_card(1), "card2": check_card(2),
              "card3": check_card(3)}
    why = checks[kind](shot, width, height, img)
    if why:
        print(why)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
