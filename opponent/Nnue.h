// The learned evaluation: 768 piece-square inputs per side, one hidden layer of H neurons with the
// same weights for both sides, squared clipped ReLU, and one output whose weights are picked by
// the number of pieces on the board. Newer nets see each side's board mirrored left-right when
// that side's king stands on the e-h files, so their weights all serve a king on the queen side.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "opponent/Position.h"

namespace Opponent::Nnue {

constexpr int INPUTS = 768;
constexpr int MAX_HIDDEN = 512;
constexpr int QA = 255;
constexpr int QB = 64;
constexpr int SCALE = 400;
constexpr int MAX_BUCKETS = 16;
// Version 1 has a single output; version 2 adds the output bucket count to the header; version 3
// is laid out as version 2 and mirrors each side's inputs by its king's file.
constexpr uint32_t VERSION = 3;

constexpr size_t headerBytes(uint32_t version) {
    return version == 1 ? 28 : 32;
}

// Bytes of a net file of `version` with `hidden` neurons and `buckets` outputs.
constexpr size_t fileSize(uint32_t version, int hidden, int buckets) {
    return headerBytes(version) + 2 * size_t(INPUTS) * hidden + 2 * size_t(hidden) +
           size_t(buckets) * (4 * size_t(hidden) + 4);
}

// Output bucket for a board with `pieces` pieces, kings included: 2..32 pieces spread evenly
// over 0..buckets-1. Counts outside that range (only in odd test positions) take the nearest end.
constexpr int outputBucket(int pieces, int buckets) {
    return std::clamp((pieces - 2) * buckets / 31, 0, buckets - 1);
}

// Input of a piece of colour `c`, type `t` on `sq`, as seen by perspective `persp`.
constexpr int featureIndex(int persp, int c, int t, int sq) {
    return (c == persp ? 0 : 384) + t * 64 + (persp == WHITE ? sq : sq ^ 56);
}

// What a king-mirrored net xors into every square of a perspective whose king is on `kingSq`:
// 7 (a file mirror) for a king on the e-h files, else 0.
constexpr int kingFlip(int kingSq) {
    return (kingSq & 7) >= 4 ? 7 : 0;
}

struct Network {
    int hidden = 0;
    int buckets = 1;
    bool kingMirror = false;  // version 3
    std::vector<int16_t> w1;  // [INPUTS][hidden]
    std::vector<int16_t> b1;  // [hidden]
    std::vector<int16_t> w2;  // [buckets][2 * hidden]: side to move first, then the other side
    std::vector<int32_t> b2;  // [buckets]
};

// Reads a net file's bytes. On failure returns null and says why in `error`.
std::unique_ptr<Network> parse(const void* data, size_t size, std::string* error);
std::unique_ptr<Network> loadFile(const std::string& path, std::string* error);
// The net built into the executable; null when the build had none.
std::unique_ptr<Network> loadEmbedded(std::string* error);

struct alignas(64) Accumulator {
    int16_t values[2][MAX_HIDDEN];
    bool computed[2] = {false, false};  // by perspective
    uint8_t flip[2] = {0, 0};           // kingFlip of each perspective's king, 0 if not mirrored
};

// Sums the bias and the inputs of every piece for one perspective, or for both.
void refresh(const Network& net, const Position& pos, Accumulator& acc, int persp);
void refresh(const Network& net, const Position& pos, Accumulator& acc);
// Brings perspective `persp` of `to` from `from` by the pieces one move changed. False, and
// `to` untouched, when that perspective's king crossed the d/e line in a king-mirrored net:
// then every input changes and only a refresh will do.
bool update(const Network& net, const Accumulator& from, const DirtyPieces& d, Accumulator& to,
            int persp);
// Centipawns for `stm` from up-to-date accumulators of a board with `pieces` pieces.
int output(const Network& net, const Accumulator& acc, int stm, int pieces);
// From scratch: the net's raw score for the side to move.
int evaluate(const Network& net, const Position& pos);
// The score the search uses: endgame knowledge first, then the net, scaled for drawish material.
int adjusted(const Position& pos, int netScore);

// Accumulators of one search by ply, updated lazily from the nearest ancestor that has one.
class AccumulatorStack {
public:
    static constexpr int SIZE = MAX_PLY + 8;

    AccumulatorStack();
    void setNetwork(const Network* net) { net_ = net; }
    const Network* network() const { return net_; }
    // The position at ply 0 changed: refresh it.
    void reset(const Position& root);
    // A move (or null move) was made into `ply`: its accumulator is stale.
    void moved(int ply) { stack_[ply].computed[WHITE] = stack_[ply].computed[BLACK] = false; }
    // Accumulator for `pos`, which stands `ply` moves after the root.
    const Accumulator& at(const Position& pos, int ply);
    int evaluate(const Position& pos, int ply) {
        return output(*net_, at(pos, ply), pos.sideToMove(), popcount(pos.occupied()));
    }

private:
    const Network* net_ = nullptr;
    std::unique_ptr<Accumulator[]> stack_;
};

}  // namespace Opponent::Nnue
