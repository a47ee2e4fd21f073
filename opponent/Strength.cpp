#include "opponent/Strength.h"

#include <algorithm>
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
    {0, 155},
    {50, 218},
    {150, 290},
    {275, 384},
    {425, 498},
    {600, 656},
    {800, 863},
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
    // positions, and at the very bottom move almost at random.
    struct Point {
        double elo, nodes;
        int depth;
        double blind, growth, noise, random, capMs, net;
    };
    // The points are on the model's own scale; CALIBRATION above says where each request
    // lands on it, from the measured ladder.
    // From 2300 up the evaluation moves from the hand-written one to the net, so the top of
    // the scale is the engine's full strength within the level's own time.
    static constexpr Point MODEL[] = {
        {double(MIN_ELO), 1, 1, 0.50, 0.10, 300, 1.00, 50, 0},
        {0, 30, 1, 0.45, 0.10, 250, 0.75, 80, 0},
        {600, 150, 2, 0.30, 0.08, 150, 0.20, 120, 0},
        {1170, 500, 3, 0.16, 0.06, 80, 0.0, 200, 0},
        {1350, 2000, 4, 0.09, 0.04, 45, 0.0, 300, 0},
        {1700, 10000, 6, 0.04, 0.025, 22, 0.0, 500, 0},
        {2050, 80000, 10, 0.012, 0.01, 8, 0.0, 800, 0},
        {2300, 500000, 64, 0.0, 0.0, 0, 0.0, 1000, 0},
        {double(MAX_ELO), 3000000, 64, 0.0, 0.0, 0, 0.0, 400, 1},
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
        if (double(x >> 11) * (1.0 / 9007199254740992.0) < h.randomMove) {
            if (random) *random = true;
            SearchResult r;
            r.best = moves[(x & 0xFFFF) % moves.size()];
            return r;
        }
    }
    if (moves.size() < size_t(legal.size())) limits.searchMoves = moves;
    Handicap used = h;
    if (h.deeperChance > 0.0) {
        uint64_t x = coin(root.key() ^ h.seed ^ 0xD1B54A32D192ED03ULL);
        if (double(x >> 11) * (1.0 / 9007199254740992.0) < h.deeperChance) ++used.maxDepth;
    }
    searcher.setHandicap(used);
    return searcher.run(root, limits);
}

}  // namespace Opponent
