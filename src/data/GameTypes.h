#pragma once
// Value types shared across scenes: the time mode of a game and the cross-scene selections that
// StaticData keeps.

#include <array>
#include <cstdint>
#include <string_view>

// Time mode of a game. Only the first four are ever chosen.
enum GameMode : std::int32_t {
    CLASSIC = 0,  // shown as "Basic"
    QUICK = 1,
    UNLIMITED = 2,
    BLIZT = 3,  // shown as "Blitz"
    BULLET = 4,
    LIGHTNING = 5,
    AMAGEDDON = 6,
    OPENFACEGAME = 7,
};

// The title shown for a time mode ("Basic", "Quick", "Unlimited", "Blitz"); empty for the modes
// that are never chosen.
constexpr std::string_view ModeTitle(GameMode mode) {
    constexpr std::array<std::string_view, 4> titles = {"Basic", "Quick", "Unlimited", "Blitz"};
    return mode >= 0 && mode < 4 ? titles[static_cast<std::size_t>(mode)] : std::string_view();
}

// The mode's name in stored counters and analytics ("basic", "quick", "unlimited", "blitz");
// empty for the modes that are never chosen.
constexpr std::string_view ModeListName(GameMode mode) {
    constexpr std::array<std::string_view, 4> names = {"basic", "quick", "unlimited", "blitz"};
    return mode >= 0 && mode < 4 ? names[static_cast<std::size_t>(mode)] : std::string_view();
}

// What the main menu shows when it opens.
enum class StatusUI : std::int32_t { None = 0, MainUI = 1, SelectMode = 2, GamePlay = 3 };

// Board variant; the game only ever uses NORMAL.
enum class ArenaMode : std::int32_t { NORMAL = 0, ARENA = 1, OPENFACE = 2, DUOKNIGHT = 3 };
