// What the history screen asks of the rest of the game: sounds, analytics, leaving the screen.
#pragma once

#include <functional>
#include <string>

struct HistoryServices {
    std::function<void(const std::string& name)> playSfx = [](const std::string&) {};
    // The screen the player is on, for analytics.
    std::function<void(const std::string& scene)> reportScene = [](const std::string&) {};
    // The history's Back button: close the popup or leave the scene.
    std::function<void()> leave = [] {};
    // Picture of the player's avatar.
    std::function<std::string()> playerAvatar = [] { return std::string("Avatar/Player"); };
};
