#include "opponent/Evaluate.h"

#include <algorithm>
#include <cstdlib>

namespace Opponent {

const int PieceValueMg[6] = {88, 330, 345, 470, 1000, 0};
const int PieceValueEg[6] = {112, 305, 330, 545, 1010, 0};

namespace {

constexpr int PHASE_WEIGHT[6] = {0, 1, 1, 2, 4, 0};
constexpr int PHASE_TOTAL = 24;

struct Tables {
    int mg[6][64];
    int eg[6][64];
};

// Piece-square values built from a few board-geometry rules (squares seen from White).
Tables buildTables() {
    Tables t{};
    for (int sq = 0; sq < 64; ++sq) {
        int f = fileOf(sq), r = rankOf(sq);
        int fileCentre = std::min(f, 7 - f);  // 0 on the rim, 3 in the centre
        int rankCentre = std::min(r, 7 - r);
        int centre = fileCentre + rankCentre;  // 0..6
        // Pawns: occupy the centre, advance in the endgame.
        int pawnMg = 0;
        if (r >= 1 && r <= 6) {
            pawnMg = (r - 1) * 2;
            if (fileCentre == 3) pawnMg += (r == 3 || r == 4) ? 18 : (r == 2 ? 6 : 4);
            if (fileCentre == 2) pawnMg += (r == 3 || r == 4) ? 8 : 2;
            if (fileCentre == 3 && r == 1) pawnMg -= 4;
        }
        t.mg[PAWN][sq] = pawnMg;
        t.eg[PAWN][sq] = r >= 1 && r <= 6 ? (r - 1) * 6 : 0;
        t.mg[KNIGHT][sq] = centre * 9 - 28 + (r == 0 ? -8 : 0);
        t.eg[KNIGHT][sq] = centre * 7 - 22;
        bool longDiagonal = f == r || f == 7 - r;
        t.mg[BISHOP][sq] = centre * 3 - 8 + (longDiagonal ? 8 : 0) + (r == 0 ? -6 : 0);
        t.eg[BISHOP][sq] = centre * 3 - 9;
        t.mg[ROOK][sq] = (fileCentre >= 2 ? 4 : 0) + (r == 6 ? 14 : 0) -
                         (fileCentre == 0 && r > 0 && r < 6 ? 4 : 0);
        t.eg[ROOK][sq] = (r == 6 ? 8 : 0);
        t.mg[QUEEN][sq] = centre * 2 - 6 + (r == 0 ? 2 : 0);
        t.eg[QUEEN][sq] = centre * 5 - 15;
        // King: sheltered corners early, the centre late.
        static const int kingFile[8] = {14, 18, 6, -8, -8, 6, 20, 14};
        t.mg[KING][sq] = kingFile[f] - r * 18 - (r > 1 ? 20 : 0);
        t.eg[KING][sq] = centre * 10 - 30;
    }
    return t;
}

const Tables TABLES = buildTables();

constexpr int MOBILITY_MG[6] = {0, 4, 5, 3, 1, 0};
constexpr int MOBILITY_EG[6] = {0, 4, 5, 5, 2, 0};
constexpr int MOBILITY_BASE[6] = {0, 4, 6, 6, 12, 0};
constexpr int KING_ATTACK_WEIGHT[6] = {0, 2, 2, 3, 5, 0};
constexpr int PASSED_MG[8] = {0, 2, 6, 12, 24, 45, 75, 0};
constexpr int PASSED_EG[8] = {0, 8, 14, 28, 50, 85, 135, 0};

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
Bitboard passedMask(int c, int sq) {
    Bitboard files = fileBB(fileOf(sq)) | adjacentFiles(fileOf(sq));
    int r = rankOf(sq);
    Bitboard ahead = c == WHITE ? (r == 7 ? 0 : ~Bitboard{0} << (8 * (r + 1)))
                                : (r == 0 ? 0 : ~Bitboard{0} >> (8 * (8 - r)));
    return files & ahead;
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
    Material mat = countMaterial(pos);
    int us = pos.sideToMove();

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

    int mg = 0, eg = 0;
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

    for (int c = 0; c < 2; ++c) {
        int sign = c == WHITE ? 1 : -1;
        int them = c ^ 1;
        int cmg = 0, ceg = 0;
        Bitboard ownPawns = pos.pieces(c, PAWN), theirPawns = pos.pieces(them, PAWN);
        Bitboard mobilityArea = ~pos.pieces(c) & ~pawnAtt[them];
        for (int t = PAWN; t <= KING; ++t) {
            Bitboard b = pos.pieces(c, t);
            phase += PHASE_WEIGHT[t] * popcount(b);
            while (b) {
                int sq = popLsb(b);
                int psq = c == WHITE ? sq : sq ^ 56;
                cmg += PieceValueMg[t] + TABLES.mg[t][psq];
                ceg += PieceValueEg[t] + TABLES.eg[t][psq];
                if (t == PAWN || t == KING) continue;
                Bitboard occForAttacks = occ;
                // Batteries: look through our own queen/rooks/bishops along their lines.
                if (t == BISHOP) occForAttacks ^= pos.pieces(c, QUEEN);
                if (t == ROOK) occForAttacks ^= pos.pieces(c, QUEEN) | pos.pieces(c, ROOK);
                Bitboard att = pieceAttacks(t, sq, occForAttacks);
                attackedBy[c] |= att;
                int mob = popcount(att & mobilityArea) - MOBILITY_BASE[t];
                cmg += MOBILITY_MG[t] * mob;
                ceg += MOBILITY_EG[t] * mob;
                Bitboard zoneHits = att & kingZone[them];
                if (zoneHits) {
                    kingAttackers[c]++;
                    kingAttackUnits[c] += KING_ATTACK_WEIGHT[t] * popcount(zoneHits);
                }
                if (t == ROOK) {
                    Bitboard fb = fileBB(fileOf(sq));
                    if (!(fb & ownPawns)) {
                        cmg += (fb & theirPawns) ? 12 : 26;
                        ceg += (fb & theirPawns) ? 5 : 10;
                    }
                    if (relativeRank(c, sq) == 6 && relativeRank(c, pos.kingSquare(them)) == 7) {
                        cmg += 10;
                        ceg += 20;
                    }
                }
                if (t == KNIGHT || t == BISHOP) {
                    // Outpost: protected by a pawn, never to be chased by one.
                    int rr = relativeRank(c, sq);
                    if (rr >= 3 && rr <= 5 && (pawnAtt[c] & bit(sq)) &&
                        !(passedMask(c, sq) & adjacentFiles(fileOf(sq)) & theirPawns))
                        cmg += t == KNIGHT ? 22 : 10;
                }
            }
        }
        if (popcount(pos.pieces(c, BISHOP)) >= 2) {
            cmg += 28;
            ceg += 52;
        }

        // Pawn structure.
        Bitboard p = ownPawns;
        while (p) {
            int sq = popLsb(p);
            int f = fileOf(sq);
            int rr = relativeRank(c, sq);
            bool isolated = !(adjacentFiles(f) & ownPawns);
            bool doubled = forwardFile(c, sq) & ownPawns;
            if (isolated) {
                cmg -= 10;
                ceg -= 14;
            }
            if (doubled) {
                cmg -= 8;
                ceg -= 20;
            }
            if (!(passedMask(c, sq) & theirPawns) && !(forwardFile(c, sq) & ownPawns)) {
                int pm = PASSED_MG[rr], pe = PASSED_EG[rr];
                int stop = c == WHITE ? sq + 8 : sq - 8;
                if (rr >= 3) {
                    int weight = rr - 2;
                    pe += (Distance[stop][pos.kingSquare(them)] * 5 -
                           Distance[stop][pos.kingSquare(c)] * 2) *
                          weight;
                    if (!(forwardFile(c, sq) & occ)) pe += 6 * weight;
                    if (pawnAtt[c] & bit(sq)) pe += 4 * weight;
                }
                // Nobody but the king left to stop it: check the square of the pawn.
                if (!mat.nonPawn[them]) {
                    int promo = c == WHITE ? makeSquare(f, 7) : makeSquare(f, 0);
                    int dist = std::min(5, 7 - rr);
                    if (Distance[pos.kingSquare(them)][promo] - (us == them ? 1 : 0) > dist)
                        pe += 500;
                }
                cmg += pm;
                ceg += pe;
            }
        }

        // Threats: enemy pieces hit by our pawns, and hanging pieces.
        Bitboard theirPieces = pos.pieces(them) & ~pos.pieces(them, PAWN) & ~pos.pieces(them, KING);
        int hits = popcount(pawnAtt[c] & theirPieces);
        cmg += hits * 45;
        ceg += hits * 35;

        mg += sign * cmg;
        eg += sign * ceg;
    }

    // Threats against undefended pieces need the full attack maps, so they come second.
    for (int c = 0; c < 2; ++c) {
        int sign = c == WHITE ? 1 : -1;
        int them = c ^ 1;
        Bitboard weak =
            pos.pieces(them) & ~pos.pieces(them, KING) & attackedBy[c] & ~attackedBy[them];
        int n = popcount(weak);
        mg += sign * n * 18;
        eg += sign * n * 12;
    }

    // King safety: the shield in front of a castled king and pressure on its zone.
    for (int c = 0; c < 2; ++c) {
        int sign = c == WHITE ? 1 : -1;
        int them = c ^ 1;
        int k = pos.kingSquare(c);
        int kf = std::clamp(fileOf(k), 1, 6);
        int shield = 0;
        Bitboard ownPawns = pos.pieces(c, PAWN);
        for (int f = kf - 1; f <= kf + 1; ++f) {
            Bitboard filePawns = ownPawns & fileBB(f);
            Bitboard inFront = filePawns & passedMask(c, k - fileOf(k) + f);
            if (!inFront) {
                shield -= 22;
                if (!(fileBB(f) & pos.pieces(them, PAWN))) shield -= 12;
                continue;
            }
            int nearest = c == WHITE ? lsb(inFront) : msb(inFront);
            int d = std::abs(rankOf(nearest) - rankOf(k));
            shield += d == 1 ? 10 : d == 2 ? 2 : -10;
        }
        int attackPenalty = 0;
        if (kingAttackers[them] >= 2 && pos.pieces(them, QUEEN)) {
            int units = kingAttackUnits[them] + kingAttackers[them] * 2;
            Bitboard weakZone = kingZone[c] & attackedBy[them] & ~pawnAtt[c];
            units += popcount(weakZone);
            attackPenalty = std::min(600, units * units / 3);
        }
        mg += sign * (shield - attackPenalty);
        eg -= sign * attackPenalty / 8;
    }

    phase = std::min(phase, PHASE_TOTAL);
    int scoreEg = eg;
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

    int score = (mg * phase + scoreEg * (PHASE_TOTAL - phase)) / PHASE_TOTAL;
    score = us == WHITE ? score : -score;
    return score + 12;  // the side to move has the initiative
}

}  // namespace Opponent
