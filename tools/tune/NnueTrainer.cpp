/*
 * Implements the training data store, the float net, its integer form with the file format, and
 * the optimiser. Text lines are parsed into boards and packed into a Dataset, which the Trainer
 * reads by index. For every batch the threads fill separate gradient buffers, and one update step
 * then merges them into the net. Quantising and serialising lead from the float net to a file, and
 * deserialising and dequantising lead back. Inference exists three times, in Net::forward,
 * QuantNet::evaluateCp and Trainer::batchGradient, and the three have to agree on features,
 * perspectives and weight layout.
 */
#include "tools/tune/NnueTrainer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

namespace NnueTrain {

namespace {

// Codes 0-5 are White's pieces and 6-11 Black's, so code / 6 is the colour and code % 6 the type.
// strchr also finds the terminating zero, hence the extra test of c.
int pieceFromChar(char c) {
    static const char* const LETTERS = "PNBRQKpnbrqk";
    const char* p = std::strchr(LETTERS, c);
    return (p && c) ? int(p - LETTERS) : -1;
}

inline float screlu(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x;
}

// Appends little-endian values.
template <typename T>
void put(std::vector<uint8_t>& out, T v) {
    using U = std::make_unsigned_t<T>;
    // Shifting the unsigned form gives the same bytes for negative values on any host: the 16-bit
    // value -2 is 0xFFFE and is stored as FE FF.
    U u = static_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(uint8_t(u >> (8 * i)));
}

template <typename T>
T get(const uint8_t* p) {
    using U = std::make_unsigned_t<T>;
    // Reverses put: the bytes are joined unsigned, and the final cast brings the sign back.
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u |= U(U(p[i]) << (8 * i));
    return static_cast<T>(u);
}

// A well-mixed 64-bit hash (splitmix64's finaliser).
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Runs fn(t) on `threads` threads (the calling thread takes t = 0).
template <typename Fn>
void parallel(int threads, Fn fn) {
    // Returning only after the joins makes this a barrier: callers may read what the threads
    // wrote, and lambdas may capture locals by reference. With one thread nothing is spawned.
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(fn, t);
    fn(0);
    for (auto& th : pool) th.join();
}

}  // namespace

// Reads only the piece placement and the side to move; later FEN fields are ignored. The result is
// built in a local board, so out is unchanged on failure.
bool parseFen(std::string_view fen, Board& out) {
    Board b;
    size_t i = 0;
    int rank = 7, file = 0;
    for (; i < fen.size() && fen[i] != ' '; ++i) {
        char c = fen[i];
        if (c == '/') {
            // A rank has to cover exactly 8 files before the slash, and a ninth rank is refused.
            if (file != 8 || rank == 0) return false;
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return false;
        } else {
            int piece = pieceFromChar(c);
            // The limit of 32 pieces also protects the fixed 32-entry feature arrays used by the
            // evaluators.
            if (piece < 0 || file > 7 || b.count == 32) return false;
            // FEN starts at the eighth rank, so rank runs from 7 down to 0; e4 becomes 3 * 8 + 4 =
            // 28.
            b.pieces[b.count++] = Placed{uint8_t(rank * 8 + file), uint8_t(piece)};
            ++file;
        }
    }
    if (rank != 0 || file != 8) return false;
    while (i < fen.size() && fen[i] == ' ') ++i;
    if (i >= fen.size()) return false;
    if (fen[i] == 'w') {
        b.stm = 0;
    } else if (fen[i] == 'b') {
        b.stm = 1;
    } else {
        return false;
    }
    // The side letter has to stand alone: "w" at the end or before a space passes, "white" does
    // not.
    if (i + 1 < fen.size() && fen[i + 1] != ' ') return false;
    out = b;
    return true;
}

// Lists the active inputs as seen by one colour, one for each piece, and returns their number. The
// caller's array needs room for all the pieces, at most 32 on a parsed board.
int features(const Board& b, int perspective, int* out, bool kingMirror) {
    int flip = 0;
    // Looks for the perspective's own king, code 5 for White and 11 for Black. Its square alone
    // decides the flip, which is then applied to every piece, so the two perspectives may be
    // flipped differently.
    for (int i = 0; kingMirror && i < b.count; ++i)
        if (b.pieces[i].piece == perspective * 6 + 5) flip = kingFlip(b.pieces[i].square);
    for (int i = 0; i < b.count; ++i) {
        int piece = b.pieces[i].piece;
        out[i] = featureIndex(perspective, piece / 6, piece % 6, b.pieces[i].square ^ flip);
    }
    return b.count;
}

// Pieces of all positions lie one after another in a shared array, and an entry keeps only its
// offset and count. Scores are clamped to fit 16 bits.
void Dataset::add(const Board& b, int resultHalves, int scoreWhite) {
    Entry e;
    e.first = uint32_t(pieces.size());
    e.count = uint8_t(b.count);
    e.stm = uint8_t(b.stm);
    e.result = uint8_t(resultHalves);
    e.score = int16_t(std::clamp(scoreWhite, -32000, 32000));
    pieces.insert(pieces.end(), b.pieces.begin(), b.pieces.begin() + b.count);
    entries.push_back(e);
}

// Parses one "fen|result|score" line. Anything malformed is counted in skipped and adds nothing to
// the data.
bool Dataset::addLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    size_t bar1 = line.find('|');
    size_t bar2 = bar1 == std::string_view::npos ? bar1 : line.find('|', bar1 + 1);
    // Exactly two bars are required; a missing first one carries its npos over to bar2.
    if (bar2 == std::string_view::npos || line.find('|', bar2 + 1) != std::string_view::npos) {
        ++skipped;
        return false;
    }
    Board b;
    std::string_view result = line.substr(bar1 + 1, bar2 - bar1 - 1);
    std::string_view score = line.substr(bar2 + 1);
    // The result is kept in half points for White, and -1 marks text that matches no known form.
    int halves = -1;
    if (result == "1" || result == "1.0") halves = 2;
    if (result == "0.5" || result == "1/2") halves = 1;
    if (result == "0" || result == "0.0") halves = 0;
    int cp = 0;
    auto [end, ec] = std::from_chars(score.data(), score.data() + score.size(), cp);
    // The score has to be a whole integer: "12.5" stops at the dot and is refused, as is "+30",
    // since from_chars takes no plus sign. The FEN is parsed last, only when the rest is good.
    if (halves < 0 || ec != std::errc() || end != score.data() + score.size() || score.empty() ||
        !parseFen(line.substr(0, bar1), b)) {
        ++skipped;
        return false;
    }
    add(b, halves, cp);
    return true;
}

