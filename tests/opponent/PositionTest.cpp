#include <gtest/gtest.h>

#include <random>
#include <string>

#include "opponent/Bitboards.h"
#include "opponent/Evaluate.h"
#include "opponent/MoveGen.h"
#include "opponent/Position.h"

using namespace Opponent;

namespace {

struct PerftCase {
    const char* fen;
    int depth;
    uint64_t nodes;
};

// The usual perft suite: start position, "kiwipete", and the positions that catch
// en passant discoveries, castling through check and promotion bugs.
const PerftCase PERFT_SUITE[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4, 4085603},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4, 422333},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594},
    {"8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1", 3, 863},  // en passant would expose the king
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
    {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
};

// Slow ray walk to compare the magic tables against.
Bitboard rayAttacks(int sq, Bitboard occ, bool diagonal) {
    static const int ROOK[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static const int BISHOP[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    const int(*dirs)[2] = diagonal ? BISHOP : ROOK;
    Bitboard result = 0;
    for (int d = 0; d < 4; ++d) {
        for (int f = fileOf(sq) + dirs[d][0], r = rankOf(sq) + dirs[d][1];
             f >= 0 && f < 8 && r >= 0 && r < 8; f += dirs[d][0], r += dirs[d][1]) {
            result |= bit(makeSquare(f, r));
            if (occ & bit(makeSquare(f, r))) break;
        }
    }
    return result;
}

TEST(BitboardsTest, SlidingAttacksMatchARayWalkOnEverySquare) {
    initBitboards();
    std::mt19937_64 rng(7);
    for (int sq = 0; sq < 64; ++sq) {
        for (int i = 0; i < 300; ++i) {
            // Sparse and dense boards; the empty board and a full one are in the mix.
            Bitboard occ = i == 0   ? 0
                           : i == 1 ? ~Bitboard{0}
                                    : rng() & rng() & (i % 2 ? rng() : ~0ULL);
            ASSERT_EQ(rookAttacks(sq, occ), rayAttacks(sq, occ, false)) << sq << ' ' << occ;
            ASSERT_EQ(bishopAttacks(sq, occ), rayAttacks(sq, occ, true)) << sq << ' ' << occ;
        }
    }
}

TEST(PerftTest, StandardSuiteIsExactWithAndWithoutBulkCounting) {
    for (const PerftCase& c : PERFT_SUITE) {
        Position pos;
        ASSERT_TRUE(pos.setFen(c.fen)) << c.fen;
        std::string before = pos.fen();
        Key key = pos.key();
        EXPECT_EQ(perft(pos, c.depth, true), c.nodes) << c.fen;
        EXPECT_EQ(pos.fen(), before) << "unmake drifted";
        EXPECT_EQ(pos.key(), key) << "unmake drifted";
    }
    Position pos;
    EXPECT_EQ(perft(pos, 4, false), 197281u);
}

TEST(PerftTest, IncrementalKeyMatchesAFreshlyReadPosition) {
    // Walk random games; the hash kept by make/unmake must equal the one computed from FEN, and
    // the key predicted for prefetching must be exact for moves that change no rights.
    std::mt19937 rng(7);
    int predicted = 0;
    for (int game = 0; game < 40; ++game) {
        Position pos;
        for (int ply = 0; ply < 120; ++ply) {
            MoveList list;
            generateLegal(pos, list);
            if (list.size() == 0) break;
            Move m = list.moves[rng() % unsigned(list.size())];
            Key guess = pos.keyAfter(m);
            bool plain = moveKind(m) == NORMAL && pos.epSquare() < 0;
            int rights = pos.castlingRights();
            pos.makeMove(m);
            if (plain && pos.epSquare() < 0 && pos.castlingRights() == rights) {
                ASSERT_EQ(guess, pos.key()) << pos.fen();
                ++predicted;
            }
            Position fresh;
            ASSERT_TRUE(fresh.setFen(pos.fen())) << pos.fen();
            ASSERT_EQ(fresh.key(), pos.key()) << pos.fen();
            ASSERT_EQ(fresh.pawnKey(), pos.pawnKey()) << pos.fen();
        }
    }
    EXPECT_GT(predicted, 2000);  // most moves are ordinary ones
}

TEST(FenTest, RoundTripsAndNormalisesUnusableFields) {
    Position pos;
    const std::string kiwi = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    ASSERT_TRUE(pos.setFen(kiwi));
    EXPECT_EQ(pos.fen(), kiwi);
    // Castling rights without the rook, and an en passant square nobody can use, are dropped.
    ASSERT_TRUE(pos.setFen("4k3/8/8/8/4P3/8/8/4K3 b KQkq e3 3 40"));
    EXPECT_EQ(pos.fen(), "4k3/8/8/8/4P3/8/8/4K3 b - - 3 40");
    // Missing counters default.
    ASSERT_TRUE(pos.setFen("4k3/8/8/8/8/8/8/4K3 w"));
    EXPECT_EQ(pos.fen(), "4k3/8/8/8/8/8/8/4K3 w - - 0 1");
}

TEST(FenTest, RejectsBrokenInputAndKeepsThePosition) {
    const char* bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",           // seven ranks
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // rank too long
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",  // bad letter
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",  // bad side
        "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1",    // no black king
        "4k3/8/8/8/8/8/8/4KK2 w - - 0 1",                            // two kings
        "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",                            // pawn on the last rank
        "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",  // black in check, white to move
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1",  // bad en passant
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",   // bad counter
        "QQQQQQQQ/QQQQQQQQ/QQQkQQQQ/8/8/8/8/4K3 w - - 0 1",           // more than sixteen men
    };
    for (const char* fen : bad) {
        Position pos;
        std::string error;
        EXPECT_FALSE(pos.setFen(fen, &error)) << fen;
        EXPECT_FALSE(error.empty()) << fen;
        EXPECT_EQ(pos.fen(), Position::startFen()) << fen;
    }
}

TEST(SeeTest, ExchangesOnOneSquare) {
    struct Case {
        const char* fen;
        const char* move;
        int threshold;
        bool expected;
    };
    const Case cases[] = {
        {"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 100, true},     // free pawn
        {"4k3/2p5/3p4/8/8/8/8/3RK3 w - - 0 1", "d1d6", 0, false},    // rook for a pawn
        {"4k3/2p5/3p4/8/8/8/8/3QK3 w - - 0 1", "d1d6", -900, true},  // queen for a pawn: -850
        {"4k3/8/1n6/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0, true},    // pawn for pawn
        {"4k3/8/1n6/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 1, false},
        {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 1, false},  // battery against battery
        {"4k3/8/8/3n4/8/4N3/8/3RK3 w - - 0 1", "e3d5", 320, true},    // undefended knight
        {"3qk3/8/8/3b4/8/8/8/3QK3 w - - 0 1", "d1d5", 330, false},    // queen takes defended bishop
    };
    for (const Case& c : cases) {
        Position pos;
        ASSERT_TRUE(pos.setFen(c.fen)) << c.fen;
        Move m = pos.parseUci(c.move);
        ASSERT_NE(m, MOVE_NONE) << c.move;
        EXPECT_EQ(pos.seeGE(m, c.threshold), c.expected) << c.fen << " " << c.move;
    }
}

TEST(RulesTest, RepetitionFiftyMovesAndDeadMaterial) {
    Position pos;
    for (const char* mv : {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"})
        pos.makeMove(pos.parseUci(mv));
    EXPECT_TRUE(pos.isRepetition(0));  // third occurrence of the start position
    Position once;
    for (const char* mv : {"g1f3", "g8f6", "f3g1", "f6g8"}) once.makeMove(once.parseUci(mv));
    EXPECT_FALSE(once.isRepetition(0));  // a single repeat before the root is not yet a draw
    EXPECT_TRUE(once.isRepetition(5));   // but inside the search it is

    ASSERT_TRUE(pos.setFen("4k3/8/8/8/8/8/8/R3K3 w - - 100 80"));
    EXPECT_TRUE(pos.isDrawByRule50());
    // Mate on the hundredth half-move still counts as mate.
    ASSERT_TRUE(pos.setFen("R3k3/8/4K3/8/8/8/8/8 b - - 100 80"));
    EXPECT_FALSE(pos.isDrawByRule50());

    struct Case {
        const char* fen;
        bool dead;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true},     {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/4KB2 w - - 0 1", true},    {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", false}, {"4k3/8/8/8/8/8/8/3NKB2 w - - 0 1", false},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(pos.setFen(c.fen));
        EXPECT_EQ(insufficientMaterial(pos), c.dead) << c.fen;
    }
}

}  // namespace
