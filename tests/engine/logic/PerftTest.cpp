/*
 * Counts the move sequences of each length from a set of positions and compares them with known
 * totals, which exposes errors in move generation and in making and undoing moves. Each table row
 * becomes a test of its own. That test walks the depths from 1 upwards on one position object and
 * finally checks that the object is unchanged.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "LogicTestUtil.h"

namespace ChessLogicTest {
namespace {

// Position4 and its colour-swapped mirror carry equal counts, so a rule that treats the two sides
// differently shows up as a mismatch in one of them.
struct PerftCase {
    const char* name;
    const char* fen;
    std::vector<std::uint64_t> counts;  // depth 1, 2, ...
};

// The standard perft suite with its published node counts.
const PerftCase kSuite[] = {
    {"Start",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {20, 400, 8902, 197281, 4865609}},
    {"Kiwipete",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     {48, 2039, 97862, 4085603}},
    {"Position3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}},
    {"Position4",
     "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
     {6, 264, 9467, 422333}},
    {"Position4Mirrored",
     "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
     {6, 264, 9467, 422333}},
    {"Position5",
     "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
     {44, 1486, 62379, 2103487}},
    {"Position6",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {46, 2079, 89890, 3894594}},
    // Two often-quoted variants that each lack one black piece (the h3 pawn, the g4 bishop);
    // counts checked against Stockfish's perft.
    {"KiwipeteWithoutH3Pawn",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q2/PPPBBPPP/R3K2R w KQkq - 0 1",
     {49, 2125, 104208, 4394221}},
    {"Position6WithoutG4Bishop",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P3/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {47, 1845, 81467, 3065277}},
};

// gtest finds this overload through the namespace of PerftCase and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const PerftCase& c, std::ostream* os) {
    *os << c.name;
}

class PerftTest : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, MatchesPublishedCounts) {
    const PerftCase& c = GetParam();
    Position pos = Fen(c.fen);
    // Copied before counting starts, so it can show whether the searches put back what they
    // changed.
    const Position original(pos);
    // Depths start at 1 and the vector at 0: depth 3 of Start is counts[2], 8902.
    for (std::size_t depth = 1; depth <= c.counts.size(); ++depth)
        EXPECT_EQ(Perft(pos, static_cast<int>(depth)), c.counts[depth - 1]) << "depth " << depth;
    ExpectSamePosition(pos, original);
}

INSTANTIATE_TEST_SUITE_P(Suite, PerftTest, testing::ValuesIn(kSuite),
                         [](const testing::TestParamInfo<PerftCase>& tp) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and needs them unique, which limits the names in the table.
                             return std::string(tp.param.name);
                         });

}  // namespace
}  // namespace ChessLogicTest
