/*
 * Switches between the two tabs. Opening and both clicks go through Select, which sets both flags
 * and the title together so they always agree.
 */
#include "history/TabHistory.h"

TabHistory::TabHistory(std::function<void(const std::string&)> sfx) : playSfx(std::move(sfx)) {}

void TabHistory::Open() {
    Select(true);
}

void TabHistory::TabUserClick() {
    if (playSfx) playSfx("sfx_click");
    Select(true);
}

void TabHistory::TabHistoryClick() {
    if (playSfx) playSfx("sfx_click");
    Select(false);
}

void TabHistory::Select(bool user) {
    userShown = user;
    historyShown = !user;
    title = user ? "User" : "History";
}
