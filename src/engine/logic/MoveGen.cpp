/*
 * Generates moves by letting a Generator visit the mover's pieces and append to one list, then
 * filters that list by playing each move and testing the mover's king. The adders return false as
 * soon as a king is captured, and that result passes up through the && chains to stop the run.
 * Attack tests take the side to move as the defender, which serves castling directly but makes the
 * legality filter switch the turn around its test. Squares count 0 to 63, with +1 for the next
 * file and +8 for the next rank.
 */
#include "engine/logic/MoveGen.h"

#include <algorithm>

namespace ChessLogic {

namespace {

using Moves = std::vector<Stockfish_Move>;

// Collects the moves of one generation run; `kingCaptured` ends the run early.
struct Generator {
    // Held by reference, so the position must outlive the generator and stay unchanged during the
    // run; wtm is read from it once, at construction.
    const Position& pos;
    bool wtm;
    Moves list;
    bool kingCaptured = false;

    explicit Generator(const Position& p) : pos(p), wtm(p.GetWhiteMove()) { list.reserve(60); }

    // Callers rule out an empty square first, so the answer separates the opponent's pieces from
    // the mover's own.
    bool IsOpponent(std::int32_t piece) const {
        return wtm ? Piece::IsBlack(piece) : Piece::IsWhite(piece);
    }

    void CaptureKing(std::int32_t from, std::int32_t to, std::int32_t promote = 0) {
        // Moves found earlier are discarded, which leaves the capture as the only entry.
        list.clear();
        list.emplace_back(from, to, promote);
        kingCaptured = true;
    }

    // Walks up to maxSteps squares in one direction; returns false once the king is captured.
    bool AddDirection(std::int32_t from, std::int32_t maxSteps, std::int32_t delta) {
        const std::int32_t oKing = wtm ? Piece::BKING : Piece::WKING;
        std::int32_t sq = from;
        for (std::int32_t step = 0; step < maxSteps; ++step) {
            // There is no edge test here: maxSteps must already keep the walk on the board. From
            // square 0 with delta 1, seven steps end on 7, and an eighth would land on 8, at the
            // start of the next rank.
            sq += delta;
            const std::int32_t p = pos.GetPiece(sq);
            if (p == Piece::EMPTY) {
                list.emplace_back(from, sq);
                continue;
            }
            if (IsOpponent(p)) {
                if (p == oKing) {
                    CaptureKing(from, sq);
                    return false;
                }
                list.emplace_back(from, sq);
            }
            // The first piece met blocks the way. An opponent's square has been added by now,
            // while the mover's own piece adds nothing.
            break;
        }
        return true;
    }

    // Adds a pawn move, as four promotions when it reaches the last rank.
    void AddPawnMove(std::int32_t from, std::int32_t to) {
        const std::int32_t y = Position::GetY(to);
        // Both edge ranks can be tested without asking for the colour, because pawns only move
        // forward: White can reach only rank index 7 and Black only 0.
        if (y == 7 || y == 0) {
            list.emplace_back(from, to, Piece::OfColor(wtm, Piece::WQUEEN));
            list.emplace_back(from, to, Piece::OfColor(wtm, Piece::WKNIGHT));
            list.emplace_back(from, to, Piece::OfColor(wtm, Piece::WROOK));
            list.emplace_back(from, to, Piece::OfColor(wtm, Piece::WBISHOP));
        } else {
            list.emplace_back(from, to);
        }
    }

    bool AddRookMoves(std::int32_t sq, std::int32_t x, std::int32_t y) {
        // Each limit is the distance to the edge in that direction. On square 10 (x 2, y 1) the
        // rook gets 5, 6, 2 and 1 steps, so its farthest squares are 15, 58, 8 and 2.
        return AddDirection(sq, 7 - x, 1) && AddDirection(sq, 7 - y, 8) &&
               AddDirection(sq, x, -1) && AddDirection(sq, y, -8);
    }

    bool AddBishopMoves(std::int32_t sq, std::int32_t x, std::int32_t y) {
        // A diagonal ends at whichever edge comes first, hence the smaller distance. On square 10
        // (x 2, y 1) the limits are 5, 2, 1 and 1, reaching 55, 24, 1 and 3.
        return AddDirection(sq, std::min(7 - x, 7 - y), 9) &&
               AddDirection(sq, std::min(x, 7 - y), 7) && AddDirection(sq, std::min(x, y), -9) &&
               AddDirection(sq, std::min(7 - x, y), -7);
    }

