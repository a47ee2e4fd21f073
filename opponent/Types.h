// Basic types of the engine: squares, pieces, moves, bitboards.
#pragma once

#include <cstdint>
#include <string>

namespace Opponent {

using Bitboard = uint64_t;
using Key = uint64_t;

enum Color : int { WHITE = 0, BLACK = 1 };
enum PieceType : int { PAWN = 0, KNIGHT, BISHOP, ROOK, QUEEN, KING, NO_TYPE };
// Piece code = colour * 6 + type; 12 marks an empty square.
enum Piece : int { NO_PIECE = 12 };

// The inverse pair below relies on types staying within 0..5: a black queen is 1 * 6 + 4 = 10, and
// 10 / 6 and 10 % 6 give back 1 and 4.
constexpr int makePiece(int c, int t) {
    return c * 6 + t;
}
constexpr int pieceColor(int p) {
    return p / 6;
}
// For NO_PIECE this yields 0, the code of PAWN, so an empty square must be ruled out before
// asking.
constexpr int pieceType(int p) {
    return p % 6;
}

constexpr int fileOf(int sq) {
    return sq & 7;
}
constexpr int rankOf(int sq) {
    return sq >> 3;
}
constexpr int makeSquare(int file, int rank) {
    return rank * 8 + file;
}
// Square as seen from `c`'s side of the board.
constexpr int relativeRank(int c, int sq) {
    return c == WHITE ? rankOf(sq) : 7 - rankOf(sq);
}

constexpr Bitboard bit(int sq) {
    return Bitboard{1} << sq;
}
inline int popcount(Bitboard b) {
    return __builtin_popcountll(b);
}
// The builtin is undefined for 0, so the board passed here, and to msb and popLsb, must have a bit
// set.
inline int lsb(Bitboard b) {
    return __builtin_ctzll(b);
}
inline int msb(Bitboard b) {
    return 63 - __builtin_clzll(b);
}
inline int popLsb(Bitboard& b) {
    int s = lsb(b);
    b &= b - 1;
    return s;
}

constexpr Bitboard FILE_A = 0x0101010101010101ULL;
constexpr Bitboard FILE_H = FILE_A << 7;
constexpr Bitboard RANK_1 = 0xFFULL;
constexpr Bitboard RANK_8 = RANK_1 << 56;

// Move: bits 0-5 from, 6-11 to, 12-13 promotion piece (knight..queen), 14-15 kind.
using Move = uint16_t;
constexpr Move MOVE_NONE = 0;
enum MoveKind : int { NORMAL = 0, PROMOTION = 1, EN_PASSANT = 2, CASTLING = 3 };

// The promotion piece is stored less KNIGHT to fit two bits. The move e2 to e4 is 12 | (28 << 6) =
// 1804.
constexpr Move makeMove(int from, int to, int kind = NORMAL, int promo = KNIGHT) {
    return Move(from | (to << 6) | ((promo - KNIGHT) << 12) | (kind << 14));
}
constexpr int moveFrom(Move m) {
    return m & 63;
}
constexpr int moveTo(Move m) {
    return (m >> 6) & 63;
}
constexpr int moveKind(Move m) {
    return m >> 14;
}
constexpr int movePromo(Move m) {
    return ((m >> 12) & 3) + KNIGHT;
}

std::string squareName(int sq);
std::string moveToUci(Move m);

enum CastleRight : int { WK_SIDE = 1, WQ_SIDE = 2, BK_SIDE = 4, BQ_SIDE = 8 };

constexpr int VALUE_INF = 32000;
constexpr int VALUE_MATE = 31000;
// Scores of 30488 and beyond, either sign, are read as mates; bonuses must not be added to them.
constexpr int VALUE_MATE_IN_MAX = VALUE_MATE - 512;
constexpr int VALUE_NONE = 32001;
constexpr int MAX_PLY = 128;

}  // namespace Opponent
