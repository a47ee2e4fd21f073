// greedy-1ply: a UCI engine that captures the most valuable piece it can, else moves at random.
// `--seed N` fixes its play.
#include <iostream>

#include "tools/ladder/BaselineUci.h"

int main(int argc, char** argv) {
    return Ladder::runBaselineUci("greedy-1ply", Ladder::greedyChoice,
                                  Ladder::seedFromArgs(argc, argv), std::cin, std::cout);
}