// Returns false only when the file cannot be opened; bad lines show up in skipped instead.
bool Dataset::addFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // A last line without its newline may still be being written: not trusted.
        if (in.eof()) {
            if (!line.empty()) ++skipped;
            break;
        }
        if (!line.empty()) addLine(line);
    }
    return true;
}

// Undoes the packing done by add.
Board Dataset::board(size_t i) const {
    const Entry& e = entries[i];
    Board b;
    b.stm = e.stm;
    b.count = e.count;
    std::copy_n(pieces.begin() + e.first, e.count, b.pieces.begin());
    return b;
}

double sigmoid(double x) {
    return 1.0 / (1.0 + std::exp(-x));
}

// Blends the search score's win probability with the game result, both seen by the side to move.
// With Black to move, a White win, score 0 and lambda 0.7 this is 0.7 * 0.5 + 0.3 * 0 = 0.35.
float target(const Entry& e, float lambda) {
    double score = e.stm == 0 ? e.score : -e.score;
    double result = e.stm == 0 ? e.result / 2.0 : 1.0 - e.result / 2.0;
    return float(lambda * sigmoid(score / SCALE) + (1 - lambda) * result);
}

// Sizes and fills the weights; the same seed and shape give the same numbers. The king mirror flag
// is not touched, so callers set it themselves.
void Net::init(int hiddenSize, uint64_t seed, int bucketCount) {
    hidden = hiddenSize;
    buckets = bucketCount;
    std::mt19937_64 rng(seed);
    // About 30 pieces feed each accumulator: spread so that a good share of neurons start in
    // the active range; small output weights keep the first outputs near zero.
    std::uniform_real_distribution<float> u1(-0.1f, 0.1f);
    std::uniform_real_distribution<float> u2(-1.0f / hidden, 1.0f / hidden);
    // One row of hidden weights for each input, so adding a piece to an accumulator reads one
    // contiguous row.
    w1.resize(size_t(INPUTS) * hidden);
    for (float& w : w1) w = u1(rng);
    b1.assign(hidden, 0.1f);
    // Each bucket owns 2 * hidden weights, the first half for the side to move and the second for
    // its opponent.
    w2.resize(size_t(buckets) * 2 * size_t(hidden));
    for (float& w : w2) w = u2(rng);
    b2.assign(size_t(buckets), 0.0f);
}

