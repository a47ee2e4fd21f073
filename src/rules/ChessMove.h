// A move of the rules board: source, target and an optional promotion kind (without colour).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "rules/ChessPiece.h"
#include "rules/Coordinate.h"

namespace TarnChess {

class ChessMove {
public:
    // Whether the move was made on the player's turn; not part of equality.
    bool isMyTurn = false;
    Coordinate source;
    Coordinate target;
    ChessPiece promotion = Empty;

    ChessMove(bool isMyTurn, Coordinate source, Coordinate target, ChessPiece promotion = Empty);
    // Dashed move text such as "e2-e4" or "e7-e8q"; throws std::invalid_argument when malformed.
    explicit ChessMove(std::string_view text);

    const Coordinate& Source() const { return source; }
    const Coordinate& Target() const { return target; }
    ChessPiece Promotion() const { return promotion; }

    std::string ToString() const;
    std::size_t Hash() const;

    // Upper-case letter of the piece's kind; a space for an empty square.
    static std::string GetPieceChar(ChessPiece piece);
    // Kind for a letter, case-insensitive; a space gives Empty.
    static ChessPiece GetChessPiece(char letter);

    bool operator==(const ChessMove& other) const {
        return source == other.source && target == other.target && promotion == other.promotion;
    }
};

}  // namespace TarnChess

template <>
struct std::hash<TarnChess::ChessMove> {
    std::size_t operator()(const TarnChess::ChessMove& m) const noexcept { return m.Hash(); }
};
