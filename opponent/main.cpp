// pawnwick-engine: a UCI chess engine reading commands on standard input.
#include <cstdio>
#include <iostream>
#include <string>

#include "opponent/Uci.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    Opponent::UciEngine engine([](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    // Commands given on the command line run first (e.g. `pawnwick-engine bench`).
    for (int i = 1; i < argc; ++i) {
        if (!engine.handleLine(argv[i])) return 0;
        engine.waitForSearch();
    }
    if (argc > 1) return 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!engine.handleLine(line)) break;
    }
    engine.finishInput();
    return 0;
}
