// Pure rules of a game against the computer: rating change, gold, level titles, clock texts and
// the text conversions the match needs. Nothing here touches the screen or the engine.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "data/GameTypes.h"
#include "rules/PieceTypes.h"

namespace MatchRules {

// Level names indexed by computer level - 1; also the player's titles by level - 1.
inline constexpr std::array<std::string_view, 12> kLevelNames = {
    "Basic",  "Pawn", "Beginner", "Knight", "Advance",      "Bishop",
    "Expert", "Rook", "Master",   "Queen",  "Grand Master", "King"};

inline constexpr std::string_view kStartFen =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The level name of a computer level 1..12; an out-of-range level is clamped.
std::string_view LevelName(int level);

// Rating change of the player: linear expected share, K by the player's rating, halves to even.
// Both ratings 0 count as an even share so the change is always a number.
std::int32_t GetEloEndGame(std::int32_t eloPlayer, std::int32_t eloComp, float factor);
// Gold for a win: uniform 25..49 plus 20 per computer level.
std::int32_t GetGoldEndGame(std::int32_t levelCOMP, std::mt19937& rng);
// Level 1..12 of a rating (the thresholds of Configs); 0 for a negative rating.
std::int32_t GetLevelPlayerByElo(std::int32_t elo);

// Clock text: "unlimited" above 10000 s, m:ss, or h:m:ss.
std::string ConvertNumToTime(double seconds);
// "{month}-{day}  {hour}:{minute}" of a UTC time in epoch milliseconds, no zero padding.
std::string FormatMatchTime(double epochMilliseconds);

// Engine piece code of a promotion piece in the given colour; 0 for PAWN, KING or others.
int EnginePromotionCode(int type, PieceColor color);

// Board index (a1 = 0 .. h8 = 63) of a square name; -1 when malformed.
int BoardIndexOfSquare(std::string_view name);
// Square name of a board index.
std::string SquareOfBoardIndex(int index);

}  // namespace MatchRules
