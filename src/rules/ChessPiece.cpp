/*
 * Converts between piece codes and board letters through one lookup string, so both directions
 * agree.
 */
#include "rules/ChessPiece.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace TarnChess {

namespace {
// Index = piece code; '?' marks the two codes that have no letter.
constexpr std::string_view kBoardLetters = " PRNBQK? prnbqk?";
}  // namespace

char GetBoardPieceChar(ChessPiece piece) {
    const unsigned code = piece & 15u;
    if (code == 7 || code == 15) throw std::invalid_argument("Invalid chess piece specified");
    return kBoardLetters[code];
}

ChessPiece GetBoardPiece(char letter) {
    if (letter == ' ') return Empty;
    if (letter != '?') {
        // The position found is the code itself: 'n' stands at index 11, which is BlackKnight. '?'
        // is kept out above because it would match index 7.
        const auto pos = kBoardLetters.find(letter);
        if (pos != std::string_view::npos) return static_cast<ChessPiece>(pos);
    }
    throw std::invalid_argument(std::string("Unknown piece code ") + letter);
}

}  // namespace TarnChess
