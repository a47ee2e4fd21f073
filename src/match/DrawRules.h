// Draws by repetition and by the fifty-move rule, decided on rules boards.
#pragma once

#include <string>

#include "rules/ChessBoard.h"

namespace DrawRules {

// Identity of a position for repetition: placement, side to move, castling rights and the file of
// an en passant capture that is actually available.
std::string RepetitionKey(const TarnChess::ChessBoard& board);

// True when the move resets the fifty-move count: a pawn move or a capture.
bool ResetsFiftyMoveCount(const TarnChess::ChessBoard& before, const TarnChess::ChessMove& move);

inline constexpr int kRepetitionsForDraw = 3;
// Half-moves without a pawn move or capture that end the game.
inline constexpr int kFiftyMoveHalfMoves = 100;

}  // namespace DrawRules
