/*
 * Pins down how squares, moves and piece letters are read from text and written back, along with
 * the exact messages for bad input. Squares come first, then moves, which are built from two
 * squares and an optional promotion letter, then the letter tables that moves and boards use.
 * Error cases sit in tables of input and message and run through one helper that turns the
 * exception into a string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "rules/ChessMove.h"
#include "rules/ChessPiece.h"
#include "rules/Coordinate.h"

using namespace TarnChess;

namespace {

// Runs fn and returns the message of the std::invalid_argument it throws ("" when none).
std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Coordinate, SquareNames) {
    // Row 0 is the eighth rank, so e2 is row 8 - 2 = 6 and column 4. Case does not matter.
    EXPECT_EQ(Coordinate("E2"), Coordinate(6, 4));
    EXPECT_EQ(Coordinate("a8"), Coordinate(0, 0));
    // Characters after the second are ignored here. ChessMove checks the lengths itself.
    EXPECT_EQ(Coordinate("h1xyz"), Coordinate(7, 7));
    EXPECT_EQ(Coordinate(6, 4).ToString(), "e2");
    EXPECT_EQ(Coordinate(6, 4).AsScalar(), 6 * 256 + 4);
    // The single-number form counts squares row by row, so 10 is row 1, column 2. It is not the
    // inverse of AsScalar, which gives 6 * 256 + 4 = 1540 for e2.
    EXPECT_EQ(Coordinate(63), Coordinate(7, 7));
    EXPECT_EQ(Coordinate(10), Coordinate(1, 2));
}

TEST(Coordinate, InvalidInputMessages) {
    struct Case {
        std::function<void()> build;
        std::string message;
    };
    // The column is checked before the row, so "z9", wrong in both, reports the column. A missing
    // rank gets the same message as one out of range.
    const Case cases[] = {
        {[] { Coordinate("e9"); }, "Row must be 1 through 8."},
        {[] { Coordinate("i2"); }, "Col must be a through h."},
        {[] { Coordinate("z9"); }, "Col must be a through h."},
        {[] { Coordinate("e"); }, "Row must be 1 through 8."},
        {[] { Coordinate(8, 0); }, "Row and column of coordinate must be 0-7 row = 8 col = 0"},
        {[] { Coordinate(-1, 3); }, "Row and column of coordinate must be 0-7 row = -1 col = 3"},
        {[] { Coordinate(2, 8); }, "Row and column of coordinate must be 0-7 row = 2 col = 8"},
        {[] { Coordinate(64); }, "index of coordinate must be 0-63"},
        {[] { Coordinate(-1); }, "index of coordinate must be 0-63"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.build), c.message);
}

// The labels along the board turn with it, so a square is named by its real name for a player
// of either colour (the computer's colour is given).
TEST(Coordinate, OnScreenNameIsTheRealSquareNameForEitherSide) {
    for (const char* square : {"a1", "h8", "e2", "d7"}) {
        EXPECT_EQ(Coordinate(square).logHistory(BLACK), square);
        EXPECT_EQ(Coordinate(square).logHistory(WHITE), square);
    }
}

TEST(ChessMove, ParsingErrors) {
    // Once the hyphen and lengths are in order, errors from reading the squares come through with
    // their own messages, as for "e9-e8".
    const std::pair<const char*, std::string> cases[] = {
        {"e2e4", "ChessMove must cotnain two coordinates separated by a hyphen"},
        {"e2-e4-e5", "ChessMove must cotnain two coordinates separated by a hyphen"},
        {"e22-e4", "First component of ChessMove must be 2 characters"},
        {"e7-e8qq", "Second component of ChessMove must be 2 or 3 characters"},
        {"e7-e", "Second component of ChessMove must be 2 or 3 characters"},
        {"e7-e8x", "Invalid piece code x"},
        {"e9-e8", "Row must be 1 through 8."},
        {"e7-j8", "Col must be a through h."},
    };
    for (const auto& [text, message] : cases) {
        // The braces matter: ChessMove(t) as a statement would declare a new variable t instead of
        // parsing the text.
        EXPECT_EQ(ErrorOf([t = text] { ChessMove{t}; }), message) << text;
    }
}

TEST(ChessMove, TextAndEquality) {
    const ChessMove lower("e7-e8q");
    const ChessMove upper("e7-e8Q");
    EXPECT_EQ(lower, upper);
    EXPECT_EQ(lower.ToString(), "e7-e8Q");
    EXPECT_EQ(lower.Promotion(), Queen);
    EXPECT_EQ(ChessMove("e2-e4").ToString(), "e2-e4");
    EXPECT_EQ(ChessMove(false, Coordinate("b7"), Coordinate("a8"), Knight).ToString(), "b7-a8N");
    // "P" and "K" are read although no legal move carries them.
    EXPECT_EQ(ChessMove("e7-e8k").Promotion(), King);

    const ChessMove mine(true, Coordinate("e2"), Coordinate("e4"));
    const ChessMove theirs(false, Coordinate("e2"), Coordinate("e4"));
    // Whose turn it is stays out of equality and hash, so a move built from text matches the
    // listed one whatever its flag.
    EXPECT_EQ(mine, theirs);
    EXPECT_EQ(mine.Hash(), theirs.Hash());
    EXPECT_NE(ChessMove("e7-e8q"), ChessMove("e7-e8n"));
    // The promotion takes part in the hash as well as in equality, which keeps the four promotions
    // of one pawn step apart.
    EXPECT_NE(ChessMove("e7-e8q").Hash(), ChessMove("e7-e8n").Hash());
    EXPECT_NE(ChessMove("e2-e4"), ChessMove("e2-e3"));
    // Absent moves compare equal only to each other.
    std::optional<ChessMove> none;
    // An empty optional equals another empty one and differs from one that holds a move.
    EXPECT_EQ(none, std::optional<ChessMove>{});
    EXPECT_NE(none, std::optional<ChessMove>{mine});
}

TEST(PieceLetters, MoveLevelAndBoardLevel) {
    // Move letters drop the colour, while board letters show it by case, so a black queen is "Q"
    // in a move and 'q' on a board.
    EXPECT_EQ(ChessMove::GetPieceChar(BlackQueen), "Q");
    EXPECT_EQ(GetBoardPieceChar(BlackQueen), 'q');
    EXPECT_EQ(ChessMove::GetPieceChar(Empty), " ");
    // The colour bit without a piece reads as an empty square at both levels.
    EXPECT_EQ(ChessMove::GetPieceChar(Black), " ");
    EXPECT_EQ(GetBoardPieceChar(Black), ' ');
    EXPECT_EQ(ErrorOf([] { ChessMove::GetPieceChar(PieceMask); }), "Unexpected chess piece.");
    EXPECT_EQ(ErrorOf([] { GetBoardPieceChar(static_cast<ChessPiece>(15)); }),
              "Invalid chess piece specified");
    // A lower-case letter in a move gives the piece without colour, whereas GetBoardPiece reads
    // lower case as black.
    EXPECT_EQ(ChessMove::GetChessPiece('n'), Knight);
    EXPECT_EQ(ChessMove::GetChessPiece(' '), Empty);
    EXPECT_EQ(ErrorOf([] { ChessMove::GetChessPiece('x'); }), "Invalid piece code x");

    const std::string letters = " PRNBQKprnbqk";
    // Covers the blank and six letters for each colour, 13 in all.
    for (char ch : letters) EXPECT_EQ(GetBoardPieceChar(GetBoardPiece(ch)), ch);
    EXPECT_EQ(GetBoardPiece('k'), BlackKing);
    EXPECT_EQ(ErrorOf([] { GetBoardPiece('x'); }), "Unknown piece code x");
    EXPECT_EQ(ErrorOf([] { GetBoardPiece('1'); }), "Unknown piece code 1");
}
