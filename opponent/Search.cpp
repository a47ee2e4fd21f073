/*
 * Chooses a move by iterative-deepening alpha-beta search over one position that is changed and
 * restored in place. The driver builds the list of legal root moves, sets the limits and calls the
 * main search at growing depths; that search recurses into itself and, once depth runs out, into a
 * quiescence search of captures. The two share the transposition table, the history tables and a
 * per-ply stack whose entry for a node sits at ply + 2, so a node can look back two moves even at
 * the root. What cutoffs teach flows back through the histories into the order in which later
 * nodes try their moves. Limits raise a flag that unwinds the whole recursion, and the values
 * returned on the way out carry no meaning. With a handicap active, moves can be overlooked,
 * evaluations blurred and several full-strength refinements switched off.
 */
#include "opponent/Search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <sstream>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "opponent/Evaluate.h"
#include "opponent/MoveGen.h"

namespace Opponent {

// ---------------------------------------------------------------- transposition table

static_assert(sizeof(TTEntry) == 12, "five entries must fit a cache line");

// Frees the old table before asking for the new one, so the two never occupy memory together. The
// count is zeroed first, so a failed allocation leaves an empty table behind the exception instead
// of a count without memory.
void TranspositionTable::resize(size_t megabytes) {
    size_t bytes = std::max<size_t>(1, megabytes) << 20;
    size_t count = std::max<size_t>(1, bytes / sizeof(Bucket));
    // Probes land anywhere in the table: on 2 MB pages they miss the TLB far less often.
    constexpr size_t HUGE_PAGE = size_t(2) << 20;
    // Rounded up to whole huge pages because aligned_alloc wants a size that is a multiple of the
    // alignment. A 1 MB table therefore reserves 2 MB, while the bucket count still follows the
    // requested size.
    size_t alloc = (count * sizeof(Bucket) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    table_.reset();
    count_ = 0;
    void* mem = std::aligned_alloc(HUGE_PAGE, alloc);
    if (!mem) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(mem, alloc, MADV_HUGEPAGE);
#endif
    table_.reset(static_cast<Bucket*>(mem));
    count_ = count;
    clear();
}

void TranspositionTable::clear() {
    // The memory comes raw from the allocator, so this fill is also what first gives the entries
    // valid contents.
    std::fill(table_.get(), table_.get() + count_, Bucket{});
}

// Returns the matching entry with `found` set, or else the entry to overwrite. The caller keeps
// the pointer across its whole subtree, during which other positions may take over the slot;
// store() therefore compares the key again.
TTEntry* TranspositionTable::probe(Key key, bool& found) {
    Bucket& b = table_[index(key)];
    uint32_t k = uint32_t(key);
    for (TTEntry& e : b.e) {
        // The low two bits of boundAge hold the bound and the upper six the generation. A bound of
        // zero marks an empty entry, so a key that happens to be zero does not match a cleared
        // slot.
        if (e.key32 == k && (e.boundAge & 3)) {
            found = true;
            return &e;
        }
    }
    found = false;
    // Replace the shallowest, oldest entry.
    TTEntry* victim = &b.e[0];
    auto worth = [&](const TTEntry& e) {
        // The mask makes the age survive wraparound of the generation, which moves in steps of 4.
        // With generation 8 and an entry from 252, the difference is 12 modulo 256, an age of 3,
        // and the entry counts as 12 plies shallower than it is.
        int age = ((generation_ - (e.boundAge & 0xFC)) & 0xFC) >> 2;
        return int(e.depth) - 4 * age;
    };
    for (TTEntry& e : b.e)
        if (!(e.boundAge & 3) || worth(e) < worth(*victim)) victim = &e;
    return victim;
}

void TranspositionTable::store(TTEntry* e, Key key, int score, int eval, int depth, int bound,
                               Move m) {
    uint32_t k = uint32_t(key);
    // A node that failed low has no best move; the move already known for the same position is
    // then kept, as it still helps the ordering. For another position the old move must go, even
    // if that leaves none.
    if (m != MOVE_NONE || e->key32 != k) e->move = m;
    // A result from the same search and position is kept only against a clearly shallower, inexact
    // one: over a stored depth of 10, depth 8 still overwrites and depth 7 does not. The move
    // above may be refreshed even then.
    if (bound == BOUND_EXACT || e->key32 != k || depth + 2 >= e->depth ||
        (e->boundAge & 0xFC) != generation_) {
        e->key32 = k;
        e->score = int16_t(score);
        e->eval = int16_t(eval);
        e->depth = int8_t(std::clamp(depth, -10, 120));
        e->boundAge = uint8_t(generation_ | bound);
    }
}

// Samples the first buckets only and answers in permille, counting just the entries written in the
// current generation. An empty table gives 0 instead of dividing by zero.
int TranspositionTable::hashfull() const {
    int used = 0, total = 0;
    for (size_t i = 0; i < std::min<size_t>(250, count_); ++i)
        for (const TTEntry& e : table_[i].e) {
            ++total;
            if ((e.boundAge & 3) && (e.boundAge & 0xFC) == generation_) ++used;
        }
    return total ? used * 1000 / total : 0;
}

// ---------------------------------------------------------------- helpers

namespace {

// Index of the best-scored of the moves from `i` on.
int bestIndex(const MoveList& list, const int* scores, int i) {
    // Branch-free scan: which entry wins is unpredictable, and mispredictions cost more here
    // than the comparisons.
    int best = i, bestScore = scores[i];
    for (int j = i + 1; j < list.size(); ++j) {
        // The strict comparison lets the earliest of equal scores win, which keeps the order
        // reproducible.
        bool better = scores[j] > bestScore;
        best = better ? j : best;
        bestScore = better ? scores[j] : bestScore;
    }
    return best;
}

// Moves and scores are parallel arrays, so both must be swapped together.
void swapEntries(MoveList& list, int* scores, int i, int j) {
    std::swap(list.moves[i], list.moves[j]);
    std::swap(scores[i], scores[j]);
}

// Ordering scores: the hash move above every other, then the captures and queen promotions
// that do not lose material, the killers and counter move, the quiet moves by history, and
// last the losing captures.
constexpr int SCORE_HASH_MOVE = 1 << 30;
// The gaps between these bands must stay wider than anything added inside them. Each of the three
// quiet histories stays within about 16384 either way, so their sum of at most some 49000 reaches
// neither the killers at 2^27 nor the losing captures near -2^20.
constexpr int SCORE_GOOD_TACTICAL = 1 << 28;
constexpr int SCORE_KILLER = 1 << 27;
constexpr int SCORE_BAD_TACTICAL = -(1 << 20);

// Brings the next move to place `i` (lazy selection sort: most nodes cut off after the first
// few moves) and returns it. Tactical moves are scored as if they won material and their
// exchange is looked at only when one comes up, since a cutoff often makes the rest moot. One
// that loses drops behind the quiet moves and stays where it was, so the order is exactly that
// of scoring every exchange up front.
Move pickNext(const Position& pos, MoveList& list, int* scores, int i) {
    for (;;) {
        int best = bestIndex(list, scores, i);
        Move m = list.moves[best];
        if (scores[best] < SCORE_GOOD_TACTICAL || scores[best] >= SCORE_HASH_MOVE ||
            pos.seeGE(m, -20)) {
            swapEntries(list, scores, i, best);
            return m;
        }
        // Shifts the move from the winning band to the losing one and keeps its rank there: 5000
        // above the good base becomes 5000 above the bad base. The score is now negative, so the
        // move is not examined a second time, and the loop must end.
        scores[best] += SCORE_BAD_TACTICAL - SCORE_GOOD_TACTICAL;
    }
}

// Base reduction for late moves by depth and move number, both capped at 63 by the callers. Row
// and column 0 stay zero.
int reductions[64][64];

struct ReductionInit {
    ReductionInit() {
        // Starts at 1 because the logarithm of 0 is not finite. Adding 0.5 before the cast rounds
        // to the nearest ply: depth 8 and move 10 give 0.5 + 2.08 * 2.30 / 2.1 = 2.78, a reduction
        // of 2.
        for (int d = 1; d < 64; ++d)
            for (int m = 1; m < 64; ++m)
                reductions[d][m] = int(0.5 + std::log(double(d)) * std::log(double(m)) / 2.1);
    }
} reductionInit;

// Mate scores in the tree count plies from the root, but a stored entry can be reached at another
// ply, so they are stored as distance from the node. A mate at ply 9 seen from ply 5 is saved as
// VALUE_MATE - 4, and read back at ply 7 it becomes VALUE_MATE - 11.
int scoreToTT(int s, int ply) {
    if (s >= VALUE_MATE_IN_MAX) return s + ply;
    if (s <= -VALUE_MATE_IN_MAX) return s - ply;
    return s;
}
int scoreFromTT(int s, int ply, int rule50) {
    // At this point VALUE_MATE - s is the distance from this node, so the test must come before
    // the ply is subtracted. With the counter at 90, a mate 10 plies off is lowered to the highest
    // score that does not claim a mate.
    if (s >= VALUE_MATE_IN_MAX) {
        // A mate further away than the fifty-move counter allows is not reliable.
        if (VALUE_MATE - s > 99 - rule50) return VALUE_MATE_IN_MAX - 1;
        return s - ply;
    }
    if (s <= -VALUE_MATE_IN_MAX) {
        if (VALUE_MATE + s > 99 - rule50) return -VALUE_MATE_IN_MAX + 1;
        return s + ply;
    }
    return s;
}

// Scrambles the bits so that inputs differing in a few places give unrelated results. Each step
// can be inverted, so two different inputs never give the same output.
uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Linear in depth, so shallow cutoffs, the most numerous, still teach the move order.
int historyBonus(int depth) {
    // Depth 1 gives 40 and depth 12 gives 1470; from depth 13 on the cap of 1500 holds. The cap
    // also keeps the decay term in the history updates well below the full value.
    return std::min(130 * depth - 90, 1500);
}

int mvvValue(int piece) {
    return piece == NO_PIECE ? 0 : SeeValue[pieceType(piece)];
}

}  // namespace

// One continuation table for each pair of piece and destination, plus a spare at index 12 * 64
// that stands in where there is no previous move.
Searcher::Searcher() : cont_(std::make_unique<ContHist[]>(12 * 64 + 1)) {
    tt_.resize(32);
    clearHash();
}

void Searcher::clearHash() {
    tt_.clear();
    std::memset(history_, 0, sizeof(history_));
    std::memset(counter_, 0, sizeof(counter_));
    std::memset(captureHistory_, 0, sizeof(captureHistory_));
    std::memset(correction_, 0, sizeof(correction_));
    std::memset(cont_.get(), 0, sizeof(ContHist) * (12 * 64 + 1));
}

// Sums the plain from-to history with what this move did after the opponent's last move (stack
// entry ply + 1) and after our own move before that (entry ply). Near the root those entries are
// the ones run() pointed at the spare table, so the pointers must never be left null.
int Searcher::quietHistory(int us, int piece, Move m, int ply) const {
    int to = moveTo(m);
    return history_[us][moveFrom(m)][to] + (*stack_[ply + 1].cont)[piece][to] +
           (*stack_[ply].cont)[piece][to];
}

int Searcher::corrected(const Position& pos, int rawEval) const {
    if (handicap_.active) return rawEval;
    int c = correction_[pos.sideToMove()][pos.pawnKey() & (CORRECTION_SIZE - 1)];
    // The squared form mutes weak evidence: a stored 128 shifts the evaluation by 1, 512 by 16 and
    // -1024 by -64. The clamp keeps a corrected evaluation from being read as a mate score.
    return std::clamp(rawEval + c * std::abs(c) / 16384, -VALUE_MATE_IN_MAX + 1,
                      VALUE_MATE_IN_MAX - 1);
}

// Moves the entry for this side and pawn structure towards the error the search found. The
// subtracted share grows with the entry itself, which holds it within CORRECTION_LIMIT; a
// difference of 40 at depth 6 adds 30 to an entry at zero, if the clamp allows it.
void Searcher::updateCorrection(const Position& pos, int diff, int depth) {
    if (handicap_.active) return;
    int bonus = std::clamp(diff * depth / 8, -CORRECTION_LIMIT / 4, CORRECTION_LIMIT / 4);
    int16_t& c = correction_[pos.sideToMove()][pos.pawnKey() & (CORRECTION_SIZE - 1)];
    c = int16_t(c + bonus - c * std::abs(bonus) / CORRECTION_LIMIT);
}

int64_t Searcher::elapsedUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start_)
               .count() -
           startOffsetMs_.load() * 1000;
}

