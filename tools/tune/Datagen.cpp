// Self-play data for evaluation tuning: fast fixed-node games from randomised openings.
// Writes one line per quiet position: "<fen>|<result for White: 1, 0.5 or 0>|<score for White>".
//
//   pawnwick-datagen -games N -threads T -nodes K -seed S -out FILE [-net builtin|FILE]
// Without -net the games are played with the hand-written evaluation.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "opponent/Evaluate.h"
#include "opponent/MoveGen.h"
#include "opponent/Nnue.h"
#include "opponent/Search.h"

using namespace Opponent;

namespace {

// Plays engine-against-itself games on several threads and appends their quiet positions to one
// text file. Each thread has its own searcher, random generator and sample buffer, and draws games
// from a shared atomic counter until the requested number is handed out. A game's samples wait in
// the buffer because the result that goes on every line is known only at its end. The finished
// game is then written in one piece under a mutex.
struct Config {
    int games = 100;
    int threads = 1;
    uint64_t nodes = 6000;
    uint64_t seed = 1;
    std::string out;
    std::string net;  // empty: hand-written evaluation
};

struct Sample {
    std::string fen;
    int scoreWhite;
};

// Plays random legal moves from the start; false when the game ended on the way.
bool randomOpening(Position& pos, std::mt19937_64& rng, int plies) {
    for (int i = 0; i < plies; ++i) {
        MoveList list;
        generateLegal(pos, list);
        if (list.size() == 0) return false;
        pos.makeMove(list.moves[rng() % list.size()]);
    }
    // The loop tests for moves before each ply, so the position after the last one needs its own
    // test.
    MoveList list;
    generateLegal(pos, list);
    return list.size() > 0;
}

// Returns the result for White (2 win, 1 draw, 0 loss) or -1 when the opening was unusable.
int playGame(Searcher& s, std::mt19937_64& rng, const Config& cfg, std::vector<Sample>& out) {
    Position pos;
    pos.setFen(Position::startFen());
    // 6 to 9 random plies, so either side may be the first to move in the recorded game.
    if (!randomOpening(pos, rng, 6 + int(rng() % 4))) return -1;
    // Start over from a clean history so only this game's moves count for repetitions.
    std::string startFen = pos.fen();
    pos.setFen(startFen);
    s.clearHash();

    SearchLimits check;
    // The opening is judged with twice the usual nodes; a score beyond 150 for either side
    // discards it.
    check.nodes = cfg.nodes * 2;
    SearchResult r0 = s.run(pos, check);
    if (std::abs(r0.score) > 150) return -1;

    int winStreak = 0, winSide = -1, drawStreak = 0;
    for (int ply = 0; ply < 400; ++ply) {
        MoveList legal;
        generateLegal(pos, legal);
        // Without legal moves the side to move is mated or stalemated: White in check here means
        // 0, Black in check 2. Testing this before the draw rules lets a mate count even when the
        // fifty-move limit is reached too.
        if (legal.size() == 0) return pos.inCheck() ? (pos.sideToMove() == WHITE ? 0 : 2) : 1;
        if (pos.isDrawByRule50() || pos.isRepetition(0) || insufficientMaterial(pos)) return 1;

        SearchLimits lim;
        // With 6000 nodes the limit varies from 6000 to 9000.
        lim.nodes = cfg.nodes + rng() % (cfg.nodes / 2 + 1);
        SearchResult r = s.run(pos, lim);
        if (r.best == MOVE_NONE) return 1;
        // Search scores are from the mover's side; the samples and the streaks below need White's.
        int white = pos.sideToMove() == WHITE ? r.score : -r.score;

        // The sample is taken before the move is made, so the FEN and the score belong to the same
        // position.
        if (!pos.inCheck() && !pos.isTactical(r.best) && std::abs(r.score) < 2000)
            out.push_back({pos.fen(), white});

        // Six plies in a row with the same side at least 1200 ahead end the game as its win. A
        // change of side restarts the count at 1.
        if (std::abs(white) >= 1200) {
            int side = white > 0 ? WHITE : BLACK;
            winStreak = side == winSide ? winStreak + 1 : 1;
            winSide = side;
            if (winStreak >= 6) return winSide == WHITE ? 2 : 0;
        } else {
            winStreak = 0;
        }
        // Counting starts at ply 80 and needs 12 level scores in a row, so the earliest such draw
        // comes at ply 91.
        drawStreak = ply >= 80 && std::abs(white) <= 8 ? drawStreak + 1 : 0;
        if (drawStreak >= 12) return 1;
        pos.makeMove(r.best);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Config cfg;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "-games")
            cfg.games = std::max(1, std::atoi(v.c_str()));
        else if (a == "-threads")
            cfg.threads = std::max(1, std::atoi(v.c_str()));
        else if (a == "-nodes")
            cfg.nodes = std::max(100, std::atoi(v.c_str()));
        else if (a == "-seed")
            cfg.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "-out")
            cfg.out = v;
        else if (a == "-net")
            cfg.net = v;
        else {
            std::cerr << "unknown option " << a << "\n";
            return 2;
        }
    }
    if (cfg.out.empty()) {
        std::cerr << "usage: pawnwick-datagen -games N -threads T -nodes K -seed S -out FILE"
                     " [-net builtin|FILE]\n";
        return 2;
    }
    // Append mode: repeated runs add to the same file.
    FILE* f = std::fopen(cfg.out.c_str(), "a");
    if (!f) {
        std::cerr << "cannot open " << cfg.out << "\n";
        return 1;
    }
    initBitboards();
    // Stays null without -net. The workers get only a raw pointer, so this owner has to outlive
    // them; the joins below see to that.
    std::unique_ptr<Nnue::Network> net;
    if (!cfg.net.empty()) {
        std::string error;
        net = cfg.net == "builtin" ? Nnue::loadEmbedded(&error) : Nnue::loadFile(cfg.net, &error);
        if (!net) {
            std::cerr << "cannot load the network: " << error << "\n";
            return 1;
        }
    }
    std::mutex mu;
    std::atomic<int> next{0};
    std::atomic<long> written{0};
    auto worker = [&](int id) {
        auto s = std::make_unique<Searcher>();
        s->setHash(8);
        s->setSilent(true);
        s->setNetwork(net.get());
        // Each thread gets its own seed, and neighbouring -seed values lie 1000003 apart, so their
        // thread seeds do not overlap.
        std::mt19937_64 rng(cfg.seed * 1000003ULL + uint64_t(id));
        std::vector<Sample> samples;
        while (next.fetch_add(1) < cfg.games) {
            samples.clear();
            int res = -1;
            // A refused opening is replayed with fresh random moves and does not use up a game
            // number.
            while (res < 0) {
                samples.clear();
                res = playGame(*s, rng, cfg, samples);
            }
            const char* text = res == 2 ? "1" : res == 1 ? "0.5" : "0";
            // One lock for the whole game keeps its lines together, which the trainer relies on
            // when it holds back the end of the file.
            std::lock_guard<std::mutex> lock(mu);
            for (const Sample& smp : samples)
                std::fprintf(f, "%s|%s|%d\n", smp.fen.c_str(), text, smp.scoreWhite);
            std::fflush(f);
            // fetch_add returns the old total, so this game's samples are added again to get the
            // new one.
            long w = written.fetch_add(long(samples.size())) + long(samples.size());
            int done = next.load();
            if (done % 100 == 0) std::fprintf(stderr, "games %d positions %ld\n", done, w);
        }
    };
    std::vector<std::thread> th;
    for (int t = 0; t < cfg.threads; ++t) th.emplace_back(worker, t);
    // The workers write to f, so it may be closed only after all of them have ended.
    for (auto& t : th) t.join();
    std::fclose(f);
    std::fprintf(stderr, "done: %ld positions\n", written.load());
    return 0;
}
