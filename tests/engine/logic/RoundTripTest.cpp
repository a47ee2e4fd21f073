/*
 * Sends a large set of positions from random play through text and back. Positions go from FEN to
 * an object and back to FEN, and their legal moves go through short, long and UCI notation. Both
 * tests draw on one shared corpus and also check that it is rich enough to prove something.
 */
#include <gtest/gtest.h>

#include <set>

#include "LogicTestUtil.h"

namespace ChessLogicTest {
namespace {

// A varied corpus: openings, middle games with castling and en passant, promotions, endings.
const std::vector<std::string>& Corpus() {
    // Built on the first call and then reused, so both tests see the same positions and pay for
    // the random play once.
    static const std::vector<std::string> corpus = RandomPlayCorpus(7, 24, 160);
    return corpus;
}

TEST(RoundTripTest, FenOfReadFenIsUnchanged) {
    // A loop over an empty corpus would pass without checking anything.
    ASSERT_GT(Corpus().size(), 1000u);
    std::set<std::string> epFields;
    for (const std::string& fen : Corpus()) {
        const auto pos = TextIO::ReadFEN(fen);
        ASSERT_TRUE(pos.has_value()) << fen;
        EXPECT_EQ(TextIO::ToFEN(*pos), fen);
        EXPECT_EQ(pos->ZobristHash(), pos->ComputeZobristHash()) << fen;
        if (pos->GetEpSquare() >= 0) epFields.insert(fen);
    }
    // The corpus must exercise the en-passant field too.
    EXPECT_FALSE(epFields.empty());
}

TEST(RoundTripTest, EveryLegalMoveSurvivesTextAndBack) {
    std::size_t checked = 0;
    for (const std::string& fen : Corpus()) {
        Position pos = Fen(fen);
        const auto moves = MoveGen::LegalMoves(pos);
        for (const Stockfish_Move& m : moves) {
            for (const bool longForm : {false, true}) {
                // The same move list serves writing and reading, so the disambiguation chosen here
                // is resolved against the same candidates.
                const std::string text = TextIO::MoveToString(pos, m, longForm, false, &moves);
                const auto back = TextIO::StringToMove(pos, text, &moves);
                ASSERT_TRUE(back.has_value()) << fen << " " << m.ToString() << " " << text;
                ASSERT_EQ(*back, m) << fen << " " << text;
            }
            const auto uci = TextIO::UCIstringToMove(TextIO::MoveToUCIString(m));
            ASSERT_EQ(uci, m) << fen;
            ++checked;
        }
    }
    // Counts moves, not texts: each one has passed three notations by then.
    EXPECT_GT(checked, 20000u);
}

}  // namespace
}  // namespace ChessLogicTest
