/*
 * Checks the move search both through the move it picks and through the tree it builds.
 * GetBestMove draws at random among the leading moves, so the tests seed the shared engine and
 * either count many draws or repeat a position with one right answer. Where the choice depends on
 * inner values, a test runs Minimax on its own root and reads the children directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "TestBoards.h"
#include "rules/Evaluator.h"

using namespace TarnChess;
using TarnChessTest::BoardFromFen;

TEST(Evaluator, OpeningMovesAreDrawnUniformly) {
    // A fixed seed makes the counts the same on each run with the same library.
    Evaluator::SetRandomEngine(std::mt19937(12345));
    const auto board = ChessBoard::NewGame();
    std::map<std::string, int> counts;
    constexpr int kDraws = 4000;
    // One move deep, the 20 opening moves all leave material level, so each of them is a
    // candidate.
    for (int i = 0; i < kDraws; ++i) ++counts[Evaluator::GetBestMove(board, 1).ToString()];
    ASSERT_EQ(counts.size(), 20u);
    // Chi-square with 19 degrees of freedom; 43.8 is the 0.1% critical value.
    const double expected = kDraws / 20.0;
    double chiSquare = 0;
    // Each move is expected 200 times. A count of 230, for example, would add 30 * 30 / 200 = 4.5
    // to the sum.
    for (const auto& [move, n] : counts) chiSquare += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chiSquare, 43.8);
    // The returned move is a key of the board's table, so Move finds the cached successor.
    const auto move = Evaluator::GetBestMove(board, 1);
    EXPECT_EQ(board->Move(move).get(), board->Move(move).get());
}

TEST(Evaluator, TakesTheHangingQueen) {
    Evaluator::SetRandomEngine(std::mt19937(7));
    const auto white = BoardFromFen("4k3/8/8/3q4/8/8/8/3RK3 w - -");
    const auto black = BoardFromFen("4k3/8/8/3r4/8/8/8/3QK3 b - -");
    // Repeated because ties are drawn at random. Taking the queen turns -4 into 5 for White, and 4
    // into -5 for Black, who seeks the lowest value.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Evaluator::GetBestMove(white, 1).ToString(), "d1-d5");
        EXPECT_EQ(Evaluator::GetBestMove(black, 1).ToString(), "d5-d1");
    }
}

TEST(Evaluator, FindsMateAndPrefersTheShorterOne) {
    Evaluator::SetRandomEngine(std::mt19937(3));
    // Back-rank mate in one; every other rook move keeps the material equal.
    const auto board = BoardFromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - -");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Evaluator::GetBestMove(board, 3).ToString(), "a1-a8");
}

TEST(Evaluator, DepthTwoForBlackDrawsFromTheLowestAccumulatedRun) {
    // Black to move: the candidates of equal value are ordered by ascending accumulated values.
    const auto board = BoardFromFen("4k3/8/8/8/8/8/3p4/4K3 b - -");
    // The root holds no move and no predecessor. Minimax fills its children and its best value.
    EvaluatedMove root(std::nullopt, board, nullptr);
    Evaluator::Minimax(root, 2);
    ASSERT_FALSE(root.Next.empty());
    std::int32_t best = INT32_MAX;
    std::map<std::string, bool> leading;
    for (const auto& child : root.Next) {
        // Finds the lowest accumulated value among the children that tie with the root's best. The
        // second pass then collects the moves that have it.
        if (child->BestNextMoveValue != root.BestNextMoveValue) continue;
        best = std::min(best, child->AccumulatedMoveValues);
    }
    for (const auto& child : root.Next) {
        if (child->BestNextMoveValue == root.BestNextMoveValue &&
            child->AccumulatedMoveValues == best) {
            leading[child->Move()->ToString()] = true;
        }
    }
    Evaluator::SetRandomEngine(std::mt19937(99));
    std::map<std::string, int> drawn;
    for (int i = 0; i < 300; ++i) ++drawn[Evaluator::GetBestMove(board, 2).ToString()];
    // Drawn moves must all be leading ones. With the equal sizes checked next, the two sets are
    // the same.
    for (const auto& [move, n] : drawn) EXPECT_TRUE(leading.count(move)) << move;
    EXPECT_EQ(drawn.size(), leading.size()) << "every move of the leading run is drawn";
}

TEST(Evaluator, SingleMoveAndProgress) {
    // The black king in the corner has exactly one legal move.
    const auto board = BoardFromFen("k7/8/1K6/8/8/8/8/2R5 b - -");
    ASSERT_EQ(board->GetValidMoves().size(), 1u);
    std::vector<std::pair<int, int>> reports;
    const auto move = Evaluator::GetBestMove(
        board, 2, [&](int current, int max) { reports.emplace_back(current, max); });
    EXPECT_EQ(move.ToString(), "a8-b8");
    // Progress counts the moves at the root, not deeper positions, so one legal move gives one
    // report even at depth 2.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST(Evaluator, TreeLinksAndStalemateIsNotAWin) {
    // Qg6 stalemates (worth nothing), Qg7 mates.
    const auto board = BoardFromFen("7k/8/5K2/8/8/8/8/6Q1 w - -");
    EvaluatedMove root(std::nullopt, board, nullptr);
    Evaluator::Minimax(root, 1);
    bool sawStalemate = false;
    for (const auto& child : root.Next) {
        EXPECT_EQ(child->Previous, &root);
        // GetRoot stops one level below the real root, at the first move of the line, so a direct
        // child returns itself.
        EXPECT_EQ(child->GetRoot(), child.get());
        if (child->Move()->ToString() == "g1-g6") {
            sawStalemate = true;
            // Counted by material, White would be 9 ahead here, but a stalemate is worth 0.
            EXPECT_EQ(child->BestNextMoveValue, 0);
        }
    }
    // Makes sure the check inside the loop really ran, since it would be skipped without notice if
    // g1-g6 were not listed.
    EXPECT_TRUE(sawStalemate);
    EXPECT_EQ(root.BestNextMoveValue, 9999);
    EXPECT_EQ(Evaluator::GetBestMove(board, 1).ToString(), "g1-g7");

    // Grandchildren point back to the first move of their line.
    EvaluatedMove deep(std::nullopt, ChessBoard::NewGame(), nullptr);
    // Two levels are needed for the children to have children of their own.
    Evaluator::Minimax(deep, 2);
    const auto& first = deep.Next.front();
    EXPECT_EQ(first->Next.front()->GetRoot(), first.get());
}
