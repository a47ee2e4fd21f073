#pragma once
// What the menus call in other parts of the game: sound, analytics, adverts and quitting. Sound
// goes to the audio controller; the rest defaults to doing nothing until its part wires it in.

#include <functional>
#include <map>
#include <string>

#include "services/audio/Sound.h"

namespace Menus {

struct Services {
    using Params = std::map<std::string, std::string>;
    std::function<void(const std::string& button)> sendClick = [](const std::string&) {};
    std::function<void(const std::string& screen)> sendScene = [](const std::string&) {};
    std::function<void(const std::string& name, const Params& params)> sendEvent =
        [](const std::string&, const Params&) {};
    std::function<void()> loadAllAds = [] {};
    // Store pages (the cross-promotion page, the game's own page).
    std::function<void()> showMoreApp = [] {};
    std::function<void()> openStorePage = [] {};
    // Records a scene change before a load (the scene bookkeeping of the whole run).
    std::function<void(const std::string& scene)> recordScene = [](const std::string&) {};
};

// The process-wide hooks (wired once by the app).
Services& Hooks();

using Sound::PlayBgm;
using Sound::PlaySfx;
using Sound::SetVolumes;
// Saves the store and ends the application; scene objects (and their engines) go on the way out.
void QuitApplication();

}  // namespace Menus
