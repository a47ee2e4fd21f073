// The ladder's description: players (engine command, UCI options, how they are driven, anchor
// rating, target rating), the pairings to play and the match settings; and the results file.
//
//   tc = 4+0.04
//   [player level1]
//   command = pawnwick-engine
//   protocol = game            # options before every search, then "go wtime 1 btime 1"
//   option = uci_limitstrength true
//   target = 0
//   [player sf1350]
//   command = /usr/games/stockfish
//   option = UCI_Elo 1350      # sent once after "uci"; the clock is real
//   depth = 1                  # or: "go depth 1" every move, no clock
//   anchor = 1350
//   [pairings]
//   level1 sf1350
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tools/ladder/EloFit.h"

namespace Ladder {

struct PlayerSpec {
    std::string name;
    std::string command;
    // Driven like the game drives its computer player: the options are repeated before every
    // search, the position is the one before the last move plus that move, and the clock reads
    // 1 ms. Otherwise the options are sent once and the engine plays on a real clock.
    bool gameProtocol = false;
    // Game protocol only: the position line gives just the last move, as the game once did,
    // instead of every move since the last capture or pawn move.
    bool lastMoveOnly = false;
    std::vector<std::pair<std::string, std::string>> options;
    std::optional<double> anchor;  // fixed rating in the fit
    std::optional<double> target;  // rating the player should reach
    // Own clock (seconds) in place of the ladder's `tc`, for a real-clock player.
    std::optional<double> baseSec, incSec;
    // Searches every move to this depth ("go depth N") instead of playing on a clock. Stockfish
    // with UCI_LimitStrength picks its move once it reaches a depth set by its UCI_Elo, so this
    // plays it as a clock long enough to always get there would, at a fraction of the time.
    std::optional<int> depth;
};

struct LadderConfig {
    std::vector<PlayerSpec> players;
    std::vector<std::pair<int, int>> pairs;
    double baseSec = 60, incSec = 0.6;
    int maxPlies = 400;
    int gamesPerPair = 100;
    int moveCapMs = 30000;     // longest answer accepted from a game-protocol player
    int timeMarginMs = 100;    // grace on a real clock before a loss on time
    std::string openingsFile;  // relative to the config file; the built-in list when empty

    int indexOf(const std::string& name) const;  // -1 when unknown
};

// Throws std::invalid_argument naming the line for anything it cannot read.
LadderConfig parseConfig(std::istream& in);
// Replaces the ladder's clock (`tc`) by "BASE+INC" seconds; players with a clock of their own keep
// it. Throws std::invalid_argument when the text is not a valid clock.
void setLadderClock(LadderConfig& config, const std::string& clock);

// Results file: one line per finished game.
void writeResultHeader(std::ostream& out);
struct ResultRow {
    int pair = 0, game = 0;
    std::string white, black, result, reason;  // result "1-0", "0-1" or "1/2-1/2"
    int plies = 0;
    double whiteAvgMs = 0, whiteMaxMs = 0, blackAvgMs = 0, blackMaxMs = 0;
    // Whether the side was a rook or more ahead in material for four plies in a row.
    bool whiteRookUp = false, blackRookUp = false;
};
void writeResultRow(std::ostream& out, const ResultRow& row);
// Games of known players; a line with an unknown player or result throws std::invalid_argument.
std::vector<Game> readResults(std::istream& in, const LadderConfig& config);

}  // namespace Ladder
