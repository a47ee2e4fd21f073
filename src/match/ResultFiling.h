// The result of a game on the player record: the rating change (held at the floor of 100), gold
// for a win, and the game's record filed into the history and the statistics, or taken back.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "data/UserData.h"

enum GameResult { WIN = 0, LOSE = 1, DRAW = 2 };

class ResultFiling {
public:
    // The lowest rating a loss or a draw can leave.
    static constexpr int kEloFloor = 100;

    struct Settlement {
        int eloChange = 0;
        int gold = 0;
        bool subElo = false;  // a loss held at the floor: shown as "-0"
        int oldLevel = 0;     // the player's level before the change
        int code = 0;         // as filed: -1 loss, 0 draw, 1 win
    };

    // A new game's record, before its first move.
    void Begin(const UserData::Data& data, int comLevel, const std::string& eloPlayerText,
               const std::string& eloComText, GameMode mode, double nowMilliseconds);
    // Applies the result to the record's rating and gold (and the win counters of the level
    // screen) and notes the change in the game's record.
    Settlement Settle(GameResult result, UserData::Data& data, int comElo, int comLevel,
                      std::mt19937& rng);
    // Files the game with `code` and its move log; Revert takes a provisional filing back.
    void File(UserData::Data& data, int code, const std::vector<std::string>& moves, GameMode mode,
              int level);
    void Revert(UserData::Data& data, int code, const std::vector<std::string>& moves,
                GameMode mode, int level);
    // The rating prompt is offered once, after the third win.
    static bool ShouldAskForRating(const UserData::Data& data);

    UserData::HistoryMatch historyMatch;
};
