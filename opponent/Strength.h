// The strength model: how a requested Elo weakens the search.
#pragma once

#include "opponent/Search.h"

namespace Opponent {

constexpr int MIN_ELO = -625;
// Full strength as measured against Stockfish's limited levels; higher requests play at it.
constexpr int MAX_ELO = 2600;

// Elo of a `Strength` value (0..1000), through the midpoints of the level bands.
int eloFromStrength(int strength);
// True when `strength` is the step whose Elo band contains `elo`.
bool strengthCoversElo(int strength, int elo);

// Search handicap for an Elo; `seed` varies the play from game to game.
Handicap handicapForElo(int elo, uint64_t seed);

// One move under a handicap. Even weak play keeps to what beginners manage: a mate in one against
// a lone king is taken, and a side well ahead in material gives no stalemate and goes back to no
// position of the game while another move exists. Below the game's levels, with the handicap's
// probability (a coin per position and game), an arbitrary legal move is played; `random` tells
// whether it was. Where the handicap carries the habits of people, every move noticed is searched
// on its own and weighed with those habits (see Handicap::human); otherwise `searcher` searches,
// weakened by `h`.
SearchResult playWeakened(Searcher& searcher, const Position& root, SearchLimits limits,
                          const Handicap& h, bool* random = nullptr);

}  // namespace Opponent
