#!/bin/sh
# Plays the strength ladder of tools/ladder/ladder.conf and fits it (see README.md here).
#
#   bench/strength/run.sh [BUILD_DIR] [OUT_DIR] [STOP_AFTER_SECONDS]
#
# Four workers in all. Two play pairings 0-18 (quick games), two play 19-21 (level 12, about a
# second a move). When the quick run is done, one of its workers plays more level-12 games
# (from game 1000 on, so openings, colours and seeds differ) and the other plays the anchor
# checks (pairings 22-24, Stockfish against Stockfish). Every run stops taking new games after
# STOP_AFTER_SECONDS from the start (default: none; 100 games per pairing and run). The engines
# are copied first, so rebuilding during a run is safe.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-ladder}
out=${2:-/tmp/pawnwick-ladder}
stop=${3:-0}
cmake --build "$build" --target pawnwick-engine ladder_random_mover ladder_greedy ladder_run ladder_fit
mkdir -p "$out/bin"
for f in pawnwick-engine random-mover greedy-1ply pawnwick-ladder pawnwick-ladder-fit; do
    cp "$build/bin/$f" "$out/bin/"
done
conf=$here/tools/ladder/ladder.conf
"$out/bin/pawnwick-ladder" "$conf" --out "$out/quick" --concurrency 2 --pairs 0-18 \
    --stop-after "$stop" --bin "$out/bin" > "$out/quick.log" 2>&1 &
quick=$!
"$out/bin/pawnwick-ladder" "$conf" --out "$out/level12" --concurrency 2 --pairs 19-21 \
    --stop-after "$stop" --bin "$out/bin" > "$out/level12.log" 2>&1 &
slow=$!
started=$(date +%s)
wait $quick
left=0
if [ "$stop" != 0 ]; then left=$((stop - ($(date +%s) - started))); fi
if [ "$stop" = 0 ] || [ "$left" -gt 60 ]; then
    "$out/bin/pawnwick-ladder" "$conf" --out "$out/level12-more" --concurrency 1 --pairs 19-21 \
        --first-game 1000 --stop-after "$left" --bin "$out/bin" > "$out/level12-more.log" 2>&1 &
    "$out/bin/pawnwick-ladder" "$conf" --out "$out/anchors" --concurrency 1 --pairs 22-24 \
        --stop-after "$left" --bin "$out/bin" > "$out/anchors.log" 2>&1 &
fi
wait
for d in level12-more anchors; do mkdir -p "$out/$d" && touch "$out/$d/results.csv"; done
"$out/bin/pawnwick-ladder-fit" "$conf" "$out/quick/results.csv" "$out/level12/results.csv" \
    "$out/level12-more/results.csv" --bootstrap 1000 | tee "$out/table.md"
"$out/bin/pawnwick-ladder-fit" "$conf" "$out/anchors/results.csv" --anchor sf1350 \
    --bootstrap 1000 | tee "$out/anchors.md"
