// Plays one ladder game between two engine processes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/connection/EngineProcess.h"
#include "tools/ladder/LadderConfig.h"
#include "tools/ladder/Referee.h"

namespace Ladder {

using ChessEngine::EngineProcess;

// A started engine and what it told us about itself.
struct Seat {
    const PlayerSpec* spec = nullptr;
    std::unique_ptr<EngineProcess> process;  // none until started
    bool hasSeedOption = false;
};

// Starts the player's engine (a shell command line) and runs the opening dialogue: "uci", the options (for a
// game-protocol player, the Ponder line the game's computer player writes), "isready".
bool startSeat(Seat& seat, const std::string& command, int timeoutMs = 10000);

struct GameRecord {
    Outcome outcome = Outcome::Draw;
    std::string reason;
    bool engineFailed[2] = {false, false};  // by colour: the process must be restarted
    ResultRow row;  // result fields filled in; pair and game left to the caller
    std::string pgn;
};

// White and black play from the standard position after `opening` (UCI moves, all legal).
// `seed` is handed to engines that offer a "Seed" option, so baseline play is reproducible.
GameRecord playGame(const LadderConfig& config, Seat& white, Seat& black,
                    const std::vector<std::string>& opening, unsigned long long seed, int round);

std::string resultText(Outcome outcome);

}  // namespace Ladder
