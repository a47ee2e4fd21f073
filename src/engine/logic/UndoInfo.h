#pragma once
// What a move destroys, kept so that Position::UnMakeMove can restore the position exactly.

#include <cstdint>

namespace ChessLogic {

struct UndoInfo {
    std::int32_t capturedPiece = 0;
    std::int32_t castleMask = 0;
    std::int32_t epSquare = -1;
    std::int32_t halfMoveClock = 0;
};

}  // namespace ChessLogic
