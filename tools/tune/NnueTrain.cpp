// pawnwick-nnue-train: trains the engine's network evaluation on self-play positions and writes
// the quantised net after every epoch.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "opponent/Bitboards.h"
#include "opponent/Evaluate.h"
#include "opponent/Position.h"
#include "tools/tune/NnueTrainer.h"

using namespace NnueTrain;

namespace {

// Turns command-line options and self-play files into a trained net. All data is loaded first, its
// tail is held back for validation, and a net is either initialised at random or read from a file.
// The trainer is built on that net and changes it in place, so the net needs its final size before
// the trainer exists. After each epoch the net is quantised and written, its held-out loss is
// compared with the best so far, and sample evaluations are printed.
void usage() {
    std::fprintf(
        stderr,
        "usage: pawnwick-nnue-train -data FILE [-data FILE2 ...] [-hidden 256] [-buckets 1] "
        "[-epochs 10] [-batch 16384] [-lr 0.001] [-drop-every N] [-gamma 0.3] "
        "[-lambda 0.7] [-wd 0] [-mirror 1] [-factor 1] [-king-mirror 0] [-grid-epochs 0] [-threads "
        "1] [-seed 1] "
        "[-val 0.01] [-init FILE] [-best FILE] -out FILE\n"
        "  -init starts from a stored net; its size, buckets and king mirror replace the options'\n");
}

// Positions whose float and integer evaluations are printed after each save.
const char* const CHECK_FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "8/8/4k3/8/8/4K3/4P3/8 w - - 0 1",
    "8/8/4k3/8/8/4K3/4P3/8 b - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
};

// Rebuilds a FEN from the packed board, for handing to the engine's own Position. Squares count
// from a1 = 0 along the ranks, and piece codes index the letter string. The board keeps neither
// castling rights nor an en passant square, so both are written as "-".
std::string placementFen(const Board& b) {
    char grid[64] = {};
    for (int i = 0; i < b.count; ++i) grid[b.pieces[i].square] = "PNBRQKpnbrqk"[b.pieces[i].piece];
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            char c = grid[rank * 8 + file];
            if (!c) {
                ++empty;
                continue;
            }
            // A run of empty squares is written just before the piece that ends it: a lone pawn on
            // e4 gives "4P3".
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    return fen + (b.stm == 0 ? " w - - 0 1" : " b - - 0 1");
}

