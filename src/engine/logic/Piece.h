#pragma once
// Piece codes of the engine-side position. A code below 7 is white; the black code of a piece
// type is the white code plus 6.

#include <cstdint>

namespace ChessLogic {

struct Piece {
    static constexpr std::int32_t EMPTY = 0;

    static constexpr std::int32_t WKING = 1;
    static constexpr std::int32_t WQUEEN = 2;
    static constexpr std::int32_t WROOK = 3;
    static constexpr std::int32_t WBISHOP = 4;
    static constexpr std::int32_t WKNIGHT = 5;
    static constexpr std::int32_t WPAWN = 6;

    static constexpr std::int32_t BKING = 7;
    static constexpr std::int32_t BQUEEN = 8;
    static constexpr std::int32_t BROOK = 9;
    static constexpr std::int32_t BBISHOP = 10;
    static constexpr std::int32_t BKNIGHT = 11;
    static constexpr std::int32_t BPAWN = 12;

    static constexpr std::int32_t nPieceTypes = 13;

    // True for the white codes 1..6 (EMPTY is neither colour).
    static constexpr bool IsWhite(std::int32_t piece) { return piece >= WKING && piece <= WPAWN; }
    static constexpr bool IsBlack(std::int32_t piece) { return piece >= BKING && piece <= BPAWN; }
    // The piece of the same type in the given colour (WKING..WPAWN or BKING..BPAWN in).
    static constexpr std::int32_t MakeWhite(std::int32_t piece) {
        return IsBlack(piece) ? piece - 6 : piece;
    }
    static constexpr std::int32_t MakeBlack(std::int32_t piece) {
        return IsWhite(piece) ? piece + 6 : piece;
    }
    static constexpr std::int32_t OfColor(bool white, std::int32_t whitePiece) {
        return white ? whitePiece : whitePiece + 6;
    }
};

}  // namespace ChessLogic
