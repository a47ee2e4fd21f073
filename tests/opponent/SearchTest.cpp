#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "opponent/Evaluate.h"
#include "opponent/MoveGen.h"
#include "opponent/Search.h"
#include "opponent/Strength.h"

using namespace Opponent;

namespace {

SearchResult searchFen(const char* fen, int depth, const Handicap& h = Handicap{}) {
    Position pos;
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    Searcher s;
    s.setSilent(true);
    s.setHandicap(h);
    SearchLimits limits;
    limits.depth = depth;
    return s.run(pos, limits);
}

TEST(SearchTest, FindsMatesAndReportsMateScores) {
    struct Case {
        const char* fen;
        const char* best;
        int matePlies;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/3R2K1 w - - 0 1", "d1d8", 1},  // back rank
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1", "h5f7", 1},
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", "", 3},  // Kb6 or Kc7 first, both mate next
    };
    for (const Case& c : cases) {
        SearchResult r = searchFen(c.fen, 8);
        if (*c.best) {
            EXPECT_EQ(moveToUci(r.best), c.best) << c.fen;
        }
        EXPECT_EQ(r.score, VALUE_MATE - c.matePlies) << c.fen;
    }
    // Already checkmated: nothing to play.
    EXPECT_EQ(searchFen("3R2k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 4).best, MOVE_NONE);
}

TEST(SearchTest, NoLegalMoveGivesNoMoveAndForcedDrawsScoreZero) {
    EXPECT_EQ(searchFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 5).best, MOVE_NONE);  // stalemate
    // Dead material: every line is a draw, whatever the depth.
    SearchResult r = searchFen("4k3/8/8/8/8/8/8/4KN2 w - - 0 1", 12);
    EXPECT_NE(r.best, MOVE_NONE);
    EXPECT_EQ(r.score, 0);
    // Mate on the hundredth half-move beats the fifty-move rule.
    r = searchFen("7k/8/5KQ1/8/8/8/8/8 w - - 99 80", 6);
    EXPECT_EQ(r.score, VALUE_MATE - 1);
}

TEST(SearchTest, WinsMaterialAndAvoidsDefendedPawns) {
    // Fork: Nc7+ wins the rook.
    EXPECT_EQ(moveToUci(searchFen("r3k3/8/8/3N4/8/8/8/4K3 w - - 0 1", 6).best), "d5c7");
    // A defended pawn is no gift for the queen.
    SearchResult r = searchFen("4k3/2p5/3p4/8/3Q4/8/8/4K3 w - - 0 1", 6);
    EXPECT_NE(moveToUci(r.best), "d4d6");
    EXPECT_GT(r.score, 500);
}

TEST(EvaluateTest, EndgameKnowledge) {
    Position pos;
    // Drawn material evaluates as a draw; mating material as a clear win that grows
    // as the lone king reaches the edge (and for KBN the bishop's corner).
    ASSERT_TRUE(pos.setFen("4k3/8/8/8/8/8/8/4KN2 w - - 0 1"));
    EXPECT_EQ(evaluate(pos), 0);
    ASSERT_TRUE(pos.setFen("8/8/8/3k4/8/8/8/4K2R w - - 0 1"));
    int centre = evaluate(pos);
    EXPECT_GT(centre, 1000);
    ASSERT_TRUE(pos.setFen("k7/8/8/8/8/8/8/4K2R w - - 0 1"));
    EXPECT_GT(evaluate(pos), centre);
    ASSERT_TRUE(pos.setFen("7k/8/8/8/8/8/8/2B1KN2 w - - 0 1"));  // dark bishop, h8 is dark
    int rightCorner = evaluate(pos);
    ASSERT_TRUE(pos.setFen("k7/8/8/8/8/8/8/2B1KN2 w - - 0 1"));
    EXPECT_GT(rightCorner, evaluate(pos));
    // Mirrored colours give the same score for the side to move.
    ASSERT_TRUE(pos.setFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"));
    int w = evaluate(pos);
    ASSERT_TRUE(pos.setFen("rnbqkb1r/pppp1ppp/5n2/4p3/4P3/2N5/PPPP1PPP/R1BQKBNR b KQkq - 2 3"));
    EXPECT_EQ(evaluate(pos), w);
}

TEST(SearchTest, ConvertsBasicMatesByPlayingThemOut) {
    // KQ v K, KR v K and KBN v K against the engine's own best defence: each must end
    // in mate within the fifty-move rule.
    const char* fens[] = {"8/8/8/4k3/8/8/8/4K2Q w - - 0 1", "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",
                          "8/8/8/4k3/8/8/8/2B1KN2 w - - 0 1"};
    for (const char* fen : fens) {
        Position pos;
        ASSERT_TRUE(pos.setFen(fen));
        Searcher attacker, defender;
        attacker.setSilent(true);
        defender.setSilent(true);
        bool mated = false;
        for (int ply = 0; ply < 200; ++ply) {
            MoveList legal;
            generateLegal(pos, legal);
            if (legal.size() == 0) {
                mated = pos.inCheck();
                break;
            }
            ASSERT_LT(pos.rule50(), 100) << fen << " not converted: " << pos.fen();
            SearchLimits limits;
            limits.nodes = pos.sideToMove() == WHITE ? 200000 : 20000;
            SearchResult r = (pos.sideToMove() == WHITE ? attacker : defender).run(pos, limits);
            ASSERT_NE(r.best, MOVE_NONE);
            pos.makeMove(r.best);
        }
        EXPECT_TRUE(mated) << fen << " ended at " << pos.fen();
    }
}

TEST(StrengthTest, StrengthMapsToBandMidpointsInterpolated) {
    struct Case {
        int strength, elo;
    };
    const Case cases[] = {
        {0, -599},     // (-625 + -573) / 2
        {45, 338},     // (204 + 472) / 2
        {50, 417},     // a third of the way from 338 to 575.5
        {300, 1188},   // (1055 + 1320) / 2, rounded
        {1000, 2411},  // (2410 + 2411) / 2, rounded
    };
    for (const Case& c : cases) EXPECT_EQ(eloFromStrength(c.strength), c.elo) << c.strength;
}

TEST(StrengthTest, HandicapEasesSteadilyWithElo) {
    Handicap prev = handicapForElo(MIN_ELO, 1);
    EXPECT_TRUE(prev.active);
    EXPECT_DOUBLE_EQ(prev.randomMove, 1.0);  // the very bottom plays at random
    for (int elo = MIN_ELO + 100; elo <= MAX_ELO; elo += 100) {
        Handicap h = handicapForElo(elo, 1);
        EXPECT_GE(h.nodeBudget, prev.nodeBudget) << elo;
        EXPECT_GE(h.maxDepth, prev.maxDepth) << elo;
        EXPECT_LE(h.blindBase, prev.blindBase) << elo;
        EXPECT_LE(h.evalNoise, prev.evalNoise) << elo;
        EXPECT_LE(h.randomMove, prev.randomMove) << elo;
        EXPECT_LE(h.human, prev.human) << elo;
        EXPECT_LE(h.moveNoise, prev.moveNoise) << elo;
        EXPECT_GE(h.netWeight, prev.netWeight) << elo;
        EXPECT_LE(h.wallCapMs, 1000) << elo;
        prev = h;
    }
    EXPECT_DOUBLE_EQ(handicapForElo(0, 1).randomMove, 0.0);  // every game level looks
    EXPECT_GT(handicapForElo(0, 1).human, 0.0);
    EXPECT_DOUBLE_EQ(handicapForElo(1500, 1).human, 0.0);
    // Up to the middle of level 12 the evaluation is the hand-written one it was calibrated
    // with; the top plays without weakness, with the net, and within a budget of its own.
    EXPECT_DOUBLE_EQ(handicapForElo(2000, 1).netWeight, 0.0);
    Handicap top = handicapForElo(MAX_ELO, 1);
    EXPECT_TRUE(top.active);
    EXPECT_EQ(top.evalNoise, 0);
    EXPECT_DOUBLE_EQ(top.blindBase, 0.0);
    EXPECT_DOUBLE_EQ(top.netWeight, 1.0);
    EXPECT_GT(top.wallCapMs, 0);
}

TEST(StrengthTest, WeakPlayVariesWithTheSeedButIsReproducible) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    auto bestWith = [&](uint64_t seed) {
        Position pos;
        pos.setFen(fen);
        Searcher s;
        s.setSilent(true);
        s.setHandicap(handicapForElo(600, seed));
        SearchLimits limits;
        return s.run(pos, limits).best;
    };
    EXPECT_EQ(bestWith(42), bestWith(42));
    std::set<Move> distinct;
    for (uint64_t seed = 1; seed <= 24; ++seed) distinct.insert(bestWith(seed));
    EXPECT_GE(distinct.size(), 2u);
}

}  // namespace

TEST(TimeTest, BudgetStaysWithinTheClockAndGrowsIntoTheMiddlegame) {
    struct Clock {
        int64_t time, inc;
        int movesToGo;
    };
    const Clock clocks[] = {{10000, 100, 0}, {60000, 0, 0},  {300, 100, 0}, {40, 0, 0},
                            {5, 100, 0},     {2000, 0, 1},   {90000, 0, 40}, {600000, 5000, 0}};
    const int overhead = 30;
    for (const Clock& c : clocks)
        for (int ply : {0, 1, 20, 60, 150, 400}) {
            TimeBudget b = allotTime(c.time, c.inc, c.movesToGo, overhead, ply);
            SCOPED_TRACE(std::to_string(c.time) + "+" + std::to_string(c.inc) + " ply " +
                         std::to_string(ply));
            EXPECT_GE(b.softMs, 1);
            EXPECT_LE(b.softMs, b.hardMs);
            EXPECT_LE(b.hardMs, std::max<int64_t>(1, c.time - overhead - 5));
            if (c.movesToGo == 0) {
                EXPECT_LE(b.softMs, std::max<int64_t>(1, c.time / 5));
            }
        }
    // The opening gets less than the middlegame on the same clock; the last move before a
    // time control may use most of what is left.
    EXPECT_LT(allotTime(10000, 100, 0, overhead, 2).softMs,
              allotTime(10000, 100, 0, overhead, 50).softMs);
    EXPECT_GE(allotTime(2000, 0, 1, overhead, 80).hardMs, 1500);
}

TEST(SearchTest, ASideClearlyAheadCountsAPositionSeenBeforeAsADrawAndTheOtherDoesNot) {
    // White is a rook up; the rook went a1-a2-a1 and the king g8-g7-g8.
    struct Case {
        const char* moves;
        const char* only;  // the one root move searched
        int minScore, maxScore;
    };
    const Case cases[] = {
        {"a1a2 g8g7 a2a1 g7g8", "a1a2", 0, 0},            // back to a position seen before
        {"a1a2 g8g7 a2a1 g7g8", "a1b1", 300, VALUE_INF},  // a new one
        {"a1a2 g8g7 a2a1 g7g8 a1a2", "g8g7", -VALUE_INF, -300},  // behind: no draw for that
    };
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(pos.setFen("6k1/5p1p/6p1/8/8/8/5PPP/R5K1 w - - 0 1"));
        std::istringstream in(c.moves);
        for (std::string m; in >> m;) pos.makeMove(pos.parseUci(m));
        Searcher s;
        s.setSilent(true);
        SearchLimits limits;
        limits.depth = 6;
        limits.searchMoves = {pos.parseUci(c.only)};
        SearchResult r = s.run(pos, limits);
        EXPECT_GE(r.score, c.minScore) << c.moves << " " << c.only;
        EXPECT_LE(r.score, c.maxScore) << c.moves << " " << c.only;
    }
}
