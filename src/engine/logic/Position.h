#pragma once
// The engine-side chess position: 64 squares of piece codes (see Piece.h), side to move, castle
// rights, en-passant square, move counters and an incrementally kept Zobrist key.
//
// Squares are numbered 0..63 as x + 8 * y (x the file, 0 = a; y the rank, 0 = rank 1).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/logic/Piece.h"
#include "engine/logic/Stockfish_Move.h"
#include "engine/logic/UndoInfo.h"

namespace ChessLogic {

class Position {
public:
    // Castle-right bits of the castle mask.
    static constexpr std::int32_t A1_CASTLE = 0;  // white queen side
    static constexpr std::int32_t H1_CASTLE = 1;  // white king side
    static constexpr std::int32_t A8_CASTLE = 2;  // black queen side
    static constexpr std::int32_t H8_CASTLE = 3;  // black king side

    static constexpr std::int32_t GetX(std::int32_t square) { return square & 7; }
    static constexpr std::int32_t GetY(std::int32_t square) { return square >> 3; }
    static constexpr std::int32_t GetSquare(std::int32_t x, std::int32_t y) { return x + 8 * y; }

    // The counters carry no hash information, so they are plain fields.
    std::int32_t halfMoveClock = 0;    // plies since the last capture or pawn move
    std::int32_t fullMoveCounter = 1;  // incremented after each black move

    // An empty board, white to move, no castle rights, no en-passant square.
    Position();

    std::int32_t GetPiece(std::int32_t square) const { return squares[square]; }
    // Stores the piece and updates the hash and, for a king, the king square. Throws
    // std::out_of_range for a square outside 0..63 or a code outside 0..12.
    void SetPiece(std::int32_t square, std::int32_t piece);

    bool GetWhiteMove() const { return whiteMove; }
    void SetWhiteMove(bool white);

    std::int32_t GetCastleMask() const { return castleMask; }
    void SetCastleMask(std::int32_t mask);  // only bits 0..3 are kept
    bool A1Castle() const { return (castleMask & (1 << A1_CASTLE)) != 0; }
    bool H1Castle() const { return (castleMask & (1 << H1_CASTLE)) != 0; }
    bool A8Castle() const { return (castleMask & (1 << A8_CASTLE)) != 0; }
    bool H8Castle() const { return (castleMask & (1 << H8_CASTLE)) != 0; }

    std::int32_t GetEpSquare() const { return epSquare; }
    void SetEpSquare(std::int32_t square);

    // Square of the king of that colour, -1 while there is none.
    std::int32_t GetKingSq(bool white) const { return white ? wKingSq : bKingSq; }

    // The incrementally kept Zobrist key.
    std::int64_t ZobristHash() const { return hashKey; }
    // The Zobrist key computed from scratch from the current fields.
    std::int64_t ComputeZobristHash() const;

    // Plays the move (which must be legal or pseudo-legal here, or the null move). With `undo`,
    // fills it so that UnMakeMove can take the move back.
    void MakeMove(const Stockfish_Move& move, UndoInfo& undo);
    void MakeMove(const Stockfish_Move& move);
    // Takes back the move last made with `undo`; restores every field, the hash included.
    void UnMakeMove(const Stockfish_Move& move, const UndoInfo& undo);

    // Same squares, side, castle mask, en-passant square, counters and hash.
    bool Equals(const Position& other) const;
    // Same squares, side, castle mask and en-passant square (repetition identity).
    bool DrawRuleEquals(const Position& other) const;
    // Low 32 bits of the hash key.
    std::int32_t HashCode() const { return static_cast<std::int32_t>(hashKey); }

    friend bool operator==(const Position& a, const Position& b) { return a.Equals(b); }

    // The fixed Zobrist keys (filled once, thread-safe).
    // Key number n: the first 8 bytes (little-endian) of SHA-1 over n as 4 little-endian bytes.
    static std::int64_t GetRandomHashVal(std::int32_t n);
    static std::int64_t PsHashKey(std::int32_t piece, std::int32_t square);  // key 64*piece + sq
    static std::int64_t WhiteHashKey();                                      // key 832
    static std::int64_t CastleHashKey(std::int32_t mask);                    // key 833 + mask
    static std::int64_t EpHashKey(std::int32_t index);  // key 849 + index (0: none, file + 1)

private:
    bool whiteMove = true;
    std::array<std::int32_t, 64> squares{};
    std::int32_t castleMask = 0;
    std::int32_t epSquare = -1;
    std::int64_t hashKey = 0;
    std::int32_t wKingSq = -1;
    std::int32_t bKingSq = -1;

    void RemoveCastleRights(std::int32_t square);
};

}  // namespace ChessLogic

template <>
struct std::hash<ChessLogic::Position> {
    std::size_t operator()(const ChessLogic::Position& p) const noexcept {
        return static_cast<std::size_t>(p.ZobristHash());
    }
};
