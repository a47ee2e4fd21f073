/*
 * Converts between FEN and a plain board text that has one character per square, a space for an
 * empty square and a newline between ranks.
 */
#include "rules/BoardText.h"

namespace TarnChess {

std::string BoardTextToFen(std::string_view boardText) {
    std::string_view body = boardText;
    if (!body.empty()) body.remove_suffix(1);
    std::string out;
    int spaces = 0;
    for (char ch : body) {
        if (ch == ' ') {
            ++spaces;
            continue;
        }
        // A piece or a newline ends a run of empty squares, so "r  k" becomes "r2k".
        if (spaces > 0) {
            out += std::to_string(spaces);
            spaces = 0;
        }
        out += ch == '\n' ? '/' : ch;
    }
    if (spaces > 0) out += std::to_string(spaces);
    return out + " b KQkq - 0 1";
}

std::string FenToBoardText(std::string_view fen) {
    std::string board;
    // Without a space, find returns npos and the whole string is read.
    for (char c : fen.substr(0, fen.find(' '))) {
        if (c >= '1' && c <= '9') {
            board.append(static_cast<std::size_t>(c - '0'), ' ');
        } else if (c == '/') {
            board += '\n';
        } else {
            board += c;
        }
    }
    return board;
}

}  // namespace TarnChess
