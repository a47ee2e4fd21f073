/*
 * Builds position keys for counting repetitions and tells which moves restart the fifty-move
 * count.
 */
#include "match/DrawRules.h"

namespace DrawRules {

using TarnChess::ChessBoard;
using TarnChess::ChessPiece;

std::string RepetitionKey(const ChessBoard& board) {
    std::string key = board.ToString();
    key += board.IsBlacksTurn() ? 'b' : 'w';
    const unsigned castling = board.Flags() & 15u;
    // The four low flag bits become one letter, 0 as 'A' to 15 as 'P'.
    key += static_cast<char>('A' + castling);
    // Only an en passant capture the side to move can really play makes the position differ.
    char epFile = '-';
    // A pawn changing file onto an empty square can only be capturing en passant.
    for (const auto& move : board.GetValidMoves()) {
        const ChessPiece moving = board[move.source];
        if (TarnChess::KindOf(moving) == TarnChess::Pawn && move.source.col != move.target.col &&
            TarnChess::KindOf(board[move.target]) == TarnChess::Empty) {
            epFile = static_cast<char>('a' + move.target.col);
            break;
        }
    }
    key += epFile;
    return key;
}

// Needs the board before the move; en passant, whose target is empty, is caught by the pawn test.
bool ResetsFiftyMoveCount(const ChessBoard& before, const TarnChess::ChessMove& move) {
    if (TarnChess::KindOf(before[move.source]) == TarnChess::Pawn) return true;
    return TarnChess::KindOf(before[move.target]) != TarnChess::Empty;
}

}  // namespace DrawRules
