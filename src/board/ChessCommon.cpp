/*
 * Converts between board indices, square texts and move texts, and names pieces for the log and
 * their pictures. An index is file + 8 * rank, so the two directions undo each other through the
 * same two lookup strings. No state is kept between calls.
 */
#include "board/ChessCommon.h"

#include <stdexcept>

#include "data/Configs.h"

namespace {
constexpr std::string_view kFiles = "abcdefgh";
constexpr std::string_view kRanks = "12345678";
}  // namespace

void ChessCommon::AddBoundItemToList(std::vector<int>& list, int row, int col) {
    if (row >= 0 && row <= 7 && col >= 0 && col <= 7) list.push_back(GetIndexFromRowCol(row, col));
}

std::string ChessCommon::ConvertIndexToString(int index) {
    if (index < 0 || index > 63) {
        throw std::invalid_argument("Board index must be 0-63: " + std::to_string(index));
    }
    // The remainder by 8 gives the file and the quotient the rank: 12 gives 4 and 1, hence "e2".
    return std::string{kFiles[index % 8], kRanks[index / 8]};
}

int ChessCommon::GetIndexFromMove(std::string_view text) {
    // Checking the length first keeps text[0] and text[1] in range. Characters after the second
    // are ignored, so "e2-e4" yields 12.
    const auto file = text.size() >= 2 ? kFiles.find(text[0]) : std::string_view::npos;
    const auto rank = text.size() >= 2 ? kRanks.find(text[1]) : std::string_view::npos;
    if (file == std::string_view::npos || rank == std::string_view::npos) {
        throw std::invalid_argument("Not a square: " + std::string(text));
    }
    return static_cast<int>(file + 8 * rank);
}

std::string ChessCommon::GetStringMove(int from, int to) {
    return ConvertIndexToString(from) + "-" + ConvertIndexToString(to);
}

std::string ChessCommon::getPieceString(int type) {
    return std::string(1, PromotionLetter(type));
}

std::string ChessCommon::GetPieceChar(PieceType type) {
    switch (type) {
        case PAWN:
            return "P";
        case BISHOP:
            return "B";
        case KNIGHT:
            return "N";
        case ROCK:
            return "R";
        case QUEEN:
            return "Q";
        case KING:
            return "K";
    }
    return "";
}

std::string ChessCommon::GetSpritePath(int style, PieceColor color, int type) {
    static constexpr const char* names[] = {"Pawn", "Bishop", "Knight", "Rook", "Queen", "King"};
    // The type is the index into names; 0 and values outside the table both end as "Pawn".
    const char* name = (type >= 1 && type <= 5) ? names[type] : "Pawn";
    return std::string(Configs::PATH_PIECE) + std::to_string(style) + "/" +
           (color == WHITE ? "W" : "B") + name;
}
