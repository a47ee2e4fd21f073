/*
 * Scores a position by adding up weights from one shared table, Params, as middlegame and endgame
 * totals counted White minus Black, then blends the two by how much material remains. Material is
 * counted first, and a lone king facing mating or non-mating material can end the work early with
 * a knowledge-based score. Otherwise one pass over both colours scores pieces and pawns while
 * filling attack maps and king-attack counts; the hanging-piece and king-safety passes read those
 * maps and so must run after it. The same template serves play and tuning, the tuning form also
 * recording how often each weight was used. The attack and distance tables are read throughout, so
 * initBitboards() must have run before any evaluation.
 */
#include "opponent/Evaluate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Opponent {

// Reference piece values for search margins and material tests; the evaluation's own material
// weights are tuned in the table below.
const int PieceValueMg[6] = {88, 330, 345, 470, 1000, 0};
// In this file just the pawn entry is read, by lonelyKingScore. The middlegame values above feed
// Material::nonPawn and the cutoffs in materialScale, so changing those also moves the
// drawish-ending thresholds.
const int PieceValueEg[6] = {112, 305, 330, 545, 1010, 0};

namespace Eval {

// Maps the flat Params table to named groups. The entries follow the order of the Param enum and
// cover it without gaps or overlaps, so a weight added to the enum must be matched here by a new
// entry or a larger count.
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
    {"bishop pawns and space", BISHOP_PAWNS, 2, 2},
};
const int NUM_SECTIONS = int(sizeof(SECTIONS) / sizeof(SECTIONS[0]));

