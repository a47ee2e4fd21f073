/*
 * Gives moves their text through TextIO, which alone would spell the null move "a1a1".
 */
#include "engine/logic/Stockfish_Move.h"

#include "engine/logic/TextIO.h"

namespace ChessLogic {

std::string Stockfish_Move::ToString() const {
    return IsNull() ? "--" : TextIO::MoveToUCIString(*this);
}

}  // namespace ChessLogic