    bool AddKnightMoves(std::int32_t sq, std::int32_t x, std::int32_t y) {
        // A jump that would leave the board counts as success and is skipped, so only a king
        // capture breaks the chain. The delta 10 is two files right and one rank up, hence x <= 5
        // and y <= 6. A knight on square 1 tries 11, 18 and 16.
        return (!(x <= 5 && y <= 6) || AddDirection(sq, 1, 10)) &&
               (!(x <= 6 && y <= 5) || AddDirection(sq, 1, 17)) &&
               (!(x >= 1 && y <= 5) || AddDirection(sq, 1, 15)) &&
               (!(x >= 2 && y <= 6) || AddDirection(sq, 1, 6)) &&
               (!(x >= 2 && y >= 1) || AddDirection(sq, 1, -10)) &&
               (!(x >= 1 && y >= 2) || AddDirection(sq, 1, -17)) &&
               (!(x <= 6 && y >= 2) || AddDirection(sq, 1, -15)) &&
               (!(x <= 5 && y >= 1) || AddDirection(sq, 1, -6));
    }

    bool AddKingMoves(std::int32_t sq, std::int32_t x, std::int32_t y) {
        const bool ok = (!(x <= 6) || AddDirection(sq, 1, 1)) &&
                        (!(x <= 6 && y <= 6) || AddDirection(sq, 1, 9)) &&
                        (!(y <= 6) || AddDirection(sq, 1, 8)) &&
                        (!(x >= 1 && y <= 6) || AddDirection(sq, 1, 7)) &&
                        (!(x >= 1) || AddDirection(sq, 1, -1)) &&
                        (!(x >= 1 && y >= 1) || AddDirection(sq, 1, -9)) &&
                        (!(y >= 1) || AddDirection(sq, 1, -8)) &&
                        (!(x <= 6 && y >= 1) || AddDirection(sq, 1, -7));
        if (!ok) return false;

        // The king's starting square, 4 for White and 60 for Black; the castling squares below are
        // offsets from it.
        const std::int32_t home = wtm ? 4 : 60;
        if (sq != home) return true;
        const std::int32_t rook = wtm ? Piece::WROOK : Piece::BROOK;
        const bool kingSide = wtm ? pos.H1Castle() : pos.H8Castle();
        const bool queenSide = wtm ? pos.A1Castle() : pos.A8Castle();
        // The king may not castle out of check or across an attacked square. Its landing square,
        // home + 2, is not tested here; RemoveIllegal rejects the move if that square is attacked.
        if (kingSide && pos.GetPiece(home + 1) == Piece::EMPTY &&
            pos.GetPiece(home + 2) == Piece::EMPTY && pos.GetPiece(home + 3) == rook &&
            !MoveGen::SqAttacked(pos, home) && !MoveGen::SqAttacked(pos, home + 1))
            list.emplace_back(home, home + 2);
        // Three squares must be empty on this side, but the one at home - 3 may be attacked, since
        // only the rook passes over it.
        if (queenSide && pos.GetPiece(home - 1) == Piece::EMPTY &&
            pos.GetPiece(home - 2) == Piece::EMPTY && pos.GetPiece(home - 3) == Piece::EMPTY &&
            pos.GetPiece(home - 4) == rook && !MoveGen::SqAttacked(pos, home) &&
            !MoveGen::SqAttacked(pos, home - 1))
            list.emplace_back(home, home - 2);
        return true;
    }

    // Pawn capture onto `to` (beside the step square); returns false once the king is taken.
    bool AddPawnCapture(std::int32_t from, std::int32_t to) {
        const std::int32_t p = pos.GetPiece(to);
        if (p == Piece::EMPTY) {
            // An en passant target is itself empty, so it has to be recognised in this branch; any
            // other empty square gives no capture.
            if (to == pos.GetEpSquare()) AddPawnMove(from, to);
            return true;
        }
        if (!IsOpponent(p)) return true;
        if (p == (wtm ? Piece::BKING : Piece::WKING)) {
            // On the last rank the single king capture is recorded as a queen promotion.
            const std::int32_t y = Position::GetY(to);
            CaptureKing(from, to, (y == 7 || y == 0) ? Piece::OfColor(wtm, Piece::WQUEEN) : 0);
            return false;
        }
        AddPawnMove(from, to);
        return true;
    }

