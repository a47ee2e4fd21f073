#!/bin/sh
# Perft speed of pawnwick-engine against Stockfish on the same positions, side by side.
#   bench/engine_perft_vs_stockfish.sh [path/to/pawnwick-engine]
# Prints nodes, time and nodes per second for our perft with bulk counting (leaf moves
# counted, not made; as Stockfish's "go perft" does) and without it (every leaf made),
# and each as a ratio to Stockfish. Installs Debian's stockfish if it is missing.
set -e
ENGINE=${1:-build/bin/pawnwick-engine}
SF=/usr/games/stockfish
if [ ! -x "$SF" ]; then apt-get install -y stockfish >/dev/null; fi
[ -x "$ENGINE" ] || { echo "no engine at $ENGINE" >&2; exit 1; }

now_ms() { date +%s%3N; }

# name|fen|depth
POSITIONS="start|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|6
kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|5
endgame|8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1|7
promotions|r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1|5
middlegame|r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10|5"

run() { # engine command-line, fen, perft command -> "nodes ms"
    start=$(now_ms)
    nodes=$(printf 'position fen %s\n%s\nquit\n' "$2" "$3" | "$1" | sed -n 's/^Nodes searched: //p')
    end=$(now_ms)
    echo "$nodes $((end - start))"
}

printf '%-11s %5s %12s | %9s %9s %9s | %6s %6s\n' position depth nodes "sf Mnps" "bulk" "nobulk" "bulk/sf" "nb/sf"
tsf=0; tb=0; tn=0; ntot=0
echo "$POSITIONS" | while IFS='|' read -r name fen depth; do
    set -- $(run "$SF" "$fen" "go perft $depth"); sfn=$1; sfms=$2
    set -- $(run "$ENGINE" "$fen" "perft $depth"); bn=$1; bms=$2
    set -- $(run "$ENGINE" "$fen" "perft $depth nobulk"); nn=$1; nms=$2
    if [ "$sfn" != "$bn" ] || [ "$sfn" != "$nn" ]; then
        echo "MISMATCH at $name: stockfish $sfn, ours $bn / $nn"; exit 1
    fi
    awk -v n="$name" -v d="$depth" -v nodes="$sfn" -v s="$sfms" -v b="$bms" -v nb="$nms" 'BEGIN {
        printf "%-11s %5d %12d | %9.1f %9.1f %9.1f | %6.2f %6.2f\n", n, d, nodes,
            nodes / s / 1000, nodes / b / 1000, nodes / nb / 1000, s / b, s / nb }'
done
