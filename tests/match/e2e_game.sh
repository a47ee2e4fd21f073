#!/bin/sh
# A whole game in the real window, offscreen, against pawnwick-engine at the lowest level. The
# player's side is played by the game's autoplayer (PAWNWICK_AUTOPLAY), which also saves
# screenshots of the opening, the middle game, a castling or promotion and the result.
# Usage: e2e_game.sh <folder of the executables> <output folder>
bin="$1"
out="$2"
if [ ! -x "$bin/pawnwick-engine" ] || [ ! -x "$bin/pawnwick" ]; then
    echo "pawnwick or pawnwick-engine is not built: skipped"
    exit 77
fi
rm -rf "$out"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen PAWNWICK_AUTOPLAY="$out/shots" \
    "$bin/pawnwick" --data-dir "$out/data" --mode unlimited --level 1 --quit-after 180 \
    >"$out/log.txt" 2>&1
status=$?
grep "\[autoplay\]" "$out/log.txt"
if [ "$status" -ne 0 ]; then
    echo "the game exited with status $status (log: $out/log.txt)"
    exit 1
fi
grep -q "\[autoplay\] result" "$out/log.txt" || { echo "no result panel was shown"; exit 1; }
for shot in 1-opening 2-middlegame 4-result; do
    [ -s "$out/shots/$shot.png" ] || { echo "missing screenshot $shot"; exit 1; }
done
ls "$out"/shots/3-*.png >/dev/null 2>&1 || { echo "no castling or promotion screenshot"; exit 1; }
echo "screenshots in $out/shots"
