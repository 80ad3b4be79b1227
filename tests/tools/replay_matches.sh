#!/usr/bin/env bash
# Another build of lanewarden-replay plays exactly as the native one: given
# the same held keys (and random draws), both must write the same state for
# every frame of whole games, byte for byte. Used for the Windows build
# (under Wine) and the browser's (under node).
#
#   replay_matches.sh [--frames N] [--both] [--crlf] [--name NAME] NATIVE_REPLAY IMG_DIR OTHER_REPLAY...
#
# OTHER_REPLAY... is the command that runs the other build (a runner and
# its program, such as `node lanewarden-replay.js`). --frames N plays N
# frames (8000); the key script starts a new game every 6,500 frames, so a
# long run is many whole games. The random draws come from a long fixed
# sequence; --both also plays without it, on the kit's own generator.
# --crlf: the other build writes CR LF line ends (Windows), compared as LF.
set -euo pipefail
frames=8000
both=false
crlf=false
name=other
while [[ $# -gt 0 ]]; do
  case $1 in
    --frames) frames=${2:?--frames needs a number}; shift ;;
    --both) both=true ;;
    --crlf) crlf=true ;;
    --name) name=${2:?--name needs a name}; shift ;;
    *) break ;;
  esac
  shift
done
if [[ $# -lt 3 ]]; then
  echo "usage: $0 [--frames N] [--both] [--crlf] [--name NAME] NATIVE_REPLAY IMG_DIR OTHER_REPLAY..." >&2
  exit 2
fi
native=$1
img=$2
shift 2
other=("$@")
work=$(mktemp -d /tmp/lanewarden-replay-match.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A game every 6,500 frames: start, fly and fire with each weapon, back to
# the title and start again, play on until the game ends or Esc at the
# cycle's end returns to the title.
cat > "$work/game.txt" << 'KEYS'
30 Enter
31 C
32 Up Space
400 Down Space Z
900 Right Space X
1500 Left Up Space C
2400 Down Space
3200 Esc
3210
3240 Enter
3300 Right Up Space X
4500 Space Z
6000 Down Left Space
6400 Esc
6410
KEYS
awk -v frames="$frames" 'NR == FNR { line[++n] = $0; next }
  END { for (start = 0; start < frames; start += 6500)
          for (i = 1; i <= n; i++) { split(line[i], w, " "); $0 = line[i]; $1 = w[1] + start; print } }' \
  "$work/game.txt" /dev/null > "$work/keys.txt"
awk 'BEGIN { x = 12345; for (i = 0; i < 4099; i++) { x = (x * 1103515245 + 12345) % 2147483648; print x } }' > "$work/random.txt"

# compare LABEL ARGS...: both builds play the same options.
compare() {
  local label=$1
  shift
  local args=(--keys "$work/keys.txt" --frames "$frames" --img "$img" "$@")
  "$native" "${args[@]}" --dump "$work/native.txt"
  "${other[@]}" "${args[@]}" --dump "$work/other-raw.txt"
  if $crlf; then
    tr -d '\r' < "$work/other-raw.txt" > "$work/other.txt"
  else
    mv "$work/other-raw.txt" "$work/other.txt"
  fi
  local lines
  lines=$(wc -l < "$work/native.txt")
  [[ $lines -eq $frames ]] || { echo "the native replay wrote $lines lines, not $frames ($label)"; exit 1; }
  if ! cmp -s "$work/native.txt" "$work/other.txt"; then
    local line
    line=$({ cmp "$work/native.txt" "$work/other.txt" 2>&1 || true; } | sed -nE 's/.* line ([0-9]+).*/\1/p; s/.*EOF on .*other\.txt.*/EOF/p')
    if [[ $line == EOF ]]; then
      echo "$name wrote $(wc -l < "$work/other.txt") frame lines, native $lines ($label)"
    else
      # The frame's lines are long: from a little before the first
      # character that differs.
      local mine theirs at
      mine=$(sed -n "${line}p" "$work/native.txt")
      theirs=$(sed -n "${line}p" "$work/other.txt")
      at=0
      while [[ ${mine:at:1} == "${theirs:at:1}" && $at -lt ${#mine} ]]; do at=$((at + 1)); done
      at=$((at > 60 ? at - 60 : 0))
      echo "the games part at frame $line ($label), from character $at of its line:"
      echo "native: ${mine:at:160}"
      echo "$name: ${theirs:at:160}"
    fi
    exit 1
  fi
  echo "$frames frames alike, native and $name ($label)"
}

compare "random draws from a file" --random "$work/random.txt"
if $both; then
  compare "the kit's own random draws"
fi
