#!/usr/bin/env bash
# The letter keys of the Windows game under Wine on German and French
# keyboards. Wine takes its keyboard from the X server's layout, so
# the game plays on an X server of its own, set to each layout in turn with
# setxkbmap; xdotool presses keys by the symbol printed on them, as a
# player on that layout does, and screenshots show which weapon card is lit.
#
#   layout_keys.sh GAME_EXE SOURCE_DIR
#
# Needs a running Wine (its WINEPREFIX set). Every wait is for what it
# checks, with a time limit.
set -euo pipefail
exe=$1
source_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/lanewarden-windows-layouts.XXXXXX)
xvfb_pid=""
game_pid=""
img=$source_dir/img
# shellcheck source=game_window.sh
source "$here/game_window.sh"

cleanup() {
  [[ -z $game_pid ]] || kill "$game_pid" 2> /dev/null || true
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2> /dev/null || true
  end_work
}
trap cleanup EXIT

for program in Xvfb setxkbmap xdotool xwininfo import; do
  command -v "$program" > /dev/null || fail "$program is missing: scripts/test-windows.sh installs it"
done

# An X server of its own, on a free display: a layout set here touches
# no other test. It keeps the layout when its last client goes (a server
# that resets would go back to US between setxkbmap and the game).
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp -noreset > "$work/xvfb.txt" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb gave no display: $(cat "$work/xvfb.txt")"
export DISPLAY=:$(tr -d '\n' < "$work/display")

# Each layout: the keys pressed, by the symbol printed on them, and the
# card each lights. Every key lights another card than the one before.
# (Wine 8 gives the keys of a layout with Cyrillic letters alone made-up
# key codes, F13 and on, so no Windows program sees their letters or
# places there; the kit tests cover such layouts natively.)
declare -A presses=(
  [de]="x:2 z:1 c:3 y:1" # y: in Z's US place
  [fr]="x:2 z:1 c:3 w:1" # w: in Z's US place
)
for layout in de fr; do
  setxkbmap "$layout" || fail "setxkbmap $layout failed"
  [[ $(setxkbmap -query | awk '/^layout:/ {print $2}') == "$layout" ]] || fail "the X server did not take $layout"
  # From the source tree, the game's own data folder.
  (cd "$source_dir" && SDL_AUDIODRIVER=dummy exec "$source_dir/scripts/test/wine-run.sh" "$exe" \
     > "$work/stdout.txt" 2> "$work/stderr.txt") &
  game_pid=$!
  until_true 60 find_window || fail "$layout: no window of the game within 60 s"
  until_true 30 shows title || fail "$layout: no title: $(cat "$work/why-title.txt")"
  hold_until Return 30 shows ship || fail "$layout: no ship after Enter: $(cat "$work/why-ship.txt")"
  until_true 30 shows card1 || fail "$layout: weapon 1 is not lit at the start: $(cat "$work/why-card1.txt")"
  for press in ${presses[$layout]}; do
    key=${press%%:*} card=${press##*:}
    hold_until "$key" 30 shows "card$card" ||
      fail "$layout: the key printed $key did not light card $card: $(cat "$work/why-card$card.txt")"
  done
  # AltGr held around a letter and let go first: nothing stays held, so
  # C lights its card once the letter is let go.
  xdotool keydown ISO_Level3_Shift
  hold_until z 30 shows card1 || fail "$layout: AltGr+Z did not light card 1"
  xdotool keyup ISO_Level3_Shift
  hold_until c 30 shows card3 || fail "$layout: C did not light card 3 after AltGr+Z"
  echo "$layout: every letter key lit its card"
  hold_until Escape 30 shows title || fail "$layout: no title after Esc"
  hold_until End 30 ended || fail "$layout: the game still runs 30 s after End"
  wait "$game_pid" || fail "$layout: the game ended with status $?: $(cat "$work/stderr.txt")"
  game_pid=""
done
