// Iterative-deepening alpha-beta search with a transposition table.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "opponent/Nnue.h"
#include "opponent/Position.h"

namespace Opponent {

struct TTEntry {
    uint32_t key32;
    Move move;
    int16_t score;
    int16_t eval;
    int8_t depth;
    uint8_t boundAge;  // bits 0-1 bound, bits 2-7 generation
};

enum Bound : int { BOUND_NONE = 0, BOUND_UPPER = 1, BOUND_LOWER = 2, BOUND_EXACT = 3 };

class TranspositionTable {
public:
    void resize(size_t megabytes);
    void clear();
    void newSearch() { generation_ = uint8_t((generation_ + 4) & 0xFC); }
    TTEntry* probe(Key key, bool& found);
    // Starts loading the bucket of `key` into the cache ahead of its probe.
    void prefetch(Key key) const { __builtin_prefetch(&table_[index(key)]); }
    void store(TTEntry* e, Key key, int score, int eval, int depth, int bound, Move m);
    int hashfull() const;

private:
    // Five 12-byte entries fill one 64-byte cache line, so a probe touches a single line.
    static constexpr int BUCKET = 5;
    struct alignas(64) Bucket {
        TTEntry e[BUCKET];
    };
    size_t index(Key key) const {
        __extension__ using Wide = unsigned __int128;
        return size_t((Wide(key) * count_) >> 64);
    }
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<Bucket[], FreeDeleter> table_;
    size_t count_ = 0;
    uint8_t generation_ = 0;
};

struct SearchLimits {
    int64_t wtime = -1, btime = -1, winc = 0, binc = 0;
    int movestogo = 0;
    int depth = 0;
    uint64_t nodes = 0;
    int mate = 0;
    int64_t movetime = 0;
    bool infinite = false;
    bool ponder = false;
    std::vector<Move> searchMoves;
};

// How long to think on a clock: the search stops after an iteration once past `softMs` (scaled by
// how settled the best move is) and at `hardMs` whatever happens. `movesToGo` 0 is sudden death.
struct TimeBudget {
    int64_t softMs = 1, hardMs = 1;
};
TimeBudget allotTime(int64_t timeMs, int64_t incMs, int movesToGo, int overheadMs, int gamePly);

// Weakening applied when playing at a limited strength.
struct Handicap {
    bool active = false;
    uint64_t seed = 0;
    int maxDepth = 64;
    double deeperChance = 0.0;  // probability of searching one ply beyond maxDepth
    uint64_t nodeBudget = 0;    // 0: none
    int64_t wallCapMs = 0;      // 0: none
    int evalNoise = 0;          // centipawns, +-
    double blindBase = 0.0;     // probability that a reply is overlooked at ply 1
    double blindGrowth = 0.0;   // added per further ply
    double randomMove = 0.0;    // probability of playing an arbitrary legal move
    // Weight of the habits of people (0: none): the move is chosen by a look at every move
    // (see playWeakened), and what is overlooked depends on where it lies and is overlooked
    // alike in every line of one look.
    double human = 0.0;
    // How far what the look overlooks follows people's line of sight and is the same in every
    // line (1), rather than scattered from position to position as in a plain search (0), so
    // the look blends into the search as the habits fade.
    double sight = 0.0;
    int moveNoise = 0;  // centipawns, +-, on each move's value in that look
    double netWeight = 0.0;     // share of the net in the evaluation (0: hand-written only)
};

// A hash as a number in [0, 1): the weakened play's coins.
inline double unitFromHash(uint64_t x) {
    return double(x >> 11) * (1.0 / 9007199254740992.0);
}

// How often a plain weakened search overlooks a move taking `victim` (NO_TYPE: a quiet move)
// against a quiet one: captures are seen more often, and nobody misses a queen en prise.
inline double searchMissShare(int victim) {
    return victim == QUEEN                        ? 0.0
           : victim == ROOK                       ? 0.3
           : victim == KNIGHT || victim == BISHOP ? 0.6
           : victim == PAWN                       ? 0.8
                                                  : 1.0;
}

struct SearchResult {
    Move best = MOVE_NONE;
    Move ponder = MOVE_NONE;
    int score = 0;
    int depth = 0;
    uint64_t nodes = 0;
};

class Searcher {
public:
    using Output = std::function<void(const std::string&)>;

    Searcher();
    void setHash(size_t mb) { tt_.resize(mb); }
    void clearHash();
    void setOutput(Output out) { out_ = std::move(out); }
    void setMoveOverhead(int ms) { moveOverhead_ = ms; }
    void setMultiPV(int n) { multiPV_ = n; }
    void setHandicap(const Handicap& h) { handicap_ = h; }
    void setSilent(bool s) { silent_ = s; }
    bool silent() const { return silent_; }
    // The net full-strength play evaluates with; null for the hand-written evaluation.
    // Limited strength plays with the hand-written one, as it was calibrated, blended with the
    // net by the handicap's `netWeight` at the top of the scale.
    void setNetwork(const Nnue::Network* net) { accs_.setNetwork(net); }
    const Nnue::Network* network() const { return accs_.network(); }

