// Bookkeeping of finished and started games on the player record: the per-mode history lists,
// the win/draw/loss counts, the per-level counters. No screen, no storage: callers save.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/GameTypes.h"
#include "data/UserData.h"

namespace PlayerRecord {

// How many games each mode's history list keeps, newest first.
inline constexpr std::size_t kHistoryPerMode = 15;

// The mode's history list and counts; null for a mode that is never chosen.
std::vector<UserData::HistoryMatch>* GamesOf(UserData::Data& data, GameMode mode);
const std::vector<UserData::HistoryMatch>* GamesOf(const UserData::Data& data, GameMode mode);
UserData::Result* ResultsOf(UserData::Data& data, GameMode mode);

// A mode's counters in the statistics: its match number, the games started and won against
// computer levels 1..6, and its win/draw/loss counts.
struct ModeCounters {
    std::int32_t* matchId = nullptr;
    std::array<std::int32_t*, 6> levels{};
    std::array<std::int32_t*, 6> wins{};
    UserData::Result* result = nullptr;
};
// Nothing for a mode that is never chosen.
std::optional<ModeCounters> CountersOf(UserData::Statistic& s, GameMode mode);

// Numbers the games from 0 and keeps the newest kHistoryPerMode.
void NumberGames(std::vector<UserData::HistoryMatch>& games);

// A game started in `mode` against computer level 1..6 (other levels have no counter).
void CountGameStarted(UserData::Data& data, GameMode mode, int level);

// Files a finished game: into its mode's list, the counts and the level counters.
// `game.result` is -1 for a loss, 0 for a draw, 1 for a win.
void FileGame(UserData::Data& data, const UserData::HistoryMatch& game, GameMode mode, int level);

// Takes back a game filed provisionally (a loss filed when the application was paused).
// Returns whether the game was found in its list.
bool UnfileGame(UserData::Data& data, const UserData::HistoryMatch& game, GameMode mode, int level);

}  // namespace PlayerRecord
