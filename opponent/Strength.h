// The strength model: how a requested Elo weakens the search.
#pragma once

#include "opponent/Search.h"

namespace Opponent {

constexpr int MIN_ELO = -625;
// The top of the advertised range; at or above it the engine plays at full strength.
constexpr int MAX_ELO = 2400;

// Elo of a `Strength` value (0..1000), through the midpoints of the level bands.
int eloFromStrength(int strength);

// Search handicap for an Elo; `seed` varies the play from game to game.
Handicap handicapForElo(int elo, uint64_t seed);

}  // namespace Opponent
