#include "opponent/Strength.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "opponent/MoveGen.h"

namespace Opponent {

namespace {

struct Band {
    int strength, minElo, maxElo;
};

// The strength steps the game uses, each with the Elo band it stands for.
constexpr Band BANDS[] = {
    {0, -625, -573},   {10, -572, -397},  {20, -396, -146},  {30, -145, 203},    {45, 204, 472},
    {60, 473, 678},    {75, 679, 890},    {100, 891, 916},   {200, 917, 1054},   {300, 1055, 1320},
    {375, 1321, 1407}, {400, 1408, 1693}, {500, 1694, 1937}, {600, 1938, 2072},  {675, 2073, 2181},
    {750, 2182, 2293}, {875, 2294, 2359}, {950, 2360, 2409}, {1000, 2410, 2411},
};

double midpoint(const Band& b) {
    return (b.minElo + b.maxElo) / 2.0;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * std::clamp(t, 0.0, 1.0);
}

// Where the model's own scale lands on the ladder: setting `model` measured at Elo `elo`
// (below 1000 against its neighbours, above against Stockfish's limited levels). Requests
// are read through it, so a level plays at its label.
struct Calibration {
    double elo, model;
};
constexpr Calibration CALIBRATION[] = {
    {double(MIN_ELO), double(MIN_ELO)},
    {0, 0},
    {50, 155},
    {150, 290},
    {275, 384},
    {425, 490},
    {600, 575},
    // Level 7 climbs slowly with the model up to 1170, where the look gives way to the search
    // with a step of about 170: model 980 plays about 770, 1130 about 820 (against levels 6 and
    // 8, 1000 games each). The step is put where level 8's band begins (900).
    {800, 1130},
    {900, 1170},
    {1025, 1204},
    // From here up the settings are placed against Stockfish's limited levels.
    {1275, 1544},
    {1550, 1765},
    {1850, 2045},
    {2000, 2093},
    {2300, 2255},
    {double(MAX_ELO), double(MAX_ELO)},
};

// Material of one side in centipawns, kings left out.
int material(const Position& pos, int c) {
    static constexpr int VALUE[] = {100, 300, 300, 500, 900};
    int total = 0;
    for (int t = PAWN; t <= QUEEN; ++t) total += popcount(pos.pieces(c, t)) * VALUE[t];
    return total;
}

// Early king moves that are not castling: people do not take the king for a walk.
constexpr int KING_WALK_PENALTY = 1000;

// Ahead by more than a minor piece: a stalemate would throw the game away.
constexpr int STALEMATE_CARE = 350;

enum class After { Other, Mate, Stalemate };

After outcomeOf(const Position& root, Move m) {
    Position p = root;
    p.makeMove(m);
    MoveList replies;
    generateLegal(p, replies);
    if (replies.size() > 0) return After::Other;
    return p.inCheck() ? After::Mate : After::Stalemate;
}

bool repeatsGame(const Position& root, Move m) {
    Position p = root;
    p.makeMove(m);
    return p.isRepetition(0, 1);
}

uint64_t coin(uint64_t x) {
    x *= 0x9E3779B97F4A7C15ULL;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 32;
    return x;
}

double modelElo(double elo) {
    for (size_t i = 0; i + 1 < std::size(CALIBRATION); ++i) {
        const Calibration& a = CALIBRATION[i];
        const Calibration& b = CALIBRATION[i + 1];
        if (elo <= b.elo) return lerp(a.model, b.model, (elo - a.elo) / (b.elo - a.elo));
    }
    return double(MAX_ELO);
}


uint64_t moveCoin(const Position& root, Move m, uint64_t seed, uint64_t salt) {
    return coin(root.key() ^ (uint64_t(m) * 0xD6E8FEB86659FD93ULL) ^ seed ^ salt);
}

constexpr int PIECE_VALUE[] = {100, 300, 300, 500, 900, 0};

// Whether the look notices one of its moves at all. People miss a long or backward capture
// more often than one next door, and the other's queen hardly ever; as their sight fades
// (`Handicap::sight`), this becomes a plain search's odd miss of any move at the root.
bool noticesMove(const Position& root, Move m, const Handicap& h) {
    bool capture = root.isCapture(m);
    int victim = !capture                    ? NO_TYPE
                 : moveKind(m) == EN_PASSANT ? PAWN
                                             : pieceType(root.pieceOn(moveTo(m)));
    double sighted = 0.0;
    if (capture) {
        int from = moveFrom(m), to = moveTo(m), us = root.sideToMove();
        int dist = std::max(std::abs(fileOf(from) - fileOf(to)), std::abs(rankOf(from) - rankOf(to)));
        bool longOne = dist >= 3, backward = relativeRank(us, to) < relativeRank(us, from);
        if (longOne || backward)
            sighted = h.blindBase * h.human * (longOne ? 0.6 : 0.3) * (backward ? 1.6 : 1.0) *
                      (victim == QUEEN ? 0.1 : 1.0);
    }
    double scattered = h.blindBase * 0.35 * searchMissShare(victim);
    double p = h.sight * sighted + (1.0 - h.sight) * scattered;
    return p <= 0.0 || unitFromHash(moveCoin(root, m, h.seed, 0x2545F4914F6CDD1DULL)) >= p;
}

// What people like and shun, in centipawns for the side to move: checks and captures, more
// for the material than it is worth; in the opening the centre pawns, developing the minor
// pieces and castling, and no walks of the king; plus the spread of a person's judgement.
int habits(const Position& root, Move m, const Handicap& h) {
    int us = root.sideToMove(), from = moveFrom(m), to = moveTo(m);
    int type = pieceType(root.pieceOn(from));
    double w = h.human;
    double bonus = 0;
    Position after = root;
    after.makeMove(m);
    if (after.inCheck()) bonus += 50 * w;
    if (root.isCapture(m)) {
        int victim = moveKind(m) == EN_PASSANT ? PAWN : pieceType(root.pieceOn(to));
        bonus += w * (30 + 0.4 * PIECE_VALUE[victim]);
    }
    if (root.fullMoveNumber() <= 10 && !root.inCheck()) {
        double o = std::min(1.0, 2 * w);
        bool home = relativeRank(us, from) == (type == PAWN ? 1 : 0);
        if (moveKind(m) == CASTLING) {
            bonus += 80 * o;
        } else if (type == KING) {
            bonus -= KING_WALK_PENALTY;
        } else if (type == PAWN && home) {
            // The centre pawns two squares forward above all.
            bool twoSteps = std::abs(rankOf(to) - rankOf(from)) == 2;
            static constexpr int BY_FILE[] = {-25, -20, 10, 30, 30, -15, -20, -25};
            int f = fileOf(from);
            bonus += (BY_FILE[f] + (twoSteps && f >= 2 && f <= 4 ? (f == 2 ? 30 : 50) : 0)) * o;
        } else if ((type == KNIGHT || type == BISHOP) && home) {
            bool rim = fileOf(to) == 0 || fileOf(to) == 7;
            bonus += (rim ? 10 : 45) * o;
        } else if (type == QUEEN && root.fullMoveNumber() <= 6) {
            bonus -= 30 * o;
        } else if (type == ROOK && (root.castlingRights() & (us == WHITE ? 3 : 12))) {
            bonus -= 30 * o;
        } else if (type == KNIGHT || type == BISHOP) {
            bonus -= 15 * o;  // the same piece again
        }
    }
    if (h.moveNoise > 0) {
        uint64_t x = moveCoin(root, m, h.seed, 0x9FB21C651E98DF25ULL);
        bonus += double(x % uint64_t(2 * h.moveNoise + 1)) - h.moveNoise;
    }
    return int(std::lround(bonus));
}

// How much is going on: the captures open to either side. People see more in a quiet position
// and miss more where pieces hang on every side.
double tensionFactor(const Position& root) {
    MoveList ours, theirs;
    generate(root, ours, GEN_TACTICAL);
    int tension = ours.size();
    if (!root.inCheck()) {
        Position other = root;
        other.makeNullMove();
        generate(other, theirs, GEN_TACTICAL);
        tension += theirs.size();
    } else {
        tension += 3;
    }
    return std::clamp(0.5 + 0.15 * tension, 0.5, 1.4);
}

// The look: each move noticed is searched on its own, as shallowly and blindly as the handicap
// says, and its value coloured by habits; the best-looking one is played.
SearchResult lookAtEveryMove(Searcher& searcher, const Position& root, SearchLimits limits,
                             const std::vector<Move>& moves, const Handicap& h) {
    searcher.setHandicap(h);
    // One search per move: their reports would only flood the output.
    bool wasSilent = searcher.silent();
    searcher.setSilent(true);
    SearchResult best;
    int bestValue = -VALUE_INF;
    // Half the level's time cap holds for the whole look, not for each move's search.
    auto start = std::chrono::steady_clock::now();
    const int64_t budgetMs = std::max<int64_t>(1, h.wallCapMs / 2);
    auto spent = [&]() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
    for (int pass = 0; pass < 2 && best.best == MOVE_NONE; ++pass) {
        for (Move m : moves) {
            if (pass == 0 && !noticesMove(root, m, h)) continue;
            limits.searchMoves.assign(1, m);
            if (h.wallCapMs) {
                // Each move's search gets what is left of the look's time.
                Handicap part = h;
                part.wallCapMs = std::max<int64_t>(1, budgetMs - spent());
                searcher.setHandicap(part);
            }
            SearchResult r = searcher.run(root, limits);
            if (r.best != m) continue;
            int value = r.score;
            if (std::abs(value) < VALUE_MATE_IN_MAX) value += habits(root, m, h);
            // A search the time cap stopped before its first ply still has a move to give.
            if (best.best == MOVE_NONE || value > bestValue) {
                bestValue = value;
                best = r;
            }
            if (best.best != MOVE_NONE &&
                (searcher.stop.load() || (h.wallCapMs && spent() >= budgetMs)))
                break;
        }
    }
    searcher.setSilent(wasSilent);
    best.score = bestValue;
    return best;
}

}  // namespace

int eloFromStrength(int strength) {
    strength = std::clamp(strength, 0, 1000);
    for (size_t i = 0; i + 1 < std::size(BANDS); ++i) {
        const Band& lo = BANDS[i];
        const Band& hi = BANDS[i + 1];
        if (strength >= lo.strength && strength <= hi.strength) {
            double t = double(strength - lo.strength) / double(hi.strength - lo.strength);
            return int(std::lround(lerp(midpoint(lo), midpoint(hi), t)));
        }
    }
    return int(std::lround(midpoint(BANDS[std::size(BANDS) - 1])));
}

bool strengthCoversElo(int strength, int elo) {
    for (const Band& b : BANDS)
        if (b.strength == strength) return elo >= b.minElo && elo <= b.maxElo;
    return false;
}

Handicap handicapForElo(int elo, uint64_t seed) {
    Handicap h;
    // Even at the top the budget, not the clock, governs: the game says it has 1 ms.
    h.active = true;
    h.seed = seed;
    // The model at a few Elo points; values between them are interpolated (nodes on a log
    // scale). Weak players search little, overlook replies more the deeper they are, misjudge
    // positions, and have the habits of people (`human`); below the game's levels a share of
    // the moves is arbitrary.
    struct Point {
        double elo, nodes;
        int depth;
        double blind, growth, noise, random, human, sight, moveNoise, capMs, net;
    };
    // The points are on the model's own scale; CALIBRATION above says where each request
    // lands on it, from the measured ladder.
    // Below the game's levels (model 0) a share of the moves is arbitrary; from there up every
    // move comes from a look at the position, with the habits of people fading out by 1170.
    // From 2300 up the evaluation moves from the hand-written one to the net, so the top of
    // the scale is the engine's full strength within the level's own time.
    static constexpr Point MODEL[] = {
        {double(MIN_ELO), 1, 1, 0.95, 0.10, 300, 1.00, 1.0, 1.0, 150, 50, 0},
        {0, 30, 1, 0.95, 0.05, 180, 0.0, 1.0, 1.0, 120, 80, 0},
        {600, 150, 2, 0.20, 0.08, 80, 0.0, 0.8, 1.0, 30, 120, 0},
        {1170, 500, 3, 0.16, 0.06, 80, 0.0, 0.0, 0.0, 0, 200, 0},
        {1350, 2000, 4, 0.09, 0.04, 45, 0.0, 0.0, 0.0, 0, 300, 0},
        {1700, 10000, 6, 0.04, 0.025, 22, 0.0, 0.0, 0.0, 0, 500, 0},
        {2050, 80000, 10, 0.012, 0.01, 8, 0.0, 0.0, 0.0, 0, 800, 0},
        {2300, 500000, 64, 0.0, 0.0, 0, 0.0, 0.0, 0.0, 0, 1000, 0},
        {double(MAX_ELO), 3000000, 64, 0.0, 0.0, 0, 0.0, 0.0, 0.0, 0, 400, 1},
    };
    double e = modelElo(std::clamp(double(elo), double(MIN_ELO), double(MAX_ELO)));
    size_t i = 0;
    while (i + 2 < std::size(MODEL) && e > MODEL[i + 1].elo) ++i;
    const Point& a = MODEL[i];
    const Point& b = MODEL[i + 1];
    double t = (e - a.elo) / (b.elo - a.elo);
    h.nodeBudget = uint64_t(std::exp(lerp(std::log(a.nodes), std::log(b.nodes), t)));
    // A depth between two whole plies is reached as the next ply now and then.
    double depth = lerp(a.depth, b.depth, t);
    h.maxDepth = int(std::floor(depth + 1e-9));
    h.deeperChance = std::max(0.0, depth - h.maxDepth);
    h.blindBase = lerp(a.blind, b.blind, t);
    h.blindGrowth = lerp(a.growth, b.growth, t);
    h.evalNoise = int(std::lround(lerp(a.noise, b.noise, t)));
    h.randomMove = lerp(a.random, b.random, t);
    h.human = lerp(a.human, b.human, t);
    h.sight = lerp(a.sight, b.sight, t);
    h.moveNoise = int(std::lround(lerp(a.moveNoise, b.moveNoise, t)));
    h.wallCapMs = int64_t(lerp(a.capMs, b.capMs, t));
    h.netWeight = lerp(a.net, b.net, t);
    return h;
}

SearchResult playWeakened(Searcher& searcher, const Position& root, SearchLimits limits,
                          const Handicap& h, bool* random) {
    if (random) *random = false;
    MoveList legal;
    generateLegal(root, legal);
    std::vector<Move> moves;
    for (Move m : legal)
        if (limits.searchMoves.empty() ||
            std::find(limits.searchMoves.begin(), limits.searchMoves.end(), m) !=
                limits.searchMoves.end())
            moves.push_back(m);
    if (!h.active || moves.empty()) return searcher.run(root, limits);

    int us = root.sideToMove(), them = us ^ 1;
    bool loneKing = root.pieces(them) == root.pieces(them, KING);
    bool wellAhead = material(root, us) - material(root, them) >= STALEMATE_CARE;
    if (loneKing || wellAhead) {
        std::vector<Move> keep;
        for (Move m : moves) {
            After a = outcomeOf(root, m);
            // Well ahead, going back to a position of the game lets the win slip away.
            if (wellAhead && a != After::Mate && repeatsGame(root, m)) continue;
            if (a == After::Mate) {
                SearchResult r;
                r.best = m;
                r.score = VALUE_MATE - 1;
                r.depth = 1;
                return r;
            }
            if (a != After::Stalemate) keep.push_back(m);
        }
        if (!keep.empty() && keep.size() < moves.size()) moves = keep;
    }
    // Against a lone king nobody plays aimlessly: the search drives the mate.
    if (h.randomMove > 0.0 && !loneKing) {
        uint64_t x = coin(root.key() ^ h.seed);
        if (unitFromHash(x) < h.randomMove) {
            if (random) *random = true;
            SearchResult r;
            r.best = moves[(x & 0xFFFF) % moves.size()];
            return r;
        }
    }
    Handicap used = h;
    if (h.deeperChance > 0.0) {
        uint64_t x = coin(root.key() ^ h.seed ^ 0xD1B54A32D192ED03ULL);
        if (unitFromHash(x) < h.deeperChance) ++used.maxDepth;
    }
    if (h.human > 0.0 && !loneKing && moves.size() > 1) {
        used.blindBase =
            std::min(0.95, used.blindBase * lerp(1.0, tensionFactor(root), h.sight));
        return lookAtEveryMove(searcher, root, limits, moves, used);
    }
    if (h.human > 0.0) used.human = 0.0;  // a plain search, as against a lone king
    if (moves.size() < size_t(legal.size())) limits.searchMoves = moves;
    searcher.setHandicap(used);
    return searcher.run(root, limits);
}

}  // namespace Opponent
