// Stored game records made by playing UCI moves on the engine-side model, filled the way the
// match files them (board texts, cells from the player's side, checks, captured counters).
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "engine/logic/MoveGen.h"
#include "engine/logic/Position.h"
#include "engine/logic/TextIO.h"

namespace GameRecords {

using ChessLogic::MoveGen;
using ChessLogic::Position;
using ChessLogic::TextIO;

// The rules-board text of a position: eight lines, rank 8 first, spaces for empty squares.
inline std::string BoardText(const Position& pos) {
    // The board is the first field of the FEN, up to the first space.
    const std::string fen = TextIO::ToFEN(pos);
    std::string text;
    for (const char ch : fen.substr(0, fen.find(' '))) {
        if (ch == '/') {
            text += '\n';
        } else if (std::isdigit(static_cast<unsigned char>(ch))) {
            // A digit stands for a run of empty squares, so '3' becomes three spaces and each line
            // ends up eight characters wide.
            text.append(static_cast<std::size_t>(ch - '0'), ' ');
        } else {
            text += ch;
        }
    }
    // FEN puts a slash only between ranks, so the eighth line still needs its line break.
    return text + "\n";
}

// Rows count from the top, so e2, square 12, becomes row 6, column 4. Unlike the cells in Record,
// these coordinates are not turned round when the player has Black.
inline UserData::Coordinate Coord(int square) {
    return {static_cast<std::uint8_t>(7 - square / 8), static_cast<std::uint8_t>(square % 8)};
}

// result: 1 win, 0 draw, -1 loss. The player has White when playerWhite.
inline UserData::HistoryMatch Record(const std::vector<std::string>& uci, bool playerWhite,
                                     int result = 1, GameMode mode = CLASSIC) {
    // Replays the moves and stores a board and a text after each, behind an entry for the starting
    // position. Seven moves thus give eight entries in both lists, and entry i holds the move that
    // led to board i.
    UserData::HistoryMatch m;
    m.comLevel = "Pawn";
    m.levelOfCom = 2;
    m.strNameCom = "Pawn";
    m.strEloCom = "Elo 150";
    m.strNamePlayer = "Ann \"the rook\"";
    m.strEloPlayer = "Elo 1200";
    m.time = "12-25  14:7";
    m.myColor = playerWhite ? 1 : 0;
    m.gameMode = mode;
    m.result = result;
    m.elo = result == 1 ? 12 : result == 0 ? 0 : -12;
    m.gold = result == 1 ? 65 : 0;
    Position pos = *TextIO::ReadFEN(TextIO::START_POS_FEN_STANDARD);
    // With Black the board is turned by 180 degrees: e2 is cell 12 for White and 63 - 12 = 51 for
    // Black.
    const auto cell = [playerWhite](int square) { return playerWhite ? square : 63 - square; };

    UserData::HistoryBoard start;
    start.fen = BoardText(pos);
    start.curentMove.isMyTurn = playerWhite;
    // No move led to the starting position, and -1 can't be mistaken for a cell because 0 is a
    // real one.
    start.curentMove.cellFrom = start.curentMove.cellTo = start.curentMove.cellCheckKing = -1;
    for (auto* s : {&start.iPawnPlayer1, &start.iKnightPlayer1, &start.iBishopPlayer1,
                    &start.iRockPlayer1, &start.iQueenPlayer1, &start.iPawnPlayer2,
                    &start.iKnightPlayer2, &start.iBishopPlayer2, &start.iRockPlayer2,
                    &start.iQueenPlayer2})
        *s = "0";
    m.historyBoards.push_back(start);
    // An empty text keeps this list in step with historyBoards.
    m.historyChessBoard.push_back("");
    // Kept outside the loop because each board stores the running totals, not just the latest
    // capture.
    int taken[2][5] = {};  // [player, computer][pawn knight bishop rook queen]
    for (const auto& text : uci) {
        const auto move = TextIO::UCIstringToMove(text);
        // Only the form of the text is checked here, so callers must pass moves that are legal in
        // sequence.
        if (!move) throw std::invalid_argument("bad move " + text);
        // The side, the moving piece and the victim have to be read before MakeMove changes the
        // board.
        const bool white = pos.GetWhiteMove();
        const int moving = pos.GetPiece(move->from);
        int victim = pos.GetPiece(move->to);
        // A pawn that changes file onto an empty square captures en passant, as e5f6 does in
        // kSpecialMoves. The colour of the victim doesn't matter, since only its kind is counted
        // below.
        if (victim == 0 && (moving == ChessLogic::Piece::WPAWN ||
                            moving == ChessLogic::Piece::BPAWN) &&
            move->from % 8 != move->to % 8)
            victim = ChessLogic::Piece::WPAWN;  // en passant
        pos.MakeMove(*move);
        UserData::HistoryBoard hb = m.historyBoards.back();
        auto& hm = hb.curentMove;
        // The copied board still holds the previous move. Without this reset an old promotion
        // would carry over into moves that have none.
        hm = {};
        hm.isMyTurn = white == playerWhite;
        hm.cellFrom = cell(move->from);
        hm.cellTo = cell(move->to);
        // After MakeMove the opponent is to move, so a king in check is the one of the other
        // colour.
        hm.cellCheckKing = MoveGen::InCheck(pos) ? cell(pos.GetKingSq(!white)) : -1;
        const std::string letter = TextIO::PieceToChar(moving);
        // Pawns have no letter in notation, but the record needs one.
        hm.typeChessSource = letter.empty() ? "P" : letter;
        hm.source = Coord(move->from);
        hm.target = Coord(move->to);
        if (move->promoteTo != 0) {
            const char p = text.back();
            // Black's codes lie 8 above White's: g7h8n in kSpecialMoves gives 3, and c2b1q gives 5
            // + 8 = 13.
            hm.promotion = (p == 'q' ? 5 : p == 'r' ? 2 : p == 'n' ? 3 : 4) + (white ? 0 : 8);
        }
        if (victim != 0) {
            const std::string v = TextIO::PieceToChar(victim);
            // The index follows the column order of taken, and the pointer arrays below must keep
            // that order too. An empty letter means a pawn.
            const int kind = v.empty() ? 0 : v == "N" ? 1 : v == "B" ? 2 : v == "R" ? 3 : 4;
            // Captures are credited to the side that made them, so h5f7 in kScholarsMate sets
            // iPawnPlayer1 to "1" when the player has White.
            ++taken[hm.isMyTurn ? 0 : 1][kind];
        }
        std::string* p1[] = {&hb.iPawnPlayer1, &hb.iKnightPlayer1, &hb.iBishopPlayer1,
                             &hb.iRockPlayer1, &hb.iQueenPlayer1};
        std::string* p2[] = {&hb.iPawnPlayer2, &hb.iKnightPlayer2, &hb.iBishopPlayer2,
                             &hb.iRockPlayer2, &hb.iQueenPlayer2};
        for (int k = 0; k < 5; ++k) {
            *p1[k] = std::to_string(taken[0][k]);
            *p2[k] = std::to_string(taken[1][k]);
        }
        hb.fen = BoardText(pos);
        m.historyBoards.push_back(hb);
        m.historyChessBoard.push_back(text);
    }
    return m;
}

// Scholar's mate, White mates on move 4.
inline const std::vector<std::string> kScholarsMate = {"e2e4", "e7e5", "f1c4", "b8c6",
                                                       "d1h5", "g8f6", "h5f7"};

// Castling both ways, en passant, an under-promotion with capture and a queen promotion.
inline const std::vector<std::string> kSpecialMoves = {
    "e2e4", "d7d5", "e4e5", "f7f5", "e5f6", "g8h6", "f6g7", "b8c6", "g1f3", "c8e6",
    "f1e2", "d8d6", "e1g1", "e8c8", "g7h8n", "d5d4", "b2b4", "d4d3", "b4b5", "d3c2",
    "b5c6", "c2b1q"};

}  // namespace GameRecords
