/*
 * Checks the neural-network evaluation against a slow reference written out by hand, then its
 * place in the engine. The tests describe nets as RawNet, and bytes() and build() send these
 * through the real parser, so the evaluation tests exercise loading as well. referenceEval
 * computes the expected score from the same RawNet and shares no network code with the library, so
 * agreement between them carries weight. Later tests cover the accumulator stack, refused files,
 * the UCI front end, handicapped search and score adjustment. The file layout, the input numbering
 * and the scales 255, 64 and 400 are repeated here by hand and must change together with the
 * format.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "opponent/Evaluate.h"
#include "opponent/MoveGen.h"
#include "opponent/Nnue.h"
#include "opponent/Search.h"
#include "opponent/Strength.h"
#include "opponent/Uci.h"

using namespace Opponent;

namespace {

// A net's weights as plain numbers, written out in the file format by bytes(): version 3 for a
// king-mirrored net, else version 1 for a single output bucket and version 2 for more.
struct RawNet {
    int hidden = 0;
    int buckets = 1;
    bool kingMirror = false;
    // w1 is [768 inputs][hidden], one row for each combination of side, piece type and square, and
    // b1 has one bias per hidden neuron. Within a bucket of w2 the first hidden weights belong to
    // the side to move and the rest to the opponent.
    std::vector<int> w1, b1, w2;  // w2: [buckets][2 * hidden]
    std::vector<int> b2;          // [buckets]
};

RawNet randomNet(int hidden, uint32_t seed, int w1Range = 60, int b1Range = 300, int buckets = 1,
                 bool kingMirror = false) {
    // The same seed and sizes give the same weights. kingMirror takes nothing from the generator,
    // so two nets that differ only in that flag share every number.
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    RawNet n;
    n.hidden = hidden;
    n.buckets = buckets;
    n.kingMirror = kingMirror;
    for (int i = 0; i < 768 * hidden; ++i) n.w1.push_back(pick(-w1Range, w1Range));
    // Biases spread so that some neurons sit below zero and some above QA.
    for (int i = 0; i < hidden; ++i) n.b1.push_back(pick(-b1Range, b1Range));
    // 128 is the largest size the loader accepts: 255 * 128 = 32640 still fits a signed 16-bit
    // value.
    for (int i = 0; i < 2 * hidden * buckets; ++i) n.w2.push_back(pick(-128, 128));
    for (int i = 0; i < buckets; ++i) n.b2.push_back(pick(-200000, 200000));
    return n;
}

std::vector<unsigned char> bytes(const RawNet& n) {
    std::vector<unsigned char> out = {'P', 'W', 'N', 'N'};
    auto u32 = [&](uint32_t v) {
        // Lowest byte first by shifting, so the file comes out the same whatever the byte order of
        // the machine.
        for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
    };
    auto i16 = [&](int v) {
        // The conversion to uint16_t gives negative numbers their two's complement form: -2
        // becomes FFFE and is written as FE FF.
        out.push_back(uint16_t(v) & 0xFF);
        out.push_back(uint16_t(v) >> 8);
    };
    const uint32_t version = n.kingMirror ? 3 : n.buckets == 1 ? 1 : 2;
    u32(version);
    u32(768);
    u32(uint32_t(n.hidden));
    // Version 1 has no bucket field, which makes its header 28 bytes long and that of versions 2
    // and 3 32 bytes. The fields after it move by four, and the offsets patched in the loader test
    // depend on this.
    if (version >= 2) u32(uint32_t(n.buckets));
    u32(255);
    u32(64);
    u32(400);
    for (int v : n.w1) i16(v);
    for (int v : n.b1) i16(v);
    for (int v : n.w2) i16(v);
    for (int v : n.b2) u32(uint32_t(v));
    return out;
}

std::unique_ptr<Nnue::Network> build(const RawNet& raw) {
    std::vector<unsigned char> b = bytes(raw);
    std::string error;
    auto net = Nnue::parse(b.data(), b.size(), &error);
    // Records the failure but still returns the null pointer, so callers need ASSERT_TRUE before
    // they use the net.
    EXPECT_TRUE(net) << error;
    return net;
}

// The evaluation written out straight from its definition, in 64-bit arithmetic.
int referenceEval(const RawNet& n, const Position& pos) {
    const int H = n.hidden;
    std::vector<int64_t> acc[2];
    for (int persp = 0; persp < 2; ++persp) {
        // Each side starts from the biases and then adds one row of w1 per piece on the board, so
        // the order of the squares does not matter.
        acc[persp].assign(n.b1.begin(), n.b1.end());
        // A king-mirrored net sees the board turned left to right when the king is on files e-h.
        const int flip = n.kingMirror && pos.kingSquare(persp) % 8 >= 4 ? 7 : 0;
        for (int sq = 0; sq < 64; ++sq) {
            int p = pos.pieceOn(sq);
            if (p == NO_PIECE) continue;
            int c = p / 6, t = p % 6;
            int seen = sq ^ flip;
            // The viewer's own pieces take inputs 0 to 383 and the opponent's 384 to 767, with 64
            // per piece type. The second perspective turns the board over with ^ 56, so e7 (52)
            // becomes e2 (12) and both sides see their own men from below.
            int index = (c == persp ? 0 : 384) + t * 64 + (persp == 0 ? seen : seen ^ 56);
            for (int h = 0; h < H; ++h) acc[persp][h] += n.w1[size_t(index) * H + h];
        }
    }
    int stm = pos.sideToMove();
    // Runs from bucket 0 with two pieces to the last one with 32. For 8 buckets a full board gives
    // 30 * 8 / 31 = 7; dividing by 30 would give 8, one past the end.
    int bucket = (popcount(pos.occupied()) - 2) * n.buckets / 31;
    const int* w2 = &n.w2[size_t(bucket) * 2 * H];
    int64_t sum = 0;
    for (int h = 0; h < H; ++h) {
        // Each neuron is clamped to 0..255 and then squared. At the limits the sum is 255 * 255 *
        // 128 * 1024, about 8.5 billion, which is why 64 bits are needed.
        int64_t a = std::clamp<int64_t>(acc[stm][h], 0, 255);
        int64_t b = std::clamp<int64_t>(acc[stm ^ 1][h], 0, 255);
        sum += a * a * w2[h] + b * b * w2[H + h];
    }
    // The first division takes one factor of 255 back out of the squares, which brings the sum to
    // the scale of the bias, 255 * 64. Both divisions truncate toward zero, so merging or
    // reordering them could change the last digit and break the exact comparison.
    return int((sum / 255 + n.b2[size_t(bucket)]) * 400 / (255 * 64));
}

const char* const FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "2r3k1/pp3ppp/2n1b3/q2p4/3P4/P1NQ1N2/1P3PPP/R5K1 b - - 0 20",
};

Position fromFen(const std::string& fen) {
    Position pos;
    // A refused FEN marks the test as failed but does not stop it, and the position is returned
    // all the same.
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    return pos;
}

// The same position with the colours exchanged and the board turned over.
Position mirrored(const Position& pos) {
    std::string fen = pos.fen();
    std::string placement = fen.substr(0, fen.find(' '));
    std::vector<std::string> ranks;
    size_t start = 0;
    for (size_t slash; (slash = placement.find('/', start)) != std::string::npos; start = slash + 1)
        ranks.push_back(placement.substr(start, slash - start));
    ranks.push_back(placement.substr(start));
    std::string flipped;
    // Writes the ranks in reverse order and swaps the case of each letter. Digits have no case and
    // pass through unchanged.
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!flipped.empty()) flipped += '/';
        for (char ch : *it)
            flipped += std::isupper(static_cast<unsigned char>(ch)) ? char(std::tolower(ch))
                                                                    : char(std::toupper(ch));
    }
    std::string castling;
    int rights = pos.castlingRights();
    // The rights change owner too. Black's are tested first because they become the capital
    // letters, which a FEN puts in front.
    if (rights & BK_SIDE) castling += 'K';
    if (rights & BQ_SIDE) castling += 'Q';
    if (rights & WK_SIDE) castling += 'k';
    if (rights & WQ_SIDE) castling += 'q';
    if (castling.empty()) castling = "-";
    // ^ 56 turns the rank over and keeps the file, so f6 (45) becomes f3 (21). The counters
    // restart at "0 1", which loses nothing for FENS, where the fifty-move counter is 0
    // throughout.
    std::string ep = pos.epSquare() < 0 ? "-" : squareName(pos.epSquare() ^ 56);
    return fromFen(flipped + (pos.sideToMove() == WHITE ? " b " : " w ") + castling + " " + ep +
                   " 0 1");
}

bool sameAccumulator(const Nnue::Accumulator& a, const Nnue::Accumulator& b, int hidden) {
    // Compares just the first hidden values of each perspective, since anything after them is not
    // part of a net of this size.
    for (int p = 0; p < 2; ++p)
        if (std::memcmp(a.values[p], b.values[p], sizeof(int16_t) * size_t(hidden)) != 0)
            return false;
    return true;
}

TEST(NnueTest, IntegerEvaluationMatchesTheDefinition) {
    // Random nets of several sizes, and nets whose every neuron saturates, so the sums reach
    // the largest values the format allows.
    std::vector<RawNet> nets = {randomNet(32, 1),
                                randomNet(256, 2),
                                randomNet(512, 3, 200, 900),
                                randomNet(64, 4, 60, 300, 2),
                                randomNet(256, 5, 60, 300, 8),
                                randomNet(32, 6, 60, 300, 16),
                                randomNet(64, 7, 60, 300, 1, true),
                                randomNet(256, 8, 60, 300, 8, true)};
    for (int sign : {1, -1}) {
        for (int buckets : {1, 16}) {
            RawNet full;
            full.hidden = 512;
            full.buckets = buckets;
            full.w1.assign(768 * 512, 0);
            // With zero input weights each neuron stays at 992 and is clamped to 255, whatever the
            // position.
            full.b1.assign(512, 992);
            full.w2.assign(size_t(buckets) * 1024, 128 * sign);
            // The small bias makes the last division inexact, which tests the rounding: the score
            // is 819199 for positive weights and -819199 for negative ones, not 819200.
            full.b2.assign(size_t(buckets), -7 * sign);
            nets.push_back(full);
        }
    }
    for (const RawNet& raw : nets) {
        auto net = build(raw);
        ASSERT_TRUE(net);
        for (const char* fen : FENS) {
            Position pos = fromFen(fen);
            // Exact equality on purpose: the arithmetic is integer throughout, so a difference of
            // one is already an error in overflow or rounding.
            EXPECT_EQ(Nnue::evaluate(*net, pos), referenceEval(raw, pos))
                << "hidden " << raw.hidden << ", " << raw.buckets << " buckets, mirrored "
                << raw.kingMirror << ", " << fen;
        }
    }
}

// A board with `pieces` pieces: the two kings, then others on a fixed run of squares.
Position withPieces(int pieces) {
    // pieces must lie between 2 and 32, as there are 30 extra men and 30 squares for them. White's
    // fifteen are placed first, so at 17 White is complete and Black has a bare king.
    char grid[64];
    std::fill(std::begin(grid), std::end(grid), '.');
    grid[4] = 'K';
    grid[60] = 'k';
    const std::string others = "QRRBBNNPPPPPPPPqrrbbnnpppppppp";
    const int squares[] = {0,  1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                           56, 57, 58, 59, 61, 62, 63, 48, 49, 50, 51, 52, 53, 54, 55};
    for (int i = 0; i < pieces - 2; ++i) grid[squares[i]] = others[size_t(i)];
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            char c = grid[rank * 8 + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            // A run of empty squares is written as one digit just before the next piece, or at the
            // end of the rank.
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    Position pos = fromFen(fen + " w - - 0 1");
    // Guards the helper itself, since the bucket tests mean nothing if the board holds another
    // number of pieces.
    EXPECT_EQ(popcount(pos.occupied()), pieces);
    return pos;
}

TEST(NnueTest, OutputBucketFollowsThePieceCount) {
    // Output weights all zero and bucket k's bias worth 400 * (k + 1) centipawns, so the score
    // names the bucket.
    struct Case {
        int buckets, pieces, bucket;
    };
    // Counts on either side of a bucket's edge. With 8 buckets, 5 pieces give 3 * 8 / 31 = 0 and 6
    // give 4 * 8 / 31 = 1; with 2 buckets the step lies between 17 and 18.
    const Case cases[] = {
        {1, 2, 0},  {1, 32, 0},   {8, 2, 0},    {8, 5, 0},  {8, 6, 1},  {8, 9, 1},
        {8, 10, 2}, {8, 29, 6},   {8, 30, 7},   {8, 32, 7}, {16, 2, 0}, {16, 3, 0},
        {16, 4, 1}, {16, 31, 14}, {16, 32, 15}, {2, 17, 0}, {2, 18, 1},
    };
    for (const Case& c : cases) {
        RawNet raw = randomNet(32, 12, 60, 300, c.buckets);
        std::fill(raw.w2.begin(), raw.w2.end(), 0);
        // The final scaling by 400 / (255 * 64) cancels exactly, so no rounding can blur which
        // bucket was used.
        for (int k = 0; k < c.buckets; ++k) raw.b2[size_t(k)] = 255 * 64 * (k + 1);
        auto net = build(raw);
        ASSERT_TRUE(net);
        EXPECT_EQ(net->buckets, c.buckets);
        EXPECT_EQ(Nnue::evaluate(*net, withPieces(c.pieces)), 400 * (c.bucket + 1))
            << c.buckets << " buckets, " << c.pieces << " pieces";
    }
    // With random weights in every bucket, every piece count agrees with the definition.
    RawNet raw = randomNet(64, 13, 60, 300, 8);
    auto net = build(raw);
    ASSERT_TRUE(net);
    for (int pieces = 2; pieces <= 32; ++pieces) {
        Position pos = withPieces(pieces);
        EXPECT_EQ(Nnue::evaluate(*net, pos), referenceEval(raw, pos)) << pieces;
    }
}

TEST(NnueTest, ColourMirroredPositionsEvaluateAlike) {
    auto net = build(randomNet(64, 7));
    ASSERT_TRUE(net);
    for (const char* fen : FENS) {
        Position pos = fromFen(fen);
        Position twin = mirrored(pos);
        // Colours, board and side to move are all exchanged, so the player to move sees the same
        // inputs in both positions and the score must be equal, not negated.
        EXPECT_EQ(Nnue::evaluate(*net, pos), Nnue::evaluate(*net, twin)) << fen;
        int raw = Nnue::evaluate(*net, pos);
        // The same raw score goes in for both twins, so a difference here would come from the
        // adjustment treating the colours differently.
        EXPECT_EQ(Nnue::adjusted(pos, raw), Nnue::adjusted(twin, raw)) << fen;
    }
}

TEST(NnueTest, KingMirroredNetSeesBothWingsAlike) {
    // Without castling rights a position and its left-right mirror image are the same to it.
    auto net = build(randomNet(64, 9, 60, 300, 8, true));
    // Same seed, hence the same weights, without the king mirror. It is the control: the EXPECT_NE
    // below shows that the equality comes from the mirror and not from weights that happen to be
    // symmetric.
    auto plain = build(randomNet(64, 9, 60, 300, 8, false));
    ASSERT_TRUE(net && plain);
    const char* const fens[] = {
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "2r3k1/pp3ppp/2n1b3/q2p4/3P4/P1NQ1N2/1P3PPP/R5K1 b - - 0 20",
        "4k3/8/8/3K4/8/8/8/7Q w - - 0 1",  // kings on either side of the d/e line
    };
    for (const char* fen : fens) {
        Position pos = fromFen(fen);
        std::string placement, rank;
        // The added "/" closes the last rank, so it goes through the same branch as the others.
        for (char ch : pos.fen().substr(0, pos.fen().find(' ')) + "/") {
            if (ch != '/') {
                rank.insert(rank.begin(), ch);  // digits stay whole: at most one in a row
                continue;
            }
            placement += (placement.empty() ? "" : "/") + rank;
            rank.clear();
        }
        // The rest of the FEN can be reused as it stands, because castling rights and en passant
        // are "-" in these positions and name no file.
        Position twin = fromFen(placement + pos.fen().substr(pos.fen().find(' ')));
        EXPECT_EQ(Nnue::evaluate(*net, pos), Nnue::evaluate(*net, twin)) << fen;
        EXPECT_NE(Nnue::evaluate(*plain, pos), Nnue::evaluate(*plain, twin)) << fen;
    }
}

TEST(NnueTest, IncrementalAccumulatorsMatchAFreshRefresh) {
    for (bool kingMirror : {false, true}) {
        // Several output buckets, so captures on the way also switch the output the stack uses.
        RawNet raw = randomNet(64, 11, 60, 300, 8, kingMirror);
        auto net = build(raw);
        ASSERT_TRUE(net);
        std::mt19937 rng(5);
        int castles = 0, enPassants = 0, promoCaptures = 0, nullMoves = 0, crossings = 0;
        for (const char* fen : FENS) {
            for (int walk = 0; walk < 40; ++walk) {
                Position pos = fromFen(fen);
                Nnue::AccumulatorStack stack;
                // The stack needs its net and a root position before moved() or at() is used.
                stack.setNetwork(net.get());
                stack.reset(pos);
                // The path from the root to the current position. Its length is the ply that the
                // stack is asked about.
                std::vector<Move> made;  // MOVE_NONE for a null move
                for (int step = 0; step < 60; ++step) {
                    MoveList list;
                    generateLegal(pos, list);
                    int ply = int(made.size());
                    // Step back now and then, so later moves start from a sibling's ancestors.
                    if (ply > 0 && (list.size() == 0 || ply + 1 >= Nnue::AccumulatorStack::SIZE ||
                                    rng() % 5 == 0)) {
                        // The stack is not told about a step back. When another move is later made
                        // from here, moved() with the same ply has to replace the entry left by
                        // the earlier sibling.
                        Move m = made.back();
                        made.pop_back();
                        if (m == MOVE_NONE)
                            pos.unmakeNullMove();
                        else
                            pos.unmakeMove(m);
                    } else if (list.size() == 0) {
                        break;
                    } else if (!pos.inCheck() && rng() % 8 == 0) {
                        // Passing is kept out of check positions, because the side to move could
                        // then lose its king. The pieces stay where they are, but the side to move
                        // changes, so the two halves swap roles in the output.
                        pos.makeNullMove();
                        made.push_back(MOVE_NONE);
                        stack.moved(ply + 1);
                        ++nullMoves;
                    } else {
                        // Prefer the rare move kinds, so each walk has a fair chance of them.
                        Move m = list.moves[rng() % list.size()];
                        for (Move x : list)
                            if (moveKind(x) != NORMAL && rng() % 2 == 0) m = x;
                        // The counters look at the board before the move, so they have to run
                        // ahead of makeMove.
                        castles += moveKind(m) == CASTLING;
                        // A king that crosses between files d and e turns the mirror of its own
                        // perspective. All inputs of that perspective then change at once, so
                        // adding and removing the moved piece is not enough.
                        crossings += pieceType(pos.pieceOn(moveFrom(m))) == KING &&
                                     (moveFrom(m) % 8 >= 4) != (moveTo(m) % 8 >= 4);
                        enPassants += moveKind(m) == EN_PASSANT;
                        promoCaptures += moveKind(m) == PROMOTION && pos.isCapture(m);
                        pos.makeMove(m);
                        made.push_back(m);
                        stack.moved(ply + 1);
                    }
                    // Evaluate only some nodes, so updates also run over several plies at once.
                    if (rng() % 3 != 0) continue;
                    Nnue::Accumulator fresh;
                    // Built from the position alone, with no use of earlier plies, which makes it
                    // the standard for the updated values.
                    Nnue::refresh(*net, pos, fresh);
                    const Nnue::Accumulator& inc = stack.at(pos, int(made.size()));
                    // Stops at the first difference, since later plies are derived from this one
                    // and would only repeat the error.
                    ASSERT_TRUE(sameAccumulator(inc, fresh, raw.hidden))
                        << fen << " walk " << walk << " after " << made.size()
                        << " moves: " << pos.fen() << " mirrored " << kingMirror;
                    EXPECT_EQ(stack.evaluate(pos, int(made.size())), referenceEval(raw, pos));
                }
            }
        }
        // Without these the test could pass by never meeting the difficult moves. A change to the
        // move generator's order alters the walks, so a zero here may call for other seeds and not
        // mean a wrong accumulator.
        EXPECT_GT(castles, 0);
        EXPECT_GT(crossings, 0);
        EXPECT_GT(enPassants, 0);
        EXPECT_GT(promoCaptures, 0);
        EXPECT_GT(nullMoves, 0);
    }
}

TEST(NnueTest, LoaderRejectsAnythingButAWellFormedNet) {
    const std::vector<unsigned char> good = bytes(randomNet(32, 3));
    // Overwrites a few bytes in place and keeps the length, so a refusal comes from the changed
    // field and not from the file size.
    auto patched = [&](size_t offset, std::vector<unsigned char> with) {
        std::vector<unsigned char> b = good;
        std::copy(with.begin(), with.end(), b.begin() + long(offset));
        return b;
    };
    auto cut = [&](size_t n) {
        return std::vector<unsigned char>(good.begin(), good.begin() + long(n));
    };
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    std::vector<unsigned char> bigW2 = good;
    // Skips the header, then 768 * 32 input weights and 32 biases of two bytes each, and lands on
    // the first output weight.
    size_t w2 = Nnue::headerBytes(1) + 2 * 768 * 32 + 2 * 32;
    // 255 * 129 = 32895 is above the int16 limit of 32767, whereas 255 * 128 = 32640 fits.
    bigW2[w2] = 129;  // one beyond what keeps clamp(a) * W2 within an int16
    bigW2[w2 + 1] = 0;
    struct Case {
        const char* what;
        std::vector<unsigned char> data;
        const char* error;
    };
    // Each case breaks one thing. As version 2, the 255 at offset 16 is read as the bucket count.
    // The bytes 0x20, 0x02 make 544, a multiple of 32, so that case is refused for its size alone.
    // The byte 0x91 turns the scale 400 into 401.
    const std::vector<Case> cases = {
        {"empty", {}, "truncated"},
        {"header only", cut(Nnue::headerBytes(1)), "truncated"},
        {"one byte short", cut(good.size() - 1), "truncated"},
        {"wrong magic", patched(0, {'P', 'W', 'N', 'X'}), "magic"},
        {"wrong version", patched(4, {4}), "version"},
        {"version 2 without its bucket count", patched(4, {2}), "bucket count 255"},
        {"wrong input count", patched(8, {0, 2}), "inputs"},
        {"hidden not a multiple of 32", patched(12, {33}), "hidden"},
        {"hidden too large", patched(12, {0x20, 0x02}), "hidden"},
        {"other quantisation", patched(16, {254}), "quantisation"},
        {"other output scale", patched(24, {0x91}), "quantisation"},
        {"trailing bytes", longer, "after the net"},
        {"output weight too large", bigW2, "output weights"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Nnue::parse(c.data.data(), c.data.size(), &error)) << c.what;
        // Compares a fragment of the message, so the wording around it may change while the reason
        // must stay the right one.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    // Version 2: the bucket count is checked, and the size must match it.
    const std::vector<unsigned char> good2 = bytes(randomNet(32, 3, 60, 300, 4));
    ASSERT_EQ(good2.size(), Nnue::fileSize(2, 32, 4));
    auto patched2 = [&](size_t offset, std::vector<unsigned char> with) {
        std::vector<unsigned char> b = good2;
        std::copy(with.begin(), with.end(), b.begin() + long(offset));
        return b;
    };
    std::vector<unsigned char> longer2 = good2;
    longer2.push_back(0);
    // In version 2 the bucket count sits at offset 16 and the quantisation moves to 20. A count of
    // 5 or 3 is valid in itself and fails because the file then has too few or too many bytes.
    // Cutting at 30 ends inside the 32-byte header.
    const std::vector<Case> cases2 = {
        {"no buckets", patched2(16, {0}), "bucket count 0 is not between 1 and 16"},
        {"17 buckets", patched2(16, {17}), "bucket count 17"},
        {"more buckets than stored", patched2(16, {5}), "truncated"},
        {"fewer buckets than stored", patched2(16, {3}), "after the net"},
        {"header cut short", std::vector<unsigned char>(good2.begin(), good2.begin() + 30),
         "truncated"},
        {"one byte short", std::vector<unsigned char>(good2.begin(), good2.end() - 1), "truncated"},
        {"trailing bytes", longer2, "after the net"},
        {"other quantisation", patched2(20, {254}), "quantisation"},
    };
    for (const Case& c : cases2) {
        std::string error;
        EXPECT_FALSE(Nnue::parse(c.data.data(), c.data.size(), &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    // The untouched files must still load, which shows that the cases above failed because of
    // their patches.
    std::string error;
    auto net = Nnue::parse(good.data(), good.size(), &error);
    ASSERT_TRUE(net) << error;
    EXPECT_EQ(net->hidden, 32);
    EXPECT_EQ(net->buckets, 1);
    net = Nnue::parse(good2.data(), good2.size(), &error);
    ASSERT_TRUE(net) << error;
    EXPECT_EQ(net->buckets, 4);
    EXPECT_FALSE(Nnue::loadFile("/nonexistent/dir/net.nnue", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// The front end, driven in-process; only commands that answer at once are used.
struct Session {
    // Declared before engine, so it is constructed first and destroyed last: the engine's callback
    // writes into it. The callback holds this, so a Session must stay where it was created.
    std::vector<std::string> lines;
    UciEngine engine{[this](const std::string& l) { lines.push_back(l); }};
    std::string say(const std::string& command) {
        // Remembers how many lines there were, so the result holds the answer to this command
        // alone. That works because the answer arrives before handleLine returns.
        size_t from = lines.size();
        engine.handleLine(command);
        std::string out;
        for (size_t i = from; i < lines.size(); ++i) out += lines[i] + "\n";
        return out;
    }
};

TEST(NnueTest, EvalFileLoadsANetAndABadOneKeepsTheCurrent) {
    // A single-output net (version 1 file) and one with output buckets (version 2).
    for (int buckets : {1, 8}) {
        RawNet raw = randomNet(32, 21, 60, 300, buckets);
        std::vector<unsigned char> b = bytes(raw);
        std::string path = ::testing::TempDir() + "nnue_test_net.nnue";
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the engine opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), long(b.size()));
        std::string broken = ::testing::TempDir() + "nnue_test_broken.nnue";
        // 100 bytes cover the whole header but cut the weights short, so the engine finds a
        // plausible start and must still refuse the file.
        std::ofstream(broken, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), 100);

        const char* fen = FENS[1];
        Position pos = fromFen(fen);
        // The engine prints the adjusted score, so the reference value goes through Nnue::adjusted
        // before the comparison.
        std::string expected = "static evaluation " +
                               std::to_string(Nnue::adjusted(pos, referenceEval(raw, pos))) +
                               " (side to move, network)";
        Session s;
        s.say(std::string("position fen ") + fen);
        EXPECT_NE(s.say("setoption name EvalFile value " + path).find("loaded"), std::string::npos);
        EXPECT_NE(s.say("eval").find(expected), std::string::npos);
        for (const std::string& bad : {broken, std::string("/nonexistent/net.nnue")}) {
            std::string reply = s.say("setoption name EvalFile value " + bad);
            EXPECT_NE(reply.find("info string cannot use " + bad), std::string::npos) << reply;
            EXPECT_NE(reply.find("keeping the current net"), std::string::npos) << reply;
            // The same number as before shows that a failed load leaves the working net in use and
            // does not replace it halfway.
            EXPECT_NE(s.say("eval").find(expected), std::string::npos) << bad;
        }
        std::remove(path.c_str());
        std::remove(broken.c_str());
    }
}

TEST(NnueTest, HandWrittenEvaluationWhenSwitchedOffOrPlayingWeakened) {
    // UseNNUE false: the static evaluation is the hand-written one.
    Session s;
    for (const char* fen : FENS) {
        s.say(std::string("position fen ") + fen);
        s.say("setoption name UseNNUE value false");
        // evaluate without the Nnue prefix is the hand-written evaluation, and the label in the
        // reply must name it too.
        EXPECT_NE(s.say("eval").find("static evaluation " + std::to_string(evaluate(fromFen(fen))) +
                                     " (side to move, hand-written)"),
                  std::string::npos)
            << fen;
    }
    // A search with a net but under a strength handicap plays exactly as without the net.
    auto net = build(randomNet(32, 4));
    ASSERT_TRUE(net);
    for (int elo : {1200, 2000}) {
        // The fixed seed 99 gives both runs the same random choices, so a difference can come only
        // from the net.
        Handicap h = handicapForElo(elo, 99);
        ASSERT_TRUE(h.active);
        SearchResult results[2];
        for (int withNet = 0; withNet < 2; ++withNet) {
            // A new searcher for each run, so nothing kept from the first search can influence the
            // second.
            Searcher searcher;
            searcher.setSilent(true);
            searcher.setHandicap(h);
            searcher.setNetwork(withNet ? net.get() : nullptr);
            SearchLimits limits;
            // Limited by depth and not by time, since a clock would make the node counts differ
            // from run to run.
            limits.depth = 6;
            results[withNet] = searcher.run(fromFen(FENS[1]), limits);
        }
        EXPECT_EQ(results[0].best, results[1].best) << elo;
        // The strictest of the three checks: had the net been consulted anywhere, the search would
        // very likely visit another number of nodes even if it chose the same move.
        EXPECT_EQ(results[0].nodes, results[1].nodes) << elo;
        EXPECT_EQ(results[0].score, results[1].score) << elo;
    }
}

TEST(NnueTest, KnownEndgamesOverrideTheNet) {
    auto net = build(randomNet(32, 8));
    ASSERT_TRUE(net);
    struct Case {
        const char* fen;
        bool draw;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", true},    // a knight cannot mate
        {"4k3/8/8/8/8/8/8/3QK3 b - - 0 1", false},   // queen against a bare king
        {"8/8/8/3k4/8/8/8/RK6 w - - 0 1", false},    // rook against a bare king
        {"8/8/8/8/3k4/8/8/1NBK4 w - - 0 1", false},  // bishop and knight
    };
    for (const Case& c : cases) {
        Position pos = fromFen(c.fen);
        int adjusted = Nnue::adjusted(pos, Nnue::evaluate(*net, pos));
        // For these endings the adjustment drops the net's score and gives the hand-written one,
        // so the random net above cannot affect the result.
        EXPECT_EQ(adjusted, evaluate(pos)) << c.fen;
        if (c.draw) {
            EXPECT_EQ(adjusted, 0) << c.fen;
        }
    }
}

TEST(NnueTest, NetScoreFadesAsTheFiftyMoveCounterRuns) {
    auto net = build(randomNet(32, 9));
    ASSERT_TRUE(net);
    const std::string placement = "2r3k1/pp3ppp/2n1b3/q2p4/3P4/P1NQ1N2/1P3PPP/R5K1 b - - ";
    int raw = Nnue::evaluate(*net, fromFen(placement + "0 20"));
    // The raw score must be large enough for each step of the fade to survive rounding, because
    // the loop below asks for a strict decrease. A new seed may need a check of this value.
    ASSERT_GT(std::abs(raw), 100);
    int previous = Nnue::adjusted(fromFen(placement + "0 20"), raw);
    // A positive product means the same sign, so the adjustment keeps the side that is ahead.
    EXPECT_GT(previous * raw, 0);
    for (int counter : {10, 40, 70, 99}) {
        // The raw score is passed in unchanged and only the counter in the FEN grows, so the
        // decline is the work of the adjustment.
        int faded = Nnue::adjusted(fromFen(placement + std::to_string(counter) + " 60"), raw);
        EXPECT_LT(std::abs(faded), std::abs(previous)) << counter;
        EXPECT_GE(faded * raw, 0) << counter;  // never turns to the other side
        previous = faded;
    }
    // previous now holds the value for counter 99. It may be at most a fiftieth of the raw score:
    // 10 for a raw score of 500.
    EXPECT_LE(std::abs(previous), std::abs(raw) / 50);
}

}  // namespace
