// Piece codes of the rules board: low three bits give the kind, bit 3 the colour (set = black).
#pragma once

#include <cstdint>

namespace TarnChess {

enum ChessPiece : std::uint8_t {
    Empty = 0,
    Pawn = 1,
    Rook = 2,
    Knight = 3,
    Bishop = 4,
    Queen = 5,
    King = 6,
    PieceMask = 7,
    Black = 8,
    ColorMask = 8,
    BlackPawn = 9,
    BlackRook = 10,
    BlackKnight = 11,
    BlackBishop = 12,
    BlackQueen = 13,
    BlackKing = 14,
};

// Board-level letter: upper case for white, lower case for black, a space for an empty square.
// Throws std::invalid_argument for the codes 7 and 15.
char GetBoardPieceChar(ChessPiece piece);

// Reverse of GetBoardPieceChar (case-sensitive). Throws std::invalid_argument on unknown letters.
ChessPiece GetBoardPiece(char letter);

constexpr ChessPiece KindOf(ChessPiece piece) {
    return static_cast<ChessPiece>(piece & PieceMask);
}

constexpr bool IsBlackPiece(ChessPiece piece) {
    return (piece & ColorMask) != 0;
}

}  // namespace TarnChess
