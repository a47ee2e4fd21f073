// Calls from the match to other parts of the game (sound, analytics, ads, scenes, the player
// record, the level screen). Each has a default that does what the game does without that part,
// so a match runs with an empty MatchServices; the game scene fills in the real ones.
#pragma once

#include <functional>
#include <map>
#include <string>

struct MatchServices {
    using Params = std::map<std::string, std::string>;

    std::function<void(const std::string& name)> playSfx = [](const std::string&) {};
    std::function<void(const std::string& name, bool loop)> playBgm = [](const std::string&, bool) {
    };
    std::function<void()> vibrate = [] {};

    // Analytics: a named event with parameters, and a button click by name.
    std::function<void(const std::string& name, const Params& params)> sendEvent =
        [](const std::string&, const Params&) {};
    std::function<void(const std::string& button)> sendClick = [](const std::string&) {};

    // Ads: without an ad provider nothing is ready and the callback runs at once.
    std::function<bool(int placement)> isInterstitialReady = [](int) { return false; };
    std::function<void(int placement, std::function<void()> onClosed)> showInterstitial =
        [](int, std::function<void()> onClosed) {
            if (onClosed) onClosed();
        };
    std::function<bool()> isRewardedReady = [] { return false; };
    std::function<void(std::function<void(bool rewarded)> onEnd)> showRewarded =
        [](std::function<void(bool)> onEnd) {
            if (onEnd) onEnd(false);
        };

    // Scenes: load in the background with activation held, activate it, load at once.
    std::function<void(const std::string& scene)> preloadScene = [](const std::string&) {};
    std::function<void()> activatePreloadedScene = [] {};
    std::function<void(const std::string& scene)> loadScene = [](const std::string&) {};
    // Ends the application.
    std::function<void()> quitApplication = [] {};

    // Persist the player record (the in-memory record is already changed).
    std::function<void()> saveUserData = [] {};
    // The online-time report to the game server.
    std::function<void()> reportOnlineTime = [] {};
    // The level screen preselects the next level after a win.
    std::function<void()> levelUp = [] {};
    // Quest progress check after a filed game.
    std::function<void()> checkStatusQuest = [] {};
    // A locale text by key in the player's language; empty when the locale has none (the
    // match's own English text stands).
    std::function<std::string(const std::string& key)> localeText = [](const std::string&) {
        return std::string();
    };
    // Path of the player's own avatar picture; empty when there is none.
    std::function<std::string()> playerAvatar = [] { return std::string(); };
};
