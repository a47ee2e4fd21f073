#include <gtest/gtest.h>

#include <sstream>

#include "LogicTestUtil.h"
#include "engine/logic/Piece.h"

namespace ChessLogicTest {
namespace {

using ChessLogic::ChessParseError;
using ChessLogic::Piece;

TEST(FenTest, RejectedTextGivesNoPosition) {
    const char* const rejected[] = {
        "",
        "   ",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",   // one field
        "8/8/8/8/8/8/8/8 w - - 0 1",                     // no kings
        "4k3/8/8/8/8/8/8/4KK2 w - - 0 1",                // two white kings
        "4k3/pppppppp/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1",  // nine white pawns
        "4k3/8/8/8/8/8/PPPPPPPP/QQ2K3 w - - 0 1",        // second queen with eight pawns
        "4k3/8/8/8/8/8/PPPPPPPP/NNN1K3 w - - 0 1",       // third knight with eight pawns
        "4k3/pppppppp/8/8/8/8/8/1bbbK3 w - - 0 1",       // third black bishop, eight pawns
        "4k3/8/8/8/8/8/8/4K3 x - - 0 1",                 // bad side letter
        "4k3/8/8/8/8/8/8/4K3  - - 0 1",                  // empty side field
        "4k3/8/8/8/8/8/8/4K3 w KX - 0 1",                // bad castling letter
        "4k3/8/8/8/8/8/8/4K3 w - e 0 1",                 // en-passant text too short
        "4k3/8/8/8/8/8/8/4KX2 w - - 0 1",                // unknown placement letter
        "4k3/8/8/8/8/8/8/4K3/9 w - - 0 1",               // '9' is not a run length
        "4k3/8/8/8/8/8/8/4K2r b - - 0 1",                // white, not to move, in check
        "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",               // black, not to move, in check
    };
    for (const char* fen : rejected) EXPECT_FALSE(TextIO::ReadFEN(fen).has_value()) << fen;
}

TEST(FenTest, PlausibleMaterialIsAccepted) {
    // Two queens and seven pawns: one promotion happened.
    EXPECT_TRUE(TextIO::ReadFEN("4k3/8/8/8/8/8/PPPPPPP1/QQ2K3 w - - 0 1").has_value());
    // Side to move in check is fine; only the side that just moved may not be.
    EXPECT_TRUE(TextIO::ReadFEN("4k3/8/8/8/8/8/8/4K2r w - - 0 1").has_value());
    // Trailing fields are optional, surrounding blanks are ignored.
    const auto minimal = TextIO::ReadFEN("  4k3/8/8/8/8/8/8/4K3 b  ");
    ASSERT_TRUE(minimal.has_value());
    EXPECT_EQ(TextIO::ToFEN(*minimal), "4k3/8/8/8/8/8/8/4K3 b - - 0 1");
}

TEST(FenTest, PlacementErrorsAreRaised) {
    const std::pair<const char*, const char*> cases[] = {
        {"4k3/8/8/8/8/8/8/4K3/K w - - 0 1", "Too many rows"},
        {"4k3/8/8/8/8/8/8/4K3K w - - 0 1", "Too many columns"},
        {"4k3/8/8/8/8/8/8/8P w - - 0 1", "Too many columns"},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "Error pawn on first last rank"},
        {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", "Error pawn on first last rank"},
    };
    for (const auto& [fen, message] : cases) {
        try {
            (void)TextIO::ReadFEN(fen);
            ADD_FAILURE() << "no error for " << fen;
        } catch (const ChessParseError& e) {
            EXPECT_STREQ(e.what(), message) << fen;
        }
    }
}

TEST(FenTest, StartPositionRoundTrip) {
    const Position pos = Fen(TextIO::START_POS_FEN_STANDARD);
    EXPECT_EQ(TextIO::ToFEN(pos), TextIO::START_POS_FEN_STANDARD);
    EXPECT_EQ(pos.GetKingSq(true), 4);
    EXPECT_EQ(pos.GetKingSq(false), 60);
    EXPECT_EQ(pos.GetCastleMask(), 15);
    EXPECT_EQ(pos.GetPiece(3), Piece::WQUEEN);
    EXPECT_EQ(pos.GetPiece(59), Piece::BQUEEN);
}

TEST(FenTest, CastleFlagsNeedKingAndRookAtHome) {
    const std::pair<const char*, const char*> cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K3 w Qkq - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R4K1R w kq - 0 1"},
        {"1r2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "1r2k2r/8/8/8/8/8/8/R3K2R b KQk - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"},
    };
    for (const auto& [fen, expected] : cases) EXPECT_EQ(TextIO::ToFEN(Fen(fen)), expected) << fen;
}

TEST(FenTest, EnPassantSquareKeptOnlyWhenUsable) {
    const std::pair<const char*, const char*> cases[] = {
        // No black pawn can capture on e3.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "-"},
        {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e3"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "d6"},
        // Wrong rank for the side to move, occupied square, no pawn that passed.
        {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", "-"},
        {"4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", "-"},
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "-"},
        // Unreadable square.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - z9 0 1", "-"},
        // The capture would expose the king along the fifth rank.
        {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", "-"},
    };
    for (const auto& [fen, ep] : cases) {
        const Position pos = Fen(fen);
        std::istringstream fields(TextIO::ToFEN(pos));
        std::string placement, side, castling, epField;
        fields >> placement >> side >> castling >> epField;
        EXPECT_EQ(epField, ep) << fen;
        EXPECT_EQ(pos.ZobristHash(), pos.ComputeZobristHash()) << fen;
    }
}

TEST(FenTest, CountersParsedOrLeftAtDefaults) {
    const std::pair<const char*, const char*> cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 12 40", "4k3/8/8/8/8/8/8/4K3 w - - 12 40"},
        {"4k3/8/8/8/8/8/8/4K3 w - - x 40", "4k3/8/8/8/8/8/8/4K3 w - - 0 40"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 5 4z", "4k3/8/8/8/8/8/8/4K3 w - - 5 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 99999999999 7", "4k3/8/8/8/8/8/8/4K3 w - - 0 7"},
        {"4k3/8/8/8/8/8/8/4K3 w - - +3 7", "4k3/8/8/8/8/8/8/4K3 w - - 3 7"},
    };
    for (const auto& [fen, expected] : cases) EXPECT_EQ(TextIO::ToFEN(Fen(fen)), expected) << fen;
}

TEST(FenTest, SquareNames) {
    EXPECT_EQ(TextIO::GetSquare("a1"), 0);
    EXPECT_EQ(TextIO::GetSquare("h8"), 63);
    EXPECT_EQ(TextIO::GetSquare("e2"), 12);
    for (const char* bad : {"", "e", "i1", "a0", "a9", "E2", "2e"})
        EXPECT_EQ(TextIO::GetSquare(bad), -1) << bad;
    EXPECT_EQ(TextIO::SquareToString(0), "a1");
    EXPECT_EQ(TextIO::SquareToString(60), "e8");
    EXPECT_EQ(TextIO::SquareToString(64), "");
    EXPECT_EQ(TextIO::SquareToString(-1), "");
}

}  // namespace
}  // namespace ChessLogicTest