// Starts the clock and may be called ahead of run(), so that time spent before the search begins
// is counted too. The flag tells run() not to start the clock again, and run() clears it for the
// next search.
void Searcher::prepare(bool ponder) {
    start_ = std::chrono::steady_clock::now();
    startOffsetMs_.store(0);
    pondering.store(ponder);
    prepared_ = true;
}

void Searcher::ponderHit() {
    // The clock starts now: shift the start so time already spent pondering is free.
    startOffsetMs_.store(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start_)
                             .count());
    // Cleared only after the offset is in place. In the other order the search could see pondering
    // ended while the elapsed time still included all of it, and stop at once.
    pondering.store(false);
}

// The handicap's node budget applies while pondering as well; the clock limits wait until
// pondering ends.
void Searcher::checkTime() {
    if (handicapNodes_ && nodes_ >= handicapNodes_) aborted_ = true;
    if (pondering.load()) return;
    if (useTime_ && elapsedMs() >= hardMs_) aborted_ = true;
    if (handicap_.active && handicap_.wallCapMs && elapsedMs() >= handicap_.wallCapMs)
        aborted_ = true;
}

// The plain node limit is tested at each node, while the clock is read once in 1024 nodes because
// that is costly. The handicap budget is tested at the same interval, so a budget of 1500 takes
// effect at node 2048.
bool Searcher::timeUp() {
    if (nodeLimit_ && nodes_ >= nodeLimit_) aborted_ = true;
    if ((nodes_ & 1023) == 0) checkTime();
    return stopped();
}

