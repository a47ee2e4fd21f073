// What a screen reader says of the game: the computer's move ("Black knight to f6"), a check,
// a mate and the result, composed in the player's language from the locale's templates.
#pragma once

#include <functional>
#include <string>

#include "rules/ChessBoard.h"

namespace MoveAnnouncer {

// A move as it is told: who moved what where, what it took, castling, promotion, and what it
// did to the other side.
struct MoveFacts {
    bool black = false;
    TarnChess::ChessPiece kind = TarnChess::Empty;  // the moving piece, without colour
    std::string from, to;                          // "g8", "f6"
    TarnChess::ChessPiece captured = TarnChess::Empty;
    bool enPassant = false;
    enum class Castle { None, KingSide, QueenSide } castle = Castle::None;
    TarnChess::ChessPiece promotion = TarnChess::Empty;
    bool check = false, mate = false;
};

// The facts of a legal move of `before` that led to `after`.
MoveFacts Describe(const TarnChess::ChessBoard& before, const TarnChess::ChessMove& move,
                   const TarnChess::ChessBoard& after);

// A locale template by key ("{0} to {1}"); empty when the locale has none.
using Texts = std::function<std::string(const std::string& key)>;

// "Black knight to f6", "White pawn takes black bishop on e5, check", "Black castles kingside".
std::string Move(const MoveFacts& facts, const Texts& texts);
// The player's own move needs no telling, only what it did: "Check", "Checkmate", or "".
std::string CheckOnly(const MoveFacts& facts, const Texts& texts);
// "You win. Checkmate", "Draw. Stalemate", "You lose. Out of time"; result is "win", "draw" or
// "lose", reason the end's reason in the player's language (may be empty).
std::string Result(const std::string& result, const std::string& reason, const Texts& texts);

}  // namespace MoveAnnouncer
