/*
 * Loads a small neural net and turns it into chess scores. Both loaders end in parse, which checks
 * the header, the exact size and the weight ranges, and the int16 arithmetic further down leans on
 * those ranges. Each side's hidden-layer sums live in an accumulator, either added up from all
 * pieces or carried over from an earlier ply by the pieces that changed, and output combines the
 * two halves with the side to move first. The stack keeps these sums by ply; it needs a network
 * before at is called, and moved for a ply whose position has changed.
 */
#include "opponent/Nnue.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "opponent/Evaluate.h"

#ifdef __AVX2__
#include <immintrin.h>
#endif

#ifdef PAWNWICK_HAS_NET
// Bounds of the net file assembled into the executable (NetData.cpp).
extern "C" const unsigned char pawnwickNetData[];
extern "C" const unsigned char pawnwickNetEnd[];
#endif

namespace Opponent::Nnue {

namespace {

// Loops run over blocks of this many neurons so the compiler can vectorise them whole.
constexpr int BLOCK = 32;
// Accumulators are int16: a full board (32 pieces) plus the bias must not overflow.
constexpr int MAX_INPUT_WEIGHT = 992;
// clamp(a, 0, QA) * W2 must fit an int16 for the multiply-add below.
constexpr int MAX_OUTPUT_WEIGHT = 128;

// Puts little-endian bytes together one at a time, so neither the machine's byte order nor the
// alignment of p matters.
uint32_t readU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int16_t readI16(const unsigned char* p) {
    // The cast to int16 brings back the sign: bytes FE FF make 65534, which becomes -2.
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

// Returns false so that a check can give its reason and leave in one statement. A null error just
// drops the text.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

struct Header {
    uint32_t version = 0;
    int hidden = 0;
    int buckets = 1;
};

// The order of checks keeps each read inside the buffer: the shortest header first, then the
// header length of the version found, and only then the later fields. The fields of out are filled
// before the total size is checked, so they count only when true is returned.
bool readHeader(const unsigned char* b, size_t size, Header& out, std::string* error) {
    if (size < headerBytes(1))
        return fail(error, "file is truncated: " + std::to_string(size) + " bytes");
    if (std::memcmp(b, "PWNN", 4) != 0) return fail(error, "not a net file (bad magic)");
    const uint32_t version = readU32(b + 4);
    if (version < 1 || version > 3)
        return fail(error, "unsupported net version " + std::to_string(version));
    // Versions 2 and 3 need 32 bytes, four more than the first test proved.
    if (size < headerBytes(version))
        return fail(error, "file is truncated: " + std::to_string(size) + " bytes");
    if (readU32(b + 8) != uint32_t(INPUTS))
        return fail(error, "net has " + std::to_string(readU32(b + 8)) + " inputs, expected " +
                               std::to_string(INPUTS));
    uint32_t h = readU32(b + 12);
    // Whole blocks let the vector loops run without a remainder, and the upper limit keeps them
    // inside the fixed accumulator arrays.
    if (h == 0 || h % BLOCK != 0 || h > uint32_t(MAX_HIDDEN))
        return fail(error, "hidden size " + std::to_string(h) + " is not a multiple of " +
                               std::to_string(BLOCK) + " up to " + std::to_string(MAX_HIDDEN));
    // Versions 2 and 3 put the bucket count before the quantisation.
    const unsigned char* q = b + 16;
    uint32_t buckets = 1;
    if (version >= 2) {
        buckets = readU32(q);
        q += 4;
        if (buckets == 0 || buckets > uint32_t(MAX_BUCKETS))
            return fail(error, "output bucket count " + std::to_string(buckets) +
                                   " is not between 1 and " + std::to_string(MAX_BUCKETS));
    }
    int32_t qa = int32_t(readU32(q)), qb = int32_t(readU32(q + 4)), scale = int32_t(readU32(q + 8));
    // These three are compile-time constants in the scoring arithmetic, so a net made with other
    // values would load but give wrong scores.
    if (qa != QA || qb != QB || scale != SCALE)
        return fail(error, "net quantisation " + std::to_string(qa) + "/" + std::to_string(qb) +
                               "/" + std::to_string(scale) + " differs from " + std::to_string(QA) +
                               "/" + std::to_string(QB) + "/" + std::to_string(SCALE));
    out.version = version;
    out.hidden = int(h);
    out.buckets = int(buckets);
    size_t want = fileSize(version, out.hidden, out.buckets);
    if (size < want)
        return fail(error, "file is truncated: " + std::to_string(size) + " bytes, expected " +
                               std::to_string(want));
    if (size > want)
        return fail(error, "file has " + std::to_string(size - want) +
                               " bytes after the net (expected " + std::to_string(want) + ")");
    return true;
}

// Takes p by reference and leaves it just past the values read, so calls in a row walk through the
// file.
void readWeights(const unsigned char*& p, std::vector<int16_t>& out, size_t n) {
    out.resize(n);
    for (size_t i = 0; i < n; ++i, p += 2) out[i] = readI16(p);
}

bool withinRange(const std::vector<int16_t>& v, int limit) {
    // The value is widened to int before abs, so -32768 becomes 32768 and is refused instead of
    // overflowing.
    return std::all_of(v.begin(), v.end(), [limit](int16_t x) { return std::abs(x) <= limit; });
}

// SIGN is 1 to put a piece's weights in and -1 to take them out; being a template argument, it
// costs no branch in the loop.
template <int SIGN>
void addRow(int16_t* acc, const int16_t* row, int hidden) {
    for (int i = 0; i < hidden; i += BLOCK)
        for (int j = 0; j < BLOCK; ++j) acc[i + j] = int16_t(acc[i + j] + SIGN * row[i + j]);
}

// Finds the weights of one piece on one square. Mirroring is an xor before the lookup: with flip
// 7, a piece on e1 (4) is read as if on d1 (3).
const int16_t* row(const Network& net, int persp, int piece, int sq, int flip) {
    return &net.w1[size_t(featureIndex(persp, pieceColor(piece), pieceType(piece), sq ^ flip)) *
                   net.hidden];
}

#ifdef __AVX2__
// Sum over one perspective of clamp(a)^2 * w, as eight int32 lanes. With at most 2 * 512
// neurons each lane adds at most 128 products below 255 * 255 * 128, so none overflows.
inline __m256i screluDot(const int16_t* a, const int16_t* w, int hidden, __m256i sum) {
    const __m256i zero = _mm256_setzero_si256(), qa = _mm256_set1_epi16(QA);
    for (int i = 0; i < hidden; i += 16) {
        // Loads are unaligned because the weights sit in ordinary vectors, and each bucket's part
        // starts at an offset into one.
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        v = _mm256_min_epi16(_mm256_max_epi16(v, zero), qa);
        __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + i));
        // The low 16 bits hold the whole product, as 255 * 128 = 32640 fits an int16. The madd
        // then multiplies by v once more and adds neighbouring pairs into int32 lanes.
        __m256i vw = _mm256_mullo_epi16(v, weights);
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(vw, v));
    }
    return sum;
}
#endif

}  // namespace

