// Static evaluation in centipawns from the side to move's point of view.
#pragma once

#include <cstdint>

#include "opponent/Position.h"

namespace Opponent {

int evaluate(const Position& pos);
// True when neither side can possibly mate (bare kings, king and a minor against a king...).
bool insufficientMaterial(const Position& pos);
// Endgames decided by knowledge rather than weights: a lone king against mating material, or
// material that cannot mate. Sets `score` (side to move) and returns true for those.
bool knownEndgame(const Position& pos, int& score);
// How much of an advantage `strong` keeps given drawish material, 0..64 (64: all of it),
// blended toward 64 while pieces remain.
int endgameScale(const Position& pos, int strong);

extern const int PieceValueMg[6];
extern const int PieceValueEg[6];

// Every weight of the evaluation is a middlegame/endgame pair in one flat table, so a tuner can
// read and replace them all; the names below give each group's first entry.
struct Score {
    int mg, eg;
};

namespace Eval {

constexpr int KING_DANGER_SIZE = 48;

enum Param : int {
    MATERIAL = 0,                // pawn, knight, bishop, rook, queen
    PSQT = MATERIAL + 5,         // [piece][square], squares seen from White
    MOB_KNIGHT = PSQT + 6 * 64,  // by the number of safe squares reached
    MOB_BISHOP = MOB_KNIGHT + 9,
    MOB_ROOK = MOB_BISHOP + 14,
    MOB_QUEEN = MOB_ROOK + 15,
    PASSED = MOB_QUEEN + 28,                 // by relative rank
    PAWN_CONNECTED = PASSED + 8,             // supported or side by side, by relative rank
    PASSED_THEIR_KING = PAWN_CONNECTED + 8,  // per step of the enemy king from the stop square
    PASSED_OWN_KING,                         // per step of our king from the stop square
    PASSED_FREE,                             // nothing on the way to promotion
    PASSED_PROTECTED,
    PASSED_UNSTOPPABLE,  // outside the enemy king's square with no pieces left
    ISOLATED,
    DOUBLED,
    BACKWARD,
    ROOK_OPEN,
    ROOK_SEMI_OPEN,
    ROOK_SEVENTH,
    OUTPOST_KNIGHT,
    OUTPOST_BISHOP,
    BISHOP_PAIR,
    PAWN_THREAT,         // a pawn hits a piece
    MINOR_THREAT_MAJOR,  // a knight or bishop hits a rook or queen
    ROOK_THREAT_QUEEN,
    HANGING,                        // attacked and not defended
    SHIELD_MISSING,                 // no own pawn in front of the king on a file
    SHIELD_OPEN_FILE,               // ... and no enemy pawn there either
    SHIELD_RANK,                    // shield pawn one, two, three or more ranks ahead
    KING_DANGER = SHIELD_RANK + 3,  // by attack units on the king zone
    TEMPO = KING_DANGER + KING_DANGER_SIZE,
    THREAT_BY_PAWN,                   // [knight, bishop, rook, queen] hit by a pawn
    SAFE_CHECK = THREAT_BY_PAWN + 4,  // [knight, bishop, rook, queen] can check from a safe square
    KING_OPEN_FILE = SAFE_CHECK + 4,  // no own pawn on the king's file
    MINOR_BEHIND_PAWN,
    BISHOP_PAWNS,  // per own pawn on the bishop's square colour
    SPACE,         // safe central squares behind our pawns
    NUM_PARAMS
};

struct Section {
    const char* name;
    int start, count, perLine;
};
extern const Section SECTIONS[];
extern const int NUM_SECTIONS;

// The weights the engine plays with.
extern Score Params[NUM_PARAMS];

// The evaluation as a sum of weights times counts (White minus Black), for tuning.
struct Trace {
    int16_t coef[NUM_PARAMS];
    int phase;     // 0 (bare kings) .. 24 (all pieces)
    int scale;     // endgame scale, 64 = full
    bool special;  // decided by endgame knowledge, not by the weights
};
// Same value as evaluate(); fills `t`.
int evaluateTrace(const Position& pos, Trace& t);

}  // namespace Eval

}  // namespace Opponent
