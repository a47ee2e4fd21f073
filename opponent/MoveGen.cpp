/*
 * Builds chess move lists from bitboards and counts move trees. Pawn moves come first, then the
 * pieces and castling, and the list is pseudo-legal: a move in it may still leave its own king
 * attacked until the legal pass sifts it out. The generation kind splits the moves into a tactical
 * and a quiet half, which together make up the full list without duplicates. Perft plays each
 * legal move on the one position it is given and takes it back before the next.
 */
#include "opponent/MoveGen.h"

#include "opponent/Position.h"

namespace Opponent {

namespace {

// In a full generation both tests pass and all four pieces are added; otherwise the queen goes
// with one half and the other three with the other half.
void addPromotions(MoveList& list, int from, int to, GenKind kind) {
    if (kind != GEN_QUIET) list.add(makeMove(from, to, PROMOTION, QUEEN));
    if (kind != GEN_TACTICAL) {
        list.add(makeMove(from, to, PROMOTION, KNIGHT));
        list.add(makeMove(from, to, PROMOTION, ROOK));
        list.add(makeMove(from, to, PROMOTION, BISHOP));
    }
}

void pawnMoves(const Position& pos, MoveList& list, GenKind kind) {
    int us = pos.sideToMove(), them = us ^ 1;
    Bitboard pawns = pos.pieces(us, PAWN);
    Bitboard empty = ~pos.occupied();
    Bitboard enemies = pos.pieces(them);
    Bitboard lastRank = us == WHITE ? RANK_8 : RANK_1;
    // Where a pawn stands after one step from its start rank: rank 3 for White, rank 6 for Black
    // (5 ranks * 8 = 40).
    Bitboard thirdRank = us == WHITE ? (RANK_1 << 16) : (RANK_1 << 40);
    int up = us == WHITE ? 8 : -8;

    Bitboard single = pawnPush(us, pawns) & empty;
    if (kind != GEN_TACTICAL) {
        Bitboard quiet = single & ~lastRank;
        // Double pushes continue from single pushes that landed on an empty square, so a blocked
        // first square rules them out. This must be taken before the loop below empties quiet.
        Bitboard dbl = pawnPush(us, quiet & thirdRank) & empty;
        while (quiet) {
            int to = popLsb(quiet);
            list.add(makeMove(to - up, to));
        }
        while (dbl) {
            int to = popLsb(dbl);
            list.add(makeMove(to - 2 * up, to));
        }
    }
    Bitboard promo = single & lastRank;
    while (promo) {
        int to = popLsb(promo);
        addPromotions(list, to - up, to, kind);
    }
    // With a1 = 0 and h8 = 63, a capture toward the a-file is +7 for White and -9 for Black. The
    // file masks stop edge pawns from wrapping round to the other side of the board.
    Bitboard left = us == WHITE ? (pawns & ~FILE_A) << 7 : (pawns & ~FILE_A) >> 9;
    Bitboard right = us == WHITE ? (pawns & ~FILE_H) << 9 : (pawns & ~FILE_H) >> 7;
    int leftDelta = us == WHITE ? 7 : -9, rightDelta = us == WHITE ? 9 : -7;
    for (int side = 0; side < 2; ++side) {
        Bitboard caps = (side ? right : left) & enemies;
        int delta = side ? rightDelta : leftDelta;
        Bitboard promoCaps = caps & lastRank;
        caps &= ~lastRank;
        while (promoCaps) {
            int to = popLsb(promoCaps);
            // Under-promoting captures are rare; they go with the quiet moves.
            addPromotions(list, to - delta, to, kind);
        }
        if (kind != GEN_QUIET)
            while (caps) {
                int to = popLsb(caps);
                list.add(makeMove(to - delta, to));
            }
    }
    // The attack table is read backwards: the squares an enemy pawn would hit from the en passant
    // square are those from which our pawns can take onto it.
    if (kind != GEN_QUIET && pos.epSquare() >= 0) {
        Bitboard from = PawnAttacks[them][pos.epSquare()] & pawns;
        while (from) list.add(makeMove(popLsb(from), pos.epSquare(), EN_PASSANT));
    }
}

}  // namespace

void generate(const Position& pos, MoveList& list, GenKind kind) {
    int us = pos.sideToMove(), them = us ^ 1;
    Bitboard occ = pos.occupied();
    Bitboard targets = kind == GEN_ALL        ? ~pos.pieces(us)
                       : kind == GEN_TACTICAL ? pos.pieces(them)
                                              : ~occ;
    pawnMoves(pos, list, kind);
    for (int type = KNIGHT; type <= KING; ++type) {
        Bitboard b = pos.pieces(us, type);
        while (b) {
            int from = popLsb(b);
            Bitboard att = pieceAttacks(type, from, occ) & targets;
            while (att) list.add(makeMove(from, popLsb(att)));
        }
    }
    // isLegal accepts castling untested, so the check, the path and the landing square must all be
    // tested here.
    if (kind != GEN_TACTICAL && !pos.inCheck()) {
        int rights = pos.castlingRights();
        int ksq = us == WHITE ? 4 : 60;
        int kingSide = us == WHITE ? WK_SIDE : BK_SIDE;
        int queenSide = us == WHITE ? WQ_SIDE : BQ_SIDE;
        if ((rights & kingSide) && !(occ & (bit(ksq + 1) | bit(ksq + 2))) &&
            !pos.attacked(ksq + 1, them, occ) && !pos.attacked(ksq + 2, them, occ))
            list.add(makeMove(ksq, ksq + 2, CASTLING));
        // The square at ksq - 3 must be empty for the rook to pass, but it may be attacked, as the
        // king does not cross it.
        if ((rights & queenSide) && !(occ & (bit(ksq - 1) | bit(ksq - 2) | bit(ksq - 3))) &&
            !pos.attacked(ksq - 1, them, occ) && !pos.attacked(ksq - 2, them, occ))
            list.add(makeMove(ksq, ksq - 2, CASTLING));
    }
}

void generateLegal(const Position& pos, MoveList& list) {
    MoveList pseudo;
    generate(pos, pseudo, GEN_ALL);
    int us = pos.sideToMove();
    int ksq = pos.kingSquare(us);
    // Pins and checkers are the same for the whole list, so they are found once and only doubtful
    // moves pay for isLegal.
    Bitboard pinned = pos.blockers(us);
    Bitboard checkers = pos.checkers();
    for (Move m : pseudo) {
        int from = moveFrom(m);
        // Most moves are neither by a pinned piece, the king, en passant, nor in check.
        if (!checkers && from != ksq && !(pinned & bit(from)) && moveKind(m) != EN_PASSANT) {
            list.add(m);
            continue;
        }
        if (pos.isLegal(m)) list.add(m);
    }
}

uint64_t perft(Position& pos, int depth, bool bulk) {
    if (depth <= 0) return 1;
    MoveList list;
    generateLegal(pos, list);
    // The last ply is counted by list length instead of being played: the start position at depth
    // 1 gives 20 without one makeMove.
    if (bulk && depth == 1) return uint64_t(list.size());
    uint64_t nodes = 0;
    for (Move m : list) {
        pos.makeMove(m);
        nodes += perft(pos, depth - 1, bulk);
        pos.unmakeMove(m);
    }
    return nodes;
}

}  // namespace Opponent
