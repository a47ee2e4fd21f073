// Static evaluation in centipawns from the side to move's point of view.
#pragma once

#include "opponent/Position.h"

namespace Opponent {

int evaluate(const Position& pos);
// True when neither side can possibly mate (bare kings, king and a minor against a king...).
bool insufficientMaterial(const Position& pos);

extern const int PieceValueMg[6];
extern const int PieceValueEg[6];

}  // namespace Opponent