std::unique_ptr<Network> parse(const void* data, size_t size, std::string* error) {
    const auto* b = static_cast<const unsigned char*>(data);
    Header h;
    if (!readHeader(b, size, h, error)) return nullptr;
    auto net = std::make_unique<Network>();
    net->hidden = h.hidden;
    net->buckets = h.buckets;
    net->kingMirror = h.version == 3;
    // The sections follow in file order: input weights, hidden biases, output weights, output
    // biases. The header check has matched the size exactly, so this walk ends at the last byte.
    const unsigned char* p = b + headerBytes(h.version);
    readWeights(p, net->w1, size_t(INPUTS) * h.hidden);
    readWeights(p, net->b1, size_t(h.hidden));
    readWeights(p, net->w2, size_t(h.buckets) * 2 * size_t(h.hidden));
    net->b2.resize(size_t(h.buckets));
    for (int32_t& bias : net->b2) {
        bias = int32_t(readU32(p));
        p += 4;
    }
    // The worst case is 33 * 992 = 32736, just under the int16 limit of 32767.
    if (!withinRange(net->w1, MAX_INPUT_WEIGHT) || !withinRange(net->b1, MAX_INPUT_WEIGHT)) {
        fail(error, "hidden-layer weights beyond +-" + std::to_string(MAX_INPUT_WEIGHT));
        return nullptr;
    }
    if (!withinRange(net->w2, MAX_OUTPUT_WEIGHT)) {
        fail(error, "output weights beyond +-" + std::to_string(MAX_OUTPUT_WEIGHT));
        return nullptr;
    }
    return net;
}

std::unique_ptr<Network> loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(error, "cannot open " + path);
        return nullptr;
    }
    // Anything far beyond the largest net is not one; do not read it all.
    std::vector<char> bytes;
    // The largest net takes 32 + 786432 + 1024 + 32832 = 820320 bytes. The one extra byte lets
    // parse notice a file that goes on after that.
    bytes.resize(fileSize(VERSION, MAX_HIDDEN, MAX_BUCKETS) + 1);
    // A file shorter than the buffer sets the fail and eof bits but not bad, so a short read is
    // normal here and gcount gives the true length.
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    if (in.bad()) {
        fail(error, "cannot read " + path);
        return nullptr;
    }
    return parse(bytes.data(), bytes.size(), error);
}

