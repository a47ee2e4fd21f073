/*
 * Tests the trainer for a small neural evaluation from input to stored file. Positions are parsed
 * into boards and feature indices, training lines become entries with targets, and a Trainer
 * changes a float Net in place. quantise turns that net into integers, which serialise writes and
 * both the trainer and the engine read back. The checks compare neighbouring stages: hand-computed
 * values, float against integer scores, engine against trainer, and weights before and after
 * training. Random data comes from fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "opponent/Bitboards.h"
#include "opponent/Nnue.h"
#include "opponent/Position.h"
#include "tools/tune/NnueTrainer.h"

using namespace NnueTrain;

namespace {

// Gives the active feature numbers of a position as seen by one side. features fills a buffer of
// 32, one slot for each possible piece, and returns how many it wrote; sorting makes the
// comparison independent of the order in which pieces are listed.
std::vector<int> sortedFeatures(const std::string& fen, int perspective) {
    Board b;
    EXPECT_TRUE(parseFen(fen, b)) << fen;
    std::vector<int> f(32);
    f.resize(size_t(features(b, perspective, f.data(), false)));
    std::sort(f.begin(), f.end());
    return f;
}

// Builds a net with weights spread widely enough to exercise the arithmetic without training. init
// must come first because it sizes the vectors that the loops then overwrite. The shift of b1 puts
// the hidden biases between 0 and 0.6 instead of around zero.
Net randomNet(int hidden, uint64_t seed, int buckets = 1) {
    Net net;
    net.init(hidden, seed, buckets);
    std::mt19937_64 rng(seed + 1);
    std::uniform_real_distribution<float> u1(-0.3f, 0.3f), u2(-1.5f, 1.5f);
    for (float& w : net.w1) w = u1(rng);
    for (float& w : net.b1) w = u1(rng) + 0.3f;
    for (float& w : net.w2) w = u2(rng);
    for (float& b : net.b2) b = u2(rng) * 0.2f;
    return net;
}

// Piece counts 32, 32, 20, 11, 4 and 3: several output buckets.
const char* const FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "2r3k1/pp3ppp/2n1b3/8/3P4/P1N2N2/1P3PPP/R5K1 b - - 0 20",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/2k5/8/3P4/8/8/6K1/8 w - - 0 1",
    "4k3/8/8/8/8/8/3q4/4K3 b - - 0 1",
};

}  // namespace

TEST(NnueFeatures, KnownIndicesFromBothPerspectives) {
    // White pawn e2 (12), Black king e8 (60), White king e1 (4).
    EXPECT_EQ(sortedFeatures("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 0),
              (std::vector<int>{12, 5 * 64 + 4, 384 + 5 * 64 + 60}));
    // Black sees the board flipped by rank, which is square ^ 56: the pawn on 12 becomes an enemy
    // pawn on 52, the king on 60 becomes the own king on 4, and White's king on 4 becomes an enemy
    // king on 60. Enemy pieces start at 384 = 6 * 64.
    EXPECT_EQ(sortedFeatures("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 1),
              (std::vector<int>{5 * 64 + 4, 384 + 52, 384 + 5 * 64 + 60}));
    // No 384 is added, as the queen belongs to the side that is looking.
    EXPECT_EQ(featureIndex(1, 1, 4, 0), 4 * 64 + 56);  // Black queen a1 seen by Black: a8
}

TEST(NnueFeatures, BlackPerspectiveIsTheColourFlippedMirror) {
    // The second position is the first with colours swapped and the board flipped.
    const std::string a = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const std::string b = "r3k2r/pppbbppp/2n2q1P/1P2p3/3pn3/BN2PNP1/P1PPQPB1/R3K2R b KQkq - 0 1";
    EXPECT_EQ(sortedFeatures(a, 0), sortedFeatures(b, 1));
    EXPECT_EQ(sortedFeatures(a, 1), sortedFeatures(b, 0));
    // The position is not symmetrical, so the two sides must see different feature sets.
    EXPECT_NE(sortedFeatures(a, 0), sortedFeatures(a, 1));
}

TEST(NnueFen, RejectsMalformedPlacements) {
    const char* const bad[] = {
        "",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",           // no side to move
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x",         // bad side
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w",                  // seven ranks
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w",       // nine ranks
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",        // nine files
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",          // seven files
        "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w",         // digit too big
        "rnbqkbnr/pppxpppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",         // unknown piece
        "rnbqkbnr/pppppppp/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w",  // 40 pieces
    };
    for (const char* fen : bad) {
        Board b;
        EXPECT_FALSE(parseFen(fen, b)) << fen;
    }
    Board b;
    // The smallest board used here, bare kings, shows that the parser accepts sparse placements
    // and reads the side to move as 1 for Black.
    ASSERT_TRUE(parseFen("8/8/8/8/8/8/8/k6K b - - 0 1", b));
    EXPECT_EQ(b.stm, 1);
    EXPECT_EQ(b.count, 2);
}

TEST(NnueData, ParsesLinesSkipsBadOnesAndBuildsTargets) {
    Dataset d;
    // Fields are position, result for White and score for White. The second line ends in a
    // carriage return, which has to be tolerated so that files with Windows line ends load.
    const char* const good[] = {
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1|1|150",
        "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1|0.5|-80\r",
        "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1|0|0",
    };
    // In order: a missing score, a result outside 0..1, trailing letters, an empty score, a fourth
    // field, a rank of only five files, and a score too large for 32 bits.
    const char* const bad[] = {
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1|1",
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1|2|10",
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1|1|12x",
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1|1|",
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1|1|10|3",
        "4k3/8/8/8/8/8/4P3/4K w - - 0 1|1|10",
        "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1|1|99999999999",
    };
    for (const char* l : good) EXPECT_TRUE(d.addLine(l)) << l;
    for (const char* l : bad) EXPECT_FALSE(d.addLine(l)) << l;
    ASSERT_EQ(d.size(), 3u);
    // A rejected line adds to the count but leaves no entry, so the entries below have the same
    // indices as the good lines.
    EXPECT_EQ(d.skipped, std::size(bad));

    // White to move, won, +150: 0.7 * sigmoid(150/400) + 0.3.
    EXPECT_NEAR(target(d.entries[0], 0.7f), 0.7 * sigmoid(150.0 / 400) + 0.3, 1e-6);
    // Black to move: score -80 for White is +80 for Black; the draw stays 0.5.
    EXPECT_NEAR(target(d.entries[1], 0.7f), 0.7 * sigmoid(80.0 / 400) + 0.15, 1e-6);
    // Black to move and White lost: a win for the side to move.
    EXPECT_NEAR(target(d.entries[2], 0.0f), 1.0, 1e-6);
    // The board is rebuilt from the stored entry, so this also covers the packing of side to move
    // and pieces.
    Board b = d.board(1);
    EXPECT_EQ(b.stm, 1);
    EXPECT_EQ(b.count, 3);
}

TEST(NnueData, FileWithPartialLastLineKeepsOnlyWholeLines) {
    std::string path = testing::TempDir() + "nnue_data_test.txt";
    {
        // Binary mode keeps the newlines exactly as written on every platform.
        std::ofstream f(path, std::ios::binary);
        f << "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1|1|150\n"
          << "not a line\n"
          << "\n"
          << "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1|0|-15\n"
          << "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1|1|1";  // still being written
    }
    Dataset d;
    ASSERT_TRUE(d.addFile(path));
    EXPECT_EQ(d.size(), 2u);
    // The two are the nonsense line and the unfinished tail; the blank line counts as neither kept
    // nor skipped. The tail would parse as a score of 1, so the absent newline is the only sign
    // that it is cut short.
    EXPECT_EQ(d.skipped, 2u);
    EXPECT_EQ(d.entries[1].score, -15);
    std::remove(path.c_str());
    // A file that can't be opened is reported by the return value.
    EXPECT_FALSE(d.addFile(path));
}

TEST(NnueFile, RoundTripAndRejectsDamagedFiles) {
    QuantNet q = quantise(randomNet(64, 3));
    std::vector<uint8_t> bytes = serialise(q);
    // A 28-byte header, then 2 bytes for each hidden weight and hidden bias, 2 bytes for each of
    // the 2 * 64 output weights and 4 for the output bias: 98720 in total.
    ASSERT_EQ(bytes.size(), 28 + 2 * 768 * 64 + 2 * 64 + 4 * 64 + 4u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "PWNN");
    EXPECT_EQ(bytes[4], 1);                    // version, little-endian
    // 768 is 0x0300, so the low byte is 0 and the high byte 3.
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 768);  // inputs
    EXPECT_EQ(bytes[12], 64);                  // hidden

    std::string path = testing::TempDir() + "nnue_round_trip.nnue";
    std::string error;
    ASSERT_TRUE(writeNet(path, q, &error)) << error;
    QuantNet back;
    ASSERT_TRUE(readNet(path, back, &error)) << error;
    EXPECT_EQ(back.hidden, 64);
    EXPECT_EQ(back.w1, q.w1);
    EXPECT_EQ(back.b1, q.b1);
    EXPECT_EQ(back.w2, q.w2);
    EXPECT_EQ(back.b2, q.b2);
    std::remove(path.c_str());

    struct Damage {
        const char* what;
        size_t offset;  // byte to change, or SIZE_MAX for none
        uint8_t value;
        long resize;  // change of length
    };
    // Each case damages one thing in a fresh copy. Setting byte 9 to 4 turns 768 inputs into 1024.
    // Relabelling the file as version 2 puts its QA value where that version keeps the bucket
    // count. The last case shrinks the file to its 28 header bytes.
    const Damage cases[] = {
        {"magic", 0, 'X', 0},
        {"version", 4, 3, 0},
        {"version 2 without its bucket count", 4, 2, 0},
        {"inputs", 9, 4, 0},
        {"hidden not /32", 12, 65, 0},
        {"QA", 16, 0, 0},
        {"truncated", SIZE_MAX, 0, -1},
        {"trailing", SIZE_MAX, 0, 1},
        {"header only", SIZE_MAX, 0, -long(bytes.size()) + 28},
    };
    for (const Damage& c : cases) {
        std::vector<uint8_t> b = bytes;
        // The length cases use SIZE_MAX as their offset and must skip this write, which would be
        // out of bounds.
        if (c.offset != SIZE_MAX) b[c.offset] = c.value;
        b.resize(size_t(long(b.size()) + c.resize));
        QuantNet out;
        EXPECT_FALSE(deserialise(b, out, &error)) << c.what;
        EXPECT_FALSE(error.empty());
    }
}

TEST(NnueFile, BucketedNetsUseVersionTwo) {
    QuantNet q = quantise(randomNet(32, 4, 8));
    std::vector<uint8_t> bytes = serialise(q);
    // The header grows by 4 bytes for the bucket count. The hidden layer is stored once, while
    // each bucket adds 2 * 32 output weights of 2 bytes and a 4-byte bias, 132 bytes in all.
    ASSERT_EQ(bytes.size(), 32 + 2 * 768 * 32 + 2 * 32 + 8 * (4 * 32 + 4u));
    EXPECT_EQ(bytes[4], 2);     // version
    EXPECT_EQ(bytes[12], 32);   // hidden
    EXPECT_EQ(bytes[16], 8);    // buckets
    EXPECT_EQ(bytes[20], 255);  // QA follows
    std::string error;
    QuantNet back;
    ASSERT_TRUE(deserialise(bytes, back, &error)) << error;
    EXPECT_EQ(back.buckets, 8);
    EXPECT_EQ(back.w1, q.w1);
    EXPECT_EQ(back.b1, q.b1);
    EXPECT_EQ(back.w2, q.w2);
    EXPECT_EQ(back.b2, q.b2);

    struct Damage {
        const char* what;
        uint8_t buckets;
        long resize;
    };
    // A count of 9 or 7 is a plausible number, so only the length gives it away: the file is then
    // 132 bytes too short or too long. The last case leaves 30 bytes, two less than the version 2
    // header.
    const Damage cases[] = {
        {"no buckets", 0, 0},
        {"17 buckets", 17, 0},
        {"more than stored", 9, 0},
        {"fewer than stored", 7, 0},
        {"truncated", 8, -1},
        {"trailing", 8, 1},
        {"header cut", 8, -long(bytes.size()) + 30},
    };
    for (const Damage& c : cases) {
        std::vector<uint8_t> b = bytes;
        b[16] = c.buckets;
        b.resize(size_t(long(b.size()) + c.resize));
        QuantNet out;
        EXPECT_FALSE(deserialise(b, out, &error)) << c.what;
        EXPECT_FALSE(error.empty());
    }
}

TEST(NnueFile, EngineReadsTheWrittenNetAndEvaluatesAlike) {
    Opponent::initBitboards();
    for (bool kingMirror : {false, true}) {
        Net net = randomNet(64, 7, 8);
        // Set before quantise so that the flag travels through the integer net into the file,
        // where it shows as version 3.
        net.kingMirror = kingMirror;
        net.clip();
        QuantNet q = quantise(net);
        std::vector<uint8_t> bytes = serialise(q);
        EXPECT_EQ(bytes[4], kingMirror ? 3 : 2);  // version
        std::string error;
        QuantNet back;
        ASSERT_TRUE(deserialise(bytes, back, &error)) << error;
        EXPECT_EQ(back.kingMirror, kingMirror);
        auto engineNet = Opponent::Nnue::parse(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(engineNet) << error;
        int compared = 0;
        for (const char* fen : FENS) {
            Board b;
            ASSERT_TRUE(parseFen(fen, b));
            // Checks the trainer's own reader first, so that a mismatch with the engine below
            // can't be blamed on it.
            EXPECT_EQ(back.evaluateCp(b), q.evaluateCp(b)) << fen;
            // The engine refuses a board whose side not to move is in check; the trainer
            // does not look.
            Opponent::Position pos;
            // This skips the last position of FENS: Black is to move while the queen on d2 attacks
            // the White king on e1.
            if (!pos.setFen(fen)) continue;
            ++compared;
            // Exact equality is possible because both sides compute in integers; a difference of
            // one centipawn already means the formulas or roundings differ.
            EXPECT_EQ(Opponent::Nnue::evaluate(*engineNet, pos), q.evaluateCp(b))
                << fen << " mirrored " << kingMirror;
        }
        // Five of the six positions must get this far; otherwise the loop could pass while
        // comparing nothing.
        EXPECT_EQ(compared, 5);
    }
}

TEST(NnueEval, IntegerEvaluationFollowsTheEngineFormula) {
    // Hidden 32, only neuron 0 used. White pawn e2 feeds White's accumulator only.
    QuantNet q;
    q.hidden = 32;
    // One row of 32 weights for each of the 768 features, so feature f starts at f * 32. In w2 the
    // first 32 weights belong to the side to move and the next 32 to the other side.
    q.w1.assign(768 * 32, 0);
    q.b1.assign(32, 0);
    q.w2.assign(64, 0);
    q.b1[0] = 100;
    // Each side sees its own king on square 4, so both accumulators reach 100 + 50 = 150 before
    // the pawn is counted. The enemy king and the pawn seen by Black have zero weights.
    q.w1[size_t(5 * 64 + 4) * 32] = 50;  // own king on e1 / e8: both perspectives
    q.w1[12 * 32] = 200;                 // White pawn e2 from White's side: 350, clamped to 255
    q.w2[0] = 10;                        // side to move
    q.w2[32] = -7;                       // other side
    q.b2 = {1000};
    Board w, b;
    // The same pieces with the other side to move: the accumulators stay 255 and 150 but swap the
    // output weights they meet. The divisor 16320 in the sums below is 255 * 64.
    ASSERT_TRUE(parseFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", w));
    ASSERT_TRUE(parseFen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 1", b));
    // (255^2*10 - 150^2*7) / 255 = 1932; (1932 + 1000) * 400 / 16320 = 71
    EXPECT_EQ(q.evaluateCp(w), 71);
    // (150^2*10 - 255^2*7) / 255 = -902; (-902 + 1000) * 400 / 16320 = 2
    EXPECT_EQ(q.evaluateCp(b), 2);
}

TEST(NnueEval, QuantisedAgreesWithFloatOnRandomWeights) {
    for (int buckets : {1, 8}) {
        for (uint64_t seed : {1u, 2u, 3u}) {
            Net net = randomNet(128, seed, buckets);
            // Clipping changes the net in place and comes before quantise, so the float net and
            // the integer net start from the same weights.
            net.clip();
            QuantNet q = quantise(net);
            // The float net with the rounded weights: only the integer divisions differ.
            Net rounded = net;
            // Dividing by the scale turns the stored integers back into floats: an output weight
            // stored as 10 becomes 10 / 64 = 0.15625. The output bias is added to a product of
            // both layers and so carries both scales, QA * QB.
            for (size_t i = 0; i < net.w1.size(); ++i) rounded.w1[i] = q.w1[i] / float(QA);
            for (size_t i = 0; i < net.b1.size(); ++i) rounded.b1[i] = q.b1[i] / float(QA);
            for (size_t i = 0; i < net.w2.size(); ++i) rounded.w2[i] = q.w2[i] / float(QB);
            for (size_t i = 0; i < net.b2.size(); ++i) rounded.b2[i] = float(q.b2[i]) / (QA * QB);
            for (const char* fen : FENS) {
                Board b;
                ASSERT_TRUE(parseFen(fen, b));
                EXPECT_NEAR(q.evaluateCp(b), rounded.evaluateCp(b), 1.5)
                    << fen << " seed " << seed << " buckets " << buckets;
                // Rounding W2 to 1/64 over 256 neurons costs some centipawns; a wrong perspective,
                // scale or bucket costs hundreds.
                EXPECT_NEAR(q.evaluateCp(b), net.evaluateCp(b), 80)
                    << fen << " seed " << seed << " buckets " << buckets;
            }
        }
    }
}

namespace {

// Random positions: two kings and a few pieces, scored by material for White.
Dataset materialDataset(int n, uint64_t seed) {
    // Indexed by piece type: pawn, knight, bishop, rook, queen, king. The king is worth 0 because
    // both sides have one.
    static const int VALUE[6] = {100, 300, 300, 500, 900, 0};
    std::mt19937_64 rng(seed);
    Dataset d;
    for (int i = 0; i < n; ++i) {
        Board b;
        b.stm = int(rng() % 2);
        // The shuffled list hands out distinct squares: the first two go to the kings and at most
        // seven more to the other pieces.
        std::vector<int> squares(64);
        std::iota(squares.begin(), squares.end(), 0);
        std::shuffle(squares.begin(), squares.end(), rng);
        int extra = 2 + int(rng() % 6), material = 0;
        // A piece code is colour * 6 + type, so 5 is the White king and 11 the Black one.
        b.pieces[b.count++] = Placed{uint8_t(squares[0]), 5};
        b.pieces[b.count++] = Placed{uint8_t(squares[1]), 11};
        for (int k = 0; k < extra; ++k) {
            int colour = int(rng() % 2), type = int(rng() % 5);
            int sq = squares[size_t(2 + k)];
            // Maps to 8..55: square 60 becomes 8 + 60 % 48 = 20. The new square may already be
            // taken, which is why the occupancy check has to come after this line.
            if (type == 0 && (sq < 8 || sq >= 56)) sq = 8 + sq % 48;  // pawns off the edges
            // A piece whose square is taken is dropped before its value is added, so material
            // matches the pieces really on the board.
            if (std::any_of(b.pieces.begin(), b.pieces.begin() + b.count,
                            [&](const Placed& p) { return p.square == sq; }))
                continue;
            b.pieces[b.count++] = Placed{uint8_t(sq), uint8_t(colour * 6 + type)};
            material += colour == 0 ? VALUE[type] : -VALUE[type];
        }
        // The result is given in half points for White, 2 for a win, 1 for a draw and 0 for a
        // loss, and the score too is from White's view.
        d.add(b, material > 0 ? 2 : material < 0 ? 0 : 1, material);
    }
    return d;
}

}  // namespace

TEST(NnueTrain, LearnsMaterialFromScratch) {
    Dataset d = materialDataset(4000, 5);
    Net net;
    net.init(32, 9);
    TrainOptions opt;
    opt.batch = 128;
    // Gives the score full weight in the target and the game result none, so the net is asked for
    // material alone.
    opt.lambda = 1.0f;
    opt.threads = 2;
    Trainer t(net, d, opt);
    std::vector<uint32_t> order(d.size());
    std::iota(order.begin(), order.end(), 0u);
    // Measured before the first epoch, as the trainer changes the net it was given.
    const double before = t.loss(order);
    std::mt19937_64 rng(1);
    for (int e = 0; e < 15; ++e) {
        // A new order each epoch puts different positions together in a batch; the fixed seed
        // keeps the sequence the same between runs.
        std::shuffle(order.begin(), order.end(), rng);
        t.epoch(order, 0.01f);
    }
    const double after = t.loss(order);
    // The loss has to fall to less than a fifth, which leaves room for small differences while
    // ruling out a net that hardly learns.
    EXPECT_LT(after, before * 0.2) << before << " -> " << after;

    // An extra queen is good for whoever has it, whichever side is to move.
    Board up, down;
    ASSERT_TRUE(parseFen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", up));
    ASSERT_TRUE(parseFen("4k3/8/8/8/8/8/8/3QK3 b - - 0 1", down));
    QuantNet q = quantise(net);
    // Scores are from the side to move, so the same queen must count for White and against Black.
    // The bound of 300 is far below the 900 it was taught, since only sign and rough size matter.
    EXPECT_GT(q.evaluateCp(up), 300);
    EXPECT_LT(q.evaluateCp(down), -300);
    // The output weights must still be within their limit after the last update, or quantise would
    // store a net other than the trained one.
    for (float w : net.w2) EXPECT_LE(std::abs(w), W2_CLIP);
}

TEST(NnueTrain, TrainingGoesOnFromAStoredNet) {
    Dataset d = materialDataset(2000, 6);
    std::vector<uint32_t> order(d.size());
    std::iota(order.begin(), order.end(), 0u);
    TrainOptions opt;
    opt.batch = 128;
    opt.lambda = 1.0f;
    opt.factorise = true;
    // Covers the plain net and one with buckets and king mirroring, so both settings have to
    // survive being stored.
    for (int buckets : {1, 4}) {
        Net net;
        net.init(32, 3, buckets);
        net.kingMirror = buckets > 1;
        Trainer t(net, d, opt);
        for (int e = 0; e < 5; ++e) t.epoch(order, 0.01f);
        QuantNet stored = quantise(net);

        Net again = dequantise(stored);
        EXPECT_EQ(again.hidden, 32);
        EXPECT_EQ(again.buckets, buckets);
        EXPECT_EQ(again.kingMirror, net.kingMirror);
        // Going to floats and back must give the same integers; otherwise each stop and restart of
        // training would shift the weights a little.
        QuantNet back = quantise(again);
        EXPECT_EQ(back.w1, stored.w1);
        EXPECT_EQ(back.b1, stored.b1);
        EXPECT_EQ(back.w2, stored.w2);
        EXPECT_EQ(back.b2, stored.b2);

        // It starts where the stored net left off, not from scratch, and keeps learning.
        Trainer more(again, d, opt);
        const double start = more.loss(order);
        // The difference allowed is what rounding to integers costs: t still holds the unrounded
        // net, while more started from the stored one.
        EXPECT_NEAR(start, t.loss(order), 0.002);
        Net fresh;
        // The same seed as the first net, which gives the loss of an untrained start to compare
        // with.
        fresh.init(32, 3, buckets);
        EXPECT_LT(start, Trainer(fresh, d, opt).loss(order) * 0.5);
        // A twentieth of the earlier rate, because the loss now has to fall from an already low
        // start and big steps could overshoot.
        for (int e = 0; e < 3; ++e) more.epoch(order, 0.0005f);
        EXPECT_LT(more.loss(order), start);
    }
}

TEST(NnueTrain, ThreadCountDoesNotChangeTheStep) {
    Dataset d = materialDataset(600, 11);
    std::vector<uint32_t> order(d.size());
    std::iota(order.begin(), order.end(), 0u);
    for (bool factorise : {false, true}) {
        Net nets[2];
        for (int i = 0; i < 2; ++i) {
            nets[i].init(32, 4);
            TrainOptions opt;
            // 600 positions in batches of 200 make three steps an epoch. The order is not
            // shuffled, so both nets see the same batches and only the split over threads differs.
            opt.batch = 200;
            opt.factorise = factorise;
            opt.threads = i == 0 ? 1 : 3;
            Trainer t(nets[i], d, opt);
            t.epoch(order, 0.001f);
            t.epoch(order, 0.001f);
        }
        float worst = std::abs(nets[0].b2[0] - nets[1].b2[0]);
        for (size_t k = 0; k < nets[0].w1.size(); ++k)
            worst = std::max(worst, std::abs(nets[0].w1[k] - nets[1].w1[k]));
        for (size_t k = 0; k < nets[0].w2.size(); ++k)
            worst = std::max(worst, std::abs(nets[0].w2[k] - nets[1].w2[k]));
        // A small tolerance instead of equality, because float sums depend on the order of adding,
        // and that changes with the number of threads.
        EXPECT_LT(worst, 1e-5f) << factorise;
        // And training moved the weights at all.
        Net fresh;
        fresh.init(32, 4);
        // Two nets that both stood still would pass the comparison above.
        EXPECT_NE(fresh.w2, nets[0].w2);
    }
}

TEST(NnueTrain, MirroringAndFactorisingSpreadWhatOneSquareLearns) {
    Dataset d;
    ASSERT_TRUE(d.addLine("4k3/8/8/8/8/8/8/1N2K3 w - - 0 1|1|300"));
    // Start of a feature's row in w1 for White's own pieces: a knight on b1 is feature 64 + 1 =
    // 65, so its row begins at 65 * 32 = 2080.
    auto row = [](int type, int square) { return size_t(featureIndex(0, 0, type, square)) * 32; };
    struct Case {
        bool mirror, factorise;
        bool g1, d5;  // expected to change: knight g1 (the mirror of b1), knight d5
    };
    // With both options off, only the square that occurs in the data learns. Mirroring adds its
    // left-right twin g1. Factorising reaches other squares of the same piece kind, so g1 and d5
    // both move.
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {false, true, true, true},
    };
    for (const Case& c : cases) {
        Net net;
        net.init(32, 2);
        // A copy, not a reference: the trainer changes net, and changed compares against these
        // first values.
        const Net start = net;
        TrainOptions opt;
        opt.batch = 1;
        opt.mirror = c.mirror;
        opt.factorise = c.factorise;
        Trainer t(net, d, opt);
        std::vector<uint32_t> order{0};
        for (int i = 0; i < 40; ++i) t.epoch(order, 0.001f);
        // Compares the 32 weights of a row exactly; a feature that got no update must keep its
        // very bits.
        auto changed = [&](size_t r) {
            return !std::equal(net.w1.begin() + long(r), net.w1.begin() + long(r + 32),
                               start.w1.begin() + long(r));
        };
        const std::string what = std::to_string(c.mirror) + std::to_string(c.factorise);
        EXPECT_TRUE(changed(row(1, 1))) << what;  // b1 itself
        EXPECT_EQ(changed(row(1, 6)), c.g1) << what;
        EXPECT_EQ(changed(row(1, 35)), c.d5) << what;
        // Square 2 is c1. Even factorising must not carry learning from knights to bishops.
        EXPECT_FALSE(changed(row(2, 2))) << what;  // a bishop: another piece kind
    }
}

TEST(NnueTrain, EachOutputBucketLearnsOnlyFromItsOwnPositions) {
    // Eight buckets: 3 pieces fall in bucket 0, 18 pieces in bucket 4, 32 in bucket 7.
    struct Case {
        const char* line;
        int bucket;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1|1|300", 0},
        {"r3k3/ppp2ppp/8/8/8/8/PPPPPPPP/4K2R b - - 0 1|0.5|-40", 4},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|0.5|30", 7},
    };
    const size_t H = 32;
    for (const Case& c : cases) {
        Dataset d;
        ASSERT_TRUE(d.addLine(c.line));
        Net net;
        net.init(int(H), 6, 8);
        const Net start = net;
        TrainOptions opt;
        opt.batch = 1;
        opt.threads = 2;
        Trainer t(net, d, opt);
        std::vector<uint32_t> order{0};
        for (int i = 0; i < 5; ++i) t.epoch(order, 0.001f);
        for (int k = 0; k < 8; ++k) {
            // The output weights of bucket k begin at k * 64, so bucket 4 owns 256 to 319.
            auto first = long(size_t(k) * 2 * H);
            bool w2Moved = !std::equal(net.w2.begin() + first, net.w2.begin() + first + long(2 * H),
                                       start.w2.begin() + first);
            bool b2Moved = net.b2[size_t(k)] != start.b2[size_t(k)];
            // Works in both directions: the position's own bucket must move, and the other seven
            // must stay exactly as they were.
            EXPECT_EQ(w2Moved, k == c.bucket) << c.line << " bucket " << k;
            EXPECT_EQ(b2Moved, k == c.bucket) << c.line << " bucket " << k;
        }
        // The hidden layer is shared and learns from every position.
        EXPECT_NE(net.b1, start.b1) << c.line;
    }
}

TEST(NnueTrain, OnTheGridTheStoredNetIsExactlyTheTrainedOne) {
    Dataset d = materialDataset(3000, 21);
    std::vector<uint32_t> order(d.size());
    std::iota(order.begin(), order.end(), 0u);
    // A weight is on the grid if weight * steps is a whole number: with 64 steps 0.5 gives 32 and
    // passes, 0.51 gives 32.64 and fails. The tolerance absorbs float error.
    auto onGrid = [](const std::vector<float>& ws, int steps) {
        return std::all_of(ws.begin(), ws.end(), [&](float w) {
            return std::abs(w * float(steps) - std::round(w * float(steps))) < 1e-3f;
        });
    };
    for (bool factorise : {false, true}) {
        Net net;
        net.init(32, 3);
        TrainOptions opt;
        opt.batch = 128;
        opt.lambda = 1.0f;
        opt.threads = 2;
        opt.factorise = factorise;
        Trainer t(net, d, opt);
        for (int e = 0; e < 6; ++e) t.epoch(order, 0.01f);
        // Ordinary training must leave the grid first, or the checks further down would prove
        // nothing about holdOnGrid.
        ASSERT_FALSE(onGrid(net.w2, QB));

        t.holdOnGrid();
        // Copied after the switch to the grid, so the comparisons below measure the training that
        // follows and not the rounding itself.
        const Net snapped = net;
        const double snappedLoss = t.loss(order);
        for (int e = 0; e < 6; ++e) t.epoch(order, 0.002f);
        EXPECT_TRUE(onGrid(net.w1, QA)) << factorise;
        EXPECT_TRUE(onGrid(net.b1, QA)) << factorise;
        EXPECT_TRUE(onGrid(net.w2, QB)) << factorise;
        // Updates still get through the rounding, and they help.
        EXPECT_NE(net.w1, snapped.w1) << factorise;
        EXPECT_NE(net.w2, snapped.w2) << factorise;
        EXPECT_LT(t.loss(order), snappedLoss) << factorise;
        // What the file stores is the net that was trained, not a rounding of it.
        QuantNet q = quantise(net);
        for (const char* fen : FENS) {
            Board b;
            ASSERT_TRUE(parseFen(fen, b));
            // The same narrow bound that otherwise holds only for a float net with rounded
            // weights; here the trained net meets it directly.
            EXPECT_NEAR(q.evaluateCp(b), net.evaluateCp(b), 1.5) << fen << " " << factorise;
        }
    }
}
