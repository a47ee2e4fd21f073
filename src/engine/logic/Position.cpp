/*
 * Keeps a chess position and plays and takes back moves on it while the Zobrist key stays in step.
 * Changes to the board, the side to move, the castle mask and the en-passant square go through
 * setters that XOR the old key out and the new one in, so MakeMove and UnMakeMove do not touch the
 * key directly. UnMakeMove needs the same move and the UndoInfo that MakeMove filled, with moves
 * taken back in reverse order. The keys come from one shared table, built on first use from SHA-1
 * digests.
 */
#include "engine/logic/Position.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace ChessLogic {

namespace {

struct ZobristKeys {
    std::array<std::array<std::int64_t, 64>, Piece::nPieceTypes> ps{};
    std::int64_t white = 0;
    std::array<std::int64_t, 16> castle{};
    std::array<std::int64_t, 9> ep{};

    ZobristKeys() {
        // One running counter numbers the keys, so the order of these loops is part of each key's
        // value: code 6 on square 12 gets key 6 * 64 + 12 = 396. Reordering the loops or resizing
        // a table shifts the keys that follow.
        std::int32_t n = 0;
        for (auto& row : ps)
            for (auto& key : row) key = Position::GetRandomHashVal(n++);
        white = Position::GetRandomHashVal(n++);
        for (auto& key : castle) key = Position::GetRandomHashVal(n++);
        for (auto& key : ep) key = Position::GetRandomHashVal(n++);
    }
};

const ZobristKeys& Keys() {
    // Built on the first call, so even a Position constructed during static initialisation finds
    // the table filled.
    static const ZobristKeys keys;
    return keys;
}

// Only the file counts: e3 (20) and e6 (44) both give 5, and a negative square gives 0. The side
// to move already tells the two ranks apart.
std::int32_t EpIndex(std::int32_t epSquare) {
    return epSquare >= 0 ? Position::GetX(epSquare) + 1 : 0;
}

}  // namespace

std::int64_t Position::GetRandomHashVal(std::int32_t n) {
    const auto u = static_cast<std::uint32_t>(n);
    // The bytes are split by shifting, so the digest input does not depend on the machine's byte
    // order.
    const unsigned char input[4] = {
        static_cast<unsigned char>(u & 0xff), static_cast<unsigned char>((u >> 8) & 0xff),
        static_cast<unsigned char>((u >> 16) & 0xff), static_cast<unsigned char>((u >> 24) & 0xff)};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // The loop below reads digest[7] down to digest[0], hence the demand for at least 8 bytes.
    if (EVP_Digest(input, sizeof input, digest, &len, EVP_sha1(), nullptr) != 1 || len < 8)
        throw std::runtime_error("SHA-1 digest unavailable");
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | digest[i];
    return static_cast<std::int64_t>(value);
}

std::int64_t Position::PsHashKey(std::int32_t piece, std::int32_t square) {
    return Keys().ps[piece][square];
}
std::int64_t Position::WhiteHashKey() {
    return Keys().white;
}
std::int64_t Position::CastleHashKey(std::int32_t mask) {
    return Keys().castle[mask];
}
std::int64_t Position::EpHashKey(std::int32_t index) {
    return Keys().ep[index];
}

Position::Position() {
    // The empty board needs a computed key because EMPTY has a key on each square, and so do
    // castle mask 0 and the missing en-passant square. SetPiece relies on that when it XORs out
    // the old code.
    hashKey = ComputeZobristHash();
}

std::int64_t Position::ComputeZobristHash() const {
    const ZobristKeys& keys = Keys();
    std::int64_t hash = 0;
    for (std::int32_t sq = 0; sq < 64; ++sq) hash ^= keys.ps[squares[sq]][sq];
    if (whiteMove) hash ^= keys.white;
    hash ^= keys.castle[castleMask];
    hash ^= keys.ep[EpIndex(epSquare)];
    return hash;
}