// Builds one accumulator for each colour from the bias and the rows of the active features, then
// orders them by side to move. The result is the raw output before the sigmoid. The trainer's loss
// uses this, while batchGradient repeats the sum inline.
float Net::forward(const Board& b) const {
    std::vector<float> acc[2];
    int f[32];
    for (int p = 0; p < 2; ++p) {
        acc[p] = b1;
        int n = features(b, p, f, kingMirror);
        for (int i = 0; i < n; ++i) {
            const float* row = &w1[size_t(f[i]) * hidden];
            for (int h = 0; h < hidden; ++h) acc[p][h] += row[h];
        }
    }
    const auto& us = acc[b.stm];
    const auto& them = acc[b.stm ^ 1];
    const int bucket = outputBucket(b.count, buckets);
    const float* w = &w2[size_t(bucket) * 2 * size_t(hidden)];
    float out = b2[size_t(bucket)];
    for (int h = 0; h < hidden; ++h) out += screlu(us[h]) * w[h] + screlu(them[h]) * w[hidden + h];
    return out;
}

// Bounds the weights that quantise casts to 16 bits. The output bias is left alone, as it is
// stored in 32.
void Net::clip() {
    for (float& w : w1) w = std::clamp(w, -W1_CLIP, W1_CLIP);
    for (float& w : b1) w = std::clamp(w, -W1_CLIP, W1_CLIP);
    for (float& w : w2) w = std::clamp(w, -W2_CLIP, W2_CLIP);
}

// Integer counterpart of Net::forward, returning the evaluation already multiplied by SCALE.
int QuantNet::evaluateCp(const Board& b) const {
    std::vector<int32_t> acc[2];
    int f[32];
    for (int p = 0; p < 2; ++p) {
        acc[p].assign(b1.begin(), b1.end());
        int n = features(b, p, f, kingMirror);
        for (int i = 0; i < n; ++i) {
            const int16_t* row = &w1[size_t(f[i]) * hidden];
            for (int h = 0; h < hidden; ++h) acc[p][h] += row[h];
        }
    }
    const auto& us = acc[b.stm];
    const auto& them = acc[b.stm ^ 1];
    const int bucket = outputBucket(b.count, buckets);
    const int16_t* w = &w2[size_t(bucket) * 2 * size_t(hidden)];
    int64_t sum = 0;
    for (int h = 0; h < hidden; ++h) {
        // QA stands for 1.0, so clamping to 0..QA matches the float clamp to 0..1.
        int64_t c = std::clamp(us[h], 0, QA);
        int64_t d = std::clamp(them[h], 0, QA);
        sum += c * c * w[h] + d * d * w[hidden + h];
    }
    // The products carry a factor QA * QA * QB; one division by QA brings them to the scale of b2.
    // Multiplying by SCALE before the last division keeps precision that integer division would
    // drop.
    return int((sum / QA + b2[size_t(bucket)]) * SCALE / (QA * QB));
}

QuantNet quantise(const Net& net) {
    QuantNet q;
    q.hidden = net.hidden;
    q.buckets = net.buckets;
    q.kingMirror = net.kingMirror;
    auto conv = [](const std::vector<float>& src, float mult) {
        std::vector<int16_t> dst(src.size());
        // lround rounds to the nearest step. The cast to 16 bits relies on the weights having been
        // clipped.
        for (size_t i = 0; i < src.size(); ++i) dst[i] = int16_t(std::lround(src[i] * mult));
        return dst;
    };
    q.w1 = conv(net.w1, QA);
    q.b1 = conv(net.b1, QA);
    q.w2 = conv(net.w2, QB);
    // The output bias is added to sums scaled by QA * QB, so it needs both factors.
    for (float b : net.b2) q.b2.push_back(int32_t(std::llround(double(b) * QA * QB)));
    return q;
}

