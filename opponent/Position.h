// The board the engine searches on: bitboards plus a mailbox, with undoable moves.
#pragma once

#include <string>
#include <vector>

#include "opponent/Bitboards.h"

namespace Opponent {

// Pieces a move took off and put on the board, so an evaluation can follow it incrementally.
struct DirtyPieces {
    int8_t removed = 0, added = 0;
    int8_t removedPiece[2], removedSquare[2];
    int8_t addedPiece[2], addedSquare[2];
    void remove(int piece, int sq) {
        removedPiece[removed] = int8_t(piece);
        removedSquare[removed++] = int8_t(sq);
    }
    void add(int piece, int sq) {
        addedPiece[added] = int8_t(piece);
        addedSquare[added++] = int8_t(sq);
    }
};

struct StateInfo {
    Key key;
    Key pawnKey;
    int castling;
    int epSquare;  // -1 when none
    int rule50;
    int pliesFromNull;
    int captured;  // piece code or NO_PIECE
    Bitboard checkers;
    Move move;
    DirtyPieces dirty;  // what the move leading here changed (nothing after a null move)
};

namespace Zobrist {
extern Key psq[12][64];
extern Key castling[16];
extern Key epFile[8];
extern Key side;
}  // namespace Zobrist

class Position {
public:
    Position();

    // Reads a FEN; on failure leaves the position unchanged and fills `error`.
    bool setFen(const std::string& fen, std::string* error = nullptr);
    std::string fen() const;
    std::string pretty() const;
    static const char* startFen();

    void makeMove(Move m);
    void unmakeMove(Move m);
    void makeNullMove();
    void unmakeNullMove();

    int sideToMove() const { return side_; }
    int pieceOn(int sq) const { return board_[sq]; }
    Bitboard pieces(int c, int t) const { return byType_[c][t]; }
    Bitboard pieces(int c) const { return byColor_[c]; }
    Bitboard occupied() const { return byColor_[0] | byColor_[1]; }
    Bitboard typeBB(int t) const { return byType_[0][t] | byType_[1][t]; }
    int kingSquare(int c) const { return lsb(byType_[c][KING]); }
    Key key() const { return st().key; }
    Key pawnKey() const { return st().pawnKey; }
    // The key after an ordinary move or capture, early enough to prefetch its hash entry. After
    // castling, a promotion, en passant or a change of rights it may differ from the real key.
    Key keyAfter(Move m) const {
        int from = moveFrom(m), to = moveTo(m), piece = board_[from];
        Key k = st().key ^ Zobrist::side ^ Zobrist::psq[piece][from] ^ Zobrist::psq[piece][to];
        if (board_[to] != NO_PIECE) k ^= Zobrist::psq[board_[to]][to];
        return k;
    }
    int castlingRights() const { return st().castling; }
    int epSquare() const { return st().epSquare; }
    int rule50() const { return st().rule50; }
    Bitboard checkers() const { return st().checkers; }
    bool inCheck() const { return st().checkers != 0; }
    int capturedPiece() const { return st().captured; }
    Move lastMove() const { return st().move; }
    // The state `back` moves ago (0: the current one); `back` must not exceed gamePly().
    const StateInfo& stateBack(int back) const { return states_[states_.size() - 1 - back]; }
    int gamePly() const { return int(states_.size()) - 1; }
    int fullMoveNumber() const { return fullMove_ + (gamePly() + (startSide_ == BLACK)) / 2; }

    Bitboard attackersTo(int sq, Bitboard occ) const;
    bool attacked(int sq, int byColor, Bitboard occ) const;
    // Pieces of `c` that shield `c`'s king from an enemy slider.
    Bitboard blockers(int c) const;

    bool isPseudoLegal(Move m) const;
    bool isLegal(Move m) const;  // for pseudo-legal moves
    bool givesCheckAfter() const { return inCheck(); }
    bool isCapture(Move m) const {
        return (board_[moveTo(m)] != NO_PIECE && moveKind(m) != CASTLING) ||
               moveKind(m) == EN_PASSANT;
    }
    bool isTactical(Move m) const {
        return isCapture(m) || (moveKind(m) == PROMOTION && movePromo(m) == QUEEN);
    }
    // Static exchange: does the move win at least `threshold`?
    bool seeGE(Move m, int threshold) const;

    // Inside the search one repeat is a draw; at or before the root it takes `rootRepeats`
    // (2, a threefold repetition; 1 for a side that must not let a won game slip).
    bool isRepetition(int plyFromRoot, int rootRepeats = 2) const;
    bool isDrawByRule50() const;
    bool hasNonPawnMaterial(int c) const {
        return (byColor_[c] & ~byType_[c][PAWN] & ~byType_[c][KING]) != 0;
    }

    // Parses a move in coordinate form against the legal moves here.
    Move parseUci(const std::string& text) const;

private:
    void putPiece(int p, int sq);
    void removePiece(int sq);
    void movePiece(int from, int to);
    void clear();
    const StateInfo& st() const { return states_.back(); }
    StateInfo& st() { return states_.back(); }
    Bitboard computeCheckers() const;

    int board_[64];
    Bitboard byType_[2][6];
    Bitboard byColor_[2];
    int side_;
    int fullMove_;
    int startSide_;
    std::vector<StateInfo> states_;
};

extern const int SeeValue[6];

}  // namespace Opponent