// Fitted to the results of self-play games by pawnwick-tune (tools/tune); regenerate with
// tools/tune/apply_table.py rather than editing by hand.
// clang-format off
Score Params[NUM_PARAMS] = {
    // material
    {  77,  111}, { 354,  357}, { 359,  401}, { 494,  636}, {1057, 1057},
    // pawn
    {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    {  -3,   14}, {   6,    2}, {   5,   10}, { -10,   36}, {  -6,   35}, {   5,   26}, {  18,   15}, { -25,   -1},
    {   1,    5}, {  -8,   11}, {  11,   15}, {   1,    4}, {   6,   24}, {  -5,   31}, {  12,    6}, { -20,   18},
    {  -4,   14}, {   0,   11}, {  21,    2}, {  25,   -1}, {  24,   -7}, {   6,    6}, {  -7,    6}, { -32,   26},
    {  11,    1}, {   1,   15}, {  15,    2}, {  29,  -17}, {  14,    9}, {  23,   -5}, {   9,    5}, { -30,    4},
    {  -9,   22}, {  21,   43}, {  21,    7}, {  35,   28}, {  13,   21}, {   7,   40}, {  50,    4}, {  23,    9},
    {  18,    1}, {  36,   60}, {   8,   21}, {   6,   40}, {  38,   53}, {  -1,   26}, {  13,   17}, {   1,    1},
    {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0}, {   0,    0},
    // knight
    { -18,    1}, { -17,  -14}, {  -3,   10}, { -32,   -7}, {  -9,   18}, { -27,  -25}, { -19,  -36}, { -44,  -29},
    { -24,  -16}, {  -6,   -8}, { -20,    1}, {  -1,   10}, {  12,  -16}, {  12,  -34}, { -30,   -1}, { -15,   -7},
    { -14,  -22}, {  -8,  -18}, {   0,   13}, {  10,   20}, {   0,    9}, {   4,   -2}, {   6,  -16}, {  -5,  -18},
    {  -8,    6}, { -22,   23}, {   1,   35}, {   5,   23}, {  14,   27}, {  16,   20}, {  28,  -11}, {  15,  -19},
    {   6,   14}, {   1,    4}, {  36,   10}, {  20,   19}, {  10,   38}, {   6,   36}, {  -5,   18}, {  14,    3},
    { -24,  -11}, {   7,  -22}, {  31,   13}, {  45,   23}, {  35,    8}, {  37,   21}, {  31,   25}, { -12,  -17},
    {  -4,  -25}, { -18,   -6}, {  25,    8}, {   8,    8}, {   5,   -7}, {  19,    7}, {  -1,   21}, { -28,  -14},
    { -44,  -25}, { -17,   -3}, { -11,  -23}, {  -2,    1}, {   1,   -3}, { -15,   -9}, { -21,  -21}, { -41,  -21},
    // bishop
    {  11,  -10}, {   5,    4}, {   3,   -6}, {  -5,  -19}, {   4,   -9}, {  -8,   -6}, { -19,  -17}, { -12,   -7},
    { -17,  -13}, {  22,  -30}, {   4,  -30}, {  10,    0}, {  14,   -7}, {  -6,  -34}, {  27,    2}, {  16,  -10},
    {   6,   -2}, { -15,  -13}, {  -5,    6}, {  11,   11}, {   0,    8}, {   8,    0}, { -18,   -6}, {  -4,    8},
    {  11,  -27}, { -12,   -9}, {  -3,   28}, {  35,    2}, {   5,   -2}, {   9,   27}, { -15,  -15}, {   6,  -10},
    { -27,   -2}, {  10,   15}, {  -7,   22}, {   9,    4}, {  10,   -6}, {  15,  -21}, {  14,   23}, {  -9,    5},
    {  17,   24}, {  17,   28}, {  31,   13}, {  12,   -1}, {  30,   -2}, {   0,   34}, {  19,    3}, {  -1,   19},
    { -26,   12}, {   8,   30}, {   9,   13}, {   6,    0}, {   5,   13}, { -12,   -2}, {  10,    1}, { -10,   -1},
    { -14,   -6}, { -10,    0}, {  -9,    8}, {   4,   21}, { -10,   15}, {  -4,    6}, {  -2,  -12}, {  -1,   -3},
    // rook
    {   3,   -5}, {  -2,  -13}, {  12,  -17}, {  16,  -24}, {  33,  -35}, {  20,  -23}, { -18,    4}, {   9,  -30},
    { -21,    0}, { -20,   -1}, {   2,  -25}, { -21,   -6}, {   4,  -13}, {  11,  -23}, {  -6,    2}, { -22,  -16},
    { -34,   -9}, { -25,  -14}, {  17,  -21}, {   5,  -10}, { -15,   -3}, {   0,  -15}, {  20,  -24}, { -28,   -1},
    {  13,    4}, {  -4,   -6}, {   2,   -4}, { -27,   -2}, {  14,    0}, {   0,   17}, { -24,   14}, {  -2,   11},
    {  13,    9}, {  13,    8}, {  15,   22}, {  14,   14}, {  13,   20}, {  32,    2}, { -14,    5}, {  25,    9},
    {   7,   13}, {  27,   12}, {   4,   22}, {   0,   31}, {  38,   12}, {  17,    5}, {  15,    8}, {  -7,   16},
    {  17,   12}, {  -9,   18}, {  -6,    9}, {   8,   -6}, {   7,    6}, {   7,   -1}, {   5,    7}, {  -7,   12},
    {   4,   22}, {  11,   16}, {  10,   16}, {  15,   23}, {  22,   15}, {   6,   28}, {   9,   26}, {   4,   28},
    // queen
    {  -6,  -21}, {   4,  -18}, {   8,   -8}, {   8,  -52}, {  13,   -6}, {  10,  -19}, {  28,  -16}, {  18,   -9},
    {   9,   -6}, {  15,  -19}, {  13,  -11}, {   5,   -5}, {   2,    1}, {  14,  -13}, {  50,  -21}, {  16,  -20},
    { -74,  -18}, {  -4,   23}, {  -8,    2}, {  -2,   13}, {   6,    2}, {   1,  -10}, {   9,   -1}, { -26,  -10},
    {   8,   -9}, {  -4,   13}, {   2,   30}, { -19,   42}, {   6,   22}, {  -6,    4}, {   9,   18}, {  -8,   14},
    {  14,    6}, {   9,   23}, {   2,   14}, { -10,   16}, {   0,   17}, { -39,   12}, {  -9,  -11}, {  -2,    2},
    {  -8,   -1}, {  -3,   13}, {   7,   10}, {   0,   16}, { -12,   11}, {  16,   16}, {  16,    9}, {  -1,    3},
    {   4,   -1}, {  -2,   10}, {   4,   24}, {   5,    8}, {   9,    8}, {  -1,   -3}, { -10,   -3}, {  -6,   -3},
    {   2,  -18}, {  16,    3}, {   3,   -2}, {   4,    5}, {   1,    0}, {  -4,   -5}, { -11,  -15}, { -17,   -7},
    // king
    {   8,  -28}, {  20,  -31}, {   8,  -28}, { -57,  -14}, { -21,  -20}, { -56,   -2}, {  14,  -29}, {   0,  -47},
    {   8,  -45}, {   0,  -20}, {  -9,  -24}, { -33,  -17}, { -19,  -10}, {  -3,  -15}, {  -1,  -17}, { -12,  -37},
    { -23,  -32}, { -38,  -16}, { -69,   -6}, { -43,    5}, { -67,   10}, { -30,    1}, { -45,   -8}, { -43,  -17},
    { -62,   -3}, { -57,   24}, { -71,   22}, { -82,   15}, { -80,   22}, { -70,   22}, { -44,    6}, { -69,  -12},
    { -73,   17}, { -73,   35}, { -89,   21}, { -94,   29}, { -90,   48}, { -87,   38}, { -68,   20}, { -79,    7},
    { -93,   -1}, { -89,   28}, { -95,   33}, {-109,   33}, {-116,   25}, { -99,   44}, { -89,   12}, { -98,  -16},
    {-114,  -19}, {-104,   14}, {-110,   33}, {-129,   30}, {-132,   23}, {-115,   25}, {-104,   -4}, {-112,  -26},
    {-137,  -40}, {-127,  -19}, {-138,  -13}, {-150,    7}, {-149,   11}, {-135,    5}, {-122,  -11}, {-135,  -41},
    // knight mobility
    { -28,  -70}, { -16,  -22}, { -12,    0}, {  -2,   12}, {   6,   25},
    {  14,   31}, {  16,   32}, {  26,   27}, {  20,   16},
    // bishop mobility
    { -28,  -39}, { -17,  -28}, {  -8,  -24}, {  -1,  -16}, {   5,    0}, {   8,    8}, {   6,   14},
    {   6,   20}, {   9,   22}, {  22,   13}, {  25,   29}, {  -6,   39}, {  20,   38}, {   7,   34},
    // rook mobility
    { -22,  -75}, { -17,  -40}, { -16,  -14}, {  -9,    2}, {  -4,    2},
    {  -3,    8}, {   2,   13}, {   5,   20}, {   8,   28}, {   1,   37},
    {  15,   32}, {  24,   40}, {  34,   35}, {  54,   24}, {  -2,   55},
    // queen mobility
    {   2,  -26}, { -10,  -20}, {   0,  -37}, {  -2,  -49}, {  -2,  -17}, {  -1,   -1}, {   0,   -7},
    {   3,   -3}, {   4,   -8}, {   4,    0}, {   4,   -7}, {  -5,   11}, {  -4,   22}, {  -1,   13},
    {   3,   21}, {  -8,   42}, {  13,   31}, {  -1,   32}, {  14,   32}, {  16,   21}, {  17,   13},
    {  13,    4}, {   8,    8}, {  -1,   -9}, {   2,    7}, {   6,   10}, {  11,   23}, {  13,   24},
    // passed pawn
    {   0,    0}, {  -4,   26}, {  10,   24}, { -12,   26}, {  10,   44}, {  29,   80}, { 103,  114}, {   0,    0},
    // connected pawn
    {   0,    0}, {   3,   -2}, {  10,   -3}, {   8,    7}, {  17,   24}, {  15,   38}, {  21,   35}, {   0,    0},
    // passed pawn details
    {   0,   13}, {   0,   -8}, {   7,   14}, {  26,  -12}, {   0,  479},
    // pawn structure
    {  -4,  -22}, {  -7,  -18}, { -10,  -27},
    // pieces
    {  41,   -6}, {  17,    7}, {  19,   47}, {  32,    0}, {  36,   -7}, {  36,   48},
    // threats
    {  41,   34}, {  47,    4}, {  51,   13}, {  17,   31},
    // king shield
    { -21,   13}, {  -3,  -13}, {   8,   -7}, {  -1,   -1}, {  -5,   -5},
    // king danger
    {   0,    0}, {   0,    0}, {  -1,    0}, {  -3,    0}, {  -5,    0}, {  -8,   -1}, { -12,   -1}, { -16,   -2},
    {  -9,    0}, { -32,    1}, { -13,   -1}, { -12,   -4}, { -27,  -34}, { -31,  -23}, { -32,   -6}, { -48,  -18},
    { -67,  -20}, { -43,  -34}, { -39,    4}, { -43,  -22}, { -72,  -13}, { -75,  -21}, { -92,   -9}, { -86,   -7},
    { -93,   -5}, {-120,  -15}, {-161,  -19}, {-160,  -19}, {-198,  -14}, {-213,  -14}, {-212,  -17}, {-253,  -19},
    {-295,  -23}, {-317,  -27}, {-337,  -29}, {-369,  -36}, {-370,  -31}, {-413,  -39}, {-457,  -49}, {-481,  -53},
    {-511,  -56}, {-547,  -65}, {-572,  -66}, {-584,  -68}, {-589,  -69}, {-593,  -70}, {-595,  -72}, {-586,  -68},
    // tempo
    {  15,    7},
    // threat by pawn
    {   3,    4}, {   7,    3}, {   2,   -4}, { -16,   -4},
    // safe check
    {  30,    1}, {   9,   21}, {  27,    1}, {  18,   16},
    // king file and minor cover
    {  -9,   -5}, {   5,   11},
    // bishop pawns and space
    {   0,  -11}, {  -1,    1},
};
// clang-format on

}  // namespace Eval

