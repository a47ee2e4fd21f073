#include "opponent/Evaluate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Opponent {

// Reference piece values for search margins and material tests; the evaluation's own material
// weights are tuned in the table below.
const int PieceValueMg[6] = {88, 330, 345, 470, 1000, 0};
const int PieceValueEg[6] = {112, 305, 330, 545, 1010, 0};

namespace Eval {

const Section SECTIONS[] = {
    {"material", MATERIAL, 5, 5},
    {"pawn", PSQT + 0 * 64, 64, 8},
    {"knight", PSQT + 1 * 64, 64, 8},
    {"bishop", PSQT + 2 * 64, 64, 8},
    {"rook", PSQT + 3 * 64, 64, 8},
    {"queen", PSQT + 4 * 64, 64, 8},
    {"king", PSQT + 5 * 64, 64, 8},
    {"knight mobility", MOB_KNIGHT, 9, 5},
    {"bishop mobility", MOB_BISHOP, 14, 7},
    {"rook mobility", MOB_ROOK, 15, 5},
    {"queen mobility", MOB_QUEEN, 28, 7},
    {"passed pawn", PASSED, 8, 8},
    {"connected pawn", PAWN_CONNECTED, 8, 8},
    {"passed pawn details", PASSED_THEIR_KING, 5, 5},
    {"pawn structure", ISOLATED, 3, 3},
    {"pieces", ROOK_OPEN, 6, 6},
    {"threats", PAWN_THREAT, 4, 4},
    {"king shield", SHIELD_MISSING, 5, 5},
    {"king danger", KING_DANGER, KING_DANGER_SIZE, 8},
    {"tempo", TEMPO, 1, 1},
};
const int NUM_SECTIONS = int(sizeof(SECTIONS) / sizeof(SECTIONS[0]));

// Fitted to the results of self-play games by pawnwick-tune (tools/tune); regenerate with
// tools/tune/apply_table.py rather than editing by hand.
// clang-format off
Score Params[NUM_PARAMS] = {
    // material
    {  88,  112}, { 330,  305}, { 345,  330}, { 470,  545}, {1000, 1010},
    // pawn
    {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    {   0,    0}, {   0,    0}, {   2,    0}, {   0,    0}, {   0,    0}, {   2,    0}, {   0,    0}, {   0,    0},
    {   2,    6}, {   2,    6}, {   4,    6}, {   8,    6}, {   8,    6}, {   4,    6}, {   2,    6}, {   2,    6},
    {   4,   12}, {   4,   12}, {  12,   12}, {  22,   12}, {  22,   12}, {  12,   12}, {   4,   12}, {   4,   12},
    {   6,   18}, {   6,   18}, {  14,   18}, {  24,   18}, {  24,   18}, {  14,   18}, {   6,   18}, {   6,   18},
    {   8,   24}, {   8,   24}, {  10,   24}, {  12,   24}, {  12,   24}, {  10,   24}, {   8,   24}, {   8,   24},
    {  10,   30}, {  10,   30}, {  12,   30}, {  14,   30}, {  14,   30}, {  12,   30}, {  10,   30}, {  10,   30},
    {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    // knight
    { -36,  -22}, { -27,  -15}, { -18,   -8}, {  -9,   -1}, {  -9,   -1}, { -18,   -8}, { -27,  -15}, { -36,  -22},
    { -19,  -15}, { -10,   -8}, {  -1,   -1}, {   8,    6}, {   8,    6}, {  -1,   -1}, { -10,   -8}, { -19,  -15},
    { -10,   -8}, {  -1,   -1}, {   8,    6}, {  17,   13}, {  17,   13}, {   8,    6}, {  -1,   -1}, { -10,   -8},
    {  -1,   -1}, {   8,    6}, {  17,   13}, {  26,   20}, {  26,   20}, {  17,   13}, {   8,    6}, {  -1,   -1},
    {  -1,   -1}, {   8,    6}, {  17,   13}, {  26,   20}, {  26,   20}, {  17,   13}, {   8,    6}, {  -1,   -1},
    { -10,   -8}, {  -1,   -1}, {   8,    6}, {  17,   13}, {  17,   13}, {   8,    6}, {  -1,   -1}, { -10,   -8},
    { -19,  -15}, { -10,   -8}, {  -1,   -1}, {   8,    6}, {   8,    6}, {  -1,   -1}, { -10,   -8}, { -19,  -15},
    { -28,  -22}, { -19,  -15}, { -10,   -8}, {  -1,   -1}, {  -1,   -1}, { -10,   -8}, { -19,  -15}, { -28,  -22},
    // bishop
    {  -6,   -9}, { -11,   -6}, {  -8,   -3}, {  -5,    0}, {  -5,    0}, {  -8,   -3}, { -11,   -6}, {  -6,   -9},
    {  -5,   -6}, {   6,   -3}, {   1,    0}, {   4,    3}, {   4,    3}, {   1,    0}, {   6,   -3}, {  -5,   -6},
    {  -2,   -3}, {   1,    0}, {  12,    3}, {   7,    6}, {   7,    6}, {  12,    3}, {   1,    0}, {  -2,   -3},
    {   1,    0}, {   4,    3}, {   7,    6}, {  18,    9}, {  18,    9}, {   7,    6}, {   4,    3}, {   1,    0},
    {   1,    0}, {   4,    3}, {   7,    6}, {  18,    9}, {  18,    9}, {   7,    6}, {   4,    3}, {   1,    0},
    {  -2,   -3}, {   1,    0}, {  12,    3}, {   7,    6}, {   7,    6}, {  12,    3}, {   1,    0}, {  -2,   -3},
    {  -5,   -6}, {   6,   -3}, {   1,    0}, {   4,    3}, {   4,    3}, {   1,    0}, {   6,   -3}, {  -5,   -6},
    {   0,   -9}, {  -5,   -6}, {  -2,   -3}, {   1,    0}, {   1,    0}, {  -2,   -3}, {  -5,   -6}, {   0,   -9},
    // rook
    {   0,    0}, {   0,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   0,    0}, {   0,    0},
    {  -4,    0}, {   0,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   0,    0}, {  -4,    0},
    {  -4,    0}, {   0,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   0,    0}, {  -4,    0},
    {  -4,    0}, {   0,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   0,    0}, {  -4,    0},
    {  -4,    0}, {   0,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   0,    0}, {  -4,    0},
    {  -4,    0}, {   0,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   0,    0}, {  -4,    0},
    {  14,    8}, {  14,    8}, {  18,    8}, {  18,    8}, {  18,    8}, {  18,    8}, {  14,    8}, {  14,    8},
    {   0,    0}, {   0,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   4,    0}, {   0,    0}, {   0,    0},
    // queen
    {  -4,  -15}, {  -2,  -10}, {   0,   -5}, {   2,    0}, {   2,    0}, {   0,   -5}, {  -2,  -10}, {  -4,  -15},
    {  -4,  -10}, {  -2,   -5}, {   0,    0}, {   2,    5}, {   2,    5}, {   0,    0}, {  -2,   -5}, {  -4,  -10},
    {  -2,   -5}, {   0,    0}, {   2,    5}, {   4,   10}, {   4,   10}, {   2,    5}, {   0,    0}, {  -2,   -5},
    {   0,    0}, {   2,    5}, {   4,   10}, {   6,   15}, {   6,   15}, {   4,   10}, {   2,    5}, {   0,    0},
    {   0,    0}, {   2,    5}, {   4,   10}, {   6,   15}, {   6,   15}, {   4,   10}, {   2,    5}, {   0,    0},
    {  -2,   -5}, {   0,    0}, {   2,    5}, {   4,   10}, {   4,   10}, {   2,    5}, {   0,    0}, {  -2,   -5},
    {  -4,  -10}, {  -2,   -5}, {   0,    0}, {   2,    5}, {   2,    5}, {   0,    0}, {  -2,   -5}, {  -4,  -10},
    {  -6,  -15}, {  -4,  -10}, {  -2,   -5}, {   0,    0}, {   0,    0}, {  -2,   -5}, {  -4,  -10}, {  -6,  -15},
    // king
    {  14,  -30}, {  18,  -20}, {   6,  -10}, {  -8,    0}, {  -8,    0}, {   6,  -10}, {  20,  -20}, {  14,  -30},
    {  -4,  -20}, {   0,  -10}, { -12,    0}, { -26,   10}, { -26,   10}, { -12,    0}, {   2,  -10}, {  -4,  -20},
    { -42,  -10}, { -38,    0}, { -50,   10}, { -64,   20}, { -64,   20}, { -50,   10}, { -36,    0}, { -42,  -10},
    { -60,    0}, { -56,   10}, { -68,   20}, { -82,   30}, { -82,   30}, { -68,   20}, { -54,   10}, { -60,    0},
    { -78,    0}, { -74,   10}, { -86,   20}, {-100,   30}, {-100,   30}, { -86,   20}, { -72,   10}, { -78,    0},
    { -96,  -10}, { -92,    0}, {-104,   10}, {-118,   20}, {-118,   20}, {-104,   10}, { -90,    0}, { -96,  -10},
    {-114,  -20}, {-110,  -10}, {-122,    0}, {-136,   10}, {-136,   10}, {-122,    0}, {-108,  -10}, {-114,  -20},
    {-132,  -30}, {-128,  -20}, {-140,  -10}, {-154,    0}, {-154,    0}, {-140,  -10}, {-126,  -20}, {-132,  -30},
    // knight mobility
    { -16,  -16}, { -12,  -12}, {  -8,   -8}, {  -4,   -4}, {   0,    0},
    {   4,    4}, {   8,    8}, {  12,   12}, {  16,   16},
    // bishop mobility
    { -30,  -30}, { -25,  -25}, { -20,  -20}, { -15,  -15}, { -10,  -10}, {  -5,   -5}, {   0,    0},
    {   5,    5}, {  10,   10}, {  15,   15}, {  20,   20}, {  25,   25}, {  30,   30}, {  35,   35},
    // rook mobility
    { -18,  -30}, { -15,  -25}, { -12,  -20}, {  -9,  -15}, {  -6,  -10},
    {  -3,   -5}, {   0,    0}, {   3,    5}, {   6,   10}, {   9,   15},
    {  12,   20}, {  15,   25}, {  18,   30}, {  21,   35}, {  24,   40},
    // queen mobility
    { -12,  -24}, { -11,  -22}, { -10,  -20}, {  -9,  -18}, {  -8,  -16}, {  -7,  -14}, {  -6,  -12},
    {  -5,  -10}, {  -4,   -8}, {  -3,   -6}, {  -2,   -4}, {  -1,   -2}, {   0,    0}, {   1,    2},
    {   2,    4}, {   3,    6}, {   4,    8}, {   5,   10}, {   6,   12}, {   7,   14}, {   8,   16},
    {   9,   18}, {  10,   20}, {  11,   22}, {  12,   24}, {  13,   26}, {  14,   28}, {  15,   30},
    // passed pawn
    {   0,    0}, {   2,    8}, {   6,   14}, {  12,   28}, {  24,   50}, {  45,   85}, {  75,  135}, {   0,    0},
    // connected pawn
    {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    // passed pawn details
    {   0,    5}, {   0,   -2}, {   0,    6}, {   0,    4}, {   0,  500},
    // pawn structure
    { -10,  -14}, {  -8,  -20}, {   0,    0},
    // pieces
    {  26,   10}, {  12,    5}, {  10,   20}, {  22,    0}, {  10,    0}, {  28,   52},
    // threats
    {  45,   35}, {   0,    0}, {   0,    0}, {  18,   12},
    // king shield
    { -22,    0}, { -12,    0}, {  10,    0}, {   2,    0}, { -10,    0},
    // king danger
    {   0,    0}, {   0,    0}, {  -1,    0}, {  -3,    0}, {  -5,    0}, {  -8,   -1}, { -12,   -1}, { -16,   -2},
    { -21,   -2}, { -27,   -3}, { -33,   -4}, { -40,   -5}, { -48,   -6}, { -56,   -7}, { -65,   -8}, { -75,   -9},
    { -85,  -10}, { -96,  -12}, {-108,  -13}, {-120,  -15}, {-133,  -16}, {-147,  -18}, {-161,  -20}, {-176,  -22},
    {-192,  -24}, {-208,  -26}, {-225,  -28}, {-243,  -30}, {-261,  -32}, {-280,  -35}, {-300,  -37}, {-320,  -40},
    {-341,  -42}, {-363,  -45}, {-385,  -48}, {-408,  -51}, {-432,  -54}, {-456,  -57}, {-481,  -60}, {-507,  -63},
    {-533,  -66}, {-560,  -70}, {-588,  -73}, {-600,  -75}, {-600,  -75}, {-600,  -75}, {-600,  -75}, {-600,  -75},
    // tempo
    {  12,   12},
};
// clang-format on

}  // namespace Eval

namespace {

using namespace Eval;

constexpr int PHASE_WEIGHT[6] = {0, 1, 1, 2, 4, 0};
constexpr int PHASE_TOTAL = 24;
constexpr int KING_ATTACK_WEIGHT[6] = {0, 2, 2, 3, 5, 0};

int pushToEdge(int sq) {
    int f = fileOf(sq), r = rankOf(sq);
    int fd = std::min(f, 7 - f), rd = std::min(r, 7 - r);
    return 6 - (fd + rd);  // 0 in the centre, 6 in a corner
}

int pushToCorner(int sq, bool darkCorners) {
    // Distance to the nearer corner of the bishop's colour (a1/h8 dark, a8/h1 light).
    int a = darkCorners ? 0 : 56, b = darkCorners ? 63 : 7;
    return 7 - std::min(Distance[sq][a], Distance[sq][b]);
}

constexpr Bitboard DARK_SQUARES = 0xAA55AA55AA55AA55ULL;

Bitboard fileBB(int f) {
    return FILE_A << f;
}
Bitboard adjacentFiles(int f) {
    return (f > 0 ? fileBB(f - 1) : 0) | (f < 7 ? fileBB(f + 1) : 0);
}
// Squares in front of `sq` for colour `c` on the same file.
Bitboard forwardFile(int c, int sq) {
    Bitboard fb = fileBB(fileOf(sq));
    return c == WHITE ? fb & ~((bit(sq) << 1) - 1) & ~bit(sq) : fb & ((bit(sq)) - 1);
}
// Ranks strictly in front of `sq` for colour `c`.
Bitboard ranksAhead(int c, int sq) {
    int r = rankOf(sq);
    return c == WHITE ? (r == 7 ? 0 : ~Bitboard{0} << (8 * (r + 1)))
                      : (r == 0 ? 0 : ~Bitboard{0} >> (8 * (8 - r)));
}
Bitboard passedMask(int c, int sq) {
    return (fileBB(fileOf(sq)) | adjacentFiles(fileOf(sq))) & ranksAhead(c, sq);
}

struct Material {
    int count[2][6];
    int nonPawn[2];  // midgame values of pieces, kings excluded
};

Material countMaterial(const Position& pos) {
    Material m{};
    for (int c = 0; c < 2; ++c) {
        for (int t = 0; t < 6; ++t) m.count[c][t] = popcount(pos.pieces(c, t));
        m.nonPawn[c] =
            m.count[c][KNIGHT] * PieceValueMg[KNIGHT] + m.count[c][BISHOP] * PieceValueMg[BISHOP] +
            m.count[c][ROOK] * PieceValueMg[ROOK] + m.count[c][QUEEN] * PieceValueMg[QUEEN];
    }
    return m;
}

bool piecesCanMate(const Material& m, int c) {
    if (m.count[c][ROOK] || m.count[c][QUEEN] || m.count[c][BISHOP] >= 2) return true;
    return m.count[c][BISHOP] >= 1 && m.count[c][KNIGHT] >= 1;
}

bool canMateAlone(const Material& m, int c) {
    if (m.count[c][PAWN] || m.count[c][ROOK] || m.count[c][QUEEN]) return true;
    if (m.count[c][BISHOP] >= 2) return true;  // assume bishops of both colours
    return m.count[c][BISHOP] >= 1 && m.count[c][KNIGHT] >= 1;
}

// Lone king against mating material: drive the king to the edge and close in.
int lonelyKingScore(const Position& pos, const Material& m, int strong) {
    int weak = strong ^ 1;
    int wk = pos.kingSquare(weak), sk = pos.kingSquare(strong);
    int score = m.nonPawn[strong] + m.count[strong][PAWN] * PieceValueEg[PAWN];
    score += 2000;  // a clear win, well above any ordinary advantage
    bool kbn = m.count[strong][PAWN] == 0 && m.count[strong][QUEEN] == 0 &&
               m.count[strong][ROOK] == 0 && m.count[strong][BISHOP] == 1 &&
               m.count[strong][KNIGHT] == 1;
    if (kbn) {
        bool dark = pos.pieces(strong, BISHOP) & DARK_SQUARES;
        score += pushToCorner(wk, dark) * 40 + pushToEdge(wk) * 10;
    } else {
        score += pushToEdge(wk) * 30;
    }
    score += (7 - Distance[wk][sk]) * 15;
    // Bring the pawns on, too.
    Bitboard pawns = pos.pieces(strong, PAWN);
    while (pawns) score += relativeRank(strong, popLsb(pawns)) * 20;
    return score;
}

// Sums weights for one side; with tracing it also counts how often each weight was used.
template <bool TRACE>
struct Acc {
    int mg = 0, eg = 0;
    Trace* tr;
    void add(int idx, int sign, int n = 1) {
        mg += sign * n * Params[idx].mg;
        eg += sign * n * Params[idx].eg;
        if constexpr (TRACE) tr->coef[idx] = int16_t(tr->coef[idx] + sign * n);
    }
};

template <bool TRACE>
int evaluateImpl(const Position& pos, Trace* tr) {
    Material mat = countMaterial(pos);
    int us = pos.sideToMove();
    if constexpr (TRACE) {
        std::memset(tr->coef, 0, sizeof(tr->coef));
        tr->phase = 0;
        tr->scale = 64;
        tr->special = true;
    }

    // Lone king: special mating evaluation, or a dead draw.
    for (int strong = 0; strong < 2; ++strong) {
        int weak = strong ^ 1;
        if (pos.pieces(weak) == pos.pieces(weak, KING)) {
            if (!canMateAlone(mat, strong)) return 0;
            // Pawn endings and a minor with pawns need the normal evaluation.
            if (!piecesCanMate(mat, strong)) break;
            int s = lonelyKingScore(pos, mat, strong);
            return strong == us ? s : -s;
        }
    }
    if constexpr (TRACE) tr->special = false;

    Acc<TRACE> acc{0, 0, tr};
    int phase = 0;
    Bitboard occ = pos.occupied();
    Bitboard pawnAtt[2] = {pawnAttacksBB(WHITE, pos.pieces(WHITE, PAWN)),
                           pawnAttacksBB(BLACK, pos.pieces(BLACK, PAWN))};
    Bitboard attackedBy[2] = {pawnAtt[0] | KingAttacks[pos.kingSquare(WHITE)],
                              pawnAtt[1] | KingAttacks[pos.kingSquare(BLACK)]};
    Bitboard kingZone[2];
    for (int c = 0; c < 2; ++c) {
        int k = pos.kingSquare(c);
        kingZone[c] = KingAttacks[k] | bit(k);
        kingZone[c] |= c == WHITE ? kingZone[c] << 8 : kingZone[c] >> 8;
    }
    int kingAttackUnits[2] = {0, 0}, kingAttackers[2] = {0, 0};
    static constexpr int MOB_START[6] = {0, MOB_KNIGHT, MOB_BISHOP, MOB_ROOK, MOB_QUEEN, 0};

    for (int c = 0; c < 2; ++c) {
        int sign = c == WHITE ? 1 : -1;
        int them = c ^ 1;
        Bitboard ownPawns = pos.pieces(c, PAWN), theirPawns = pos.pieces(them, PAWN);
        Bitboard mobilityArea = ~pos.pieces(c) & ~pawnAtt[them];
        Bitboard theirMajors = pos.pieces(them, ROOK) | pos.pieces(them, QUEEN);
        for (int t = PAWN; t <= KING; ++t) {
            Bitboard b = pos.pieces(c, t);
            phase += PHASE_WEIGHT[t] * popcount(b);
            while (b) {
                int sq = popLsb(b);
                int psq = c == WHITE ? sq : sq ^ 56;
                if (t != KING) acc.add(MATERIAL + t, sign);
                acc.add(PSQT + t * 64 + psq, sign);
                if (t == PAWN || t == KING) continue;
                Bitboard occForAttacks = occ;
                // Batteries: look through our own queen/rooks/bishops along their lines.
                if (t == BISHOP) occForAttacks ^= pos.pieces(c, QUEEN);
                if (t == ROOK) occForAttacks ^= pos.pieces(c, QUEEN) | pos.pieces(c, ROOK);
                Bitboard att = pieceAttacks(t, sq, occForAttacks);
                attackedBy[c] |= att;
                acc.add(MOB_START[t] + popcount(att & mobilityArea), sign);
                Bitboard zoneHits = att & kingZone[them];
                if (zoneHits) {
                    kingAttackers[c]++;
                    kingAttackUnits[c] += KING_ATTACK_WEIGHT[t] * popcount(zoneHits);
                }
                if (t == ROOK) {
                    Bitboard fb = fileBB(fileOf(sq));
                    if (!(fb & ownPawns))
                        acc.add(fb & theirPawns ? ROOK_SEMI_OPEN : ROOK_OPEN, sign);
                    if (relativeRank(c, sq) == 6 && relativeRank(c, pos.kingSquare(them)) == 7)
                        acc.add(ROOK_SEVENTH, sign);
                    if (att & pos.pieces(them, QUEEN)) acc.add(ROOK_THREAT_QUEEN, sign);
                }
                if (t == KNIGHT || t == BISHOP) {
                    // Outpost: protected by a pawn, never to be chased by one.
                    int rr = relativeRank(c, sq);
                    if (rr >= 3 && rr <= 5 && (pawnAtt[c] & bit(sq)) &&
                        !(passedMask(c, sq) & adjacentFiles(fileOf(sq)) & theirPawns))
                        acc.add(t == KNIGHT ? OUTPOST_KNIGHT : OUTPOST_BISHOP, sign);
                    if (att & theirMajors)
                        acc.add(MINOR_THREAT_MAJOR, sign, popcount(att & theirMajors));
                }
            }
        }
        if (popcount(pos.pieces(c, BISHOP)) >= 2) acc.add(BISHOP_PAIR, sign);

        // Pawn structure.
        Bitboard p = ownPawns;
        while (p) {
            int sq = popLsb(p);
            int f = fileOf(sq);
            int rr = relativeRank(c, sq);
            int stop = c == WHITE ? sq + 8 : sq - 8;
            bool isolated = !(adjacentFiles(f) & ownPawns);
            bool doubled = forwardFile(c, sq) & ownPawns;
            if (isolated) acc.add(ISOLATED, sign);
            if (doubled) acc.add(DOUBLED, sign);
            // Supported by a pawn, or side by side with one.
            Bitboard phalanx = adjacentFiles(f) & (RANK_1 << (8 * rankOf(sq))) & ownPawns;
            if ((pawnAtt[c] & bit(sq)) || phalanx) acc.add(PAWN_CONNECTED + rr, sign);
            // Backward: no own pawn beside or behind on the neighbouring files, and the stop
            // square is held by an enemy pawn.
            if (!isolated &&
                !(adjacentFiles(f) & ownPawns & ~ranksAhead(c, sq) & ~phalanx &
                  ~(RANK_1 << (8 * rankOf(sq)))) &&
                !phalanx && (pawnAtt[them] & bit(stop)))
                acc.add(BACKWARD, sign);
            if (!(passedMask(c, sq) & theirPawns) && !(forwardFile(c, sq) & ownPawns)) {
                acc.add(PASSED + rr, sign);
                if (rr >= 3) {
                    int weight = rr - 2;
                    acc.add(PASSED_THEIR_KING, sign, Distance[stop][pos.kingSquare(them)] * weight);
                    acc.add(PASSED_OWN_KING, sign, Distance[stop][pos.kingSquare(c)] * weight);
                    if (!(forwardFile(c, sq) & occ)) acc.add(PASSED_FREE, sign, weight);
                    if (pawnAtt[c] & bit(sq)) acc.add(PASSED_PROTECTED, sign, weight);
                }
                // Nobody but the king left to stop it: check the square of the pawn.
                if (!mat.nonPawn[them]) {
                    int promo = c == WHITE ? makeSquare(f, 7) : makeSquare(f, 0);
                    int dist = std::min(5, 7 - rr);
                    if (Distance[pos.kingSquare(them)][promo] - (us == them ? 1 : 0) > dist)
                        acc.add(PASSED_UNSTOPPABLE, sign);
                }
            }
        }

        // Threats: enemy pieces hit by our pawns.
        Bitboard theirPieces = pos.pieces(them) & ~pos.pieces(them, PAWN) & ~pos.pieces(them, KING);
        int hits = popcount(pawnAtt[c] & theirPieces);
        if (hits) acc.add(PAWN_THREAT, sign, hits);
    }

    // Threats against undefended pieces need the full attack maps, so they come second.
    for (int c = 0; c < 2; ++c) {
        int sign = c == WHITE ? 1 : -1;
        int them = c ^ 1;
        Bitboard weak =
            pos.pieces(them) & ~pos.pieces(them, KING) & attackedBy[c] & ~attackedBy[them];
        if (weak) acc.add(HANGING, sign, popcount(weak));
    }

    // King safety: the shield in front of a castled king and pressure on its zone.
    for (int c = 0; c < 2; ++c) {
        int sign = c == WHITE ? 1 : -1;
        int them = c ^ 1;
        int k = pos.kingSquare(c);
        int kf = std::clamp(fileOf(k), 1, 6);
        Bitboard ownPawns = pos.pieces(c, PAWN);
        for (int f = kf - 1; f <= kf + 1; ++f) {
            Bitboard filePawns = ownPawns & fileBB(f);
            Bitboard inFront = filePawns & passedMask(c, k - fileOf(k) + f);
            if (!inFront) {
                acc.add(SHIELD_MISSING, sign);
                if (!(fileBB(f) & pos.pieces(them, PAWN))) acc.add(SHIELD_OPEN_FILE, sign);
                continue;
            }
            int nearest = c == WHITE ? lsb(inFront) : msb(inFront);
            int d = std::abs(rankOf(nearest) - rankOf(k));
            acc.add(SHIELD_RANK + std::min(d, 3) - 1, sign);
        }
        if (kingAttackers[them] >= 2 && pos.pieces(them, QUEEN)) {
            int units = kingAttackUnits[them] + kingAttackers[them] * 2;
            Bitboard weakZone = kingZone[c] & attackedBy[them] & ~pawnAtt[c];
            units += popcount(weakZone);
            acc.add(KING_DANGER + std::min(units, KING_DANGER_SIZE - 1), sign);
        }
    }
    acc.add(TEMPO, us == WHITE ? 1 : -1);

    phase = std::min(phase, PHASE_TOTAL);
    int scoreEg = acc.eg;
    // Scale endgames that are hard to win.
    int strong = scoreEg > 0 ? WHITE : BLACK;
    int weakSide = strong ^ 1;
    int scale = 64;
    if (!mat.count[strong][PAWN]) {
        int diff = mat.nonPawn[strong] - mat.nonPawn[weakSide];
        if (diff <= PieceValueMg[BISHOP]) scale = mat.nonPawn[strong] < PieceValueMg[ROOK] ? 0 : 12;
    }
    if (mat.nonPawn[0] == PieceValueMg[BISHOP] && mat.nonPawn[1] == PieceValueMg[BISHOP] &&
        mat.count[0][BISHOP] == 1 && mat.count[1][BISHOP] == 1) {
        bool wDark = pos.pieces(WHITE, BISHOP) & DARK_SQUARES;
        bool bDark = pos.pieces(BLACK, BISHOP) & DARK_SQUARES;
        if (wDark != bDark) scale = std::min(scale, 28);
    }
    if (mat.count[strong][PAWN] == 1 && mat.nonPawn[strong] <= mat.nonPawn[weakSide] &&
        mat.nonPawn[weakSide] > 0)
        scale = std::min(scale, 32);
    scoreEg = scoreEg * scale / 64;
    if constexpr (TRACE) {
        tr->phase = phase;
        tr->scale = scale;
    }

    int score = (acc.mg * phase + scoreEg * (PHASE_TOTAL - phase)) / PHASE_TOTAL;
    return us == WHITE ? score : -score;
}

}  // namespace

bool insufficientMaterial(const Position& pos) {
    if (pos.typeBB(PAWN) | pos.typeBB(ROOK) | pos.typeBB(QUEEN)) return false;
    Bitboard minors = pos.typeBB(KNIGHT) | pos.typeBB(BISHOP);
    if (popcount(minors) <= 1) return true;
    // Only bishops, all on one colour.
    if (!pos.typeBB(KNIGHT)) {
        Bitboard b = pos.typeBB(BISHOP);
        return !(b & DARK_SQUARES) || !(b & ~DARK_SQUARES);
    }
    return false;
}

int evaluate(const Position& pos) {
    return evaluateImpl<false>(pos, nullptr);
}

int Eval::evaluateTrace(const Position& pos, Trace& t) {
    return evaluateImpl<true>(pos, &t);
}

}  // namespace Opponent
