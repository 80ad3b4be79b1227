#!/usr/bin/env bash
# The Windows build plays exactly as the Linux one: lanewarden-replay.exe
# under Wine and the native lanewarden-replay, given the same held keys and
# random draws, must write the same state for every frame of whole games.
#
#   replay_matches.sh NATIVE_REPLAY WINDOWS_REPLAY IMG_DIR
set -euo pipefail
native=$1
windows=$2
img=$3
work=$(mktemp -d /tmp/lanewarden-replay-match.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A few games: start, fly and fire with each weapon, back to the title and
# start again; random draws from a long fixed sequence.
cat > "$work/keys.txt" << 'KEYS'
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
KEYS
awk 'BEGIN { x = 12345; for (i = 0; i < 4099; i++) { x = (x * 1103515245 + 12345) % 2147483648; print x } }' > "$work/random.txt"

frames=8000
args=(--keys "$work/keys.txt" --random "$work/random.txt" --frames "$frames" --img "$img")
"$native" "${args[@]}" --dump "$work/linux.txt"
"$(dirname "$0")/../../cmake/wine-run.sh" "$windows" "${args[@]}" --dump "$work/windows.txt"
# Windows writes text files with CR LF line ends.
tr -d '\r' < "$work/windows.txt" > "$work/windows-lf.txt"
lines=$(wc -l < "$work/linux.txt")
[[ $lines -eq $frames ]] || { echo "the native replay wrote $lines lines, not $frames"; exit 1; }
if ! cmp -s "$work/linux.txt" "$work/windows-lf.txt"; then
  line=$(cmp "$work/linux.txt" "$work/windows-lf.txt" | sed -E 's/.* line ([0-9]+).*/\1/')
  echo "the games part at frame line $line:"
  echo "Linux:   $(sed -n "${line}p" "$work/linux.txt")"
  echo "Windows: $(sed -n "${line}p" "$work/windows-lf.txt")"
  exit 1
fi
echo "$frames frames alike on Linux and Windows"