void Position::SetPiece(std::int32_t square, std::int32_t piece) {
    // An out-of-range value would index past the board and the key tables.
    if (square < 0 || square > 63 || piece < Piece::EMPTY || piece >= Piece::nPieceTypes)
        throw std::out_of_range("SetPiece: square or piece code out of range");
    const std::int32_t old = squares[square];
    // XOR is its own inverse: the first line removes the old piece's key, the second adds the new
    // one. Storing the same piece again leaves the key unchanged.
    hashKey ^= PsHashKey(old, square);
    hashKey ^= PsHashKey(piece, square);
    squares[square] = piece;
    // A king that is overwritten is gone; keep -1 rather than a stale square.
    if (old == Piece::WKING && piece != Piece::WKING && wKingSq == square) wKingSq = -1;
    if (old == Piece::BKING && piece != Piece::BKING && bKingSq == square) bKingSq = -1;
    // The latest king placed wins, so UnMakeMove can put the king back on its old square first;
    // clearing the other square then leaves this value alone.
    if (piece == Piece::WKING) wKingSq = square;
    if (piece == Piece::BKING) bKingSq = square;
}

void Position::SetWhiteMove(bool white) {
    // There is one side key, present only with White to move, so XORing it for an unchanged side
    // would put the hash out of step.
    if (white != whiteMove) {
        hashKey ^= WhiteHashKey();
        whiteMove = white;
    }
}

void Position::SetCastleMask(std::int32_t mask) {
    mask &= 15;
    // An unchanged mask XORs the same key twice, which cancels, so no equality test is needed.
    hashKey ^= CastleHashKey(castleMask);
    hashKey ^= CastleHashKey(mask);
    castleMask = mask;
}

void Position::SetEpSquare(std::int32_t square) {
    if (square == epSquare) return;
    hashKey ^= EpHashKey(EpIndex(epSquare));
    hashKey ^= EpHashKey(EpIndex(square));
    epSquare = square;
}

// Squares other than the four corners leave the mask alone, so callers need not test where the
// rook stood.
void Position::RemoveCastleRights(std::int32_t square) {
    if (square == GetSquare(0, 0))
        SetCastleMask(castleMask & ~(1 << A1_CASTLE));
    else if (square == GetSquare(7, 0))
        SetCastleMask(castleMask & ~(1 << H1_CASTLE));
    else if (square == GetSquare(0, 7))
        SetCastleMask(castleMask & ~(1 << A8_CASTLE));
    else if (square == GetSquare(7, 7))
        SetCastleMask(castleMask & ~(1 << H8_CASTLE));
}

void Position::MakeMove(const Stockfish_Move& move) {
    UndoInfo unused;
    MakeMove(move, unused);
}

void Position::MakeMove(const Stockfish_Move& move, UndoInfo& undo) {
    // Saved before any setter overwrites the old values. For an en-passant capture this stores
    // EMPTY, because the captured pawn is not on the target square.
    undo.capturedPiece = squares[move.to];
    undo.castleMask = castleMask;
    undo.epSquare = epSquare;
    undo.halfMoveClock = halfMoveClock;

    const bool wtm = whiteMove;
    const std::int32_t p = squares[move.from];
    const std::int32_t capP = squares[move.to];
    const bool nullMove = move.from == 0 && move.to == 0;

    const std::int32_t pawn = wtm ? Piece::WPAWN : Piece::BPAWN;
    if (nullMove || capP != Piece::EMPTY || p == pawn)
        halfMoveClock = 0;
    else
        ++halfMoveClock;
    if (!wtm) ++fullMoveCounter;

    const std::int32_t king = wtm ? Piece::WKING : Piece::BKING;
    if (p == king) {
        // Castling moves the rook too. The range checks only matter for malformed moves.
        if (move.to == move.from + 2 && move.from + 3 < 64) {
            // King e1 to g1 is 4 to 6, so the rook goes from 7 to 5.
            SetPiece(move.from + 1, squares[move.from + 3]);
            SetPiece(move.from + 3, Piece::EMPTY);
        } else if (move.to == move.from - 2 && move.from - 4 >= 0) {
            // King e1 to c1 is 4 to 2, so the rook goes from 0 to 3.
            SetPiece(move.from - 1, squares[move.from - 4]);
            SetPiece(move.from - 4, Piece::EMPTY);
        }
        if (wtm) {
            SetCastleMask(castleMask & ~(1 << A1_CASTLE));
            SetCastleMask(castleMask & ~(1 << H1_CASTLE));
        } else {
            SetCastleMask(castleMask & ~(1 << A8_CASTLE));
            SetCastleMask(castleMask & ~(1 << H8_CASTLE));
        }
    }

    // The null move names a1 as both squares. Without this guard a white rook standing there would
    // count as moved or captured and cost White that castle right.
    if (!nullMove) {
        const std::int32_t rook = wtm ? Piece::WROOK : Piece::BROOK;
        if (p == rook) RemoveCastleRights(move.from);
        const std::int32_t oRook = wtm ? Piece::BROOK : Piece::WROOK;
        if (capP == oRook) RemoveCastleRights(move.to);
    }

    // Kept aside because the right to capture en passant lasts for one reply: the field is cleared
    // before the pawn code below asks whether this move used it.
    const std::int32_t prevEpSquare = epSquare;
    SetEpSquare(-1);
    if (p == Piece::WPAWN) {
        if (move.to - move.from == 16) {
            const std::int32_t x = GetX(move.to);
            // The square is recorded only when an enemy pawn stands beside the target: e2e4 (12 to
            // 28) sets 20 if a black pawn is on d4 or f4. Otherwise DrawRuleEquals would tell
            // positions apart by a square no pawn could use.
            if ((x > 0 && squares[move.to - 1] == Piece::BPAWN) ||
                (x < 7 && squares[move.to + 1] == Piece::BPAWN))
                SetEpSquare(move.from + 8);
        } else if (move.to == prevEpSquare && move.to >= 8) {
            // For e5xd6 the target is 43 and the captured pawn stands on 35.
            SetPiece(move.to - 8, Piece::EMPTY);
        }
    } else if (p == Piece::BPAWN) {
        if (move.from - move.to == 16) {
            const std::int32_t x = GetX(move.to);
            if ((x > 0 && squares[move.to - 1] == Piece::WPAWN) ||
                (x < 7 && squares[move.to + 1] == Piece::WPAWN))
                SetEpSquare(move.from - 8);
        } else if (move.to == prevEpSquare && move.to < 56) {
            SetPiece(move.to + 8, Piece::EMPTY);
        }
    }

    // The source is cleared first. For the null move both squares are the same, and the opposite
    // order would erase the piece on a1.
    SetPiece(move.from, Piece::EMPTY);
    SetPiece(move.to, move.promoteTo != 0 ? move.promoteTo : p);
    SetWhiteMove(!wtm);
}