std::unique_ptr<Network> loadEmbedded(std::string* error) {
#ifdef PAWNWICK_HAS_NET
    // The end label stands before the padding byte, so the distance between the labels is the
    // exact file size that parse insists on.
    return parse(pawnwickNetData, size_t(pawnwickNetEnd - pawnwickNetData), error);
#else
    fail(error, "this build has no built-in net");
    return nullptr;
#endif
}

void refresh(const Network& net, const Position& pos, Accumulator& acc, int persp) {
    // Each perspective is mirrored by its own king alone, so the two sides may use different flips
    // on the same board.
    const int flip = net.kingMirror ? kingFlip(pos.kingSquare(persp)) : 0;
    int16_t* a = acc.values[persp];
    std::copy(net.b1.begin(), net.b1.end(), a);
    for (Bitboard b = pos.occupied(); b;) {
        int sq = popLsb(b);
        addRow<1>(a, row(net, persp, pos.pieceOn(sq), sq, flip), net.hidden);
    }
    // The flip is stored so that update can look up rows the way these sums were built.
    acc.flip[persp] = uint8_t(flip);
    acc.computed[persp] = true;
}

void refresh(const Network& net, const Position& pos, Accumulator& acc) {
    refresh(net, pos, acc, WHITE);
    refresh(net, pos, acc, BLACK);
}

// Reads rows with the flip of the source, since the sums there were made with it. The source ply
// must be computed for this perspective.
bool update(const Network& net, const Accumulator& from, const DirtyPieces& d, Accumulator& to,
            int persp) {
    const int h = net.hidden;
    const int flip = from.flip[persp];
    // A moved or castled king shows up among the added pieces on its new square, so those are
    // enough to look at. For White, e1 to d1 turns the flip from 7 to 0 and gives up, while e1 to
    // f1 keeps 7 and goes on.
    if (net.kingMirror)
        for (int k = 0; k < d.added; ++k)
            if (d.addedPiece[k] == makePiece(persp, KING) && kingFlip(d.addedSquare[k]) != flip)
                return false;
    const int16_t* src = from.values[persp];
    int16_t* dst = to.values[persp];
    // Promotions and en passant fit these two shapes as well, because the lists name what left and
    // what arrived: a plain promotion takes off a pawn and adds the new piece.
    if (d.removed == 1 && d.added == 1) {
        // The common move: one piece off one square and onto another, in a single pass.
        const int16_t* sub = row(net, persp, d.removedPiece[0], d.removedSquare[0], flip);
        const int16_t* add = row(net, persp, d.addedPiece[0], d.addedSquare[0], flip);
        for (int i = 0; i < h; i += BLOCK)
            for (int j = 0; j < BLOCK; ++j)
                dst[i + j] = int16_t(src[i + j] - sub[i + j] + add[i + j]);
    } else if (d.removed == 2 && d.added == 1) {
        // A capture: likewise in one pass.
        const int16_t* sub1 = row(net, persp, d.removedPiece[0], d.removedSquare[0], flip);
        const int16_t* sub2 = row(net, persp, d.removedPiece[1], d.removedSquare[1], flip);
        const int16_t* add = row(net, persp, d.addedPiece[0], d.addedSquare[0], flip);
        for (int i = 0; i < h; i += BLOCK)
            for (int j = 0; j < BLOCK; ++j)
                dst[i + j] = int16_t(src[i + j] - sub1[i + j] - sub2[i + j] + add[i + j]);
    } else {
        // Castling, with two pieces off and two on, comes here. So does a null move, whose empty
        // lists make this a plain copy.
        std::copy(src, src + h, dst);
        for (int k = 0; k < d.removed; ++k)
            addRow<-1>(dst, row(net, persp, d.removedPiece[k], d.removedSquare[k], flip), h);
        for (int k = 0; k < d.added; ++k)
            addRow<1>(dst, row(net, persp, d.addedPiece[k], d.addedSquare[k], flip), h);
    }
    to.flip[persp] = uint8_t(flip);
    to.computed[persp] = true;
    return true;
}

