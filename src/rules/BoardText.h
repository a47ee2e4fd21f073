// The rules board's text (eight lines of eight letters, a blank for an empty square, as
// ChessBoard::ToString writes it) and FEN, converted both ways.
#pragma once

#include <string>
#include <string_view>

namespace TarnChess {

// FEN of a board text with Black to move and every castling right: the position after the
// computer's opening move. The text's last character (its closing line break) is dropped.
std::string BoardTextToFen(std::string_view boardText);
// The board text of a FEN's placement field, without the closing line break.
std::string FenToBoardText(std::string_view fen);

}  // namespace TarnChess
