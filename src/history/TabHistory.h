// The two tabs of the history popup: User (the profile) and History (the lists).
#pragma once

#include <functional>
#include <string>

class TabHistory {
public:
    explicit TabHistory(std::function<void(const std::string&)> playSfx = {});

    // The popup opened: User is selected.
    void Open();
    void TabUserClick();
    void TabHistoryClick();
    // While a replay is open the tabs are scaled away; Show gives back the first scale.
    void Hide() { scale = 0.0; }
    void Show() { scale = baseScale; }

    bool userShown = true;
    bool historyShown = false;
    std::string title = "User";
    double scale = 1.0;

private:
    void Select(bool user);
    std::function<void(const std::string&)> playSfx;
    double baseScale = 1.0;
};
