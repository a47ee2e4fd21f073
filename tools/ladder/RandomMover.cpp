// random-mover: a UCI engine that plays a uniformly random legal move. `--seed N` fixes its play.
#include <iostream>

#include "tools/ladder/BaselineUci.h"

int main(int argc, char** argv) {
    auto choose = [](const ChessLogic::Position&,
                     const std::vector<ChessLogic::Stockfish_Move>& legal, std::mt19937_64& rng) {
        return legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(rng)];
    };
    return Ladder::runBaselineUci("random-mover", choose, Ladder::seedFromArgs(argc, argv),
                                  std::cin, std::cout);
}