int output(const Network& net, const Accumulator& acc, int stm, int pieces) {
    const int h = net.hidden;
    const int bucket = outputBucket(pieces, net.buckets);
    // Each bucket owns 2 * h weights, so with h = 256 bucket 3 starts at 1536.
    const int16_t* w2 = net.w2.data() + size_t(bucket) * 2 * size_t(h);
    const int16_t* us = acc.values[stm];
    const int16_t* them = acc.values[stm ^ 1];
    int64_t sum = 0;
#ifdef __AVX2__
    __m256i lanes = _mm256_setzero_si256();
    lanes = screluDot(us, w2, h, lanes);
    lanes = screluDot(them, w2 + h, h, lanes);
    alignas(32) int32_t parts[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(parts), lanes);
    // One lane can reach 128 * 255 * 255 * 128, about 1.07 billion, so eight of them need the
    // 64-bit sum.
    for (int32_t x : parts) sum += x;
#else
    for (int k = 0; k < 2; ++k) {
        const int16_t* a = k == 0 ? us : them;
        const int16_t* w = w2 + k * h;
        for (int i = 0; i < h; i += BLOCK) {
            int32_t block = 0;  // at most 32 products below 2^23 each
            for (int j = 0; j < BLOCK; ++j) {
                int32_t v = std::clamp<int32_t>(a[i + j], 0, QA);
                block += v * w[i + j] * v;
            }
            sum += block;
        }
    }
#endif
    // The sum carries a factor QA * QA * QB and the bias only QA * QB, hence the division before
    // they are added. A sum of 4161600 with no bias gives 16320, and 16320 * 400 / 16320 = 400.
    return int((sum / QA + net.b2[size_t(bucket)]) * SCALE / (int64_t(QA) * QB));
}

// Needs no stack or history, at the cost of adding up every piece for both sides.
int evaluate(const Network& net, const Position& pos) {
    Accumulator acc;
    refresh(net, pos, acc);
    return output(net, acc, pos.sideToMove(), popcount(pos.occupied()));
}

int adjusted(const Position& pos, int netScore) {
    // A known endgame result goes back as it is, without the scaling, fade and clamp below.
    int known;
    if (knownEndgame(pos, known)) return known;
    int us = pos.sideToMove();
    int strong = netScore > 0 ? us : us ^ 1;
    // The scale counts in 64ths: a net score of 120 with a scale of 32 gives 60, and a fifty-move
    // counter of 25 then fades that to 45. For a score of 0 the choice of strong side makes no
    // difference.
    int score = netScore * endgameScale(pos, strong) / 64;
    // Self-play games whose fifty-move counter has run long are mostly drawn, whatever the net
    // says: fade the score toward zero as the counter grows, so progress is preferred.
    score = score * (100 - std::min(pos.rule50(), 100)) / 100;
    // Keep ordinary scores well away from mate scores.
    return std::clamp(score, -VALUE_MATE_IN_MAX / 2, VALUE_MATE_IN_MAX / 2);
}

// Kept on the heap, as each entry holds 2 KB of sums. No network is set yet.
AccumulatorStack::AccumulatorStack() : stack_(std::make_unique<Accumulator[]>(SIZE)) {}

void AccumulatorStack::reset(const Position& root) {
    // Old sums may belong to another game or net, so every ply is marked stale before ply 0 is
    // filled. Without a net, ply 0 stays stale too.
    for (int i = 0; i < SIZE; ++i) moved(i);
    if (net_) refresh(*net_, root, stack_[0]);
}

const Accumulator& AccumulatorStack::at(const Position& pos, int ply) {
    // Deeper plies share the last slot and are summed from scratch. It is marked stale at once so
    // that no later call takes it for the sums of ply SIZE - 1; the values stay readable until the
    // slot is used again.
    if (ply >= SIZE) {
        Accumulator& spare = stack_[SIZE - 1];
        refresh(*net_, pos, spare);
        moved(SIZE - 1);
        return spare;
    }
    for (int persp = 0; persp < 2; ++persp) {
        // Walks back to the nearest computed ply. For ply 5 with ply 3 computed, k stops at 3, and
        // plies 4 and 5 are then built from the changes stored one and zero states back. The two
        // perspectives may start from different plies.
        int k = ply;
        while (k > 0 && !stack_[k].computed[persp]) --k;
        if (!stack_[k].computed[persp]) {
            // Ply 0 is refreshed at the start of a search; this is a caller that did not.
            refresh(*net_, pos, stack_[ply], persp);
            continue;
        }
        // Every step on the way is kept, so siblings below it start from there. A king that
        // crossed the d/e line on the way leaves the rest to a refresh.
        for (int j = k + 1; j <= ply; ++j)
            if (!update(*net_, stack_[j - 1], pos.stateBack(ply - j).dirty, stack_[j], persp)) {
                // Only the requested ply is refreshed, because pos describes that ply; plies
                // between the crossing and this one stay stale.
                refresh(*net_, pos, stack_[ply], persp);
                break;
            }
    }
    return stack_[ply];
}

}  // namespace Opponent::Nnue