    // Runs to completion on the calling thread; `stop` ends it early, though never before the
    // first iteration is complete, so even a search stopped at once answers a searched move.
    SearchResult run(const Position& root, const SearchLimits& limits);
    // Starts the clock and sets the ponder flag for the next `run`, on the thread that handles
    // "ponderhit" and before the search thread starts, so a ponderhit sent straight after the
    // search began is never overwritten. Without it, `run` does the same itself.
    void prepare(bool ponder);

    std::atomic<bool> stop{false};
    // Set by ponderhit: the search may now stop on its own time.
    std::atomic<bool> pondering{false};
    void ponderHit();

    uint64_t nodes() const { return nodes_; }
    // Whether the last search ended on its own limits (or was stopped).
    bool stopped() const {
        return aborted_ || (stopHonoured_ && stop.load(std::memory_order_relaxed));
    }

private:
    // History of a quiet move given the move one or two plies before it.
    using ContHist = int16_t[12][64];
    struct Stack {
        Move killers[2];
        int staticEval;
        Move move;
        int piece;
        Move excluded;
        int doubleExt;  // double extensions on the way here
        ContHist* cont;  // table of the move made here (the spare table after a null move)
    };
    struct RootMove {
        Move move;
        int score = -VALUE_INF;
        int prevScore = -VALUE_INF;
        std::vector<Move> pv;
    };

    int search(Position& pos, int alpha, int beta, int depth, int ply, bool cutNode);
    int qsearch(Position& pos, int alpha, int beta, int ply);
    int staticEval(const Position& pos, int ply);
    bool timeUp();
    void checkTime();
    void scoreMoves(const Position& pos, const Move* moves, int* scores, int n, Move ttMove,
                    int ply);
    void updateQuietStats(const Position& pos, Move m, int ply, int bonus, const Move* quiets,
                          int nq);
    int quietHistory(int us, int piece, Move m, int ply) const;
    // Makes `m` at `ply`, noting it on the stack for the move order and the network.
    void makeMove(Position& pos, Move m, int ply);
    ContHist* contFor(int piece, Move m) { return &cont_[piece * 64 + moveTo(m)]; }
    bool overlooked(const Position& pos, Move m, int ply) const;
    void report(int depth);
    std::string scoreText(int score) const;
    int64_t elapsedMs() const { return elapsedUs() / 1000; }
    int64_t elapsedUs() const;

    TranspositionTable tt_;
    Output out_;
    int moveOverhead_ = 30;
    int multiPV_ = 1;
    bool silent_ = false;
    Handicap handicap_;
    Nnue::AccumulatorStack accs_;

    // Per search.
    std::vector<RootMove> rootMoves_;
    int pvIndex_ = 0;
    int rootDepth_ = 0;
    int selDepth_ = 0;
    uint64_t nodes_ = 0;
    uint64_t nodeLimit_ = 0;     // "go nodes": checked at every node
    uint64_t handicapNodes_ = 0;  // a level's budget: checked every 1024 nodes, as calibrated
    bool stopHonoured_ = false;  // false until the first iteration is complete
    bool prepared_ = false;
    // Repeats of a position at or before the root that make a draw (see Position::isRepetition).
    static constexpr int CLEARLY_AHEAD = 150;  // centipawns, hand-written evaluation
    int rootRepeats_ = 2;
    Key rootKey_ = 0;
    int64_t softMs_ = 0, hardMs_ = 0;
    bool useTime_ = false;
    bool aborted_ = false;  // hit its time or node limit
    std::chrono::steady_clock::time_point start_;
    std::atomic<int64_t> startOffsetMs_{0};
    Move pv_[MAX_PLY + 1][MAX_PLY + 1];
    int pvLen_[MAX_PLY + 1];
    Stack stack_[MAX_PLY + 8];
    int history_[2][64][64];
    Move counter_[12][64];
    int captureHistory_[12][64][6];
    // How far the search has found the static evaluation off, by side to move and pawn
    // structure; full strength only, so the calibrated levels search as they always have.
    static constexpr int CORRECTION_SIZE = 16384;
    static constexpr int CORRECTION_LIMIT = 1024;
    int16_t correction_[2][CORRECTION_SIZE];
    int corrected(const Position& pos, int rawEval) const;
    void updateCorrection(const Position& pos, int diff, int depth);
    // 12 x 64 tables by (piece, target) of the earlier move, plus a spare one for null moves.
    std::unique_ptr<ContHist[]> cont_;
};

}  // namespace Opponent
