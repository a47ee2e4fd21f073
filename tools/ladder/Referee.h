// The arbiter of one ladder game: applies the engines' moves to the engine-side chess model and
// ends the game by the rules only (mate, stalemate, threefold repetition, fifty moves, dead
// material) or at the safety limit on the game's length.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/logic/Position.h"

namespace Ladder {

enum class Outcome { Ongoing, WhiteWins, BlackWins, Draw };

struct Verdict {
    Outcome outcome = Outcome::Ongoing;
    std::string reason;
};

// No sequence of legal moves can mate: kings alone, a single minor piece, or bishops that all
// stand on squares of one colour.
bool insufficientMaterial(const ChessLogic::Position& pos);

class Referee {
public:
    // Starts from the standard position; `maxPlies` ends a game as a draw once that many moves
    // have been played (0 for no limit).
    explicit Referee(int maxPlies);

    // Plays a move given as UCI text; false, with nothing changed, when it is not legal.
    bool play(std::string_view uci);

    Verdict verdict() const;

    const ChessLogic::Position& position() const { return pos_; }
    // The position before the last move (the start position before any move).
    const ChessLogic::Position& previous() const { return prev_; }
    const std::vector<std::string>& uciMoves() const { return uci_; }
    // The position after the last capture or pawn move (or the start), and the moves since.
    const ChessLogic::Position& repetitionBase() const { return base_; }
    std::vector<std::string> movesSinceBase() const {
        return {uci_.begin() + long(baseIndex_), uci_.end()};
    }
    // White's material minus Black's, in pawns (3 for a minor piece, 5 a rook, 9 a queen).
    int materialBalance() const;
    const std::vector<std::string>& sanMoves() const { return san_; }
    int plies() const { return int(uci_.size()); }

private:
    int maxPlies_;
    ChessLogic::Position pos_, prev_, base_;
    size_t baseIndex_ = 0;
    std::vector<std::string> uci_, san_;
    std::unordered_map<std::int64_t, int> seen_;
};

}  // namespace Ladder
