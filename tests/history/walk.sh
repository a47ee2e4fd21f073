#!/bin/sh
# The history in the real window, offscreen: a game played to its end (the autoplayer has the
# player's side) is at the top of its mode's list; its replay runs to the result panel; the game
# exported as PGN reads back through pgn-extract with the same moves; a game left by closing the
# window is filed as lost. Screenshots of the list, a replay mid-game and the result panel are
# saved in the output folder.
# Usage: walk.sh <folder of the executables> <output folder>
bin="$1"
out="$2"
if [ ! -x "$bin/pawnwick-engine" ] || [ ! -x "$bin/pawnwick" ]; then
    echo "pawnwick or pawnwick-engine is not built: skipped"
    exit 77
fi
extract=$(command -v pgn-extract || { [ -x /usr/games/pgn-extract ] && echo /usr/games/pgn-extract; })
[ -n "$extract" ] || { echo "pgn-extract is not installed"; exit 1; }
rm -rf "$out"
mkdir -p "$out"
game() { QT_QPA_PLATFORM=offscreen "$bin/pawnwick" --silent --fail-on-qml-warning "$@"; }

QT_QPA_PLATFORM=offscreen PAWNWICK_AUTOPLAY="$out/game" \
    "$bin/pawnwick" --silent --data-dir "$out/data" --mode basic --level 1 --quit-after 240 \
    >"$out/game.log" 2>&1 || { echo "the game failed (log: $out/game.log)"; exit 1; }
grep -q "\[autoplay\] result" "$out/game.log" || { echo "the game did not end"; exit 1; }

game --data-dir "$out/data" --export-pgn "$out/game.pgn" >"$out/export.log" 2>&1 ||
    { echo "export failed: $(cat "$out/export.log")"; exit 1; }
moves=$(sed -n 's/^1 games, \([0-9]*\) moves saved.*/\1/p' "$out/export.log")
[ -n "$moves" ] || { echo "the export did not save one game: $(cat "$out/export.log")"; exit 1; }
"$extract" -s --plycount -o "$out/game-read.pgn" "$out/game.pgn" 2>"$out/pgn-extract.log"
[ ! -s "$out/pgn-extract.log" ] || { echo "pgn-extract: $(cat "$out/pgn-extract.log")"; exit 1; }
grep -q "PlyCount \"$moves\"" "$out/game-read.pgn" || { echo "pgn-extract read another game"; exit 1; }

# The list with the game on top (its row must exist to be pressed), a replay mid-game, and the
# result panel after every position at 2 s each.
game --data-dir "$out/data" --scene History --press modeTab1 --screenshot "$out/history-list.png" \
    --screenshot-after 2.5 --quit-after 3 >"$out/list.log" 2>&1 || { echo "list failed"; exit 1; }
game --data-dir "$out/data" --scene History --press historyRow0 \
    --screenshot "$out/history-replay.png" --screenshot-after 9 --quit-after 9.5 \
    >"$out/replay.log" 2>&1 || { echo "the replay did not open"; exit 1; }
wait=$((2 * moves + 5))
game --data-dir "$out/data" --scene History --press historyRow0 \
    --screenshot "$out/history-result.png" --screenshot-after "$wait" --quit-after $((wait + 1)) \
    >"$out/result.log" 2>&1 || { echo "the replay failed"; exit 1; }
grep -q "\[history\] result panel" "$out/result.log" || { echo "no result panel"; exit 1; }
for shot in history-list history-replay history-result; do
    [ -s "$out/$shot.png" ] || { echo "missing screenshot $shot"; exit 1; }
done

# What the pictures must show (design coordinates of a 540 x 960 window): the top row's result
# in its colour, and the result panel's title in its colour, absent mid-game.
if grep -q 'White "Player"' "$out/game.pgn"; then won='1-0'; lost='0-1'; else won='0-1'; lost='1-0'; fi
if grep -q "Result \"$won\"" "$out/game.pgn"; then row=FFCA00; title=ffc93c
elif grep -q "Result \"$lost\"" "$out/game.pgn"; then row=d21c3a; title=ff5a6a
else row=""; title=47a6ff; fi
count() { python3 "$(dirname "$0")/../support/pixels.py" "$@"; }
if [ -n "$row" ]; then
    [ "$(count "$out/history-list.png" 24 292 516 368 $row)" -ge 100 ] ||
        { echo "the top row does not show the game's result"; exit 1; }
fi
[ "$(count "$out/history-result.png" 60 330 480 410 $title)" -ge 500 ] ||
    { echo "the result panel's title is not shown"; exit 1; }
[ "$(count "$out/history-replay.png" 60 330 480 410 $title)" -lt 100 ] ||
    { echo "a result panel shows mid-game"; exit 1; }

# A game left by closing the window stays filed as lost.
game --data-dir "$out/left" --mode quick --level 1 --quit-after 5 >"$out/left.log" 2>&1 ||
    { echo "the left game failed"; exit 1; }
game --data-dir "$out/left" --export-pgn "$out/left.pgn" >/dev/null 2>&1 || exit 1
grep -q 'Event "Pawnwick Quick game"' "$out/left.pgn" || { echo "the left game was not filed"; exit 1; }
grep -Eq 'White "Player"\]' "$out/left.pgn" && want='0-1' || want='1-0'
grep -q "Result \"$want\"" "$out/left.pgn" || { echo "the left game is not a loss"; exit 1; }
echo "screenshots in $out"
