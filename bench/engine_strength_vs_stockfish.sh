#!/bin/sh
# Full-strength pawnwick-engine against Stockfish 15.1 limited to UCI_Elo 2000, 2300 and 2600,
# at 10 s + 0.1 s a game, balanced openings with both colours. Takes a long time: run it in
# the background, e.g.  nohup bench/engine_strength_vs_stockfish.sh build/bin 200 4 > /tmp/s.log &
#   $1 folder with pawnwick-engine and pawnwick-match (default build/bin)
#   $2 games per pairing (default 200)   $3 games at once (default 4)
set -e
BIN=${1:-build/bin}
GAMES=${2:-200}
CONC=${3:-4}
SF=/usr/games/stockfish
if [ ! -x "$SF" ]; then apt-get install -y stockfish >/dev/null; fi
for ELO in 2000 2300 2600; do
    "$BIN/pawnwick-match" -e1 "$BIN/pawnwick-engine" -n1 pawnwick -o1 Hash=32 \
        -e2 "$SF" -n2 "sf$ELO" -o2 UCI_LimitStrength=true -o2 UCI_Elo=$ELO -o2 Hash=32 \
        -tc 10+0.1 -games "$GAMES" -concurrency "$CONC" -pgn "sf$ELO.pgn" -quiet
done