// Decides whether a limited player fails to see this move. The answer is drawn from a hash of
// move, position and seed, not from a running generator, so searching the same position again at
// another depth or window gives the same answer.
bool Searcher::overlooked(const Position& pos, Move m, int ply) const {
    if (!handicap_.active || handicap_.blindBase <= 0.0) return false;
    // Against a bare king there is nothing to overlook: even weak players convert. The side
    // left with the bare king still misses things, and may walk into a mate.
    int rootSide = ply % 2 == 0 ? pos.sideToMove() : pos.sideToMove() ^ 1;
    if (pos.pieces(rootSide ^ 1) == pos.pieces(rootSide ^ 1, KING)) return false;
    // The look at every move weighs each root move itself.
    if (handicap_.human > 0.0 && ply == 0) return false;
    // The chance grows with distance from the root: a base of 0.2 and a growth of 0.05 give 0.3 at
    // ply 3. The root itself uses about a third of the base.
    double p = handicap_.blindBase + handicap_.blindGrowth * (ply - 1);
    if (ply == 0) p = handicap_.blindBase * 0.35;
    int victim = moveKind(m) == EN_PASSANT            ? PAWN
                 : pos.pieceOn(moveTo(m)) == NO_PIECE ? NO_TYPE
                                                      : pieceType(pos.pieceOn(moveTo(m)));
    double scattered = searchMissShare(victim);
    double s = handicap_.human > 0.0 ? handicap_.sight : 0.0;
    double sighted = 0.0;
    if (s > 0.0) {
        // People miss what lies off their line of sight: long captures and backward ones more
        // than a pawn's or a king's, and a threat to their own queen now and then, though
        // never the chance to take the other's.
        double w = handicap_.human;
        // Even plies are the searching side's own moves, so a queen capture is never missed there
        // by sight, while the opponent's capture of our queen can be.
        sighted = victim == QUEEN                       ? (ply % 2 == 0 ? 0.0 : 0.3)
                  : victim == ROOK                      ? 0.6
                  : victim == KNIGHT || victim == BISHOP ? 0.8
                                                         : 1.0;
        if (victim != NO_TYPE) {
            int from = moveFrom(m), to = moveTo(m);
            int mover = pieceType(pos.pieceOn(from));
            int dist =
                std::max(std::abs(fileOf(from) - fileOf(to)), std::abs(rankOf(from) - rankOf(to)));
            // The factors multiply: at full weight, a rook captured from five files away, not
            // backwards and not by a pawn or king, gives 0.6 * 1.8 = 1.08.
            if (dist >= 3) sighted *= 1.0 + 0.8 * w;
            if (relativeRank(pos.sideToMove(), to) < relativeRank(pos.sideToMove(), from))
                sighted *= 1.0 + 0.6 * w;
            if (mover == PAWN || mover == KING) sighted *= 0.5;
        }
    }
    p = std::min(p * (s * sighted + (1.0 - s) * scattered), 0.9);
    if (p <= 0.0) return false;
    uint64_t salt = uint64_t(m) * 0x9E3779B97F4A7C15ULL;
    uint64_t here = mix(pos.key() ^ salt ^ handicap_.seed);
    // What one look misses it misses in every line, as a person does; a search misses
    // something else in each position.
    uint64_t h = here;
    // A second, independently mixed draw selects with chance `s` the hash built from the root key.
    // That hash depends on the move and on whose turn it is but not on the position, so the same
    // miss repeats throughout the tree.
    if (s > 0.0 && unitFromHash(mix(here ^ 0x94D049BB133111EBULL)) < s)
        h = mix(rootKey_ ^ salt ^ handicap_.seed ^ (ply % 2 ? 0x5851F42D4C957F2DULL : 0));
    return unitFromHash(h) < p;
}

// Full strength uses the network when there is one, and otherwise the handwritten evaluation. A
// handicap may blend the two and add noise. Scores are raw here; corrected() is applied by the
// callers.
int Searcher::staticEval(const Position& pos, int ply) {
    if (!handicap_.active && accs_.network()) return Nnue::adjusted(pos, accs_.evaluate(pos, ply));
    int e;
    if (handicap_.netWeight > 0.0 && accs_.network()) {
        int net = Nnue::adjusted(pos, accs_.evaluate(pos, ply));
        int hand = handicap_.netWeight >= 1.0 ? net : evaluate(pos);
        // A weight of 0.25 between a handwritten 40 and a network 80 gives 50. From a weight of 1
        // on, `hand` was set to the network's value, so the difference is zero and the slower
        // second evaluation is saved.
        e = int(std::lround(hand + handicap_.netWeight * (net - hand)));
    } else {
        e = evaluate(pos);
    }
    bool bareKing = pos.pieces(WHITE) == pos.pieces(WHITE, KING) ||
                    pos.pieces(BLACK) == pos.pieces(BLACK, KING);
    if (handicap_.active && handicap_.evalNoise > 0 && !bareKing) {
        uint64_t h = mix(pos.key() ^ handicap_.seed);
        // The noise is fixed by position and seed, so a position keeps its value throughout the
        // search. An evalNoise of 30 gives shifts from -30 to 30.
        e += int(h % uint64_t(2 * handicap_.evalNoise + 1)) - handicap_.evalNoise;
    }
    return e;
}

// Fills `scores` in step with `moves`. The position must be the one before any of the moves, since
// movers and victims are read from the board.
void Searcher::scoreMoves(const Position& pos, const Move* moves, int* scores, int n, Move ttMove,
                          int ply) {
    const Stack& ss = stack_[ply + 2];
    Move prev = stack_[ply + 1].move;
    Move counter = prev != MOVE_NONE ? counter_[stack_[ply + 1].piece][moveTo(prev)] : MOVE_NONE;
    int us = pos.sideToMove();
    for (int i = 0; i < n; ++i) {
        Move m = moves[i];
        int s;
        if (m == ttMove) {
            s = SCORE_HASH_MOVE;
        } else if (pos.isTactical(m)) {
            // A king is never captured, so KING is free to mark a queen promotion onto an empty
            // square.
            int victim = moveKind(m) == EN_PASSANT ? PAWN
                         : pos.pieceOn(moveTo(m)) == NO_PIECE
                             ? KING  // a quiet queen promotion: treat it as a big gain
                             : pieceType(pos.pieceOn(moveTo(m)));
            int mover = pos.pieceOn(moveFrom(m));
            int v = victim == KING ? 900 : SeeValue[victim];
            // The victim's value dominates: history stays within about 16384, which divided by 32
            // is 512, worth 32 points of victim value. It therefore only reorders captures of
            // similar victims.
            s = v * 16 + captureHistory_[mover][moveTo(m)][victim == KING ? 0 : victim] / 32;
            s += SCORE_GOOD_TACTICAL;  // until pickNext looks at the exchange
        } else if (m == ss.killers[0]) {
            s = SCORE_KILLER + 2;
        } else if (m == ss.killers[1]) {
            s = SCORE_KILLER + 1;
        } else if (m == counter) {
            s = SCORE_KILLER;
        } else {
            s = quietHistory(us, pos.pieceOn(moveFrom(m)), m, ply);
            // Reached only by promotions to a lesser piece without a capture; they are sent behind
            // the ordinary quiet moves.
            if (moveKind(m) == PROMOTION) s += SCORE_BAD_TACTICAL;
        }
        scores[i] = s;
    }
}

// Rewards the quiet move that caused a cutoff and penalises the quiet moves tried before it. The
// move must already be taken back, because the pieces are looked up on their starting squares.
void Searcher::updateQuietStats(const Position& pos, Move m, int ply, int bonus, const Move* quiets,
                                int nq) {
    Stack& ss = stack_[ply + 2];
    // The test keeps the two killers distinct; storing the same move twice would push out the
    // second one for nothing.
    if (ss.killers[0] != m) {
        ss.killers[1] = ss.killers[0];
        ss.killers[0] = m;
    }
    int us = pos.sideToMove();
    ContHist& c1 = *stack_[ply + 1].cont;
    ContHist& c2 = *stack_[ply].cont;
    auto apply = [&](Move x, int b) {
        int to = moveTo(x), piece = pos.pieceOn(moveFrom(x));
        int& h = history_[us][moveFrom(x)][to];
        // The subtracted share grows with the entry, so values level off near 16384 in either
        // direction. That keeps the 16-bit continuation entries below from overflowing.
        h += b - h * std::abs(b) / 16384;
        for (ContHist* c : {&c1, &c2}) {
            int16_t& e = (*c)[piece][to];
            e = int16_t(e + b - e * std::abs(b) / 16384);
        }
    };
    apply(m, bonus);
    for (int i = 0; i < nq; ++i)
        if (quiets[i] != m) apply(quiets[i], -bonus);
    Move prev = stack_[ply + 1].move;
    if (prev != MOVE_NONE) counter_[stack_[ply + 1].piece][moveTo(prev)] = m;
}

