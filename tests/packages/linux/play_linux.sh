#!/usr/bin/env bash
# A packaged Linux game played as a player starts it:
#
#   play_linux.sh GAME IMG_DIR
#
# GAME (the installed /usr/games/lanewarden, or the portable folder's
# lanewarden) is started from a folder that holds another program's img/
# and sound/, which must not hide its own. Screenshots of its window must
# show the title, then the ship at its start after Enter, then the title
# after Esc; End on the title must end it with status 0; every picture and
# sound must load (not one line about one), and the sound it played (SDL's
# disk driver writes the mix to a file) must not be silent. IMG_DIR holds
# the pictures the screenshots are checked against.
#
# Needs DISPLAY: an X server without a window manager, at least 1920 x 1080.
# Every wait is for what it checks, with a time limit.
set -euo pipefail
game=$1
img=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/lanewarden-play.XXXXXX)
game_pid=""
# shellcheck source=../windows/game_window.sh
source "$here/../windows/game_window.sh"

cleanup() {
  [[ -z $game_pid ]] || kill "$game_pid" 2> /dev/null || true
  end_work
}
trap cleanup EXIT

# Another program's pictures and sounds where the game is started, some
# under the game's own names.
mkdir -p "$work/elsewhere/img" "$work/elsewhere/sound"
convert -size 64x64 xc:red "$work/elsewhere/img/photo.png"
convert -size 1920x1080 xc:red "$work/elsewhere/img/Title.png"
head -c 4096 /dev/urandom > "$work/elsewhere/sound/note.wav"
cp "$work/elsewhere/sound/note.wav" "$work/elsewhere/sound/TitleTheme.ogg"

echo "playing $game"
start_game "$work/mix.raw" "$game"
play_through