namespace {

using namespace Eval;

// Game phase per piece. The starting set gives 4 knights + 4 bishops + 4 rooks * 2 + 2 queens * 4
// = 24, which is PHASE_TOTAL; the two constants must change together.
constexpr int PHASE_WEIGHT[6] = {0, 1, 1, 2, 4, 0};
constexpr int PHASE_TOTAL = 24;
// Danger units per king-zone square a piece attacks: a rook hitting two such squares adds 2 * 3 =
// 6.
constexpr int KING_ATTACK_WEIGHT[6] = {0, 2, 2, 3, 5, 0};

// Sums the distances to the nearest side edge and the nearest end rank. On a4 these are 0 and 3,
// giving 3, so an edge square scores above the centre but below a corner.
int pushToEdge(int sq) {
    int f = fileOf(sq), r = rankOf(sq);
    int fd = std::min(f, 7 - f), rd = std::min(r, 7 - r);
    return 6 - (fd + rd);  // 0 in the centre, 6 in a corner
}

// Rises to 7 when the king stands in one of the two corners the bishop can cover.
int pushToCorner(int sq, bool darkCorners) {
    // Distance to the nearer corner of the bishop's colour (a1/h8 dark, a8/h1 light).
    int a = darkCorners ? 0 : 56, b = darkCorners ? 63 : 7;
    return 7 - std::min(Distance[sq][a], Distance[sq][b]);
}

// The lowest byte, 0x55, sets a1, c1, e1 and g1; the next, 0xAA, sets b2, d2, f2 and h2, and the
// pattern repeats up the board.
constexpr Bitboard DARK_SQUARES = 0xAA55AA55AA55AA55ULL;

Bitboard fileBB(int f) {
    return FILE_A << f;
}
// The edge tests matter: for the a-file the left shift count would be negative, and for the h-file
// a shift by 8 would give a-file squares one rank up.
Bitboard adjacentFiles(int f) {
    return (f > 0 ? fileBB(f - 1) : 0) | (f < 7 ? fileBB(f + 1) : 0);
}
// Squares in front of `sq` for colour `c` on the same file.
Bitboard forwardFile(int c, int sq) {
    // Squares are numbered upward from a1, so "ahead" means higher bits for White and lower bits
    // for Black.
    Bitboard fb = fileBB(fileOf(sq));
    // For White, (bit << 1) - 1 covers the square and all below it, and the complement leaves
    // those above. On h8 the shift drops the bit, the subtraction gives all ones, and the result
    // is empty as needed. From e4 White gets e5 to e8, Black e3 to e1.
    return c == WHITE ? fb & ~((bit(sq) << 1) - 1) & ~bit(sq) : fb & ((bit(sq)) - 1);
}
// Ranks strictly in front of `sq` for colour `c`.
Bitboard ranksAhead(int c, int sq) {
    int r = rankOf(sq);
    // The last rank is handled apart because shifting a 64-bit value by 64 is undefined. From rank
    // 4 (r = 3) White shifts by 32 and keeps ranks 5 to 8; Black shifts by 40 and keeps ranks 1 to
    // 3.
    return c == WHITE ? (r == 7 ? 0 : ~Bitboard{0} << (8 * (r + 1)))
                      : (r == 0 ? 0 : ~Bitboard{0} >> (8 * (8 - r)));
}
// The squares on which an enemy pawn could block or capture an advancing pawn: for a White pawn on
// e4, files d to f on ranks 5 to 8. The outpost and king-shield tests reuse it with other squares.
Bitboard passedMask(int c, int sq) {
    return (fileBB(fileOf(sq)) | adjacentFiles(fileOf(sq))) & ranksAhead(c, sq);
}

// Piece counts by colour and type, taken once per evaluation and passed to the endgame helpers so
// they need not count again.
struct Material {
    int count[2][6];
    int nonPawn[2];  // midgame values of pieces, kings excluded
};

// Kings are included in count but carry no value in nonPawn, so nonPawn is zero exactly when a
// side has no knight, bishop, rook or queen.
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

// Ignores pawns, unlike canMateAlone. When the two disagree, the win depends on promoting, and
// specialEndgame leaves the position to the weighted terms.
bool piecesCanMate(const Material& m, int c) {
    if (m.count[c][ROOK] || m.count[c][QUEEN] || m.count[c][BISHOP] >= 2) return true;
    return m.count[c][BISHOP] >= 1 && m.count[c][KNIGHT] >= 1;
}

// A pawn counts as mating material because it may promote. Knights alone do not, however many
// there are.
bool canMateAlone(const Material& m, int c) {
    if (m.count[c][PAWN] || m.count[c][ROOK] || m.count[c][QUEEN]) return true;
    if (m.count[c][BISHOP] >= 2) return true;  // assume bishops of both colours
    return m.count[c][BISHOP] >= 1 && m.count[c][KNIGHT] >= 1;
}

// Lone king against mating material: drive the king to the edge and close in.
int lonelyKingScore(const Position& pos, const Material& m, int strong) {
    int weak = strong ^ 1;
    int wk = pos.kingSquare(weak), sk = pos.kingSquare(strong);
    // The score here is from the strong side's view; specialEndgame turns it to the side to move.
    // King and rook against king starts at 470 + 2000 before the king terms.
    int score = m.nonPawn[strong] + m.count[strong][PAWN] * PieceValueEg[PAWN];
    score += 2000;  // a clear win, well above any ordinary advantage
    // Bishop and knight can force mate just in a corner of the bishop's colour, so this ending
    // needs a different target from the general drive to the edge.
    bool kbn = m.count[strong][PAWN] == 0 && m.count[strong][QUEEN] == 0 &&
               m.count[strong][ROOK] == 0 && m.count[strong][BISHOP] == 1 &&
               m.count[strong][KNIGHT] == 1;
    if (kbn) {
        bool dark = pos.pieces(strong, BISHOP) & DARK_SQUARES;
        // The corner term outweighs the edge term, so the king is not rewarded for being driven to
        // the wrong corner as much as to the right one. In a right corner the sum is 7 * 40 + 6 *
        // 10 = 340.
        score += pushToCorner(wk, dark) * 40 + pushToEdge(wk) * 10;
    } else {
        score += pushToEdge(wk) * 30;
    }
    // Rewards bringing the strong king up, since most of these mates need its help: kings two
    // steps apart earn 5 * 15 = 75.
    score += (7 - Distance[wk][sk]) * 15;
    // Bring the pawns on, too.
    Bitboard pawns = pos.pieces(strong, PAWN);
    while (pawns) score += relativeRank(strong, popLsb(pawns)) * 20;
    return score;
}

// Lone king: special mating evaluation, or a dead draw.
bool specialEndgame(const Position& pos, const Material& mat, int& score) {
    // Each side is tried as the strong one. With two bare kings the first try already matches and
    // returns a draw.
    for (int strong = 0; strong < 2; ++strong) {
        int weak = strong ^ 1;
        if (pos.pieces(weak) == pos.pieces(weak, KING)) {
            // Written before the outcome is known, so score can become 0 even when the function
            // returns false; callers must read it on true alone.
            score = 0;
            if (!canMateAlone(mat, strong)) return true;
            // Pawn endings and a minor with pawns need the normal evaluation.
            if (!piecesCanMate(mat, strong)) return false;
            int s = lonelyKingScore(pos, mat, strong);
            // lonelyKingScore speaks for the strong side, so the sign flips when the lone king is
            // to move.
            score = strong == pos.sideToMove() ? s : -s;
            return true;
        }
    }
    // Both sides still have something besides the king.
    return false;
}

// Endgames that are hard to win for `strong` keep only part of its advantage (64 = all).
int materialScale(const Position& pos, const Material& mat, int strong) {
    int weakSide = strong ^ 1;
    int scale = 64;
    // Without pawns there is nothing to promote, so a small lead in pieces is rarely enough.
    if (!mat.count[strong][PAWN]) {
        int diff = mat.nonPawn[strong] - mat.nonPawn[weakSide];
        // Rook against bishop leads by 470 - 345 = 125 and keeps 12/64. A bare bishop or knight is
        // worth less than a rook and keeps nothing. A rook against pawns alone leads by 470, above
        // the cutoff, and stays at 64.
        if (diff <= PieceValueMg[BISHOP]) scale = mat.nonPawn[strong] < PieceValueMg[ROOK] ? 0 : 12;
    }
    // Holds when each side has one bishop and no other piece besides king and pawns.
    if (mat.nonPawn[0] == PieceValueMg[BISHOP] && mat.nonPawn[1] == PieceValueMg[BISHOP] &&
        mat.count[0][BISHOP] == 1 && mat.count[1][BISHOP] == 1) {
        bool wDark = pos.pieces(WHITE, BISHOP) & DARK_SQUARES;
        bool bDark = pos.pieces(BLACK, BISHOP) & DARK_SQUARES;
        // Opposite-coloured bishops. Taking the minimum keeps a lower scale already set by the
        // pawnless rule above.
        if (wDark != bDark) scale = std::min(scale, 28);
    }
    // With one pawn left and no lead in pieces, the defender can often give up a piece for that
    // pawn, so at most half the endgame advantage counts.
    if (mat.count[strong][PAWN] == 1 && mat.nonPawn[strong] <= mat.nonPawn[weakSide] &&
        mat.nonPawn[weakSide] > 0)
        scale = std::min(scale, 32);
    return scale;
}

// Sums weights for one side; with tracing it also counts how often each weight was used.
template <bool TRACE>
struct Acc {
    // These two fields must stay ahead of tr, because evaluateImpl initialises the struct by
    // position.
    int mg = 0, eg = 0;
    Trace* tr;
    // sign is +1 for White and -1 for Black; n is how many times the feature occurs, or a
    // multiplier such as a distance.
    void add(int idx, int sign, int n = 1) {
        mg += sign * n * Params[idx].mg;
        eg += sign * n * Params[idx].eg;
        // Compiled in just for tracing, so tr may be null otherwise. The count uses the same sign
        // and n as the sums, which keeps coefficients and score in step.
        if constexpr (TRACE) tr->coef[idx] = int16_t(tr->coef[idx] + sign * n);
    }
};

// Terms accumulate from White's side and the sign is turned to the side to move at the very end.
// Any new term should go through acc.add, or the trace will no longer add up to the score.
template <bool TRACE>
int evaluateImpl(const Position& pos, Trace* tr) {
    Material mat = countMaterial(pos);
    int us = pos.sideToMove();
    // Start from the state that an early return must leave behind: no coefficients, full scale,
    // and special set. The flag is cleared once specialEndgame declines the position.
    if constexpr (TRACE) {
        std::memset(tr->coef, 0, sizeof(tr->coef));
        tr->phase = 0;
        tr->scale = 64;
        tr->special = true;
    }

    int special;
    // This value is already from the side to move's view, so it must not pass through the final
    // sign change.
    if (specialEndgame(pos, mat, special)) return special;
    if constexpr (TRACE) tr->special = false;

    Acc<TRACE> acc{0, 0, tr};
    int phase = 0;
    Bitboard occ = pos.occupied();
    Bitboard pawnAtt[2] = {pawnAttacksBB(WHITE, pos.pieces(WHITE, PAWN)),
                           pawnAttacksBB(BLACK, pos.pieces(BLACK, PAWN))};
    // Seeded with pawn and king attacks because the piece loop skips those two types before it
    // adds to the maps.
    Bitboard attackedBy[2] = {pawnAtt[0] | KingAttacks[pos.kingSquare(WHITE)],
                              pawnAtt[1] | KingAttacks[pos.kingSquare(BLACK)]};
    Bitboard kingZone[2];
    for (int c = 0; c < 2; ++c) {
        int k = pos.kingSquare(c);
        kingZone[c] = KingAttacks[k] | bit(k);
        // Extends the ring one rank toward the enemy. For a White king on g1 the zone is f1 to h1,
        // f2 to h2 and f3 to h3.
        kingZone[c] |= c == WHITE ? kingZone[c] << 8 : kingZone[c] >> 8;
    }
    // Indexed by the attacking colour, so the king-safety pass reads the entry of the other side.
    int kingAttackUnits[2] = {0, 0}, kingAttackers[2] = {0, 0};
    Bitboard attackedByType[2][6] = {};
    static constexpr int MOB_START[6] = {0, MOB_KNIGHT, MOB_BISHOP, MOB_ROOK, MOB_QUEEN, 0};

    for (int c = 0; c < 2; ++c) {
        int sign = c == WHITE ? 1 : -1;
        int them = c ^ 1;
        Bitboard ownPawns = pos.pieces(c, PAWN), theirPawns = pos.pieces(them, PAWN);
        // Squares held by our own pieces or hit by enemy pawns do not count as mobility; captures
        // of enemy pieces do.
        Bitboard mobilityArea = ~pos.pieces(c) & ~pawnAtt[them];
        Bitboard theirMajors = pos.pieces(them, ROOK) | pos.pieces(them, QUEEN);
        for (int t = PAWN; t <= KING; ++t) {
            Bitboard b = pos.pieces(c, t);
            phase += PHASE_WEIGHT[t] * popcount(b);
            while (b) {
                int sq = popLsb(b);
                // XOR with 56 mirrors the rank and keeps the file, so a Black pawn on e7 (52)
                // reads the entry for e2 (12).
                int psq = c == WHITE ? sq : sq ^ 56;
                // The material group has five entries; a king would index into the first
                // piece-square weight instead.
                if (t != KING) acc.add(MATERIAL + t, sign);
                acc.add(PSQT + t * 64 + psq, sign);
                // Pawns get their terms in the pawn loop below and kings in the king-safety pass.
                if (t == PAWN || t == KING) continue;
                Bitboard occForAttacks = occ;
                // Batteries: look through our own queen/rooks/bishops along their lines.
                if (t == BISHOP) occForAttacks ^= pos.pieces(c, QUEEN);
                // The XOR removes pieces known to be in occ, the rook itself included. The squares
                // seen through them also enter attackedBy, so a doubled rook counts as defending
                // along the shared file.
                if (t == ROOK) occForAttacks ^= pos.pieces(c, QUEEN) | pos.pieces(c, ROOK);
                Bitboard att = pieceAttacks(t, sq, occForAttacks);
                attackedBy[c] |= att;
                attackedByType[c][t] |= att;
                // The count picks the weight directly. On any board a knight reaches at most 8
                // squares, a bishop 13, a rook 14 and a queen 27, which fits the group sizes 9,
                // 14, 15 and 28.
                acc.add(MOB_START[t] + popcount(att & mobilityArea), sign);
                Bitboard zoneHits = att & kingZone[them];
                if (zoneHits) {
                    kingAttackers[c]++;
                    // A knight hitting two zone squares adds one attacker and 2 * 2 = 4 units.
                    kingAttackUnits[c] += KING_ATTACK_WEIGHT[t] * popcount(zoneHits);
                }
                if (t == ROOK) {
                    Bitboard fb = fileBB(fileOf(sq));
                    // A file without our pawns is open if the enemy has none there either,
                    // otherwise semi-open.
                    if (!(fb & ownPawns))
                        acc.add(fb & theirPawns ? ROOK_SEMI_OPEN : ROOK_OPEN, sign);
                    // The bonus needs the enemy king on its own back rank, where a rook on the
                    // seventh cuts it off.
                    if (relativeRank(c, sq) == 6 && relativeRank(c, pos.kingSquare(them)) == 7)
                        acc.add(ROOK_SEVENTH, sign);
                    if (att & pos.pieces(them, QUEEN)) acc.add(ROOK_THREAT_QUEEN, sign);
                }
                if (t == KNIGHT || t == BISHOP) {
                    int front = c == WHITE ? sq + 8 : sq - 8;
                    if (ownPawns & bit(front)) acc.add(MINOR_BEHIND_PAWN, sign);
                    if (t == BISHOP) {
                        Bitboard sameColour = bit(sq) & DARK_SQUARES ? DARK_SQUARES : ~DARK_SQUARES;
                        if (ownPawns & sameColour)
                            acc.add(BISHOP_PAWNS, sign, popcount(ownPawns & sameColour));
                    }
                    // Outpost: protected by a pawn, never to be chased by one.
                    int rr = relativeRank(c, sq);
                    // Relative ranks 3 to 5 are the fourth to sixth ranks. Cutting passedMask down
                    // to the neighbouring files leaves the squares from which an enemy pawn could
                    // advance to attack the piece; pawns straight ahead do not matter.
                    if (rr >= 3 && rr <= 5 && (pawnAtt[c] & bit(sq)) &&
                        !(passedMask(c, sq) & adjacentFiles(fileOf(sq)) & theirPawns))
                        acc.add(t == KNIGHT ? OUTPOST_KNIGHT : OUTPOST_BISHOP, sign);
                    if (att & theirMajors)
                        acc.add(MINOR_THREAT_MAJOR, sign, popcount(att & theirMajors));
                }
            }
        }
        if (popcount(pos.pieces(c, BISHOP)) >= 2) acc.add(BISHOP_PAIR, sign);

        // Space: safe squares on the central files of our half, counted twice behind our pawns.
        {
            constexpr Bitboard CENTRE_FILES =
                (FILE_A << 2) | (FILE_A << 3) | (FILE_A << 4) | (FILE_A << 5);
            // Ranks 2 to 4 for White and 5 to 7 for Black; the back rank is left out.
            constexpr Bitboard OWN_HALF[2] = {0x00000000FFFFFF00ULL, 0x00FFFFFF00000000ULL};
            Bitboard safe = CENTRE_FILES & OWN_HALF[c] & ~ownPawns & ~pawnAtt[them];
            Bitboard behind = ownPawns;
            behind |= c == WHITE ? behind >> 8 : behind << 8;
            // The two steps together fill three ranks behind a pawn: from e4 the first adds e3 and
            // the second e2 and e1.
            behind |= c == WHITE ? behind >> 16 : behind << 16;
            // With a White pawn on e4, e3 and e2 score two points each if no enemy pawn hits them,
            // while e4 itself was removed from the mask.
            int space = popcount(safe) + popcount(behind & safe);
            if (space) acc.add(SPACE, sign, space);
        }

        // Pawn structure.
        Bitboard p = ownPawns;
        while (p) {
            int sq = popLsb(p);
            int f = fileOf(sq);
            int rr = relativeRank(c, sq);
            // Pawns never stand on their last rank, so the square in front stays on the board.
            int stop = c == WHITE ? sq + 8 : sq - 8;
            bool isolated = !(adjacentFiles(f) & ownPawns);
            // True for a pawn with another of ours ahead of it, so two pawns on a file are charged
            // once.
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
            // The second test lets just the foremost of doubled pawns count as passed.
            if (!(passedMask(c, sq) & theirPawns) && !(forwardFile(c, sq) & ownPawns)) {
                acc.add(PASSED + rr, sign);
                if (rr >= 3) {
                    // Runs from 1 on the fourth rank to 4 on the seventh, so king distance and a
                    // free path matter more as the pawn advances.
                    int weight = rr - 2;
                    // The count is steps times weight: a king five steps from the stop square of a
                    // pawn on the sixth rank gives 5 * 3 = 15.
                    acc.add(PASSED_THEIR_KING, sign, Distance[stop][pos.kingSquare(them)] * weight);
                    acc.add(PASSED_OWN_KING, sign, Distance[stop][pos.kingSquare(c)] * weight);
                    if (!(forwardFile(c, sq) & occ)) acc.add(PASSED_FREE, sign, weight);
                    if (pawnAtt[c] & bit(sq)) acc.add(PASSED_PROTECTED, sign, weight);
                }
                // Nobody but the king left to stop it: check the square of the pawn.
                if (!mat.nonPawn[them]) {
                    int promo = c == WHITE ? makeSquare(f, 7) : makeSquare(f, 0);
                    // Moves needed to promote. A pawn on its second rank has six ranks to cross
                    // but can take two at once, hence the cap of 5.
                    int dist = std::min(5, 7 - rr);
                    // The defending king gains a step when it is to move. Against a pawn on the
                    // fifth rank needing 3 moves, a king 4 steps from the promotion square is too
                    // late if we move first, but arrives in time if it moves first.
                    if (Distance[pos.kingSquare(them)][promo] - (us == them ? 1 : 0) > dist)
                        acc.add(PASSED_UNSTOPPABLE, sign);
                }
            }
        }

        // Threats: enemy pieces hit by our pawns.
        Bitboard theirPieces = pos.pieces(them) & ~pos.pieces(them, PAWN) & ~pos.pieces(them, KING);
        // The attack map merges both capture directions, so a piece hit by two pawns counts once.
        int hits = popcount(pawnAtt[c] & theirPieces);
        if (hits) {
            acc.add(PAWN_THREAT, sign, hits);
            // This comes on top of PAWN_THREAT, so a threatened rook collects the general weight
            // and the rook's own entry.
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
        // Enemy pawns count here too. Defence by pawns and the king is included because attackedBy
        // was seeded with both.
        Bitboard weak =
            pos.pieces(them) & ~pos.pieces(them, KING) & attackedBy[c] & ~attackedBy[them];
        if (weak) acc.add(HANGING, sign, popcount(weak));
    }

    // King safety: the shield in front of a castled king and pressure on its zone.
    for (int c = 0; c < 2; ++c) {
        int sign = c == WHITE ? 1 : -1;
        int them = c ^ 1;
        int k = pos.kingSquare(c);
        // A king on the a- or h-file is judged on three files like any other: a to c, or f to h.
        int kf = std::clamp(fileOf(k), 1, 6);
        Bitboard ownPawns = pos.pieces(c, PAWN);
        for (int f = kf - 1; f <= kf + 1; ++f) {
            Bitboard filePawns = ownPawns & fileBB(f);
            // k - fileOf(k) + f is the square on the king's rank in file f. The mask from there
            // keeps pawns strictly ahead of the king, so one beside or behind it gives no shield.
            Bitboard inFront = filePawns & passedMask(c, k - fileOf(k) + f);
            if (!inFront) {
                acc.add(SHIELD_MISSING, sign);
                if (!(fileBB(f) & pos.pieces(them, PAWN))) acc.add(SHIELD_OPEN_FILE, sign);
                continue;
            }
            // The pawn closest to the king has the lowest square number for White and the highest
            // for Black.
            int nearest = c == WHITE ? lsb(inFront) : msb(inFront);
            int d = std::abs(rankOf(nearest) - rankOf(k));
            // The distance is at least 1 because the pawn is strictly ahead. Distances 1 and 2 use
            // the first two entries, 3 and more the last.
            acc.add(SHIELD_RANK + std::min(d, 3) - 1, sign);
        }
        // Uses the king's real file, not the clamped one, and adds to any shield terms for that
        // file.
        if (!(fileBB(fileOf(k)) & ownPawns)) acc.add(KING_OPEN_FILE, sign);
        // Checks the enemy could give from squares we do not guard.
        Bitboard safe = ~attackedBy[c] & ~pos.pieces(them);
        // Attacks are symmetric: a bishop, rook or queen on a square reached from the king along
        // its kind of line would give check there, with the present blockers respected.
        Bitboard diag = pieceAttacks(BISHOP, k, occ), line = pieceAttacks(ROOK, k, occ);
        Bitboard checks[4] = {pieceAttacks(KNIGHT, k, occ) & attackedByType[them][KNIGHT],
                              diag & attackedByType[them][BISHOP],
                              line & attackedByType[them][ROOK],
                              (diag | line) & attackedByType[them][QUEEN]};
        for (int i = 0; i < 4; ++i)
            if (checks[i] & safe) acc.add(SAFE_CHECK + i, -sign, popcount(checks[i] & safe));
        // A lone attacker, or an attack without a queen, adds no danger at all.
        if (kingAttackers[them] >= 2 && pos.pieces(them, QUEEN)) {
            // Example: a knight on two zone squares (4) and a queen on three (15) give 19, plus 2
            // * 2 for two attackers makes 23; four weak zone squares raise it to 27, the index
            // used below. Totals above 47 share the last entry.
            int units = kingAttackUnits[them] + kingAttackers[them] * 2;
            // Zone squares the enemy attacks with anything and our pawns do not cover; cover by
            // other pieces is not considered.
            Bitboard weakZone = kingZone[c] & attackedBy[them] & ~pawnAtt[c];
            units += popcount(weakZone);
            acc.add(KING_DANGER + std::min(units, KING_DANGER_SIZE - 1), sign);
        }
    }
    acc.add(TEMPO, us == WHITE ? 1 : -1);

    // Promotions can push the sum past 24, which would give the endgame score a negative share
    // below.
    phase = std::min(phase, PHASE_TOTAL);
    int scoreEg = acc.eg;
    // Scale endgames that are hard to win.
    int scale = materialScale(pos, mat, scoreEg > 0 ? WHITE : BLACK);
    // The scale belongs to the side the endgame sum favours; the middlegame sum is left alone.
    scoreEg = scoreEg * scale / 64;
    if constexpr (TRACE) {
        tr->phase = phase;
        tr->scale = scale;
    }

    // A linear blend: with mg 40, eg 100 and phase 6 the result is (40 * 6 + 100 * 18) / 24 = 85.
    int score = (acc.mg * phase + scoreEg * (PHASE_TOTAL - phase)) / PHASE_TOTAL;
    return us == WHITE ? score : -score;
}

}  // namespace

bool insufficientMaterial(const Position& pos) {
    // One pawn, rook or queen on either side is enough to make mate possible.
    if (pos.typeBB(PAWN) | pos.typeBB(ROOK) | pos.typeBB(QUEEN)) return false;
    Bitboard minors = pos.typeBB(KNIGHT) | pos.typeBB(BISHOP);
    // Covers bare kings and a single knight or bishop on the whole board, whichever side owns it.
    if (popcount(minors) <= 1) return true;
    // Only bishops, all on one colour.
    if (!pos.typeBB(KNIGHT)) {
        Bitboard b = pos.typeBB(BISHOP);
        // Bishops of both sides are judged together. Any knight alongside a second minor piece
        // gives false.
        return !(b & DARK_SQUARES) || !(b & ~DARK_SQUARES);
    }
    return false;
}

// The null trace is never touched, since all uses of it are compiled out of this form.
int evaluate(const Position& pos) {
    return evaluateImpl<false>(pos, nullptr);
}

// On false, score may still have been overwritten with 0, so it carries no meaning then.
bool knownEndgame(const Position& pos, int& score) {
    return specialEndgame(pos, countMaterial(pos), score);
}

int endgameScale(const Position& pos, int strong) {
    Material mat = countMaterial(pos);
    // The raw scale that evaluateImpl applies to its endgame sum. Here it is blended by phase, for
    // a caller that scales a whole score instead.
    int scale = materialScale(pos, mat, strong);
    int phase = 0;
    for (int c = 0; c < 2; ++c)
        for (int t = KNIGHT; t <= QUEEN; ++t) phase += mat.count[c][t] * PHASE_WEIGHT[t];
    // Example: a raw scale of 12 at phase 6 gives (64 * 6 + 12 * 18) / 24 = 25, while at full
    // phase the result is 64 whatever the material.
    phase = std::min(phase, PHASE_TOTAL);
    // Like the hand-written endgame terms, the scale bites as the pieces come off.
    return (64 * phase + scale * (PHASE_TOTAL - phase)) / PHASE_TOTAL;
}

// All fields of t are reset first, so one Trace can be reused. When special is set, the
// coefficients are all zero and do not explain the returned value.
int Eval::evaluateTrace(const Position& pos, Trace& t) {
    return evaluateImpl<true>(pos, &t);
}

}  // namespace Opponent
