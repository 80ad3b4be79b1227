# Expands one SVG source into the SVG that rsvg-convert renders.
#
#   awk -f svgpp.awk -v palette=FILE -v sets="name=value;name=value" SOURCE.svg
#
# Three things happen, line by line:
#   @name@                      replaced by the palette's (or sets') value;
#                               an unknown name is an error, so a typo
#                               cannot render silently as black.
#   <!--#include FILE-->        replaced by FILE (relative to the including
#                               file), expanded the same way.
#   <!--#stars key=value ...--> replaced by a star field: small dots and a
#                               few sparkles, placed by a fixed-seed
#                               generator so every run draws the same sky.
#
# Only awk features found in every Debian awk (mawk) are used, and the
# random generator needs no more than double precision, so the output is the
# same byte for byte on any machine.

BEGIN {
    if (palette == "") fail("no palette given")
    while ((getline line < palette) > 0) {
        if (line ~ /^[ \t]*(#.*)?$/) continue   # blank lines and comments
        # name, then the value: the rest of the line (font names have spaces)
        sub(/^[ \t]+/, "", line)
        sub(/[ \t]+$/, "", line)
        name = line
        sub(/[ \t].*/, "", name)
        value = substr(line, length(name) + 1)
        sub(/^[ \t]+/, "", value)
        val[name] = value
    }
    close(palette)
    n = split(sets, pairs, ";")
    for (k = 1; k <= n; k++) {
        if (pairs[k] == "") continue
        eq = index(pairs[k], "=")
        val[substr(pairs[k], 1, eq - 1)] = substr(pairs[k], eq + 1)
    }
}

{ process_line($0, FILENAME) }

function fail(msg) {
    print "svgpp: " msg > "/dev/stderr"
    exit 1
}

function dir_of(path) {
    if (path !~ /\//) return "."
    sub(/\/[^\/]*$/, "", path)
    return path
}

function process_line(line, file,    inc, sub_line) {
    if (line ~ /^[ \t]*<!--#include [^ ]+ *-->[ \t]*$/) {
        inc = line
        sub(/^[ \t]*<!--#include /, "", inc)
        sub(/ *-->[ \t]*$/, "", inc)
        inc = dir_of(file) "/" inc
        while ((getline sub_line < inc) > 0) process_line(sub_line, inc)
        close(inc)
        return
    }
    if (line ~ /^[ \t]*<!--#stars .*-->[ \t]*$/) {
        stars(line)
        return
    }
    print expand(line, file)
}

function expand(line, file,    out, name) {
    out = ""
    while (match(line, /@[A-Za-z0-9_]+@/)) {
        name = substr(line, RSTART + 1, RLENGTH - 2)
        if (!(name in val)) fail("unknown colour or value @" name "@ in " file)
        out = out substr(line, 1, RSTART - 1) val[name]
        line = substr(line, RSTART + RLENGTH)
    }
    return out line
}

# Park-Miller generator: exact in double precision.
function rnd() {
    seed = (seed * 16807) % 2147483647
    return seed / 2147483647
}

# A star field over w x h. Stars keep `margin` pixels off the left and right
# edges, so the picture tiles sideways with no star cut at the seam.
#   seed count w h margin rmin rmax   dots: radius rmin..rmax
#   bright                            largest dot opacity (dimmest is 40% of it)
#   sparkles                          how many four-point sparkles (href #sparkle)
function stars(line,    n, kv, k, p, key, i, x, y, r, o, c, s, usable) {
    n = split(line, kv, /[ \t]+/)
    for (k = 1; k <= n; k++) {
        p = index(kv[k], "=")
        if (p == 0) continue
        key = substr(kv[k], 1, p - 1)
        arg[key] = substr(kv[k], p + 1)
        sub(/-->$/, "", arg[key])
    }
    seed = arg["seed"] + 0
    usable = arg["w"] - 2 * arg["margin"]
    for (i = 0; i < arg["count"] + 0; i++) {
        x = arg["margin"] + rnd() * usable
        y = arg["margin"] + rnd() * (arg["h"] - 2 * arg["margin"])
        # most stars small, a few larger: square the uniform draw
        r = arg["rmin"] + (arg["rmax"] - arg["rmin"]) * rnd() * rnd()
        o = arg["bright"] * (0.4 + 0.6 * rnd())
        c = rnd()
        colour = (c < 0.70) ? "#ffffff" : (c < 0.88) ? "#bcd4ff" : "#ffe4bf"
        printf "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.2f\" fill=\"%s\" fill-opacity=\"%.2f\"/>\n", x, y, r, colour, o
    }
    for (i = 0; i < arg["sparkles"] + 0; i++) {
        # sparkles are up to 14 px across: keep them 10 px further in
        x = arg["margin"] + 10 + rnd() * (usable - 20)
        y = arg["margin"] + 10 + rnd() * (arg["h"] - 2 * arg["margin"] - 20)
        s = 0.55 + 0.45 * rnd()
        c = rnd()
        colour = (c < 0.6) ? "#ffffff" : (c < 0.85) ? "#bcd4ff" : "#ffe4bf"
        printf "<use xlink:href=\"#sparkle\" transform=\"translate(%.1f %.1f) scale(%.2f)\" fill=\"%s\"/>\n", x, y, s, colour
    }
}