// Records the move on the stack, then plays it. Piece and prefetch key must be read first, while
// the mover still stands on its starting square. Callers undo it with pos.unmakeMove alone.
void Searcher::makeMove(Position& pos, Move m, int ply) {
    Stack& ss = stack_[ply + 2];
    ss.move = m;
    ss.piece = pos.pieceOn(moveFrom(m));
    ss.cont = contFor(ss.piece, m);
    tt_.prefetch(pos.keyAfter(m));
    pos.makeMove(m);
    accs_.moved(ply + 1);
}

// ---------------------------------------------------------------- quiescence

int Searcher::qsearch(Position& pos, int alpha, int beta, int ply) {
    if (aborted_) return 0;  // past a limit: visits nothing more, so node counts stay exact
    ++nodes_;
    if (timeUp()) return 0;
    pvLen_[ply] = ply;
    if (ply > selDepth_) selDepth_ = ply;
    if (pos.isRepetition(ply, rootRepeats_) || pos.isDrawByRule50() || insufficientMaterial(pos))
        return 0;
    bool inCheck = pos.inCheck();
    if (ply >= MAX_PLY) return inCheck ? 0 : staticEval(pos, ply);

    bool found;
    TTEntry* tte = tt_.probe(pos.key(), found);
    Move ttMove = MOVE_NONE;
    bool pvNode = beta - alpha > 1;
    if (found) {
        int ts = scoreFromTT(tte->score, ply, pos.rule50());
        int b = tte->boundAge & 3;
        if (!pvNode && ((b == BOUND_EXACT) || (b == BOUND_LOWER && ts >= beta) ||
                        (b == BOUND_UPPER && ts <= alpha)))
            return ts;
        ttMove = tte->move;
    }

    int best = -VALUE_INF;
    int standPat = 0, rawEval = 0;
    if (!inCheck) {
        // The table holds the uncorrected evaluation, so the correction is applied afresh with
        // what has been learnt since.
        rawEval = found ? tte->eval : staticEval(pos, ply);
        standPat = corrected(pos, rawEval);
        // Captures are optional, so the side to move can count on at least the static value. In
        // check there is no such option, which is why that case skips this block.
        if (standPat >= beta) return standPat;
        if (standPat > alpha) alpha = standPat;
        best = standPat;
    }

    MoveList list;
    // In check every move is generated, quiet ones too; only then does an empty list of legal
    // moves prove mate further down.
    generate(pos, list, inCheck ? GEN_ALL : GEN_TACTICAL);
    int scores[512];
    // Entries match on only 32 bits of the key, so the move may belong to another position.
    if (ttMove != MOVE_NONE && !pos.isPseudoLegal(ttMove)) ttMove = MOVE_NONE;
    scoreMoves(pos, list.moves, scores, list.size(), ttMove, ply);
    Bitboard pinned = pos.blockers(pos.sideToMove());
    int ksq = pos.kingSquare(pos.sideToMove());
    int legalCount = 0;
    Move bestMove = MOVE_NONE;
    int origAlpha = alpha;
    for (int i = 0; i < list.size(); ++i) {
        Move m = pickNext(pos, list, scores, i);
        // Sorted: from here on every capture loses material and would be skipped below.
        if (!inCheck && scores[i] < SCORE_GOOD_TACTICAL) break;
        int from = moveFrom(m);
        // Outside check, a piece that is neither the king nor pinned cannot expose its king, so
        // the costly test is skipped. En passant is tested because it takes two pawns off the
        // lines at once.
        if ((inCheck || from == ksq || (pinned & bit(from)) || moveKind(m) == EN_PASSANT) &&
            !pos.isLegal(m))
            continue;
        ++legalCount;
        if (!inCheck) {
            // Delta pruning and losing captures.
            // Not for the last piece the opponent has: a lone king changes the evaluation
            // by far more than the material.
            bool lastPiece = popcount(pos.pieces(pos.sideToMove() ^ 1) &
                                      ~pos.pieces(pos.sideToMove() ^ 1, KING)) <= 1;
            if (moveKind(m) != PROMOTION && !lastPiece) {
                int gain = mvvValue(pos.pieceOn(moveTo(m))) + (moveKind(m) == EN_PASSANT ? 100 : 0);
                // Even winning the piece outright plus a margin of 200 would not reach alpha. With
                // a static value of 50 and a victim worth 100, the capture is skipped once alpha
                // is 350 or more.
                if (standPat + gain + 200 <= alpha) continue;
            }
            // Stricter than the test in pickNext, which lets through exchanges losing up to 20 and
            // does not test the hash move at all.
            if (!pos.seeGE(m, 0)) continue;
        }
        if (handicap_.active && overlooked(pos, m, ply)) continue;
        makeMove(pos, m, ply);
        int score = -qsearch(pos, -beta, -alpha, ply + 1);
        pos.unmakeMove(m);
        if (stopped()) return 0;
        if (score > best) {
            best = score;
            if (score > alpha) {
                bestMove = m;
                alpha = score;
                pv_[ply][ply] = m;
                // pvLen_ is one past the last index, so the child's line occupies ply + 1 up to
                // its length and is copied behind the move just found.
                for (int k = ply + 1; k < pvLen_[ply + 1]; ++k) pv_[ply][k] = pv_[ply + 1][k];
                pvLen_[ply] = pvLen_[ply + 1];
                if (score >= beta) break;
            }
        }
    }
    if (inCheck && legalCount == 0) return -VALUE_MATE + ply;
    int bound = best >= beta ? BOUND_LOWER : best > origAlpha ? BOUND_EXACT : BOUND_UPPER;
    // The evaluation is stored as 0 in check. A later probe of the same position is in check too
    // and does not read it.
    tt_.store(tte, pos.key(), scoreToTT(best, ply), inCheck ? 0 : rawEval, 0, bound, bestMove);
    return best;
}

// ---------------------------------------------------------------- main search

