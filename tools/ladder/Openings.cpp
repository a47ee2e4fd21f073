/*
 * Turns opening lines in plain text into lists of UCI move strings, one list per game start. The
 * built-in table is stored in the same text format that a file would use and goes through the same
 * reader, so comments and blank lines work alike in both. Nothing here checks that a word is a
 * legal move; that shows only when the moves are played.
 */
#include "tools/ladder/Openings.h"

#include <sstream>

namespace Ladder {

namespace {

// Main lines of common openings, six to eight plies, none of them a known edge for either side.
const char* const OPENINGS = R"(
e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6   # Ruy Lopez
e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6   # Italian
e2e4 e7e5 g1f3 b8c6 d2d4 e5d4 f3d4 g8f6   # Scotch
e2e4 e7e5 g1f3 g8f6 f3e5 d7d6 e5f3 f6e4   # Petroff
e2e4 e7e5 b1c3 g8f6 g2g3 d7d5 e4d5 f6d5   # Vienna
e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6   # Sicilian, open
e2e4 c7c5 g1f3 b8c6 d2d4 c5d4 f3d4 g7g6   # Sicilian, accelerated dragon
e2e4 c7c5 g1f3 e7e6 d2d4 c5d4 f3d4 a7a6   # Sicilian, Kan
e2e4 c7c5 b1c3 b8c6 g2g3 g7g6 f1g2 f8g7   # Sicilian, closed
e2e4 c7c5 c2c3 g8f6 e4e5 f6d5 d2d4 c5d4   # Sicilian, Alapin
e2e4 e7e6 d2d4 d7d5 b1c3 g8f6 c1g5 f8e7   # French, classical
e2e4 e7e6 d2d4 d7d5 e4e5 c7c5 c2c3 b8c6   # French, advance
e2e4 e7e6 d2d4 d7d5 b1d2 g8f6 e4e5 f6d7   # French, Tarrasch
e2e4 c7c6 d2d4 d7d5 e4e5 c8f5 g1f3 e7e6   # Caro-Kann, advance
e2e4 c7c6 d2d4 d7d5 b1c3 d5e4 c3e4 c8f5   # Caro-Kann, classical
e2e4 d7d6 d2d4 g8f6 b1c3 g7g6 g1f3 f8g7   # Pirc
e2e4 g7g6 d2d4 f8g7 b1c3 d7d6 c1e3 a7a6   # Modern
e2e4 d7d5 e4d5 d8d5 b1c3 d5a5 d2d4 g8f6   # Scandinavian
e2e4 g8f6 e4e5 f6d5 d2d4 d7d6 g1f3 c8g4   # Alekhine
d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7   # Queen's gambit declined
d2d4 d7d5 c2c4 c7c6 g1f3 g8f6 b1c3 d5c4   # Slav
d2d4 d7d5 c2c4 d5c4 g1f3 g8f6 e2e3 e7e6   # Queen's gambit accepted
d2d4 d7d5 c2c4 c7c6 g1f3 g8f6 e2e3 e7e6   # Semi-Slav
d2d4 g8f6 c2c4 e7e6 b1c3 f8b4 e2e3 e8g8   # Nimzo-Indian
d2d4 g8f6 c2c4 e7e6 g1f3 b7b6 g2g3 c8b7   # Queen's Indian
d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6   # King's Indian
d2d4 g8f6 c2c4 g7g6 b1c3 d7d5 c4d5 f6d5   # Gruenfeld
d2d4 g8f6 c2c4 e7e6 g2g3 d7d5 f1g2 f8e7   # Catalan
d2d4 g8f6 c2c4 c7c5 d4d5 e7e6 b1c3 e6d5   # Benoni
d2d4 g8f6 g1f3 e7e6 c1g5 h7h6 g5h4 c7c5   # Torre
d2d4 d7d5 g1f3 g8f6 c1f4 e7e6 e2e3 c7c5   # London
d2d4 f7f5 g2g3 g8f6 f1g2 e7e6 g1f3 f8e7   # Dutch
c2c4 e7e5 b1c3 g8f6 g1f3 b8c6 g2g3 d7d5   # English, four knights
c2c4 c7c5 b1c3 b8c6 g2g3 g7g6 f1g2 f8g7   # English, symmetrical
c2c4 g8f6 b1c3 e7e6 e2e4 d7d5 e4e5 d5d4   # English, Flohr-Mikenas
g1f3 d7d5 g2g3 g8f6 f1g2 e7e6 e1g1 f8e7   # Reti
g1f3 g8f6 c2c4 b7b6 g2g3 c8b7 f1g2 e7e6   # Reti, double fianchetto
g2g3 d7d5 f1g2 g8f6 g1f3 c7c6 e1g1 c8g4   # King's fianchetto
)";

}  // namespace

// Entries keep the order of the input, and duplicates are kept. Input without any usable line
// gives an empty result, not an error.
std::vector<std::vector<std::string>> readOpenings(std::istream& in) {
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find returns npos and substr keeps the whole line. "e2e4 e7e5 # Open"
        // yields two moves, and a line holding only a comment yields none.
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> moves;
        std::string w;
        while (words >> w) moves.push_back(w);
        // "startpos" alone: the game starts from the standard position, so the players'
        // own opening moves can be studied.
        if (moves.size() == 1 && moves[0] == "startpos") moves.clear();
        else if (moves.empty()) continue;
        // An empty list stored here can only come from "startpos", since blank lines have been
        // skipped.
        out.push_back(moves);
    }
    return out;
}

// Parses the table anew on each call. The raw string begins with a line break, which reads as a
// blank line and is skipped.
std::vector<std::vector<std::string>> defaultOpenings() {
    std::istringstream in(OPENINGS);
    return readOpenings(in);
}

}  // namespace Ladder
