#pragma once
// Move generation for the engine-side position: pseudo-legal moves in a fixed order, the
// legality filter, and attack and check tests. Stateless.

#include <cstdint>
#include <vector>

#include "engine/logic/Position.h"
#include "engine/logic/Stockfish_Move.h"

namespace ChessLogic {

class MoveGen {
public:
    // Moves obeying piece movement (castling and en passant included) for the side to move,
    // without testing whether the mover's king is left in check. Squares are visited file by
    // file, rank by rank within a file. When a move captures the opponent's king, the list
    // holds that capture only.
    static std::vector<Stockfish_Move> PseudoLegalMoves(const Position& pos);

    // The moves of `moves`, in order, after which the mover's king is not attacked. Works on
    // `pos` in place and leaves it unchanged; the const overload works on a copy.
    static std::vector<Stockfish_Move> RemoveIllegal(Position& pos,
                                                     const std::vector<Stockfish_Move>& moves);
    static std::vector<Stockfish_Move> RemoveIllegal(const Position& pos,
                                                     const std::vector<Stockfish_Move>& moves);

    // RemoveIllegal(pos, PseudoLegalMoves(pos)).
    static std::vector<Stockfish_Move> LegalMoves(Position& pos);
    static std::vector<Stockfish_Move> LegalMoves(const Position& pos);

    // The king of the side to move stands on an attacked square; false without such a king.
    static bool InCheck(const Position& pos);

    // The square is attacked by a piece of the side not to move.
    static bool SqAttacked(const Position& pos, std::int32_t square);
};

}  // namespace ChessLogic
