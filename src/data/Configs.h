#pragma once
// Constant configuration of the game.

#include <array>
#include <cstdint>
#include <string>

class Configs {
public:
    // Base address (scheme, host, port) of the game server. A setting: empty disables every
    // server request. The start-up loader fills it from the environment variable
    // PAWNWICK_SERVER_URL unless the app has set it before.
    static inline std::string BASE_URL;

    static constexpr const char* MAIN_SCENE = "MainMenu";
    static constexpr const char* PATH_PIECE = "Skin/Chess/";

    // Rating thresholds of the level titles "Basic" .. "King".
    static constexpr int valueEloBasic = 0;
    static constexpr int valueEloPawn = 100;
    static constexpr int valueEloBeginer = 200;
    static constexpr int valueEloKnight = 350;
    static constexpr int valueEloAdvance = 500;
    static constexpr int valueEloBishop = 700;
    static constexpr int valueEloExpert = 900;
    static constexpr int valueEloRook = 1150;
    static constexpr int valueEloMaster = 1400;
    static constexpr int valueEloQueen = 1700;
    static constexpr int valueEloGrandMaster = 2000;
    static constexpr int valueEloKing = 2500;
    static constexpr std::array<int, 12> eloThresholds = {
        valueEloBasic,   valueEloPawn,   valueEloBeginer,     valueEloKnight,
        valueEloAdvance, valueEloBishop, valueEloExpert,      valueEloRook,
        valueEloMaster,  valueEloQueen,  valueEloGrandMaster, valueEloKing};

    // The level title 1..12 of a rating: each title's range runs up to the next threshold; 0 for
    // a negative rating.
    static constexpr std::int32_t GetLevelPlayerByElo(std::int32_t elo) {
        std::int32_t level = 0;
        for (std::size_t i = 0; i < eloThresholds.size(); ++i) {
            if (elo >= eloThresholds[i]) level = static_cast<std::int32_t>(i + 1);
        }
        return level;
    }
};
