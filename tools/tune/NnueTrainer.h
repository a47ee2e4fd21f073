// Training of the engine's network evaluation: 768 piece-square inputs per perspective, one
// hidden layer of H SCReLU neurons shared by both perspectives, and B outputs of which the number
// of pieces on the board picks one. The float model is trained here and written in the engine's
// quantised file format.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "opponent/Nnue.h"

namespace NnueTrain {

// The net's shape, quantisation and inputs are the engine's own.
using Opponent::Nnue::featureIndex;
using Opponent::Nnue::fileSize;
using Opponent::Nnue::headerBytes;
using Opponent::Nnue::INPUTS;
using Opponent::Nnue::kingFlip;
using Opponent::Nnue::MAX_BUCKETS;
using Opponent::Nnue::MAX_HIDDEN;
using Opponent::Nnue::outputBucket;
using Opponent::Nnue::QA;
using Opponent::Nnue::QB;
using Opponent::Nnue::SCALE;
constexpr float W1_CLIP = 3.0f;
// Keeps clamp(a, 0, QA) * round(w2 * QB) inside an int16.
constexpr float W2_CLIP = 1.98f;

// piece = colour * 6 + type (type 0 pawn .. 5 king), square 0 = a1 .. 63 = h8.
struct Placed {
    uint8_t square;
    uint8_t piece;
};

struct Board {
    int stm = 0;  // 0 White, 1 Black
    int count = 0;
    std::array<Placed, 32> pieces{};
};

// Reads the placement and side-to-move fields of a FEN; the rest is ignored. False on a
// malformed placement, more than 32 pieces, or a missing/odd side to move.
bool parseFen(std::string_view fen, Board& out);

// Feature indices of the board from one perspective, mirrored by that side's king when
// `kingMirror`; returns how many were written.
int features(const Board& b, int perspective, int* out, bool kingMirror);

// Training positions kept compactly: the pieces of all positions in one array.
struct Entry {
    uint32_t first;  // into Dataset::pieces
    uint8_t count;   // pieces
    uint8_t stm;     // side to move
    uint8_t result;  // for White, in halves: 0 loss, 1 draw, 2 win
    int16_t score;   // search score for White, centipawns
};

struct Dataset {
    std::vector<Placed> pieces;
    std::vector<Entry> entries;
    uint64_t skipped = 0;

    // One line `<fen>|<result for White>|<score for White>`; false (and counted) if malformed.
    bool addLine(std::string_view line);
    void add(const Board& b, int resultHalves, int scoreWhite);
    // Appends every line of a file; false if it cannot be opened.
    bool addFile(const std::string& path);
    Board board(size_t i) const;
    size_t size() const { return entries.size(); }
};

double sigmoid(double x);

// Target for the side to move: lambda * sigmoid(score_stm / K) + (1 - lambda) * result_stm.
float target(const Entry& e, float lambda);

struct Net {
    int hidden = 0;
    int buckets = 1;
    bool kingMirror = false;  // inputs mirrored by each side's king file, as the engine's
    std::vector<float> w1;    // [INPUTS][hidden]
    std::vector<float> b1;    // [hidden]
    std::vector<float> w2;    // [buckets][2 * hidden]: side to move first
    std::vector<float> b2;    // [buckets]

    void init(int hiddenSize, uint64_t seed, int bucketCount = 1);
    // Network output (before SCALE) for the side to move.
    float forward(const Board& b) const;
    float evaluateCp(const Board& b) const { return forward(b) * SCALE; }
    void clip();
};

struct QuantNet {
    int hidden = 0;
    int buckets = 1;
    bool kingMirror = false;
    std::vector<int16_t> w1, b1, w2;  // w2: [buckets][2 * hidden]
    std::vector<int32_t> b2;          // [buckets]

    // Centipawns for the side to move, in integers exactly as the engine computes it.
    int evaluateCp(const Board& b) const;
};

QuantNet quantise(const Net& net);
// The float net a stored one stands for, to train further from it: quantise() gives the stored
// integers back exactly.
Net dequantise(const QuantNet& q);

// Version 3 for a king-mirrored net, else version 1 for a single bucket (what engines before
// buckets read) and version 2 for more.
std::vector<uint8_t> serialise(const QuantNet& q);
// Either version. False with a reason on a wrong magic/version/sizes, a truncated file or
// trailing bytes.
bool deserialise(const std::vector<uint8_t>& bytes, QuantNet& out, std::string* error);
// Writes to path + ".tmp" and renames it over path, so a reader never sees half a file.
bool writeNet(const std::string& path, const QuantNet& q, std::string* error);
bool readNet(const std::string& path, QuantNet& out, std::string* error);

struct TrainOptions {
    int batch = 16384;
    float lambda = 0.7f;
    int threads = 1;
    float beta1 = 0.9f;
    float beta2 = 0.999f;
    float eps = 1e-8f;
    // Decoupled (AdamW) weight decay on W1 and W2 per step, times the learning rate.
    float weightDecay = 0.0f;
    // Trains on each position or its mirror image across the d/e line at random: the evaluation
    // knows nothing of castling, so the two are the same position to it. A king-mirrored net
    // sees both alike anyway.
    bool mirror = false;
    // Each W1 row is trained as its own weights plus a share of its piece kind (colour relative
    // to the perspective, type) on any square, so what is learnt of a piece on one square also
    // moves it on the squares it is rarely seen on. The net keeps the sums.
    bool factorise = false;
    uint64_t seed = 1;
};

// Adam on the mean squared error between sigmoid(eval_cp / K) and the target, K = SCALE.
class Trainer {
public:
    Trainer(Net& net, const Dataset& data, const TrainOptions& opt);

    // One pass over `order` (indices into the dataset) in mini-batches; returns the mean loss
    // over the pass, measured before each step.
    double epoch(const std::vector<uint32_t>& order, float lr);
    // Mean loss over the given positions, no update.
    double loss(const std::vector<uint32_t>& order) const;
    // From now on the net's W1, b1 and W2 stay on the steps the file stores them in: the
    // forward pass sees the rounded weights and each update goes to an unrounded copy (a
    // straight-through estimate), so the last epochs learn around the rounding.
    void holdOnGrid();

private:
    struct Grad {
        std::vector<float> w1, b1, w2;
        std::vector<double> b2;
        std::vector<uint8_t> touched;  // W1 rows with a gradient
        double loss = 0;
    };
    void batchGradient(const uint32_t* idx, size_t n, Grad& g) const;
    void step(size_t n, float lr);

    Net& net_;
    const Dataset& data_;
    TrainOptions opt_;
    std::vector<Grad> grads_;
    std::vector<float> raw_, fac_, mfac_, vfac_;  // factorised W1: rows without the shared part
    std::vector<float> mw1_, vw1_, mb1_, vb1_, mw2_, vw2_;
    std::vector<double> mb2_, vb2_;
    long steps_ = 0;
    bool onGrid_ = false;
    std::vector<float> exactW1_, exactB1_, exactW2_;  // unrounded weights while on the grid
};

}  // namespace NnueTrain
