#!/bin/sh
# Full-strength pawnwick-engine against Stockfish 15.1 limited to UCI_Elo 2000, 2300 and 2600,
# at 10 s + 0.1 s a game, balanced openings with both colours, through the strength ladder
# (tools/ladder/full-strength.conf). Takes a long time: run it in the background, e.g.
#   nohup bench/engine_strength_vs_stockfish.sh build/bin 200 4 > /tmp/s.log &
#   $1 folder with pawnwick-engine, pawnwick-ladder and pawnwick-ladder-fit (default build/bin)
#   $2 games per pairing (default 200)   $3 games at once (default 4)
#   $4 output folder (default /tmp/pawnwick-full-strength)
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
BIN=${1:-build/bin}
GAMES=${2:-200}
CONC=${3:-4}
OUT=${4:-/tmp/pawnwick-full-strength}
if [ ! -x /usr/games/stockfish ]; then apt-get install -y stockfish >/dev/null; fi
conf=$here/tools/ladder/full-strength.conf
"$BIN/pawnwick-ladder" "$conf" --out "$OUT" --games "$GAMES" --concurrency "$CONC" --bin "$BIN"
"$BIN/pawnwick-ladder-fit" "$conf" "$OUT/results.csv" --bootstrap 1000