void Position::UnMakeMove(const Stockfish_Move& move, const UndoInfo& undo) {
    // Flipped first so that wtm names the side that made the move.
    SetWhiteMove(!whiteMove);
    const bool wtm = whiteMove;
    std::int32_t p = squares[move.to];
    SetPiece(move.from, p);
    SetPiece(move.to, undo.capturedPiece);
    SetCastleMask(undo.castleMask);
    // Must come before the en-passant test at the end, which compares the target with the restored
    // square.
    SetEpSquare(undo.epSquare);
    halfMoveClock = undo.halfMoveClock;
    // The piece found on the target was the promoted one, so a pawn of the mover's colour replaces
    // it on the source square.
    if (move.promoteTo != 0) {
        p = wtm ? Piece::WPAWN : Piece::BPAWN;
        SetPiece(move.from, p);
    }
    if (!wtm) --fullMoveCounter;

    const std::int32_t king = wtm ? Piece::WKING : Piece::BKING;
    if (p == king) {
        if (move.to == move.from + 2 && move.from + 3 < 64) {
            SetPiece(move.from + 3, squares[move.from + 1]);
            SetPiece(move.from + 1, Piece::EMPTY);
        } else if (move.to == move.from - 2 && move.from - 4 >= 0) {
            SetPiece(move.from - 4, squares[move.from - 1]);
            SetPiece(move.from - 1, Piece::EMPTY);
        }
    }
    // The target equals the old en-passant square and a pawn moved there, so this was an
    // en-passant capture. The undo record holds EMPTY for it, and the enemy pawn is put back one
    // rank behind the target.
    if (move.to == epSquare) {
        if (p == Piece::WPAWN && move.to >= 8)
            SetPiece(move.to - 8, Piece::BPAWN);
        else if (p == Piece::BPAWN && move.to < 56)
            SetPiece(move.to + 8, Piece::WPAWN);
    }
}

// The move counters are left out, since a repeated position normally comes with higher ones.
bool Position::DrawRuleEquals(const Position& other) const {
    return squares == other.squares && whiteMove == other.whiteMove &&
           castleMask == other.castleMask && epSquare == other.epSquare;
}

bool Position::Equals(const Position& other) const {
    return DrawRuleEquals(other) && halfMoveClock == other.halfMoveClock &&
           fullMoveCounter == other.fullMoveCounter && hashKey == other.hashKey;
}

}  // namespace ChessLogic
