#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building, playing and testing
# LANEWARDEN need (through scripts/install-packages.sh, which installs only
# those that are missing).
# Then builds, once, the SDL2_mixer the game links in, from Debian's source
# of libsdl2-mixer-dev (scripts/deps/sdl2-mixer.sh; dpkg-dev unpacks it),
# and with --tests the portable SDL2 the end-to-end tests start the game
# with (scripts/deps/portable-sdl2.sh). Configuring the project only looks
# them up, so this is where any download and build happens.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make pkg-config dpkg-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libspng-dev
  libgtest-dev
)
tests=false
for option in "$@"; do
  case $option in
    --tests)
      tests=true
      # A virtual X server, key events and keyboard layouts (setxkbmap)
      # for the window tests; Xlib for the end-to-end tests' screenshots and
      # close request; a small window manager with real fullscreen, focus
      # and close for the tests that play under one; xrandr to change the
      # screen's size under the game; the style and static checks
      # (scripts/check.sh); a PulseAudio server of the sound and end-to-end
      # tests' own, with pactl and parec; desktop-file-validate and GLib's
      # gio launch for the desktop entries the readmes' lines write.
      packages+=(xvfb xauth xdotool libx11-dev openbox clang-format clang-tidy python3
        x11-xkb-utils x11-xserver-utils pulseaudio pulseaudio-utils desktop-file-utils libglib2.0-bin) ;;
    --web)
      # The browser build: Emscripten, apt-get source for SDL's sources, and
      # zopflipng, which packs the pictures the page fetches smaller.
      packages+=(emscripten python3 dpkg-dev zopfli) ;;
    --deb)
      # The Debian package (scripts/build/deb.sh): dpkg-shlibdeps and
      # dpkg-buildflags, and for its check (tests/packages/linux/check_deb.sh)
      # lintian, appstreamcli (the metainfo) and desktop-file-validate.
      packages+=(dpkg-dev lintian appstream desktop-file-utils) ;;
    --web-tests)
      # The browser test in three engines: Chromium (DevTools protocol),
      # Firefox ESR (WebDriver BiDi), WebKitGTK's MiniBrowser through
      # WebKitWebDriver, which draws into a virtual X server with a small
      # window manager (so its windows get the keyboard focus). Xlib for
      # the native replay tool the browser's is checked against (its build
      # configures the whole desktop project).
      packages+=(chromium firefox-esr webkit2gtk-driver xvfb openbox nodejs libx11-dev) ;;
    *) echo "usage: $0 [--tests] [--deb] [--web] [--web-tests]" >&2; exit 2 ;;
  esac
done

scripts/install-packages.sh "${packages[@]}"
scripts/deps/sdl2-mixer.sh > /dev/null
if $tests; then
  scripts/deps/portable-sdl2.sh > /dev/null
fi
