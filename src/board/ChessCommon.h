// Static helpers of the on-screen board: board indices (a1 = 0 ... h8 = 63), square texts, move
// texts and piece sprite paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/PieceTypes.h"

class ChessCommon {
public:
    static int GetIndexFromRowCol(int row, int col) { return col + 8 * row; }
    // Appends the index of (row, col) when both lie on the board.
    static void AddBoundItemToList(std::vector<int>& list, int row, int col);
    // Square text of a board index, e.g. 12 -> "e2". Throws std::invalid_argument outside 0..63.
    static std::string ConvertIndexToString(int index);
    // Board index of a square text such as "h8"; throws std::invalid_argument when malformed.
    static int GetIndexFromMove(std::string_view text);
    // Dashed move text of two board indices, e.g. 12, 28 -> "e2-e4".
    static std::string GetStringMove(int from, int to);
    // Promotion letter appended to a move text: bishop "b", knight "n", rook "r", otherwise "q".
    static std::string getPieceString(int type);
    // Letter of a piece as written into the move log and history ("P", "B", "N", "R", "Q", "K").
    static std::string GetPieceChar(PieceType type);
    // Resource path of a piece picture, e.g. "Skin/Chess/3/BQueen".
    static std::string GetSpritePath(int style, PieceColor color, int type);
};
