// The rules board's text to FEN and back, and the promotion letters of move texts.
#include <gtest/gtest.h>

#include "rules/BoardText.h"
#include "rules/ChessBoard.h"
#include "rules/PieceTypes.h"

using namespace TarnChess;

TEST(BoardText, ToFenWithBlackToMoveAndBack) {
    const std::string afterE4 =
        "rnbqkbnr\npppppppp\n        \n        \n    P   \n        \nPPPP PPP\nRNBQKBNR\n";
    EXPECT_EQ(BoardTextToFen(afterE4),
              "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_EQ(FenToBoardText(BoardTextToFen(afterE4)), afterE4.substr(0, afterE4.size() - 1));
    // A run of blanks at the end of the text is counted too.
    EXPECT_EQ(BoardTextToFen(ChessBoard::NewGame()->ToString()).substr(0, 8), "rnbqkbnr");
    EXPECT_EQ(BoardTextToFen("k       \n       K\n"), "k7/7K b KQkq - 0 1");
}

TEST(PromotionLetters, EachPieceAndLetterMapBothWays) {
    for (int type : {BISHOP, KNIGHT, ROCK, QUEEN}) {
        EXPECT_EQ(PromotionTypeOfLetter(PromotionLetter(type)), type) << type;
    }
    EXPECT_EQ(PromotionLetter(PAWN), 'q');  // a promotion without a choice makes a queen
    EXPECT_EQ(PromotionTypeOfLetter('N'), KNIGHT);
    for (char other : {'k', 'p', '5', '-', ' ', '\0'}) {
        EXPECT_EQ(PromotionTypeOfLetter(other), PAWN) << static_cast<int>(other);
    }
}