    bool AddPawnMoves(std::int32_t sq, std::int32_t x, std::int32_t y) {
        const std::int32_t fwd = wtm ? 8 : -8;
        const std::int32_t lastY = wtm ? 7 : 0;
        if (y == lastY) return true;  // cannot happen in a read position; nothing to step onto
        const std::int32_t step = sq + fwd;
        if (pos.GetPiece(step) == Piece::EMPTY) {
            AddPawnMove(sq, step);
            const std::int32_t startY = wtm ? 1 : 6;
            // Nested in the single-step test because a double step needs both squares empty. A
            // white pawn on 12 tries 20 and then 28; a black pawn on 52 tries 44 and then 36.
            if (y == startY && pos.GetPiece(step + fwd) == Piece::EMPTY)
                AddPawnMove(sq, step + fwd);
        }
        // The file tests stop a capture from wrapping round the edge. For a white pawn on 8 the
        // step square is 16, and 16 - 1 is 15, at the far side of the rank it stands on.
        if (x >= 1 && !AddPawnCapture(sq, step - 1)) return false;
        if (x <= 6 && !AddPawnCapture(sq, step + 1)) return false;
        return true;
    }

    void Run() {
        for (std::int32_t x = 0; x < 8; ++x) {
            for (std::int32_t y = 0; y < 8; ++y) {
                const std::int32_t sq = Position::GetSquare(x, y);
                const std::int32_t p = pos.GetPiece(sq);
                if (p == Piece::EMPTY || IsOpponent(p)) continue;
                bool go = true;
                // Folding the piece to its white code lets one switch serve both colours; the
                // adders take the colour from wtm.
                switch (Piece::MakeWhite(p)) {
                    case Piece::WQUEEN:
                        go = AddRookMoves(sq, x, y) && AddBishopMoves(sq, x, y);
                        break;
                    case Piece::WROOK:
                        go = AddRookMoves(sq, x, y);
                        break;
                    case Piece::WBISHOP:
                        go = AddBishopMoves(sq, x, y);
                        break;
                    case Piece::WKNIGHT:
                        go = AddKnightMoves(sq, x, y);
                        break;
                    case Piece::WKING:
                        go = AddKingMoves(sq, x, y);
                        break;
                    case Piece::WPAWN:
                        go = AddPawnMoves(sq, x, y);
                        break;
                    default:
                        break;  // not a piece code: ignore the square
                }
                // Leaving at once keeps later pieces from adding moves beside the king capture.
                if (!go) return;
            }
        }
    }
};

// First piece met walking from `sq` in direction `delta` for at most `maxSteps` squares.
std::int32_t FirstPiece(const Position& pos, std::int32_t sq, std::int32_t delta,
                        std::int32_t maxSteps) {
    // As in AddDirection, the caller's maxSteps keeps the walk on the board. With 0 steps, or no
    // piece on the way, the result is EMPTY.
    for (std::int32_t step = 0; step < maxSteps; ++step) {
        sq += delta;
        const std::int32_t p = pos.GetPiece(sq);
        if (p != Piece::EMPTY) return p;
    }
    return Piece::EMPTY;
}

}  // namespace

std::vector<Stockfish_Move> MoveGen::PseudoLegalMoves(const Position& pos) {
    Generator gen(pos);
    gen.Run();
    // The list is a member of a local object, so it would be copied without the explicit move.
    return std::move(gen.list);
}

std::vector<Stockfish_Move> MoveGen::RemoveIllegal(Position& pos, const Moves& moves) {
    Moves legal;
    legal.reserve(moves.size());
    UndoInfo undo;
    for (const Stockfish_Move& m : moves) {
        pos.MakeMove(m, undo);
        // InCheck looks at the side to move, which after MakeMove is the opponent. The turn goes
        // back to the mover for the test and is switched again before UnMakeMove, which then finds
        // the position as MakeMove left it.
        pos.SetWhiteMove(!pos.GetWhiteMove());
        if (!InCheck(pos)) legal.push_back(m);
        pos.SetWhiteMove(!pos.GetWhiteMove());
        pos.UnMakeMove(m, undo);
    }
    return legal;
}

std::vector<Stockfish_Move> MoveGen::RemoveIllegal(const Position& pos, const Moves& moves) {
    Position copy(pos);
    // The copy is not const, so this call picks the in-place overload rather than this one again.
    return RemoveIllegal(copy, moves);
}

std::vector<Stockfish_Move> MoveGen::LegalMoves(Position& pos) {
    // The list is complete before the filter begins to play moves on the same position.
    return RemoveIllegal(pos, PseudoLegalMoves(pos));
}

std::vector<Stockfish_Move> MoveGen::LegalMoves(const Position& pos) {
    Position copy(pos);
    return LegalMoves(copy);
}

bool MoveGen::InCheck(const Position& pos) {
    const std::int32_t kingSq = pos.GetKingSq(pos.GetWhiteMove());
    if (kingSq < 0) return false;
    return SqAttacked(pos, kingSq);
}

bool MoveGen::SqAttacked(const Position& pos, std::int32_t sq) {
    if (sq < 0 || sq > 63) return false;
    // The side to move defends and the other side attacks, whatever stands on the square itself.
    // To ask about the other side, a caller switches the turn first.
    const bool defWhite = pos.GetWhiteMove();
    const std::int32_t x = Position::GetX(sq);
    const std::int32_t y = Position::GetY(sq);
    const std::int32_t oQueen = defWhite ? Piece::BQUEEN : Piece::WQUEEN;
    const std::int32_t oRook = defWhite ? Piece::BROOK : Piece::WROOK;
    const std::int32_t oBishop = defWhite ? Piece::BBISHOP : Piece::WBISHOP;
    const std::int32_t oKnight = defWhite ? Piece::BKNIGHT : Piece::WKNIGHT;

    auto queenOrRook = [&](std::int32_t p) { return p == oQueen || p == oRook; };
    auto queenOrBishop = [&](std::int32_t p) { return p == oQueen || p == oBishop; };

    if (y > 0) {
        // Sliding attackers are found by looking outward from the square: the first piece on a
        // line attacks only if it moves along that line, and any other piece shields the square.
        if (queenOrRook(FirstPiece(pos, sq, -8, y))) return true;
        if (queenOrBishop(FirstPiece(pos, sq, -9, std::min(x, y)))) return true;
        if (queenOrBishop(FirstPiece(pos, sq, -7, std::min(7 - x, y)))) return true;
        if (x >= 2 && pos.GetPiece(sq - 10) == oKnight) return true;
        // A jump of 17 or 15 spans two ranks, and sq >= 16 ensures that two ranks lie below; the
        // enclosing y > 0 is enough for 10 and 6.
        if (x >= 1 && sq >= 16 && pos.GetPiece(sq - 17) == oKnight) return true;
        if (x <= 6 && sq >= 16 && pos.GetPiece(sq - 15) == oKnight) return true;
        if (x <= 5 && pos.GetPiece(sq - 6) == oKnight) return true;
        if (!defWhite) {
            // White pawns capture upward, so they attack from the rank below: square 28 is
            // attacked from 21 and 19. The bound sq >= 16 keeps the lookup off the first rank,
            // where no white pawn stands.
            if (x <= 6 && sq >= 16 && pos.GetPiece(sq - 7) == Piece::WPAWN) return true;
            if (x >= 1 && sq >= 16 && pos.GetPiece(sq - 9) == Piece::WPAWN) return true;
        }
    }
    if (y < 7) {
        if (queenOrRook(FirstPiece(pos, sq, 8, 7 - y))) return true;
        if (queenOrBishop(FirstPiece(pos, sq, 9, std::min(7 - x, 7 - y)))) return true;
        if (queenOrBishop(FirstPiece(pos, sq, 7, std::min(x, 7 - y)))) return true;
        if (x <= 5 && pos.GetPiece(sq + 10) == oKnight) return true;
        if (x <= 6 && sq < 48 && pos.GetPiece(sq + 17) == oKnight) return true;
        if (x >= 1 && sq < 48 && pos.GetPiece(sq + 15) == oKnight) return true;
        if (x >= 2 && pos.GetPiece(sq + 6) == oKnight) return true;
        if (defWhite) {
            // The mirror case: black pawns attack from the rank above, so square 28 is attacked
            // from 37 and 35, and sq < 48 leaves out the last rank.
            if (x <= 6 && sq < 48 && pos.GetPiece(sq + 9) == Piece::BPAWN) return true;
            if (x >= 1 && sq < 48 && pos.GetPiece(sq + 7) == Piece::BPAWN) return true;
        }
    }
    // Lines along the rank exist on every rank, so they stand outside the two tests on y.
    if (queenOrRook(FirstPiece(pos, sq, 1, 7 - x))) return true;
    if (queenOrRook(FirstPiece(pos, sq, -1, x))) return true;

    const std::int32_t oKingSq = pos.GetKingSq(!defWhite);
    if (oKingSq >= 0) {
        // Files and ranks are compared separately because square numbers wrap: 7 and 8 differ by
        // one but lie seven files apart. A missing king gives a negative square and is skipped
        // above.
        const std::int32_t dx = Position::GetX(oKingSq) - x;
        const std::int32_t dy = Position::GetY(oKingSq) - y;
        if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) return true;
    }
    return false;
}

}  // namespace ChessLogic
