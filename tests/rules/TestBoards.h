// Builds rules boards from FEN for tests (the rules board itself reads only its own board text).
#pragma once

#include <cctype>
#include <sstream>
#include <string>

#include "rules/ChessBoard.h"

namespace TarnChessTest {

// Placement, side to move and castling rights of a FEN; en passant and clocks are ignored.
inline TarnChess::BoardPtr BoardFromFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side = "w", castling = "-";
    in >> placement >> side >> castling;
    std::string text;
    for (char ch : placement) {
        if (ch == '/') {
            text += '\n';
        } else if (std::isdigit(static_cast<unsigned char>(ch))) {
            text.append(static_cast<std::size_t>(ch - '0'), ' ');
        } else {
            text += ch;
        }
    }
    const auto parsed = TarnChess::ChessBoard::Parse(text);
    int flags = 0;
    if (castling.find('Q') == std::string::npos) flags |= TarnChess::WhiteQueenSideCastlingEnded;
    if (castling.find('K') == std::string::npos) flags |= TarnChess::WhiteKingSideCastlingEnded;
    if (castling.find('q') == std::string::npos) flags |= TarnChess::BlackQueenSideCastlingEnded;
    if (castling.find('k') == std::string::npos) flags |= TarnChess::BlackKingSideCastlingEnded;
    if (side == "b") flags |= TarnChess::BlacksTurn;
    std::string key = parsed->GetUniqueKey();
    key.back() = TarnChess::ChessBoard::uniqueKeyDistanceCodes[flags];
    return TarnChess::ChessBoard::FromUniqueKey(key);
}

// Plays a sequence of move texts from a board, each through the legal move table.
inline TarnChess::BoardPtr Play(TarnChess::BoardPtr board,
                                std::initializer_list<const char*> moves) {
    for (const char* text : moves) board = board->Move(TarnChess::ChessMove(text));
    return board;
}

}  // namespace TarnChessTest
