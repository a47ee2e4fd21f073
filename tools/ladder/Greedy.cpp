// greedy-1ply: a UCI engine that plays the best move of a 1-ply material search (a mate first, a
// stalemate counted as even, otherwise the material it leaves), ties at random.
// `--capture-only` makes it the cruder grabber that takes the most valuable piece it can and
// otherwise moves at random. `--seed N` fixes its play.
#include <cstring>
#include <iostream>

#include "tools/ladder/BaselineUci.h"

int main(int argc, char** argv) {
    bool captureOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--capture-only") == 0) captureOnly = true;
    return Ladder::runBaselineUci(captureOnly ? "capture-first" : "greedy-1ply",
                                  captureOnly ? Ladder::captureFirstChoice : Ladder::greedyChoice,
                                  Ladder::seedFromArgs(argc, argv), std::cin, std::cout);
}
