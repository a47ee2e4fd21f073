#pragma once
// Constant configuration of the game.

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
};
