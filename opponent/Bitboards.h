// Attack tables: leapers precomputed, sliders through magic multiplication.
#pragma once

#include "opponent/Types.h"

namespace Opponent {

struct Magic {
    Bitboard mask;
    Bitboard magic;
    Bitboard* attacks;
    int shift;
    unsigned index(Bitboard occ) const { return unsigned(((occ & mask) * magic) >> shift); }
};

extern Bitboard PawnAttacks[2][64];
extern Bitboard KnightAttacks[64];
extern Bitboard KingAttacks[64];
extern Magic RookMagics[64];
extern Magic BishopMagics[64];
// Squares strictly between two aligned squares (empty otherwise).
extern Bitboard Between[64][64];
// The whole line through two aligned squares (empty otherwise).
extern Bitboard Line[64][64];
extern int Distance[64][64];

// Safe to call more than once; the first call builds the tables.
void initBitboards();

inline Bitboard rookAttacks(int sq, Bitboard occ) {
    const Magic& m = RookMagics[sq];
    return m.attacks[m.index(occ)];
}
inline Bitboard bishopAttacks(int sq, Bitboard occ) {
    const Magic& m = BishopMagics[sq];
    return m.attacks[m.index(occ)];
}
inline Bitboard queenAttacks(int sq, Bitboard occ) {
    return rookAttacks(sq, occ) | bishopAttacks(sq, occ);
}
inline Bitboard pieceAttacks(int type, int sq, Bitboard occ) {
    switch (type) {
        case KNIGHT:
            return KnightAttacks[sq];
        case BISHOP:
            return bishopAttacks(sq, occ);
        case ROOK:
            return rookAttacks(sq, occ);
        case QUEEN:
            return queenAttacks(sq, occ);
        case KING:
            return KingAttacks[sq];
        default:
            return 0;
    }
}

inline Bitboard shiftNorth(Bitboard b) {
    return b << 8;
}
inline Bitboard shiftSouth(Bitboard b) {
    return b >> 8;
}
inline Bitboard pawnPush(int c, Bitboard b) {
    return c == WHITE ? b << 8 : b >> 8;
}
inline Bitboard pawnAttacksBB(int c, Bitboard b) {
    return c == WHITE ? ((b & ~FILE_A) << 7) | ((b & ~FILE_H) << 9)
                      : ((b & ~FILE_A) >> 9) | ((b & ~FILE_H) >> 7);
}

}  // namespace Opponent