// Accepts only text that is a number to its last character: "12x" fails because end stops at the
// x, and an empty string because end never moves.
bool parseNumber(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> dataFiles;
    std::string outPath, bestPath, initPath;
    // All numeric options are doubles so that one table can parse and range-check them; the
    // whole-number ones are cast later.
    double hidden = 256, buckets = 1, epochs = 10, batch = 16384, lr = 0.001, dropEvery = 0,
           gamma = 0.3, lambda = 0.7, threads = 1, seed = 1, val = 0.01, wd = 0, mirror = 1,
           factor = 1, gridEpochs = 0, kingMirror = 0;
    struct NumOpt {
        const char* name;
        double* value;
        double lo, hi;
    };
    // Both limits are inclusive. The seed's limit of 1e15 lies below 2^53, so each whole seed is
    // held exactly in a double.
    const NumOpt numOpts[] = {
        {"-hidden", &hidden, 32, MAX_HIDDEN},
        {"-buckets", &buckets, 1, MAX_BUCKETS},
        {"-epochs", &epochs, 1, 10000},
        {"-batch", &batch, 1, 1 << 24},
        {"-lr", &lr, 1e-7, 1},
        {"-drop-every", &dropEvery, 0, 10000},
        {"-gamma", &gamma, 0, 1},
        {"-lambda", &lambda, 0, 1},
        {"-threads", &threads, 1, 256},
        {"-seed", &seed, 0, 1e15},
        {"-wd", &wd, 0, 100},
        {"-mirror", &mirror, 0, 1},
        {"-factor", &factor, 0, 1},
        {"-king-mirror", &kingMirror, 0, 1},
        {"-val", &val, 0, 0.5},
        {"-grid-epochs", &gridEpochs, 0, 10000},
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Every option takes a value, so a last word standing alone is an error whatever it is.
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        const char* v = argv[++i];
        if (a == "-data") {
            // May be repeated. The order of the files matters, since the held-out part is cut from
            // the end of the joined data.
            dataFiles.emplace_back(v);
            continue;
        }
        if (a == "-out") {
            outPath = v;
            continue;
        }
        if (a == "-best") {
            bestPath = v;
            continue;
        }
        if (a == "-init") {
            initPath = v;
            continue;
        }
        bool known = false;
        for (const NumOpt& o : numOpts) {
            if (a != o.name) continue;
            known = true;
            if (!parseNumber(v, *o.value) || *o.value < o.lo || *o.value > o.hi) {
                std::fprintf(stderr, "bad value for %s: %s\n", o.name, v);
                usage();
                return 2;
            }
        }
        if (!known) {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    // deserialise refuses a hidden size that is not a multiple of 32, so such a net could be
    // written but not read back.
    if (dataFiles.empty() || outPath.empty() || int(hidden) % 32 != 0) {
        if (int(hidden) % 32 != 0) std::fprintf(stderr, "-hidden must be a multiple of 32\n");
        usage();
        return 2;
    }
    if (buckets != int(buckets)) {
        std::fprintf(stderr, "-buckets must be a whole number\n");
        usage();
        return 2;
    }
    Net net;
    if (!initPath.empty()) {
        QuantNet start;
        std::string error;
        if (!readNet(initPath, start, &error)) {
            std::fprintf(stderr, "-init: %s\n", error.c_str());
            return 1;
        }
        net = dequantise(start);
        // The stored net's shape overrides the options. This has to happen before H and B are
        // taken from them below.
        hidden = net.hidden;
        buckets = net.buckets;
        kingMirror = net.kingMirror ? 1 : 0;
    }
    const int H = int(hidden), B = int(buckets), nEpochs = int(epochs), nThreads = int(threads);
    // By default the rate drops about twice in a run. For 10 epochs drop is (10 + 2) / 3 = 4, so
    // with lr 0.001 and gamma 0.3 epochs 1-4 use 0.001, 5-8 use 0.0003 and 9-10 use 0.00009.
    const int drop = dropEvery > 0 ? int(dropEvery) : std::max(1, (nEpochs + 2) / 3);

    auto t0 = std::chrono::steady_clock::now();
    auto seconds = [](auto since) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    };
    Dataset data;
    for (const std::string& f : dataFiles) {
        if (!data.addFile(f)) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
    }
    std::printf("loaded %zu positions (%llu malformed lines skipped) in %.1f s\n", data.size(),
                static_cast<unsigned long long>(data.skipped), seconds(t0));
    // Two positions are the least that allow one on each side of the split; the cap on nVal always
    // leaves at least one for training.
    if (data.size() < 2) {
        std::fprintf(stderr, "not enough positions\n");
        return 1;
    }

    // The held-out part is the end of the data in file order, so it shares no game with the
    // training part (positions of one game are written together).
    size_t nVal = std::min(data.size() - 1, size_t(double(data.size()) * val));
    // Both lists hold indices into the data. With 1000 positions and -val 0.01, train covers 0 to
    // 989 and held 990 to 999.
    std::vector<uint32_t> train(data.size() - nVal), held(nVal);
    std::iota(train.begin(), train.end(), 0u);
    std::iota(held.begin(), held.end(), uint32_t(train.size()));

    // A net from -init keeps its weights. Either way the trainer below sizes its buffers from the
    // net, so the weights have to exist by now.
    if (initPath.empty()) {
        net.init(H, uint64_t(seed), B);
        net.kingMirror = kingMirror != 0;
    }
    TrainOptions opt;
    opt.batch = int(batch);
    opt.lambda = float(lambda);
    opt.threads = nThreads;
    opt.weightDecay = float(wd);
    opt.mirror = mirror != 0;
    opt.factorise = factor != 0;
    opt.seed = uint64_t(seed);
    Trainer trainer(net, data, opt);
    // Shuffling uses a different seed from the weight initialisation, so the two do not draw the
    // same random stream; seed 1 becomes 7936 here.
    std::mt19937_64 rng(uint64_t(seed) * 7919 + 17);

    std::printf(
        "hidden %d, %d output bucket%s, %zu train / %zu held out, batch %d, lr %g (x%g every %d "
        "epochs), "
        "lambda %g, weight decay %g, mirror %d, factor %d, king mirror %d, %d threads\n",
        H, B, B == 1 ? "" : "s", train.size(), held.size(), opt.batch, lr, gamma, drop, lambda, wd,
        int(mirror), int(factor), int(kingMirror), nThreads);
    if (!held.empty()) {
        // References: the loss of predicting the data's own search score, and of the
        // hand-written static evaluation (castling rights are not kept; it ignores them).
        Opponent::initBitboards();
        double ref = 0, hce = 0;
        size_t hceCount = 0;
        for (uint32_t i : held) {
            const Entry& e = data.entries[i];
            double t = target(e, opt.lambda);
            // Stored scores are White's, while the target is seen from the side to move, so the
            // sign is flipped for Black.
            double d = sigmoid((e.stm == 0 ? e.score : -e.score) / double(SCALE)) - t;
            ref += d * d;
            Opponent::Position pos;
            // Positions the engine refuses are left out, so this average has its own count as
            // divisor.
            if (pos.setFen(placementFen(data.board(i)))) {
                double h = sigmoid(Opponent::evaluate(pos) / double(SCALE)) - t;
                hce += h * h;
                ++hceCount;
            }
        }
        std::printf(
            "epoch 0: held-out loss %.6f (search score: %.6f, hand-written static "
            "evaluation: %.6f)\n",
            trainer.loss(held), ref / double(held.size()), hceCount ? hce / double(hceCount) : 0.0);
    }
    std::fflush(stdout);
    float rate = float(lr);
    double bestLoss = 1e300;
    for (int ep = 1; ep <= nEpochs; ++ep) {
        auto te = std::chrono::steady_clock::now();
        // With 10 epochs and -grid-epochs 2 this holds at epoch 9, so epochs 9 and 10 train on the
        // grid. With 0 it would need epoch 11 and never holds.
        if (ep == nEpochs - int(gridEpochs) + 1) {
            // Losses on the grid are the stored net's own; the float ones before do not compare.
            trainer.holdOnGrid();
            // Forgetting the float record means the first grid epoch replaces the -best file, even
            // if an earlier loss was lower.
            bestLoss = 1e300;
        }
        // Only the training indices are shuffled; the held-out set stays the same, so its losses
        // compare from epoch to epoch.
        std::shuffle(train.begin(), train.end(), rng);
        // The training loss is gathered while the weights still change, whereas the held-out loss
        // is measured after the epoch.
        double trainLoss = trainer.epoch(train, rate);
        double heldLoss = held.empty() ? 0.0 : trainer.loss(held);
        std::string error;
        // The quantised net is a separate copy; training goes on from the float weights.
        QuantNet q = quantise(net);
        if (!writeNet(outPath, q, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // The net with the lowest held-out loss so far also goes to -best.
        bool best = !held.empty() && heldLoss < bestLoss;
        if (best) {
            bestLoss = heldLoss;
            if (!bestPath.empty() && !writeNet(bestPath, q, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
        }
        std::printf(
            "epoch %d: lr %.3g train loss %.6f held-out loss %.6f (%.1f s, %.0f s in all)%s\n", ep,
            rate, trainLoss, heldLoss, seconds(te), seconds(t0), best ? " best" : "");
        // Float and integer values are printed side by side, so a gap between them shows what
        // rounding costs.
        for (const char* fen : CHECK_FENS) {
            Board b;
            parseFen(fen, b);
            std::printf("  float %8.1f  int %6d  bucket %2d  %s\n", net.evaluateCp(b),
                        q.evaluateCp(b), outputBucket(b.count, B), fen);
        }
        std::fflush(stdout);
        // Takes effect from the next epoch, as this one has already been trained and printed.
        if (ep % drop == 0) rate *= float(gamma);
    }
    std::printf("saved %s\n", outPath.c_str());
    return 0;
}
