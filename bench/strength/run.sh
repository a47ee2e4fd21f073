#!/bin/sh
# Plays the strength ladder of tools/ladder/ladder.conf and fits it (see README.md here).
#
#   bench/strength/run.sh [BUILD_DIR] [OUT_DIR] [STOP_AFTER_SECONDS] [WORKERS]
#
# Plays pairings 0-23 (the levels, the baselines and the Stockfish anchors), 200 games each, on
# WORKERS parallel games (default 5). Games go round the pairings one at a time, so a run cut
# short by STOP_AFTER_SECONDS (default: none) leaves every pairing with about the same count.
# The anchor checks (pairings 24-27, Stockfish against Stockfish) are not part of it; play them
# with --pairs 24-27 and fit them with --anchor sf1350. The engines are copied first, so
# rebuilding during a run is safe.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-ladder}
out=${2:-/tmp/pawnwick-ladder}
stop=${3:-0}
workers=${4:-5}
cmake --build "$build" --target pawnwick-engine ladder_random_mover ladder_greedy ladder_run ladder_fit
mkdir -p "$out/bin"
for f in pawnwick-engine random-mover greedy-1ply pawnwick-ladder pawnwick-ladder-fit; do
    cp "$build/bin/$f" "$out/bin/"
done
conf=$here/tools/ladder/ladder.conf
"$out/bin/pawnwick-ladder" "$conf" --out "$out/ladder" --concurrency "$workers" --pairs 0-23 --games 200 \
    --stop-after "$stop" --bin "$out/bin" > "$out/ladder.log" 2>&1
"$out/bin/pawnwick-ladder-fit" "$conf" "$out/ladder/results.csv" --bootstrap 1000 |
    tee "$out/table.md"
