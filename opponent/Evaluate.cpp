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
    {"threat by pawn", THREAT_BY_PAWN, 4, 4},
    {"safe check", SAFE_CHECK, 4, 4},
    {"king file and minor cover", KING_OPEN_FILE, 2, 2},
};
const int NUM_SECTIONS = int(sizeof(SECTIONS) / sizeof(SECTIONS[0]));

// Fitted to the results of self-play games by pawnwick-tune (tools/tune); regenerate with
// tools/tune/apply_table.py rather than editing by hand.
// clang-format off
Score Params[NUM_PARAMS] = {
    // material
    {  73,  107}, { 356,  350}, { 354,  374}, { 501,  621}, {1045, 1051},
    // pawn
    {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    {  -1,   16}, {   1,    3}, {   1,    9}, {  -5,   35}, { -11,   31}, {   1,   20}, {   8,   23}, { -23,   -1},
    {   9,    6}, {  -4,    7}, {   9,   15}, {   6,    1}, {   5,   12}, {   0,   21}, {  16,    3}, { -14,   17},
    {   2,   15}, {   4,   11}, {  22,   -5}, {  24,   -7}, {  22,   -1}, {   3,    5}, {  -9,    5}, { -20,   20},
    {  18,   -6}, {   6,   19}, {  19,    1}, {  17,  -10}, {   8,   23}, {  29,   -7}, {  15,   -2}, { -24,    7},
    {  -7,   16}, {  24,   44}, {  18,    9}, {  25,   28}, {  14,   31}, {  -7,   37}, {  30,   14}, {  25,   18},
    {  19,   10}, {  27,   53}, {   8,   17}, {  12,   38}, {  29,   53}, {   4,   31}, {  13,   21}, {   3,    6},
    {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    // knight
    { -19,    5}, { -11,   -8}, { -14,   10}, { -27,   -5}, {  -9,   16}, { -29,  -23}, { -17,  -43}, { -42,  -26},
    {  -7,  -20}, { -15,  -11}, { -10,   11}, {   3,   -3}, {   8,  -12}, {  18,  -12}, { -35,  -10}, {  -6,    0},
    {  -4,  -13}, {   4,   -5}, {   6,   12}, {  16,   23}, {  -5,    8}, {   4,    0}, {  -2,  -16}, {  -6,  -22},
    {  -1,    5}, {  -2,   19}, {  -4,   41}, {  13,   19}, {  11,   25}, {  15,   19}, {  19,   -7}, {   3,  -11},
    {   6,    9}, {   3,   -8}, {  33,   16}, {  28,    9}, {   9,   49}, {   9,   28}, {  -2,   13}, {  -5,   -6},
    { -19,  -14}, {  -3,  -24}, {  34,   21}, {  30,   21}, {  31,    9}, {  27,   13}, {  23,   24}, {  -6,  -15},
    {  -8,  -20}, { -13,   -7}, {  16,    5}, {   9,    8}, {   4,   -7}, {  15,    7}, {  -6,    6}, { -27,  -15},
    { -40,  -23}, { -18,  -10}, { -11,  -20}, {  -3,   -1}, {  -2,   -8}, { -13,   -7}, { -19,  -17}, { -38,  -21},
    // bishop
    {   8,   -2}, {   8,   16}, {   4,  -15}, { -12,  -19}, {  -2,  -11}, { -11,   -8}, { -12,   -9}, { -10,   -5},
    { -21,  -12}, {  25,  -22}, {  -1,  -27}, {  11,   -2}, {  15,  -10}, {   8,  -31}, {  21,    6}, {  14,   -1},
    {  -8,    8}, { -17,   -7}, {  -9,   -1}, {  14,   13}, {   4,   -4}, {   5,    0}, { -13,   -1}, {  -2,   11},
    {   6,  -20}, { -11,   -6}, {  -5,   12}, {  31,    2}, {   5,  -10}, {   0,   17}, { -17,  -15}, {   5,   -3},
    { -17,    0}, {  15,   11}, {  -4,    4}, {   7,    0}, {  15,   -7}, {   3,  -10}, {  12,   12}, {  -4,    6},
    {  18,   27}, {  10,   21}, {  28,   15}, {   7,    2}, {  16,   -2}, {   2,   27}, {   7,    4}, {   6,   15},
    { -19,    0}, {  22,   34}, {  14,   13}, {   4,   -2}, {   3,    8}, {  -8,    1}, {  10,    3}, {  -5,   -1},
    {  -7,   -9}, {  -9,   -1}, {  -3,    7}, {   5,   22}, {  -5,    6}, {  -1,    2}, {  -1,   -6}, {  -2,   -6},
    // rook
    {   1,    8}, {   2,   -7}, {  20,  -10}, {  16,  -15}, {  36,  -30}, {  29,  -13}, { -25,    1}, {   3,  -17},
    { -21,    3}, { -15,   -2}, {  -4,  -21}, { -18,   -4}, {   3,   -7}, {  21,  -16}, { -16,   -3}, {  -8,  -21},
    { -25,   -3}, { -20,  -12}, {   9,  -15}, {  -3,   -2}, { -17,   -8}, {  -3,   -9}, {   8,  -15}, { -30,   -3},
    {  18,    8}, {  -3,  -11}, {  11,   -7}, { -16,   -9}, {  13,    1}, {   8,    9}, { -19,   12}, {  -6,   21},
    {  22,    6}, {   8,    2}, {  12,   21}, {  11,   15}, {  17,   18}, {  17,    8}, { -17,    3}, {  14,    7},
    {  -5,    7}, {  21,    6}, {   4,   12}, {   3,   29}, {  25,   11}, {  11,    6}, {  11,    0}, {  -7,    9},
    {  18,   11}, {  -1,    9}, {   1,    7}, {  13,  -12}, {  13,   -1}, {  10,   -2}, {  13,   13}, {   0,   10},
    {   0,   20}, {   8,   12}, {  10,   14}, {  10,   18}, {  19,   17}, {   6,   19}, {   9,   15}, {   9,   26},
    // queen
    { -11,  -18}, {   4,  -16}, {   8,   -5}, {   9,  -28}, {   9,    0}, {   1,  -13}, {  19,  -11}, {   1,  -10},
    {   8,   -7}, {  26,   -8}, {  11,   -3}, {   9,    2}, {   4,    6}, {   4,  -11}, {  45,  -11}, {   9,  -14},
    { -63,  -18}, { -12,   15}, {  -3,    8}, {  -1,   11}, {  11,    6}, {  -8,   -3}, {  -3,    0}, { -17,  -10},
    {   7,   -9}, {   3,   10}, {  -1,   19}, { -13,   27}, {   8,   16}, {  -4,    7}, {   7,   13}, {  -9,    9},
    {  14,    3}, {  11,   14}, {   1,    8}, {  -3,   15}, {  -2,   14}, { -33,    8}, {  -5,   -3}, {   1,    4},
    {   1,    2}, {  -2,    7}, {  12,   11}, {  -1,   11}, {  -1,   10}, {   9,   10}, {  15,    5}, {   4,    2},
    {   0,   -6}, {  -4,    3}, {   5,   16}, {   2,    4}, {   9,    8}, {   0,   -3}, { -11,   -5}, { -11,   -6},
    {   8,  -15}, {  10,   -1}, {   1,   -2}, {   3,    4}, {  -1,   -1}, {  -4,   -6}, {  -9,  -13}, { -18,  -12},
    // king
    {   9,  -34}, {  21,  -21}, {  16,  -29}, { -51,  -15}, { -12,  -13}, { -46,   -4}, {  12,  -24}, {   9,  -44},
    {   9,  -30}, {   0,  -17}, { -10,  -21}, { -23,  -13}, { -19,   -4}, {   1,  -10}, {  -1,  -13}, { -15,  -20},
    { -22,  -21}, { -42,  -12}, { -66,   -1}, { -48,    9}, { -70,   10}, { -30,   -2}, { -45,   -1}, { -42,  -10},
    { -60,    1}, { -56,   24}, { -71,   21}, { -83,   18}, { -80,   25}, { -71,   29}, { -45,   19}, { -66,   -4},
    { -75,   10}, { -73,   34}, { -87,   28}, { -97,   23}, { -95,   41}, { -86,   33}, { -69,   11}, { -78,    3},
    { -95,   -7}, { -87,   29}, { -97,   33}, {-115,   22}, {-119,   15}, {-100,   37}, { -91,    5}, { -96,  -13},
    {-113,  -18}, {-107,    4}, {-115,   21}, {-133,   19}, {-135,   13}, {-119,    8}, {-107,  -10}, {-112,  -21},
    {-134,  -32}, {-128,  -21}, {-139,  -13}, {-152,    3}, {-152,    4}, {-138,   -4}, {-125,  -19}, {-133,  -35},
    // knight mobility
    { -28,  -54}, { -15,  -19}, { -13,    2}, {  -1,    6}, {   8,   23},
    {  12,   25}, {  16,   27}, {  23,   23}, {  25,   11},
    // bishop mobility
    { -30,  -47}, { -20,  -31}, { -12,  -35}, {  -5,  -17}, {   3,   -4}, {   5,    8}, {   3,   13},
    {   4,   19}, {   5,   25}, {  22,   14}, {  20,   31}, {   8,   39}, {  21,   34}, {  19,   33},
    // rook mobility
    { -23,  -66}, { -15,  -34}, { -14,  -13}, {  -8,    1}, {  -2,   -1},
    {  -1,    5}, {   1,   10}, {   7,   19}, {  10,   28}, {   9,   32},
    {  18,   27}, {  31,   36}, {  26,   36}, {  34,   23}, {   6,   48},
    // queen mobility
    {  -1,  -24}, { -11,  -19}, {  -1,  -30}, {  -4,  -37}, {  -3,  -16}, {  -3,  -11}, {  -1,   -9},
    {  -1,   -3}, {   5,   -4}, {   5,   -2}, {   3,   -7}, {  -4,    8}, {  -3,   16}, {  -8,   12},
    {   2,   15}, {  -7,   28}, {  12,   22}, {   4,   23}, {  10,   21}, {  14,   18}, {  15,   14},
    {  11,   11}, {   9,   13}, {   3,    4}, {   6,   14}, {   9,   17}, {  12,   25}, {  14,   27},
    // passed pawn
    {   0,    0}, {  -2,   26}, {   7,   24}, {  -9,   29}, {  16,   56}, {  30,   93}, {  98,  124}, {   0,    0},
    // connected pawn
    {   0,    0}, {   7,   -5}, {   9,   -6}, {  10,    7}, {  18,   19}, {  23,   25}, {  14,   27}, {   0,    0},
    // passed pawn details
    {  -1,   12}, {   0,   -8}, {   7,   10}, {  20,   -6}, {   0,  489},
    // pawn structure
    {  -4,  -17}, {   1,  -19}, { -12,  -21},
    // pieces
    {  35,    3}, {  16,    7}, {  26,   38}, {  35,    2}, {  34,  -13}, {  37,   41},
    // threats
    {  41,   34}, {  43,    1}, {  37,    8}, {  20,   29},
    // king shield
    { -15,   11}, {  -9,  -13}, {   4,   -5}, {  -3,    0}, {  -5,   -6},
    // king danger
    {   0,    0}, {   0,    0}, {  -1,    0}, {  -3,    0}, {  -5,    0}, {  -8,   -1}, { -12,   -1}, { -16,   -2},
    { -22,   -3}, { -45,   -1}, {  -8,   -2}, {  -8,   -6}, { -34,  -24}, { -39,  -14}, { -36,   -6}, { -57,  -13},
    { -71,  -17}, { -62,  -27}, { -49,    2}, { -73,  -18}, { -93,  -12}, { -95,  -18}, {-125,  -14}, {-115,   -9},
    {-129,  -10}, {-161,  -19}, {-189,  -24}, {-201,  -24}, {-230,  -23}, {-244,  -23}, {-251,  -25}, {-285,  -28},
    {-317,  -31}, {-341,  -37}, {-361,  -38}, {-388,  -43}, {-401,  -44}, {-436,  -48}, {-472,  -57}, {-496,  -59},
    {-521,  -61}, {-555,  -68}, {-581,  -70}, {-593,  -72}, {-595,  -72}, {-598,  -73}, {-598,  -74}, {-597,  -73},
    // tempo
    {  15,    6},
    // threat by pawn
    {   4,    3}, {   4,    1}, {   0,   -2}, { -12,   -3},
    // safe check
    {  19,    3}, {   4,   18}, {  22,    0}, {  16,   14},
    // king file and minor cover
    { -11,   -2}, {   6,    6},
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
    Bitboard attackedByType[2][6] = {};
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
                attackedByType[c][t] |= att;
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
                    int front = c == WHITE ? sq + 8 : sq - 8;
                    if (ownPawns & bit(front)) acc.add(MINOR_BEHIND_PAWN, sign);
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
        if (hits) {
            acc.add(PAWN_THREAT, sign, hits);
            for (int t = KNIGHT; t <= QUEEN; ++t)
                if (pawnAtt[c] & pos.pieces(them, t))
                    acc.add(THREAT_BY_PAWN + t - KNIGHT, sign,
                            popcount(pawnAtt[c] & pos.pieces(them, t)));
        }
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
        if (!(fileBB(fileOf(k)) & ownPawns)) acc.add(KING_OPEN_FILE, sign);
        // Checks the enemy could give from squares we do not guard.
        Bitboard safe = ~attackedBy[c] & ~pos.pieces(them);
        Bitboard diag = pieceAttacks(BISHOP, k, occ), line = pieceAttacks(ROOK, k, occ);
        Bitboard checks[4] = {pieceAttacks(KNIGHT, k, occ) & attackedByType[them][KNIGHT],
                              diag & attackedByType[them][BISHOP],
                              line & attackedByType[them][ROOK],
                              (diag | line) & attackedByType[them][QUEEN]};
        for (int i = 0; i < 4; ++i)
            if (checks[i] & safe) acc.add(SAFE_CHECK + i, -sign, popcount(checks[i] & safe));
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
