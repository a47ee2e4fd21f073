// A minimal UCI loop for the baseline engines of the strength ladder. The engine supplies only
// its move choice; the loop keeps the position from "position" commands and answers "go" at once.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/logic/Position.h"
#include "engine/logic/Stockfish_Move.h"

namespace Ladder {

// Picks one of `legal` (never empty) in `pos`.
using MoveChooser = std::function<ChessLogic::Stockfish_Move(
    const ChessLogic::Position& pos, const std::vector<ChessLogic::Stockfish_Move>& legal,
    std::mt19937_64& rng)>;

// Runs the UCI dialogue on `in`/`out` until "quit" or end of input. `seed` starts the random
// stream; the "Seed" option (or a new game) restarts it, so a fixed seed replays a game exactly.
int runBaselineUci(const std::string& name, const MoveChooser& choose, std::uint64_t seed,
                   std::istream& in, std::ostream& out);

// Reads "--seed N" from the command line; without it the seed comes from the system.
std::uint64_t seedFromArgs(int argc, char** argv);

// The legal move of `pos` that UCI text names ("e7e8q"), or none.
std::optional<ChessLogic::Stockfish_Move> legalMoveFromUci(const ChessLogic::Position& pos,
                                                           std::string_view uci);

// Value of the piece a move captures (pawn 1 .. queen 9, en passant counts as a pawn), 0 for none.
int capturedValue(const ChessLogic::Position& pos, const ChessLogic::Stockfish_Move& move);

// A 1-ply material search: each move is judged by the position it leaves, a mate above all, a
// stalemate as an even game (0), otherwise the mover's material lead in pawns (so captures and
// promotions count); the best value wins, ties at random.
constexpr int GREEDY_MATE = 1000;
int greedyValue(const ChessLogic::Position& pos, const ChessLogic::Stockfish_Move& move);
ChessLogic::Stockfish_Move greedyChoice(const ChessLogic::Position& pos,
                                        const std::vector<ChessLogic::Stockfish_Move>& legal,
                                        std::mt19937_64& rng);

// The cruder grabber: a capture of the most valuable piece, ties and non-captures at random
// (mates and promotions unseen).
ChessLogic::Stockfish_Move captureFirstChoice(const ChessLogic::Position& pos,
                                              const std::vector<ChessLogic::Stockfish_Move>& legal,
                                              std::mt19937_64& rng);

}  // namespace Ladder
