// Calls from the shop, skin and quest screens to the rest of the game: sound, analytics and the
// gold shown on the menu. Each has a default that does nothing, so the controllers run without
// a window; the menu scene fills in the real ones.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace Shop {

struct ShopServices {
    using Params = std::map<std::string, std::string>;

    std::function<void(const std::string& name)> playSfx = [](const std::string&) {};
    // Analytics: a screen shown, a button pressed, a named event, currency spent and earned.
    std::function<void(const std::string& screen)> sendScreen = [](const std::string&) {};
    std::function<void(const std::string& button)> sendClick = [](const std::string&) {};
    std::function<void(const std::string& name, const Params& params)> sendEvent =
        [](const std::string&, const Params&) {};
    std::function<void(int amount, const std::string& item)> spendVirtualCurrency =
        [](int, const std::string&) {};
    std::function<void(int amount)> earnVirtualCurrency = [](int) {};
    // The player record changed and was saved (gold, chosen skins): the menu shows it.
    std::function<void()> recordChanged = [] {};
};

}  // namespace Shop