int Searcher::search(Position& pos, int alpha, int beta, int depth, int ply, bool cutNode) {
    bool pvNode = beta - alpha > 1;
    bool root = ply == 0;
    if (depth <= 0) return qsearch(pos, alpha, beta, ply);
    if (aborted_) return 0;
    ++nodes_;
    pvLen_[ply] = ply;
    if (ply > selDepth_) selDepth_ = ply;
    if (timeUp()) return 0;
    Stack& ss = stack_[ply + 2];
    bool inCheck = pos.inCheck();

    if (!root) {
        if (pos.isRepetition(ply, rootRepeats_) || pos.isDrawByRule50() ||
            insufficientMaterial(pos))
            return 0;
        if (ply >= MAX_PLY - 4) return inCheck ? 0 : staticEval(pos, ply);
        // Mate distance pruning.
        alpha = std::max(alpha, -VALUE_MATE + ply);
        // The best still possible here is to mate with the next move. If alpha already holds a
        // mate at ply 9, then at ply 10 beta drops to VALUE_MATE - 11, the window closes and the
        // node is done.
        beta = std::min(beta, VALUE_MATE - ply - 1);
        if (alpha >= beta) return alpha;
    }

    Move excluded = ss.excluded;
    bool found = false;
    // A search with one move excluded gets a key of its own, since its result must not be mistaken
    // for that of the full position.
    TTEntry* tte = tt_.probe(pos.key() ^ (excluded ? mix(excluded) : 0), found);
    Move ttMove = MOVE_NONE;
    int ttScore = VALUE_NONE;
    int ttBound = BOUND_NONE, ttDepth = -99;
    if (found) {
        ttMove = tte->move;
        ttScore = scoreFromTT(tte->score, ply, pos.rule50());
        ttBound = tte->boundAge & 3;
        ttDepth = tte->depth;
        if (!pvNode && ttDepth >= depth &&
            ((ttBound == BOUND_EXACT) || (ttBound == BOUND_LOWER && ttScore >= beta) ||
             (ttBound == BOUND_UPPER && ttScore <= alpha))) {
            // A stored quiet refutation still teaches the move order.
            if (!handicap_.active && ttScore >= beta && ttMove != MOVE_NONE && !excluded &&
                pos.isPseudoLegal(ttMove) && !pos.isTactical(ttMove))
                updateQuietStats(pos, ttMove, ply, historyBonus(depth), nullptr, 0);
            return ttScore;
        }
    }
    // The root list is the authority here: with several lines wanted, the table's move may already
    // be placed in an earlier line and would be filtered out below.
    if (root && !rootMoves_.empty()) ttMove = rootMoves_[pvIndex_].move;
    if (ttMove != MOVE_NONE && !pos.isPseudoLegal(ttMove)) ttMove = MOVE_NONE;

    int eval, rawEval = 0;
    if (inCheck) {
        eval = ss.staticEval = VALUE_NONE;
    } else {
        rawEval = found ? tte->eval : staticEval(pos, ply);
        eval = ss.staticEval = corrected(pos, rawEval);
        // A stored score replaces the estimate only where its bound says the truth lies on that
        // side. ss.staticEval stays untouched, because the improving test and the correction
        // learning compare plain evaluations.
        if (found && ttScore != VALUE_NONE &&
            (ttBound == BOUND_EXACT || (ttBound == BOUND_LOWER && ttScore > eval) ||
             (ttBound == BOUND_UPPER && ttScore < eval)))
            eval = ttScore;
    }
    // Compares with the same side's evaluation two plies earlier, which is stack entry `ply`.
    bool improving = !inCheck && ply >= 2 && stack_[ply].staticEval != VALUE_NONE &&
                     ss.staticEval > stack_[ply].staticEval;
    // Entry ply + 3 belongs to the children. Their killers are shared among the moves of this node
    // but must not carry over from a different parent.
    stack_[ply + 3].killers[0] = stack_[ply + 3].killers[1] = MOVE_NONE;
    stack_[ply + 3].excluded = MOVE_NONE;

    if (!pvNode && !inCheck && !excluded) {
        // Reverse futility pruning.
        if (depth <= 8 && eval - (improving ? 60 : 85) * depth >= beta &&
            std::abs(beta) < VALUE_MATE_IN_MAX)
            return eval;
        // Razoring.
        if (depth <= 3 && eval + 220 * depth < alpha) {
            // At depth 2 this applies when the evaluation is more than 440 below alpha. The
            // quiescence search checks that no capture makes up the gap before the node is given
            // up.
            int v = qsearch(pos, alpha, alpha + 1, ply);
            if (v <= alpha) return v;
        }
        // Null move.
        if (depth >= 3 && eval >= beta && ss.staticEval >= beta - 20 &&
            stack_[ply + 1].move != MOVE_NONE && pos.hasNonPawnMaterial(pos.sideToMove()) &&
            std::abs(beta) < VALUE_MATE_IN_MAX) {
            // Depth 12 with an evaluation 450 above beta gives R = 3 + 3 + 2 = 8, so the reply is
            // searched at depth 4. The conditions above bar two passes in a row, and passing with
            // only pawns left, where having to move can be a disadvantage.
            int R = 3 + depth / 4 + std::min(3, (eval - beta) / 200);
            ss.move = MOVE_NONE;
            ss.piece = 0;
            // The children read their parent's continuation table, so after a pass they need the
            // spare one.
            ss.cont = &cont_[12 * 64];
            pos.makeNullMove();
            accs_.moved(ply + 1);
            tt_.prefetch(pos.key());
            int v = -search(pos, -beta, -beta + 1, depth - R, ply + 1, !cutNode);
            pos.unmakeNullMove();
            if (stopped()) return 0;
            if (v >= beta) {
                // A mate found after passing proves a good position but not a mate from here, so
                // only beta is claimed.
                if (v >= VALUE_MATE_IN_MAX) v = beta;
                if (depth < 12) return v;
                // At larger depths the cutoff also needs a reduced search of this same position in
                // which the side does have to move.
                int verify = search(pos, beta - 1, beta, depth - R, ply, false);
                if (verify >= beta) return v;
            }
        }
    }
    // ProbCut: a capture that beats beta by a margin in a shallower search almost surely
    // beats beta in the full one.
    int probBeta = beta + 200;
    // Skipped when a nearly deep enough table score already lies below the raised bound, as the
    // attempt would then most likely fail.
    if (!pvNode && !inCheck && !excluded && !handicap_.active && depth >= 5 &&
        std::abs(beta) < VALUE_MATE_IN_MAX &&
        !(found && ttDepth >= depth - 3 && ttScore != VALUE_NONE && ttScore < probBeta)) {
        MoveList captures;
        generate(pos, captures, GEN_TACTICAL);
        int captureScores[512];
        scoreMoves(pos, captures.moves, captureScores, captures.size(), ttMove, ply);
        Bitboard pinned = pos.blockers(pos.sideToMove());
        int ksq = pos.kingSquare(pos.sideToMove());
        for (int i = 0; i < captures.size(); ++i) {
            Move m = pickNext(pos, captures, captureScores, i);
            // The exchange must lift the static value to the raised bound: with beta 50 and a
            // static value of 100, the capture has to win 150.
            if (!pos.seeGE(m, probBeta - ss.staticEval)) continue;
            int from = moveFrom(m);
            if ((from == ksq || (pinned & bit(from)) || moveKind(m) == EN_PASSANT) &&
                !pos.isLegal(m))
                continue;
            makeMove(pos, m, ply);
            // The quiescence search is a cheap filter; only captures that pass it are worth the
            // deeper search.
            int v = -qsearch(pos, -probBeta, -probBeta + 1, ply + 1);
            if (v >= probBeta)
                v = -search(pos, -probBeta, -probBeta + 1, depth - 4, ply + 1, !cutNode);
            pos.unmakeMove(m);
            if (stopped()) return 0;
            if (v >= probBeta) {
                // The reply was searched at depth - 4, which with the capture itself makes depth -
                // 3.
                tt_.store(tte, pos.key(), scoreToTT(v, ply), rawEval, depth - 3, BOUND_LOWER, m);
                return v;
            }
        }
    }

    // No hash move in a PV or cut node: search a little shallower.
    if ((pvNode || cutNode) && depth >= 6 && ttMove == MOVE_NONE) depth -= 1;

    // At full strength the hash move goes first, before the other moves are generated: it often
    // refutes on its own, and when it does not, the rest are scored with what its search taught
    // the history. (The limited levels keep the order they were calibrated with.)
    MoveList list;
    int scores[512];
    bool generated = false;
    Move triedFirst = MOVE_NONE;
    int next = 0;
    // Hands out the moves one at a time together with their ordering score, and MOVE_NONE at the
    // end. The hash move may be played before anything is generated, so it relies on the
    // pseudo-legality check made earlier.
    auto nextMove = [&](int& score) {
        if (!generated && triedFirst == MOVE_NONE && ttMove != MOVE_NONE && !handicap_.active) {
            triedFirst = ttMove;
            score = SCORE_HASH_MOVE;
            return ttMove;
        }
        if (!generated) {
            generated = true;
            generate(pos, list, GEN_ALL);
            scoreMoves(pos, list.moves, scores, list.size(), ttMove, ply);
        }
        while (next < list.size()) {
            Move m = pickNext(pos, list, scores, next);
            score = scores[next++];
            // The hash move is generated again with the others and must not be searched twice.
            if (m != triedFirst) return m;
        }
        return Move(MOVE_NONE);
    };
    Bitboard pinned = pos.blockers(pos.sideToMove());
    int ksq = pos.kingSquare(pos.sideToMove());

    int best = -VALUE_INF;
    Move bestMove = MOVE_NONE;
    int origAlpha = alpha;
    int moveCount = 0, legalSeen = 0;
    Move quiets[64];
    int nq = 0;
    Move captures[32];
    int nc = 0;
    bool skipQuiets = false;
    bool anyOverlooked = false;
    Move fallback = MOVE_NONE;

    bool ttCapture = ttMove != MOVE_NONE && pos.isTactical(ttMove);
    int moveScore = 0;
    for (Move m; (m = nextMove(moveScore)) != MOVE_NONE;) {
        if (m == excluded) continue;
        int from = moveFrom(m);
        if ((inCheck || from == ksq || (pinned & bit(from)) || moveKind(m) == EN_PASSANT ||
             moveKind(m) == CASTLING) &&
            !pos.isLegal(m))
            continue;
        if (root) {
            // Only moves in the root list, and in MultiPV only those not yet placed.
            bool listed = false;
            for (size_t k = pvIndex_; k < rootMoves_.size(); ++k)
                if (rootMoves_[k].move == m) listed = true;
            if (!listed) continue;
        }
        // Counted before anything is overlooked or pruned, so that skipped moves do not make the
        // node look like mate or stalemate.
        ++legalSeen;
        if (fallback == MOVE_NONE) fallback = m;
        if (handicap_.active && overlooked(pos, m, ply)) {
            anyOverlooked = true;
            continue;
        }
        bool tactical = pos.isTactical(m);
        bool quiet = !tactical;
        if (quiet && skipQuiets) continue;
        ++moveCount;

        // `best` starts at -VALUE_INF, so nothing is pruned here until one move has been searched
        // that does not get mated.
        if (!root && best > -VALUE_MATE_IN_MAX && pos.hasNonPawnMaterial(pos.sideToMove())) {
            if (quiet) {
                // Late move pruning and futility.
                if (moveCount >= (3 + depth * depth) / (improving ? 1 : 2) + 1 && depth <= 8) {
                    skipQuiets = true;
                    continue;
                }
                // The depth left after the usual late-move reduction; the quiet pruning tests use
                // it because it is roughly what the move would be searched with.
                int lmrDepth = std::max(
                    0, depth - 1 - reductions[std::min(depth, 63)][std::min(moveCount, 63)]);
                if (!inCheck && lmrDepth <= 7 && ss.staticEval + 90 + 80 * lmrDepth <= alpha &&
                    m != ss.killers[0]) {
                    continue;
                }
                // Quiet moves that have kept failing after these predecessors.
                if (lmrDepth <= 3 && (*stack_[ply + 1].cont)[pos.pieceOn(from)][moveTo(m)] +
                                             (*stack_[ply].cont)[pos.pieceOn(from)][moveTo(m)] <
                                         -2500 * depth)
                    continue;
                // The tolerated loss grows with the square of the remaining depth: nothing at 0,
                // 270 at 3. For tactical moves, just below, it grows linearly with the full depth.
                if (lmrDepth <= 7 && !pos.seeGE(m, -30 * lmrDepth * lmrDepth)) continue;
            } else if (depth <= 7 && !pos.seeGE(m, -90 * depth)) {
                continue;
            }
        }

        int piece = pos.pieceOn(from);
        int stat = quiet ? quietHistory(pos.sideToMove(), piece, m, ply) : 0;
        // Singular extension: the hash move is extended when every other move falls well short
        // of its stored score in a shallower search.
        int extension = 0;
        if (!root && !handicap_.active && m == ttMove && !excluded && depth >= 8 &&
            ttDepth >= depth - 3 && (ttBound & BOUND_LOWER) &&
            std::abs(ttScore) < VALUE_MATE_IN_MAX && ply < 2 * rootDepth_) {
            // With a stored score of 40 at depth 10, the other moves are searched at depth 4
            // against a bound of 20. This has to come before the move is played, since it searches
            // the same position.
            int sBeta = ttScore - 2 * depth;
            ss.excluded = m;
            int v = search(pos, sBeta - 1, sBeta, (depth - 1) / 2, ply, cutNode);
            ss.excluded = MOVE_NONE;
            pvLen_[ply] = ply;  // drop the line the excluded search left here
            if (stopped()) return 0;
            if (v < sBeta) {
                extension = 1;
                // Double extensions are counted along the line and stop at six, so a forced
                // sequence cannot deepen without end.
                if (!pvNode && v < sBeta - 25 && ss.doubleExt < 6) extension = 2;
            } else if (sBeta >= beta) {
                return sBeta;  // several moves beat beta: cut without searching them
            } else if (ttScore >= beta) {
                // Some other move holds up as well, so the hash move is not the only good one and
                // gets one ply less.
                extension = -1;
            }
        }
        makeMove(pos, m, ply);
        bool givesCheck = pos.inCheck();
        // The ply limit keeps a series of checks from extending the line forever. The max also
        // cancels a reduction decided just above.
        if (givesCheck && ply < 2 * rootDepth_) extension = std::max(extension, 1);
        stack_[ply + 3].doubleExt = ss.doubleExt + (extension >= 2);
        int newDepth = depth - 1 + extension;
        int score;
        if (moveCount == 1) {
            score = -search(pos, -beta, -alpha, newDepth, ply + 1, !pvNode && !cutNode);
        } else {
            int r = 0;
            // A tactical move is reduced only if its ordering score is negative, which marks a
            // losing exchange. In a PV node the first two moves keep full depth.
            if (depth >= 3 && moveCount > 1 + (pvNode ? 1 : 0) && (quiet || moveScore < 0)) {
                r = reductions[std::min(depth, 63)][std::min(moveCount, 63)];
                if (pvNode) r -= 1;
                // At full strength: more in cut nodes, and for quiet moves when the hash move
                // is a capture (the limited levels keep the reductions they were calibrated with).
                if (cutNode) r += handicap_.active ? 1 : 2;
                if (ttCapture && quiet && !handicap_.active) r += 1;
                if (!improving) r += 1;
                if (m == ss.killers[0] || m == ss.killers[1]) r -= 1;
                if (givesCheck) r -= 1;
                if (quiet) r -= std::clamp(stat / 8000, -3, 3);
                // Leaves at least one ply, so a reduction alone does not drop the move into
                // quiescence.
                r = std::clamp(r, 0, newDepth - 1);
            }
            // A null-window search only asks whether the move beats alpha. If a reduced one says
            // yes, it is repeated at full depth; in a PV node a score inside the window then needs
            // a third search to get its exact value.
            score = -search(pos, -alpha - 1, -alpha, newDepth - r, ply + 1, true);
            if (score > alpha && r > 0)
                score = -search(pos, -alpha - 1, -alpha, newDepth, ply + 1, !cutNode);
            if (score > alpha && score < beta && pvNode)
                score = -search(pos, -beta, -alpha, newDepth, ply + 1, false);
        }
        pos.unmakeMove(m);
        if (stopped()) return 0;

        if (root) {
            for (auto& rm : rootMoves_) {
                if (rm.move != m) continue;
                // Alpha has not been raised for this move yet, so the comparison picks out true
                // improvements. Other moves have only an upper bound; marking them -VALUE_INF lets
                // the stable sort keep them behind in their former order.
                if (moveCount == 1 || score > alpha) {
                    rm.score = score;
                    rm.pv.assign(1, m);
                    for (int k = ply + 1; k < pvLen_[ply + 1]; ++k)
                        rm.pv.push_back(pv_[ply + 1][k]);
                } else {
                    rm.score = -VALUE_INF;
                }
            }
        }

        if (score > best) {
            best = score;
            if (score > alpha) {
                bestMove = m;
                pv_[ply][ply] = m;
                for (int k = ply + 1; k < pvLen_[ply + 1]; ++k) pv_[ply][k] = pv_[ply + 1][k];
                pvLen_[ply] = pvLen_[ply + 1];
                if (score >= beta) {
                    int bonus = historyBonus(depth);
                    if (quiet) {
                        updateQuietStats(pos, m, ply, bonus, quiets, nq);
                    } else {
                        int victim = pos.pieceOn(moveTo(m)) == NO_PIECE
                                         ? 0
                                         : pieceType(pos.pieceOn(moveTo(m)));
                        int& h = captureHistory_[piece][moveTo(m)][victim];
                        h += bonus - h * bonus / 16384;
                    }
                    // Captures tried earlier are penalised whichever kind of move made the cutoff,
                    // since they had their chance and did not refute.
                    for (int k = 0; k < nc; ++k) {
                        Move c = captures[k];
                        int v = pos.pieceOn(moveTo(c)) == NO_PIECE
                                    ? 0
                                    : pieceType(pos.pieceOn(moveTo(c)));
                        int& h = captureHistory_[pos.pieceOn(moveFrom(c))][moveTo(c)][v];
                        h -= bonus + h * bonus / 16384;
                    }
                    break;
                }
                alpha = score;
            }
        }
        // Appended after the cutoff test, so the list passed on holds only failed moves. Moves
        // beyond the array's size are still searched and merely go without a penalty.
        if (quiet && nq < 64) quiets[nq++] = m;
        if (!quiet && nc < 32) captures[nc++] = m;
    }

    if (legalSeen == 0) {
        // No alternative to the excluded move exists. Returning alpha stays below the singular
        // bound, so the hash move gets its extension.
        if (excluded) return alpha;
        return inCheck ? -VALUE_MATE + ply : 0;
    }
    if (moveCount == 0) {
        // Every move pruned or overlooked: judge by the position as it stands.
        if (anyOverlooked && root && fallback != MOVE_NONE) {
            for (auto& rm : rootMoves_)
                if (rm.move == fallback) {
                    rm.score = inCheck ? 0 : ss.staticEval;
                    rm.pv.assign(1, fallback);
                }
        }
        return inCheck
                   ? alpha
                   : std::min(beta,
                              std::max(alpha, ss.staticEval == VALUE_NONE ? alpha : ss.staticEval));
    }
    // A search with an excluded move says nothing about the whole position, so it is neither
    // stored nor learnt from.
    if (!excluded) {
        int bound = best >= beta ? BOUND_LOWER : (pvNode && bestMove) ? BOUND_EXACT : BOUND_UPPER;
        if (best <= origAlpha) bound = BOUND_UPPER;
        tt_.store(tte, pos.key(), scoreToTT(best, ply), inCheck ? 0 : rawEval, depth, bound,
                  bestMove);
        // Learn from quiet outcomes whose bound says which way the evaluation was off.
        if (!inCheck && (bestMove == MOVE_NONE || !pos.isTactical(bestMove)) &&
            std::abs(best) < VALUE_MATE_IN_MAX &&
            !(bound == BOUND_LOWER && best <= ss.staticEval) &&
            !(bound == BOUND_UPPER && best >= ss.staticEval))
            updateCorrection(pos, best - ss.staticEval, depth);
    }
    return best;
}

