#include <gtest/gtest.h>

#include <random>
#include <string>

#include "opponent/MoveGen.h"
#include "opponent/Search.h"
#include "opponent/Strength.h"

using namespace Opponent;

namespace {

// One searcher for all the tests: each builds a sizeable hash table.
Searcher& shared() {
    static Searcher s;
    s.setSilent(true);
    return s;
}

Move weakMove(const char* fen, int elo, uint64_t seed, bool* random = nullptr) {
    Position pos;
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    Searcher& s = shared();
    s.clearHash();
    Handicap h = handicapForElo(elo, seed);
    s.setHandicap(h);
    return playWeakened(s, pos, SearchLimits{}, h, random).best;
}

enum class End { Mate, Stalemate, Drawn, Unfinished };

// Plays `fen` out: white at `elo` (one seed per game), black either moving at random or with
// the engine's own defence. Ends at mate, stalemate, any other draw by rule, or after 150 moves.
End playOut(const char* fen, int elo, uint64_t seed, bool randomDefence) {
    Position pos;
    EXPECT_TRUE(pos.setFen(fen));
    static Searcher defender;
    defender.setSilent(true);
    Searcher& attacker = shared();
    attacker.clearHash();
    defender.clearHash();
    Handicap h = handicapForElo(elo, seed);
    attacker.setHandicap(h);
    std::mt19937_64 rng(seed);
    for (int ply = 0; ply < 300; ++ply) {
        MoveList legal;
        generateLegal(pos, legal);
        if (legal.size() == 0) return pos.inCheck() ? End::Mate : End::Stalemate;
        if (pos.isDrawByRule50() || pos.isRepetition(0)) return End::Drawn;
        Move m;
        if (pos.sideToMove() == WHITE) {
            m = playWeakened(attacker, pos, SearchLimits{}, h).best;
        } else if (randomDefence) {
            m = legal.moves[rng() % uint64_t(legal.size())];
        } else {
            SearchLimits limits;
            limits.nodes = 20000;
            m = defender.run(pos, limits).best;
        }
        EXPECT_NE(m, MOVE_NONE);
        pos.makeMove(m);
    }
    return End::Unfinished;
}

}  // namespace

TEST(StrengthTest, EvenTheWeakestTakeAMateInOneAgainstALoneKingAndGiveNoStalemateWhenAhead) {
    for (int elo : {MIN_ELO, 0, 150, 600}) {
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            // Qc8 mates; Qc7 would stalemate.
            EXPECT_EQ(moveToUci(weakMove("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1", elo, seed)), "c1c8")
                << elo << " seed " << seed;
            // A queen up against a blocked pawn: Qb3 would stalemate, even as a random move.
            EXPECT_NE(moveToUci(weakMove("8/p7/P7/8/1Q6/8/8/k2K4 w - - 0 1", elo, seed)), "b4b3")
                << elo << " seed " << seed;
        }
    }
}

TEST(StrengthTest, WeakestPlayMovesAtRandomSometimesButNeverAgainstALoneKing) {
    const char* middlegame = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    int randomMoves = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        bool random = false;
        weakMove(middlegame, 0, seed, &random);
        randomMoves += random;
        weakMove("8/8/8/4k3/8/8/8/4K2Q w - - 0 1", 0, seed, &random);
        EXPECT_FALSE(random) << seed;
        weakMove(middlegame, 1500, seed, &random);
        EXPECT_FALSE(random) << seed;
    }
    EXPECT_GT(randomMoves, 0);
    EXPECT_LT(randomMoves, 40);
}

TEST(StrengthTest, WeakLevelsMateALoneKingAndNeverStalemateIt) {
    const char* kqk = "8/8/8/4k3/8/8/8/4K2Q w - - 0 1";
    // The weakest levels against a king that wanders at random: mate, never stalemate.
    int mates = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        End e = playOut(kqk, 0, seed, true);
        EXPECT_NE(e, End::Stalemate) << "seed " << seed;
        mates += e == End::Mate;
    }
    EXPECT_GE(mates, 10);
    // Moderate levels convert against the engine's own best defence.
    for (uint64_t seed = 1; seed <= 6; ++seed)
        for (int elo : {600, 1025})
            EXPECT_EQ(playOut(kqk, elo, seed, false), End::Mate) << elo << " seed " << seed;
}

TEST(StrengthTest, DepthBetweenWholePliesGrowsSmoothlyWithElo) {
    double prev = 0;
    int partial = 0;
    for (int elo = MIN_ELO; elo <= MAX_ELO; elo += 25) {
        Handicap h = handicapForElo(elo, 1);
        EXPECT_GE(h.deeperChance, 0.0) << elo;
        EXPECT_LT(h.deeperChance, 1.0) << elo;
        double depth = h.maxDepth + h.deeperChance;
        EXPECT_GE(depth, prev) << elo;
        prev = depth;
        partial += h.deeperChance > 0.0;
    }
    EXPECT_GT(partial, 0);
}

TEST(StrengthTest, WeakLevelsWellAheadNeverGoBackToAPositionOfTheGame) {
    // A rook up; the rook went a1-a2-a1 and the king g8-g7-g8, so Ra2 would repeat.
    Position pos;
    ASSERT_TRUE(pos.setFen("6k1/5p1p/6p1/8/8/8/5PPP/R5K1 w - - 0 1"));
    for (const char* m : {"a1a2", "g8g7", "a2a1", "g7g8"}) pos.makeMove(pos.parseUci(m));
    Searcher& s = shared();
    for (int elo : {0, 150, 600, 1500})
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            s.clearHash();
            Handicap h = handicapForElo(elo, seed);
            s.setHandicap(h);
            EXPECT_NE(moveToUci(playWeakened(s, pos, SearchLimits{}, h).best), "a1a2")
                << elo << " seed " << seed;
        }
}
