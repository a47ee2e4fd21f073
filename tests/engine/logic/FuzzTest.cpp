// Bounded randomised input for every text entry point: mutations of valid strings and random
// bytes, with fixed seeds. Each call must return one of its documented results; ReadFEN may also
// raise its placement error. For longer runs use the libFuzzer target under fuzz/chesslogic.
#include <gtest/gtest.h>

#include <random>

#include "LogicTestUtil.h"

namespace ChessLogicTest {
namespace {

using ChessLogic::ChessParseError;

const char kAlphabet[] = "KQRBNPkqrbnp12345678/ -wabcdefgh0x=+#Oo9\t";

std::string Mutate(std::string s, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits; ++i) {
        const std::size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 4) {
            case 0:  // replace with a meaningful character
                if (pos < s.size()) s[pos] = kAlphabet[rng() % (sizeof kAlphabet - 1)];
                break;
            case 1:  // insert any byte
                s.insert(s.begin() + static_cast<std::ptrdiff_t>(pos),
                         static_cast<char>(rng() % 256));
                break;
            case 2:  // delete
                if (pos < s.size()) s.erase(pos, 1);
                break;
            default:  // duplicate a slice
                if (pos < s.size()) s.insert(pos, s.substr(pos, rng() % 8));
                break;
        }
    }
    return s;
}

std::string RandomBytes(std::mt19937& rng) {
    std::string s(rng() % 40, '\0');
    for (char& c : s) c = static_cast<char>(rng() % 256);
    return s;
}

// A position read from any text is internally sound and reads back to itself.
void CheckFen(const std::string& text) {
    std::optional<Position> pos;
    try {
        pos = TextIO::ReadFEN(text);
    } catch (const ChessParseError& e) {
        const std::string what = e.what();
        EXPECT_TRUE(what == "Too many rows" || what == "Too many columns" ||
                    what == "Error pawn on first last rank")
            << what;
        return;
    }
    if (!pos) return;
    EXPECT_EQ(pos->ZobristHash(), pos->ComputeZobristHash()) << text;
    const std::string fen = TextIO::ToFEN(*pos);
    const auto again = TextIO::ReadFEN(fen);
    ASSERT_TRUE(again.has_value()) << text << " -> " << fen;
    EXPECT_TRUE(again->Equals(*pos)) << text;
}

TEST(FuzzTest, ReadFenNeverMisbehaves) {
    std::mt19937 rng(11);
    const std::vector<std::string> seeds = RandomPlayCorpus(3, 4, 60);
    for (int i = 0; i < 20000; ++i) {
        const std::string text =
            (i % 5 == 4) ? RandomBytes(rng) : Mutate(seeds[rng() % seeds.size()], rng);
        CheckFen(text);
    }
}

TEST(FuzzTest, SquareAndUciTextNeverMisbehave) {
    std::mt19937 rng(12);
    const std::string seeds[] = {"e2e4", "e7e8q", "a2a1n", "h7h8 ", "a1", "h8"};
    for (int i = 0; i < 20000; ++i) {
        const std::string text =
            (i % 4 == 3) ? RandomBytes(rng) : Mutate(seeds[rng() % std::size(seeds)], rng);
        const int sq = TextIO::GetSquare(text);
        EXPECT_TRUE(sq >= -1 && sq <= 63);
        if (sq >= 0) {
            EXPECT_EQ(TextIO::SquareToString(sq), text.substr(0, 2));
        }
        const auto m = TextIO::UCIstringToMove(text);
        if (m) {
            // Readable text is 4 or 5 characters and writes back the same, bar a blank suffix.
            std::string expected = text;
            if (expected.size() == 5 && expected[4] == ' ') expected.pop_back();
            EXPECT_EQ(TextIO::MoveToUCIString(*m), expected);
        }
    }
}

TEST(FuzzTest, StringToMoveGivesOnlyLegalMoves) {
    std::mt19937 rng(13);
    const std::vector<std::string> corpus = RandomPlayCorpus(5, 4, 50);
    for (int i = 0; i < 4000; ++i) {
        Position pos = Fen(corpus[rng() % corpus.size()]);
        const auto moves = MoveGen::LegalMoves(pos);
        std::string text;
        if (i % 4 == 3 || moves.empty())
            text = RandomBytes(rng);
        else
            text = Mutate(TextIO::MoveToString(pos, moves[rng() % moves.size()], i % 2 == 0), rng);
        const auto m = TextIO::StringToMove(pos, text, &moves);
        if (m && !m->IsNull()) {
            EXPECT_NE(std::find(moves.begin(), moves.end(), *m), moves.end()) << text;
        }
        if (m && m->IsNull()) {
            EXPECT_EQ(text, "--");
        }
    }
}

}  // namespace
}  // namespace ChessLogicTest
