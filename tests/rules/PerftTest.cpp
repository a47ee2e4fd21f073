// Legal move generation checked against published perft node counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "TestBoards.h"
#include "rules/ChessBoard.h"

using namespace TarnChess;

namespace {

// Counts the legal move sequences of a fixed length from a position and compares the totals with
// known values, so a single missing or extra move shows up as a wrong number. Perft lists the
// moves of a board, plays each one onto a new board and adds up the counts below it; at depth 1 it
// returns the length of the list without playing the moves. The depth must start at 1 or more,
// since that is the one place where the recursion is cut off. The parameterised test walks each
// table entry through its depths, and a separate test goes one ply deeper.
std::uint64_t Perft(const ChessBoard& board, int depth) {
    const auto& moves = board.GetValidMoves();
    if (depth == 1) return moves.size();
    std::uint64_t nodes = 0;
    for (const auto& move : moves) nodes += Perft(*board.Move(move), depth - 1);
    return nodes;
}

struct PerftCase {
    const char* name;
    const char* fen;
    // The list length also sets how deep the position is searched: three entries mean depths 1 to
    // 3.
    std::vector<std::uint64_t> nodes;  // depth 1, 2, 3
};

// Keeps test names readable in test listings.
void PrintTo(const PerftCase& c, std::ostream* os) {
    *os << c.name;
}

class PerftPositions : public ::testing::TestWithParam<PerftCase> {};

}  // namespace

TEST_P(PerftPositions, MatchPublishedCounts) {
    const auto& c = GetParam();
    const auto board = TarnChessTest::BoardFromFen(c.fen);
    for (std::size_t depth = 1; depth <= c.nodes.size(); ++depth) {
        // The list counts from zero and depth from one, so depth 3 is checked against nodes[2].
        EXPECT_EQ(Perft(*board, static_cast<int>(depth)), c.nodes[depth - 1]) << "depth " << depth;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Standard, PerftPositions,
    ::testing::Values(
        PerftCase{"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", {20, 400, 8902}},
        PerftCase{"Kiwipete",
                  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                  {48, 2039, 97862}},
        PerftCase{"Position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {14, 191, 2812}},
        PerftCase{"Position4",
                  "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
                  {6, 264, 9467}},
        PerftCase{"Position4Mirrored",
                  "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -",
                  {6, 264, 9467}},
        PerftCase{"Position5",
                  "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
                  {44, 1486, 62379}},
        PerftCase{"Position6",
                  "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
                  {46, 2079, 89890}}),
    [](const ::testing::TestParamInfo<PerftCase>& param) { return param.param.name; });

// Depth 4 of the start position and position 3 exercises en passant and discovered checks.
TEST(Perft, DeeperStartAndEndgame) {
    EXPECT_EQ(Perft(*ChessBoard::NewGame(), 4), 197281u);
    EXPECT_EQ(Perft(*TarnChessTest::BoardFromFen("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"), 4),
              43238u);
}