// ---------------------------------------------------------------- driver

std::string Searcher::scoreText(int score) const {
    // Converts plies to full moves: a mate 3 plies away prints as 2, and being mated in 4 plies
    // prints as -2.
    if (score >= VALUE_MATE_IN_MAX) return "mate " + std::to_string((VALUE_MATE - score + 1) / 2);
    if (score <= -VALUE_MATE_IN_MAX) return "mate " + std::to_string(-(VALUE_MATE + score) / 2);
    return "cp " + std::to_string(score);
}

void Searcher::report(int depth) {
    if (silent_ || !out_) return;
    // At least one microsecond, because the speed below divides by it.
    int64_t us = std::max<int64_t>(1, elapsedUs());
    int lines = std::min<int>(multiPV_, int(rootMoves_.size()));
    for (int i = 0; i < lines; ++i) {
        const RootMove& rm = rootMoves_[i];
        // A line without a score in this iteration shows the one from the iteration before.
        int s = rm.score == -VALUE_INF ? rm.prevScore : rm.score;
        if (s == -VALUE_INF) continue;
        std::ostringstream line;
        line << "info depth " << depth << " seldepth " << selDepth_ << " multipv " << (i + 1)
             << " score " << scoreText(s) << " nodes " << nodes_ << " nps "
             << nodes_ * 1000000 / uint64_t(us) << " hashfull " << tt_.hashfull() << " time "
             << us / 1000 << " pv";
        for (Move m : rm.pv) line << ' ' << moveToUci(m);
        out_(line.str());
    }
}