// Divides out the scales that quantise applied. The 16-bit weights survive a trip to float and
// back unchanged, so a stored net can be trained further from exactly its stored weights.
Net dequantise(const QuantNet& q) {
    Net net;
    net.hidden = q.hidden;
    net.buckets = q.buckets;
    net.kingMirror = q.kingMirror;
    auto conv = [](const std::vector<int16_t>& src, float div) {
        std::vector<float> dst(src.size());
        for (size_t i = 0; i < src.size(); ++i) dst[i] = float(src[i]) / div;
        return dst;
    };
    net.w1 = conv(q.w1, QA);
    net.b1 = conv(q.b1, QA);
    net.w2 = conv(q.w2, QB);
    for (int32_t b : q.b2) net.b2.push_back(float(double(b) / (double(QA) * QB)));
    return net;
}

std::vector<uint8_t> serialise(const QuantNet& q) {
    // The lowest version that can describe the net is chosen: 1 for a single bucket, 2 for
    // several, 3 whenever the king mirror is on. Only version 1 lacks the bucket count, so a
    // version 3 file has it even when it is 1.
    const uint32_t version = q.kingMirror ? 3 : q.buckets == 1 ? 1 : 2;
    std::vector<uint8_t> out;
    out.reserve(fileSize(version, q.hidden, q.buckets));
    for (char c : {'P', 'W', 'N', 'N'}) out.push_back(uint8_t(c));
    put<uint32_t>(out, version);
    put<uint32_t>(out, INPUTS);
    put<uint32_t>(out, uint32_t(q.hidden));
    if (version >= 2) put<uint32_t>(out, uint32_t(q.buckets));
    put<int32_t>(out, QA);
    put<int32_t>(out, QB);
    put<int32_t>(out, SCALE);
    for (int16_t v : q.w1) put(out, v);
    for (int16_t v : q.b1) put(out, v);
    for (int16_t v : q.w2) put(out, v);
    for (int32_t v : q.b2) put(out, v);
    return out;
}

// Checks the header field by field before anything is allocated, because the expected size depends
// on version, hidden size and bucket count. out is assigned only at the end, so a refused file
// leaves it as it was.
bool deserialise(const std::vector<uint8_t>& bytes, QuantNet& out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.size() < headerBytes(1)) return fail("file too short for a header");
    if (std::memcmp(bytes.data(), "PWNN", 4) != 0) return fail("not a network file (magic)");
    const uint8_t* p = bytes.data();
    const uint32_t version = get<uint32_t>(p + 4);
    if (version < 1 || version > 3) return fail("unsupported version");
    if (bytes.size() < headerBytes(version)) return fail("file too short for a header");
    if (get<uint32_t>(p + 8) != INPUTS) return fail("wrong number of inputs");
    uint32_t hidden = get<uint32_t>(p + 12);
    if (hidden == 0 || hidden > MAX_HIDDEN || hidden % 32 != 0) return fail("bad hidden size");
    // The constants start at byte 16, or at byte 20 when a bucket count comes first.
    const uint8_t* quant = p + 16;
    uint32_t buckets = 1;
    if (version >= 2) {
        buckets = get<uint32_t>(quant);
        quant += 4;
        if (buckets == 0 || buckets > uint32_t(MAX_BUCKETS)) return fail("bad bucket count");
    }
    // evaluateCp computes with the compiled-in constants, so weights stored at another scale would
    // give wrong values.
    if (get<int32_t>(quant) != QA || get<int32_t>(quant + 4) != QB ||
        get<int32_t>(quant + 8) != SCALE)
        return fail("wrong quantisation constants");
    // Requiring the exact size lets the reads below go without bounds checks.
    const size_t want = fileSize(version, int(hidden), int(buckets));
    if (bytes.size() < want) return fail("file truncated");
    if (bytes.size() > want) return fail("trailing bytes after the network");
    QuantNet q;
    q.hidden = int(hidden);
    q.buckets = int(buckets);
    q.kingMirror = version == 3;
    p += headerBytes(version);
    // Each call moves p on, so the arrays have to be read in the order serialise wrote them.
    auto read16 = [&](std::vector<int16_t>& dst, size_t n) {
        dst.resize(n);
        for (size_t i = 0; i < n; ++i, p += 2) dst[i] = get<int16_t>(p);
    };
    read16(q.w1, size_t(INPUTS) * hidden);
    read16(q.b1, hidden);
    read16(q.w2, size_t(buckets) * 2 * hidden);
    q.b2.resize(buckets);
    for (int32_t& b : q.b2) {
        b = get<int32_t>(p);
        p += 4;
    }
    out = std::move(q);
    return true;
}

