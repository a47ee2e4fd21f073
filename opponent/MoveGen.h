// Move generation: pseudo-legal lists by kind, legal filtering, perft.
#pragma once

#include <cstdint>

#include "opponent/Types.h"

namespace Opponent {

class Position;

struct MoveList {
    // Positions with at most 16 men a side never reach this many pseudo-legal moves.
    Move moves[512];
    int count = 0;
    void add(Move m) { moves[count++] = m; }
    int size() const { return count; }
    Move* begin() { return moves; }
    Move* end() { return moves + count; }
    const Move* begin() const { return moves; }
    const Move* end() const { return moves + count; }
};

enum GenKind { GEN_ALL, GEN_TACTICAL, GEN_QUIET };

// Tactical: captures and queen promotions; quiet: everything else (including under-promotions).
void generate(const Position& pos, MoveList& list, GenKind kind);
inline void generatePseudo(const Position& pos, MoveList& list) {
    generate(pos, list, GEN_ALL);
}
void generateLegal(const Position& pos, MoveList& list);

uint64_t perft(Position& pos, int depth, bool bulk = true);

}  // namespace Opponent