// Returns a soft limit, after which no new iteration should start, and a hard limit that cuts a
// search short. Both are at least 1 ms, and soft never exceeds hard.
TimeBudget allotTime(int64_t timeMs, int64_t incMs, int movesToGo, int overheadMs, int gamePly) {
    int64_t usable = std::max<int64_t>(1, timeMs - overheadMs);
    int64_t soft;
    if (movesToGo > 0) {
        soft = usable / std::min(movesToGo, 40) + incMs * 3 / 4;
    } else {
        // Sudden death: plan over the next moves, their increments included, and give a share
        // that grows with the game, since the middlegame decides most games. No one move gets
        // more than a fifth of the clock.
        constexpr int HORIZON = 40;
        int64_t planned = std::max<int64_t>(
            1, timeMs + incMs * (HORIZON - 1) - int64_t(overheadMs) * (HORIZON + 2));
        // With 60 s left, 1 s increment, 50 ms overhead and game ply 36, `planned` is 60000 +
        // 39000 - 2100 = 96900. The share is 0.010 + 0.004 * 6 = 0.034, below the cap of about
        // 0.124, so the soft limit is 3294 ms and five times that, 16470 ms, becomes the hard one.
        double share = std::min(0.010 + 0.004 * std::sqrt(double(std::max(0, gamePly))),
                                0.2 * double(std::max<int64_t>(0, timeMs)) / double(planned));
        soft = std::max<int64_t>(1, int64_t(share * double(planned)));
    }
    int64_t hard = std::min(usable * 2 / 5 + incMs, soft * 5);
    // The clock is refilled after this move, so most of it may be spent.
    if (movesToGo == 1) hard = usable * 4 / 5;
    hard = std::max<int64_t>(1, std::min(hard, usable - 5));
    soft = std::max<int64_t>(1, std::min(soft, hard));
    return {soft, hard};
}