bool writeNet(const std::string& path, const QuantNet& q, std::string* error) {
    std::vector<uint8_t> bytes = serialise(q);
    // The net goes to a temporary file that is renamed when complete, so a failed write does not
    // damage an earlier net at path.
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing first flushes the buffer, so the test below also catches errors that appear only
        // then.
        f.close();
        if (!f) {
            if (error) *error = "cannot write " + tmp;
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot rename " + tmp + " to " + path;
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool readNet(const std::string& path, QuantNet& out, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
    return deserialise(bytes, out, error);
}

// Takes the net at its present size and builds buffers to match; resizing the net afterwards would
// break the indexing.
Trainer::Trainer(Net& net, const Dataset& data, const TrainOptions& opt)
    : net_(net), data_(data), opt_(opt) {
    opt_.threads = std::max(1, opt_.threads);
    opt_.batch = std::max(1, opt_.batch);
    // A full gradient copy for each thread lets batchGradient run without locks, at a memory cost
    // that grows with the thread count.
    grads_.resize(size_t(opt_.threads));
    for (Grad& g : grads_) {
        g.w1.assign(net.w1.size(), 0);
        g.b1.assign(net.b1.size(), 0);
        g.w2.assign(net.w2.size(), 0);
        g.b2.assign(net.b2.size(), 0.0);
        g.touched.assign(INPUTS, 0);
    }
    // Factorised training splits each input weight into its own part and a part shared by its
    // block of 64 rows. The shared part starts at zero, so the sum equals the given net.
    if (opt_.factorise) {
        raw_ = net.w1;
        fac_.assign(size_t(INPUTS / 64) * net.hidden, 0);
        mfac_.assign(fac_.size(), 0);
        vfac_.assign(fac_.size(), 0);
    }
    mw1_.assign(net.w1.size(), 0);
    vw1_.assign(net.w1.size(), 0);
    mb1_.assign(net.b1.size(), 0);
    vb1_.assign(net.b1.size(), 0);
    mw2_.assign(net.w2.size(), 0);
    vw2_.assign(net.w2.size(), 0);
    mb2_.assign(net.b2.size(), 0.0);
    vb2_.assign(net.b2.size(), 0.0);
}

namespace {

// The value a weight is stored as: a whole number of 1/steps.
float onGrid(float w, int steps) {
    // Rounds the way quantise does. With 64 steps, 0.3 becomes 19.2, then 19, and is returned as
    // 19 / 64 = 0.296875.
    return float(std::lround(w * float(steps))) / float(steps);
}

}  // namespace

// From here on the net holds rounded weights while the updates go to unrounded copies, so steps
// too small to change a rounded value still add up. A second call does nothing; it would otherwise
// overwrite the exact copies with rounded ones.
void Trainer::holdOnGrid() {
    if (onGrid_) return;
    onGrid_ = true;
    // With factorising, raw_ and fac_ already hold the unrounded parts.
    if (!opt_.factorise) exactW1_ = net_.w1;
    exactB1_ = net_.b1;
    exactW2_ = net_.w2;
    // Decay shrinks the unrounded weights while the rounded ones the loss sees stay put, so
    // nothing holds it back until a step flips: the net would shrink by a step at a time.
    opt_.weightDecay = 0.0f;
    for (float& w : net_.w1) w = onGrid(w, QA);
    for (float& w : net_.b1) w = onGrid(w, QA);
    for (float& w : net_.w2) w = onGrid(w, QB);
}

// Adds the summed gradient and loss of n positions to g. It writes nothing else, so threads can
// run it together on separate buffers; step does the averaging.
void Trainer::batchGradient(const uint32_t* idx, size_t n, Grad& g) const {
    const int H = net_.hidden;
    std::vector<float> acc[2] = {std::vector<float>(H), std::vector<float>(H)};
    std::vector<float> dacc[2] = {std::vector<float>(H), std::vector<float>(H)};
    int f[2][32];
    for (size_t k = 0; k < n; ++k) {
        const Entry& e = data_.entries[idx[k]];
        // Only the output of this position's bucket sees it.
        const size_t bucket = size_t(outputBucket(e.count, net_.buckets));
        const float* w2 = &net_.w2[bucket * 2 * size_t(H)];
        const Placed* pcs = &data_.pieces[e.first];
        // Mirrors about half the positions left to right: square ^ 7 turns e1 (4) into d1 (3). The
        // draw depends on seed, step and position index, not on the thread, and a position can
        // come up either way in later epochs.
        const int flip =
            opt_.mirror ? int(mix(opt_.seed ^ (uint64_t(steps_) << 32) ^ idx[k]) & 1) * 7 : 0;
        // The king flip is taken from the square after mirroring, so the features match those that
        // features() would list for the mirrored board.
        int kf[2] = {0, 0};
        for (int i = 0; net_.kingMirror && i < e.count; ++i)
            if (pcs[i].piece % 6 == 5) kf[pcs[i].piece / 6] = kingFlip(pcs[i].square ^ flip);
        for (int i = 0; i < e.count; ++i) {
            int c = pcs[i].piece / 6, t = pcs[i].piece % 6, s = pcs[i].square ^ flip;
            f[0][i] = featureIndex(0, c, t, s ^ kf[0]);
            f[1][i] = featureIndex(1, c, t, s ^ kf[1]);
        }
        for (int p = 0; p < 2; ++p) {
            float* a = acc[p].data();
            std::copy(net_.b1.begin(), net_.b1.end(), a);
            for (int i = 0; i < e.count; ++i) {
                const float* row = &net_.w1[size_t(f[p][i]) * H];
                for (int h = 0; h < H; ++h) a[h] += row[h];
            }
        }
        const float* us = acc[e.stm].data();
        const float* them = acc[e.stm ^ 1].data();
        float out = net_.b2[bucket];
        for (int h = 0; h < H; ++h) out += screlu(us[h]) * w2[h] + screlu(them[h]) * w2[H + h];
        // The prediction is sigmoid(out * SCALE / K) with K = SCALE.
        float pred = float(sigmoid(out));
        float diff = pred - target(e, opt_.lambda);
        g.loss += double(diff) * diff;
        // Derivative of the squared error with respect to the raw output. For a prediction of 0.75
        // and a target of 0.5 it is 2 * 0.25 * 0.75 * 0.25 = 0.09375.
        float gout = 2 * diff * pred * (1 - pred);
        g.b2[bucket] += gout;
        float* dus = dacc[e.stm].data();
        float* dthem = dacc[e.stm ^ 1].data();
        float* gw2 = &g.w2[bucket * 2 * size_t(H)];
        float* gb1 = g.b1.data();
        for (int h = 0; h < H; ++h) {
            float x = us[h], y = them[h];
            float cx = std::clamp(x, 0.0f, 1.0f), cy = std::clamp(y, 0.0f, 1.0f);
            gw2[h] += gout * cx * cx;
            gw2[H + h] += gout * cy * cy;
            // d/dx clamp(x,0,1)^2 = 2x inside (0, 1), else 0.
            float dx = (x > 0 && x < 1) ? 2 * x * gout * w2[h] : 0.0f;
            float dy = (y > 0 && y < 1) ? 2 * y * gout * w2[H + h] : 0.0f;
            // Assigned rather than added, so the buffers need no clearing between positions.
            dus[h] = dx;
            dthem[h] = dy;
            // Both accumulators start from the same bias, so it collects the gradient of both.
            gb1[h] += dx + dy;
        }
        for (int p = 0; p < 2; ++p) {
            const float* d = dacc[p].data();
            for (int i = 0; i < e.count; ++i) {
                // Marks the row as used, so step can pass over rows this thread left at zero.
                g.touched[f[p][i]] = 1;
                float* row = &g.w1[size_t(f[p][i]) * H];
                for (int h = 0; h < H; ++h) row[h] += d[h];
            }
        }
    }
}

// Performs one Adam update from the gradients of all threads and leaves the buffers zeroed for the
// next batch. It may run only after every batchGradient call has returned.
void Trainer::step(size_t n, float lr) {
    // Has to come before the correction below, which would divide by 1 - 1 = 0 at step 0.
    ++steps_;
    const int H = net_.hidden;
    const float scale = 1.0f / float(n);
    const float b1 = opt_.beta1, b2 = opt_.beta2, eps = opt_.eps;
    // Folds both bias corrections into the rate. With betas of 0.9 and 0.999 the first step would
    // use lr * 0.0316 / 0.1, about 0.316 * lr.
    const float corr = float(lr * std::sqrt(1 - std::pow(double(b2), double(steps_))) /
                             (1 - std::pow(double(b1), double(steps_))));
    // Decay shrinks the weight directly and does not enter the Adam moments.
    const float decay = 1.0f - lr * opt_.weightDecay;
    auto adam = [&](float& w, float& m, float& v, float g) {
        m = b1 * m + (1 - b1) * g;
        v = b2 * v + (1 - b2) * g * g;
        w -= corr * m / (std::sqrt(v) + eps);
    };
    const int T = opt_.threads;
    // Threads take whole blocks of 64 rows (one piece kind), so a block's factor gradient is
    // summed by one thread.
    constexpr int BLOCKS = INPUTS / 64;
    const bool factor = opt_.factorise;
    parallel(T, [&](int t) {
        // Ranges join without gaps: 12 blocks on 5 threads would split at 0, 2, 4, 7, 9 and 12.
        // Threads beyond the number of blocks get empty ranges.
        int blo = BLOCKS * t / T, bhi = BLOCKS * (t + 1) / T;
        std::vector<float> sum(H), fsum(H);
        for (int blk = blo; blk < bhi; ++blk) {
            std::fill(fsum.begin(), fsum.end(), 0.0f);
            for (int r = blk * 64; r < blk * 64 + 64; ++r) {
                std::fill(sum.begin(), sum.end(), 0.0f);
                for (Grad& g : grads_) {
                    // Skipped rows are still zero from the last clearing. The weight update below
                    // runs for them all the same, so momentum and decay go on acting on unused
                    // inputs.
                    if (!g.touched[r]) continue;
                    g.touched[r] = 0;
                    float* row = &g.w1[size_t(r) * H];
                    for (int h = 0; h < H; ++h) {
                        sum[h] += row[h];
                        row[h] = 0;
                    }
                }
                size_t base = size_t(r) * H;
                // Picks the array that is really trained: the row's own part, the unrounded copy,
                // or the net itself.
                float* weights = factor ? &raw_[base] : onGrid_ ? &exactW1_[base] : &net_.w1[base];
                for (int h = 0; h < H; ++h) {
                    float& w = weights[h];
                    w *= decay;
                    adam(w, mw1_[base + h], vw1_[base + h], sum[h] * scale);
                    w = std::clamp(w, -W1_CLIP, W1_CLIP);
                    // The shared part is added to all 64 rows of the block, so its gradient is the
                    // sum of theirs.
                    fsum[h] += sum[h];
                    if (!factor && onGrid_) net_.w1[base + h] = onGrid(w, QA);
                }
            }
            if (!factor) continue;
            float* f = &fac_[size_t(blk) * H];
            for (int h = 0; h < H; ++h) {
                f[h] *= decay;
                adam(f[h], mfac_[size_t(blk) * H + h], vfac_[size_t(blk) * H + h], fsum[h] * scale);
                f[h] = std::clamp(f[h], -W1_CLIP, W1_CLIP);
            }
            for (int r = blk * 64; r < blk * 64 + 64; ++r) {
                for (int h = 0; h < H; ++h) {
                    size_t k = size_t(r) * H + h;
                    // Two parts that are each within the limit can add up to twice it, so the sum
                    // is clipped again.
                    float w = std::clamp(raw_[k] + f[h], -W1_CLIP, W1_CLIP);
                    net_.w1[k] = onGrid_ ? onGrid(w, QA) : w;
                }
            }
        }
    });
    // The small dense layers: sum the threads' gradients, step, clip, and round when on the grid.
    auto updateDense = [&](std::vector<float>& weights, std::vector<float>& exact,
                           std::vector<float> Grad::*grad, std::vector<float>& m,
                           std::vector<float>& v, float decayBy, float limit, int steps) {
        for (size_t h = 0; h < weights.size(); ++h) {
            float s = 0;
            // exchange reads and clears in one go, leaving the buffers ready for the next batch.
            for (Grad& g : grads_) s += std::exchange((g.*grad)[h], 0.0f);
            float& w = onGrid_ ? exact[h] : weights[h];
            w *= decayBy;
            adam(w, m[h], v[h], s * scale);
            w = std::clamp(w, -limit, limit);
            if (onGrid_) weights[h] = onGrid(w, steps);
        }
    };
    // A factor of 1 exempts the bias from decay; the output weights below do decay.
    updateDense(net_.b1, exactB1_, &Grad::b1, mb1_, vb1_, 1.0f, W1_CLIP, QA);
    updateDense(net_.w2, exactW2_, &Grad::w2, mw2_, vw2_, decay, W2_CLIP, QB);
    // The output biases are kept apart: gradients and moments are doubles, and there is no decay,
    // clipping or rounding, even on the grid.
    for (size_t k = 0; k < net_.b2.size(); ++k) {
        double s = 0;
        for (Grad& g : grads_) s += std::exchange(g.b2[k], 0.0);
        float gb2 = float(s * scale);
        mb2_[k] = b1 * mb2_[k] + (1 - b1) * gb2;
        vb2_[k] = b2 * vb2_[k] + (1 - b2) * double(gb2) * gb2;
        net_.b2[k] -= float(corr * mb2_[k] / (std::sqrt(vb2_[k]) + eps));
    }
}

double Trainer::epoch(const std::vector<uint32_t>& order, float lr) {
    double total = 0;
    const int T = opt_.threads;
    for (size_t start = 0; start < order.size(); start += size_t(opt_.batch)) {
        // The last batch may be short, and step divides by its real size: 100000 positions in
        // batches of 16384 give six full ones and one of 1696.
        size_t n = std::min(order.size() - start, size_t(opt_.batch));
        parallel(T, [&](int t) {
            // Shares differ by at most one: 10 positions on 4 threads split at 0, 2, 5, 7 and 10.
            size_t lo = n * size_t(t) / size_t(T), hi = n * size_t(t + 1) / size_t(T);
            batchGradient(order.data() + start + lo, hi - lo, grads_[size_t(t)]);
        });
        // Each batch's loss was measured before its own update, so the mean returned covers
        // weights from the whole epoch.
        for (Grad& g : grads_) total += std::exchange(g.loss, 0.0);
        step(n, lr);
    }
    return order.empty() ? 0.0 : total / double(order.size());
}

// Mean squared error with the net unchanged and no random mirroring, so repeated calls on the same
// weights are comparable. An empty list gives 0.
double Trainer::loss(const std::vector<uint32_t>& order) const {
    const int T = opt_.threads;
    std::vector<double> parts(size_t(T), 0.0);
    parallel(T, [&](int t) {
        size_t lo = order.size() * size_t(t) / size_t(T);
        size_t hi = order.size() * size_t(t + 1) / size_t(T);
        double s = 0;
        for (size_t k = lo; k < hi; ++k) {
            const Entry& e = data_.entries[order[k]];
            double diff = sigmoid(net_.forward(data_.board(order[k]))) - target(e, opt_.lambda);
            s += diff * diff;
        }
        // Each thread writes its own slot once, so no lock is needed.
        parts[size_t(t)] = s;
    });
    double total = 0;
    for (double s : parts) total += s;
    return order.empty() ? 0.0 : total / double(order.size());
}

}  // namespace NnueTrain
