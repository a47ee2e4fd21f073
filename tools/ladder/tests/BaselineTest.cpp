#include "tools/ladder/BaselineUci.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/logic/MoveGen.h"
#include "engine/logic/TextIO.h"

using namespace Ladder;
using ChessLogic::TextIO;

namespace {

ChessLogic::Position fen(const char* text) {
    auto pos = TextIO::ReadFEN(text);
    EXPECT_TRUE(pos) << text;
    return *pos;
}

std::string session(const MoveChooser& choose, std::uint64_t seed, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    runBaselineUci("test", choose, seed, in, out);
    return out.str();
}

std::vector<std::string> bestMoves(const std::string& output) {
    std::vector<std::string> moves;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("bestmove ", 0) == 0) moves.push_back(line.substr(9));
    return moves;
}

}  // namespace

TEST(Greedy, MatesFirstThenWinsTheMostMaterialAndGivesNoStalemateWhenAhead) {
    std::mt19937_64 rng(1);
    struct Case {
        const char* fen;
        const char* expected;
    };
    const Case cases[] = {
        // Re8 mates; Nxa5 would only win the queen.
        {"6k1/5ppp/8/q7/8/1N6/7K/4R3 w - - 0 1", "e1e8"},
        // Promoting to a queen wins the most material.
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q"},
    };
    for (const Case& c : cases) {
        ChessLogic::Position pos = fen(c.fen);
        auto legal = ChessLogic::MoveGen::LegalMoves(pos);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(TextIO::MoveToUCIString(greedyChoice(pos, legal, rng)), c.expected) << c.fen;
    }
    // A queen up, Qb3 would stalemate the king on a1: any other move keeps the lead.
    ChessLogic::Position ahead = fen("8/8/8/8/1Q6/8/8/k2K4 w - - 0 1");
    auto legal = ChessLogic::MoveGen::LegalMoves(ahead);
    EXPECT_EQ(greedyValue(ahead, *legalMoveFromUci(ahead, "b4b3")), 0);
    EXPECT_EQ(greedyValue(ahead, *legalMoveFromUci(ahead, "b4b5")), 9);
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(TextIO::MoveToUCIString(greedyChoice(ahead, legal, rng)));
    EXPECT_EQ(seen.count("b4b3"), 0u);
    EXPECT_GT(seen.size(), 10u);
}

TEST(Greedy, CaptureFirstTakesTheMostValuablePieceElseAnyMove) {
    std::mt19937_64 rng(1);
    struct Case {
        const char* fen;
        const char* expected;  // the only move it may choose; empty for any non-capture
    };
    const Case cases[] = {
        // The rook on d4 takes the queen on d7, not the rook on a4 or the knight on d1.
        {"4k3/3q4/8/8/r2R4/8/8/3nK3 w - - 0 1", "d4d7"},
        // En passant is a pawn capture and beats a quiet move.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6"},
    };
    for (const Case& c : cases) {
        ChessLogic::Position pos = fen(c.fen);
        auto legal = ChessLogic::MoveGen::LegalMoves(pos);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(TextIO::MoveToUCIString(captureFirstChoice(pos, legal, rng)), c.expected)
                << c.fen;
    }
    // Without a capture every legal move is possible.
    ChessLogic::Position start = fen(TextIO::START_POS_FEN_STANDARD.c_str());
    auto legal = ChessLogic::MoveGen::LegalMoves(start);
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(TextIO::MoveToUCIString(captureFirstChoice(start, legal, rng)));
    EXPECT_EQ(seen.size(), legal.size());
}

TEST(BaselineUci, AnswersEveryGoWithALegalMoveOfTheGivenPosition) {
    std::string out =
        session(greedyChoice, 5,
                "uci\nisready\nposition startpos moves e2e4 d7d5\ngo wtime 1 btime 1\n"
                "position fen 4k3/3q4/8/8/r2R4/8/8/3nK3 w - - 0 1\ngo\n"
                "position fen 7k/5QQ1/8/8/8/8/8/K7 b - - 0 1\ngo\nquit\n"
                "go\n");
    EXPECT_NE(out.find("option name Seed type spin"), std::string::npos);
    EXPECT_NE(out.find("uciok"), std::string::npos);
    EXPECT_NE(out.find("readyok"), std::string::npos);
    // The greedy choice in the first position is exd5; nothing is answered after quit.
    EXPECT_EQ(bestMoves(out), (std::vector<std::string>{"e4d5", "d4d7", "0000"}));
}

TEST(BaselineUci, BadInputIsReportedAndLeavesAUsablePosition) {
    std::string out = session(greedyChoice, 5,
                              "position startpos moves e2e4 e7e5 e1e3 d2d4\ngo\n"
                              "position fen not a fen\ngo\n"
                              "position fen 8/8/8/8/8/8/8/8/8 w - - 0 1\ngo\n"
                              "frobnicate\nsetoption name Seed value many\n"
                              "position sideways\n");
    // The moves stop at the illegal king move, so white is to move after 1. e4 e5 ...
    std::vector<std::string> moves = bestMoves(out);
    ASSERT_EQ(moves.size(), 3u);
    auto pos = fen("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    EXPECT_TRUE(TextIO::IsValid(pos, TextIO::UCIstringToMove(moves[0])));
    // ... and a bad FEN keeps that position.
    EXPECT_TRUE(TextIO::IsValid(pos, TextIO::UCIstringToMove(moves[1])));
    EXPECT_TRUE(TextIO::IsValid(pos, TextIO::UCIstringToMove(moves[2])));
    for (const char* text : {"illegal move e1e3", "bad fen", "unknown command frobnicate",
                             "Seed needs a number", "startpos or fen"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
}

TEST(BaselineUci, TheSeedReplaysAGameAndOtherSeedsVaryIt) {
    auto randomChoice = [](const ChessLogic::Position&,
                           const std::vector<ChessLogic::Stockfish_Move>& legal,
                           std::mt19937_64& rng) {
        return legal[std::uniform_int_distribution<size_t>(0, legal.size() - 1)(rng)];
    };
    std::string script;
    for (int i = 0; i < 10; ++i) script += "position startpos\ngo\n";
    std::string a = session(randomChoice, 1, script);
    EXPECT_EQ(a, session(randomChoice, 1, script));
    EXPECT_NE(a, session(randomChoice, 2, script));
    // The Seed option restarts the stream.
    EXPECT_EQ(bestMoves(session(randomChoice, 9, "setoption name Seed value 1\n" + script)),
              bestMoves(a));
}