// Sets up the search state, then deepens one ply at a time until a limit, a stop or a settled best
// move ends it. It works on a copy of the position. Without a legal move allowed by the limits it
// returns a default result, so callers must be ready for that.
SearchResult Searcher::run(const Position& rootPos, const SearchLimits& limits) {
    if (!prepared_) prepare(limits.ponder);
    prepared_ = false;
    aborted_ = false;
    stopHonoured_ = false;
    Position pos = rootPos;
    accs_.reset(pos);
    nodes_ = 0;
    selDepth_ = 0;
    tt_.newSearch();
    std::memset(stack_, 0, sizeof(stack_));
    for (auto& s : stack_) {
        s.staticEval = VALUE_NONE;
        // Covers the two entries below the root as well, which the first plies read as their
        // previous moves.
        s.cont = &cont_[12 * 64];
    }
    // Age the history so the new search leans on fresh information.
    for (auto& side : history_)
        for (auto& row : side)
            for (int& h : row) h /= 2;

    // Clearly ahead, a position of the game seen once already counts as a draw: shuffling
    // back to it is how won games slip into threefold repetition.
    rootRepeats_ = !pos.inCheck() && evaluate(pos) >= CLEARLY_AHEAD ? 1 : 2;
    rootKey_ = pos.key();

    SearchResult result;
    rootMoves_.clear();
    MoveList legal;
    generateLegal(pos, legal);
    for (Move m : legal) {
        if (!limits.searchMoves.empty() &&
            std::find(limits.searchMoves.begin(), limits.searchMoves.end(), m) ==
                limits.searchMoves.end())
            continue;
        rootMoves_.push_back(RootMove{m, -VALUE_INF, -VALUE_INF, {m}});
    }
    if (rootMoves_.empty()) return result;

    // Time budget.
    int us = pos.sideToMove();
    int64_t myTime = us == WHITE ? limits.wtime : limits.btime;
    int64_t myInc = us == WHITE ? limits.winc : limits.binc;
    useTime_ = false;
    bool fixedTime = false;
    if (limits.movetime > 0) {
        fixedTime = true;
        useTime_ = true;
        // Both limits are the same, and the early exit below is skipped, so a fixed move time is
        // used up unless another limit ends the search.
        softMs_ = hardMs_ = std::max<int64_t>(1, limits.movetime - moveOverhead_);
    } else if (myTime >= 0 && !limits.infinite) {
        useTime_ = true;
        TimeBudget budget = allotTime(myTime, myInc, limits.movestogo, moveOverhead_,
                                      2 * (pos.fullMoveNumber() - 1) + (us == BLACK));
        softMs_ = budget.softMs;
        hardMs_ = budget.hardMs;
    }
    nodeLimit_ = limits.nodes;
    handicapNodes_ = 0;
    int maxDepth = limits.depth > 0 ? std::min(limits.depth, MAX_PLY - 8) : MAX_PLY - 8;
    if (handicap_.active) {
        maxDepth = std::min(maxDepth, std::max(1, handicap_.maxDepth));
        handicapNodes_ = handicap_.nodeBudget;
    }

    int multi = std::min<int>(std::max(1, multiPV_), int(rootMoves_.size()));
    Move lastBest = MOVE_NONE;
    int stableIterations = 0;
    int prevScore = 0;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        rootDepth_ = depth;
        // Kept because the search overwrites the scores; the aspiration window and the report
        // still need the old ones.
        for (auto& rm : rootMoves_) rm.prevScore = rm.score;
        bool aborted = false;
        for (pvIndex_ = 0; pvIndex_ < multi; ++pvIndex_) {
            selDepth_ = 0;
            int alpha = -VALUE_INF, beta = VALUE_INF, delta = 18;
            int prev = rootMoves_[pvIndex_].prevScore;
            // From depth 5 the search starts with a narrow window around the last score, which
            // produces more cutoffs. Unknown and mate scores get the full window.
            if (depth >= 5 && prev != -VALUE_INF && std::abs(prev) < VALUE_MATE_IN_MAX) {
                alpha = std::max(prev - delta, -VALUE_INF);
                beta = std::min(prev + delta, VALUE_INF);
            }
            while (true) {
                int score = search(pos, alpha, beta, depth, 0, false);
                if (stopped()) break;
                // Keep the list ordered: best first, unsearched moves after.
                std::stable_sort(
                    rootMoves_.begin() + pvIndex_, rootMoves_.end(),
                    [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
                if (score <= alpha) {
                    // After a fail low the upper end comes down too. From a previous score of 40
                    // the window is 22 to 58; a result of 10 makes it -8 to 40, and the next step
                    // widens from 18 to 32.
                    beta = (alpha + beta) / 2;
                    alpha = std::max(score - delta, -VALUE_INF);
                } else if (score >= beta) {
                    beta = std::min(score + delta, VALUE_INF);
                } else {
                    break;
                }
                delta += delta / 2 + 5;
                if (delta > 1200) {
                    alpha = -VALUE_INF;
                    beta = VALUE_INF;
                }
            }
            std::stable_sort(
                rootMoves_.begin(), rootMoves_.begin() + pvIndex_ + 1,
                [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
            if (stopped()) {
                aborted = true;
                break;
            }
        }
        // A partly searched iteration still counts when its first move was searched.
        if (aborted && rootMoves_[0].score == -VALUE_INF) {
            for (auto& rm : rootMoves_) rm.score = rm.prevScore;
            std::stable_sort(
                rootMoves_.begin(), rootMoves_.end(),
                [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
        }
        if (aborted && depth > 1) {
            // Cut short by a limit or stop: say how far it got.
            report(result.depth);
            break;
        }
        result.depth = depth;
        stopHonoured_ = true;
        int64_t elapsed = elapsedMs();
        report(depth);

        int score = rootMoves_[0].score;
        // Mate in N moves takes fewer than 2 * N plies, so any mate at least that quick ends the
        // search.
        if (limits.mate > 0 && score >= VALUE_MATE - 2 * limits.mate) break;
        if (rootMoves_[0].move == lastBest)
            ++stableIterations;
        else
            stableIterations = 0;
        lastBest = rootMoves_[0].move;
        if (useTime_ && !fixedTime && !pondering.load() && depth >= 4) {
            // The share of the soft limit depends on how settled the choice is: with 3000 ms, 1500
            // after four unchanged iterations, 2250 after two, otherwise 3600. A score drop of
            // more than 30 adds half again, and a single root move gets only 150.
            double factor = stableIterations >= 4 ? 0.5 : stableIterations >= 2 ? 0.75 : 1.2;
            if (score < prevScore - 30) factor *= 1.5;
            if (rootMoves_.size() == 1) factor = 0.05;
            if (elapsed >= int64_t(double(softMs_) * factor)) break;
        }
        prevScore = score;
        if (stopped()) break;
    }
    result.best = rootMoves_[0].move;
    if (rootMoves_[0].pv.size() > 1) result.ponder = rootMoves_[0].pv[1];
    result.score = rootMoves_[0].score;
    result.nodes = nodes_;
    // Make sure the ponder move is legal after the best move.
    if (result.ponder != MOVE_NONE) {
        Position after = rootPos;
        after.makeMove(result.best);
        MoveList replies;
        generateLegal(after, replies);
        // Looking the move up among all legal replies also covers a line that ended in a stale or
        // mismatched move.
        if (std::find(replies.begin(), replies.end(), result.ponder) == replies.end())
            result.ponder = MOVE_NONE;
    }
    return result;
}

}  // namespace Opponent
