#include <gtest/gtest.h>

#include <random>
#include <set>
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

TEST(StrengthTest, OnlyTheBottomOfTheScaleMovesAtRandomNeverTheGameLevels) {
    const char* middlegame = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    int randomMoves = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        bool random = false;
        weakMove(middlegame, MIN_ELO, seed, &random);
        randomMoves += random;
        weakMove("8/8/8/4k3/8/8/8/4K2Q w - - 0 1", MIN_ELO, seed, &random);
        EXPECT_FALSE(random) << seed;
        for (int elo : {0, 50, 150, 275, 425, 600, 1500}) {
            weakMove(middlegame, elo, seed, &random);
            EXPECT_FALSE(random) << elo << " seed " << seed;
        }
    }
    EXPECT_GT(randomMoves, 20);
}

const int WEAK_LEVELS[] = {0, 50, 150, 275, 425, 600};

TEST(StrengthTest, WeakLevelsOpenWithCentrePawnsOrKnightsAndNeverWalkTheKing) {
    int central = 0, games = 0;
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        for (int elo : WEAK_LEVELS) {
            std::string first = moveToUci(weakMove(Position::startFen(), elo, seed));
            central += first == "e2e4" || first == "d2d4" || first == "c2c4" || first == "g1f3";
            ++games;
            // Same seed, same position: the same move.
            EXPECT_EQ(moveToUci(weakMove(Position::startFen(), elo, seed)), first);
            // Ke2 and Ke7 are legal here; nobody plays them.
            for (const char* fen :
                 {"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
                  "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 3 3"}) {
                Position pos;
                pos.setFen(fen);
                Move m = weakMove(fen, elo, seed);
                EXPECT_NE(pieceType(pos.pieceOn(moveFrom(m))), KING)
                    << elo << " seed " << seed << " " << moveToUci(m);
            }
        }
    }
    // A move at random would be one of these four in a fifth of the games.
    EXPECT_GE(central * 2, games);
}

// How often `elo` leaves a white piece of `type` where black can take it, over `seeds` seeds.
int leftEnPrise(const char* fen, int elo, int seeds, int type = ROOK) {
    int left = 0;
    for (uint64_t seed = 1; seed <= uint64_t(seeds); ++seed) {
        Position pos;
        pos.setFen(fen);
        pos.makeMove(weakMove(fen, elo, seed));
        MoveList replies;
        generateLegal(pos, replies);
        bool takes = false;
        for (Move r : replies)
            if (pos.isCapture(r) && pos.pieceOn(moveTo(r)) != NO_PIECE &&
                pieceType(pos.pieceOn(moveTo(r))) == type)
                takes = true;
        left += takes;
    }
    return left;
}

TEST(StrengthTest, WeakLevelsTakeAHangingQueenButMissThreatsToTheirOwnPieces) {
    // The black queen on d4 stands where the c3 pawn takes it.
    const char* queen = "rnb1kbnr/pppp1ppp/8/8/3qP3/2P5/PP1P1PPP/RNBQKBNR w KQkq - 0 3";
    for (int elo : WEAK_LEVELS) {
        int taken = 0;
        for (uint64_t seed = 1; seed <= 40; ++seed)
            taken += moveToUci(weakMove(queen, elo, seed)) == "c3d4";
        EXPECT_GE(taken, 38) << elo;
    }
    // The bishop on b7 eyes the rook on h1 from across the board.
    const char* rook = "6k1/1b3ppp/8/8/8/8/PPP5/4K2R w - - 0 30";
    int weakest = leftEnPrise(rook, 0, 60), level6 = leftEnPrise(rook, 600, 60);
    EXPECT_GE(weakest, 20);
    EXPECT_GE(level6, 3);
    EXPECT_LT(level6 + 10, weakest);
    EXPECT_LE(leftEnPrise(rook, 1500, 60), 2);
}

TEST(StrengthTest, ThreatsToTheQueenAreMissedLessAndLessUpToLevel8WithNoStepThere) {
    // The bishop on b7 eyes the queen on h1 from across the board.
    const char* queen = "6k1/1b3ppp/8/8/8/8/PPP5/4K2Q w - - 0 30";
    int level6 = leftEnPrise(queen, 600, 200, QUEEN), level7 = leftEnPrise(queen, 800, 200, QUEEN);
    int upperLevel7 = leftEnPrise(queen, 890, 200, QUEEN);
    int level8 = leftEnPrise(queen, 1025, 200, QUEEN);
    EXPECT_GT(level6, 2 * level7);
    EXPECT_GE(level7 + 2, upperLevel7);
    // The top of level 7 plays much like level 8's plain search.
    EXPECT_LE(upperLevel7, level8 + 5);
    // Where the look gives way to the plain search, strength steps up: at a level's edge, not
    // inside one.
    EXPECT_GT(handicapForElo(899, 1).human, 0.0);
    EXPECT_EQ(handicapForElo(900, 1).human, 0.0);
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

TEST(StrengthTest, AWeakLevelOutOfTimeStillAnswersWithALegalMove) {
    // In check with the level's time cap spent at once, the look at each move may stop before its
    // first ply; the level must still move.
    const char* check = "r5n1/p3k1p1/n3p3/4r3/2pp4/8/PP2KPqP/1R4R1 w - - 0 21";
    Position pos;
    ASSERT_TRUE(pos.setFen(check));
    MoveList legal;
    generateLegal(pos, legal);
    for (int elo : {0, 300, 600, 800}) {
        for (uint64_t seed = 1; seed <= 100; ++seed) {
            Searcher& s = shared();
            Handicap h = handicapForElo(elo, seed);
            h.wallCapMs = 1;
            s.setHandicap(h);
            Move m = playWeakened(s, pos, SearchLimits{}, h).best;
            ASSERT_NE(std::find(legal.begin(), legal.end(), m), legal.end())
                << "Elo " << elo << " seed " << seed;
        }
    }
}
