/*
 * Keeps the lists of stored games and switches between them and the replay. Open takes a pointer
 * to the player's data, fills the totals and builds the rows of all four tabs; a click on a row
 * looks the game up again in the same data and hands it to the replay controller. The list and
 * replay flags are changed together, so one of the two views is shown at a time.
 */
#include "history/HistoryRemote.h"

#include "data/PlayerRecord.h"

HistoryRemote::HistoryRemote(HistoryController& replayController, TabHistory& tabsOfPopup,
                             HistoryServices historyServices)
    : replay(replayController), tabHistory(tabsOfPopup), services(std::move(historyServices)) {
    Instance = this;
}

// A newer object may have registered itself since, and its pointer must survive this one.
HistoryRemote::~HistoryRemote() {
    if (Instance == this) Instance = nullptr;
}

const std::vector<UserData::HistoryMatch>* HistoryRemote::ListOfTab(int tab) const {
    if (!record || tab < 0 || tab >= kTabs) return nullptr;
    return PlayerRecord::GamesOf(*record, kTabModes[static_cast<std::size_t>(tab)]);
}

void HistoryRemote::Open(const UserData::Data& data) {
    record = &data;
    const auto& s = data.statistic;
    // The order must match kTabModes, or a tab would show another mode's totals.
    const std::array<const UserData::Result*, kTabs> counters = {&s.unlimited, &s.basic, &s.quick,
                                                                 &s.blitz};
    for (std::size_t i = 0; i < counters.size(); ++i) {
        totals[i] = {std::to_string(counters[i]->win), std::to_string(counters[i]->draw),
                     std::to_string(counters[i]->lose)};
    }
    for (int tab = 0; tab < kTabs; ++tab) {
        tabs[static_cast<std::size_t>(tab)].built = false;
        BuildList(tab);
    }
    replay.Close();
    replayShown = false;
    listViewShown = true;
    generalPanelShown = true;
    tabHistory.Show();
    OnClickItemHistory(1);
    services.reportScene("HistoryAndProfile");
}

void HistoryRemote::BuildList(int tab) {
    if (tab < 0 || tab >= kTabs) return;
    Tab& t = tabs[static_cast<std::size_t>(tab)];
    t.rows.clear();
    t.built = true;
    const auto* list = ListOfTab(tab);
    if (!list) return;
    const std::size_t shown = std::min<std::size_t>(list->size(), kRowsShown);
    t.rows.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) {
        const auto& game = (*list)[i];
        ItemHistory row;
        row.Show(game.comLevel, game.result, game.time);
        // The index counts in the full list, and since rows start at its front, 40 games give rows
        // 0 to 14.
        row.index = static_cast<int>(i);
        t.rows.push_back(std::move(row));
    }
}

void HistoryRemote::OnClickItemHistory(int index) {
    services.playSfx("sfx_click");
    if (index < 0 || index >= kTabs) return;
    for (int i = 0; i < kTabs; ++i) {
        Tab& t = tabs[static_cast<std::size_t>(i)];
        const bool pressed = i == index;
        t.buttonScale = pressed ? 1.1 : 1.0;
        t.shown = pressed;
        t.effectShown = pressed;
        t.effectScale = 0.8;
    }
    ModeSelected = index;
    if (!tabs[static_cast<std::size_t>(index)].built) BuildList(index);
}

void HistoryRemote::OnClickOpponentHistory(int index) {
    services.playSfx("sfx_click");
    MatchSelected = index;
    const auto* list = ListOfTab(ModeSelected);
    // A row outside the list gives null, and the replay then opens on the record it already holds,
    // if there is one.
    const UserData::HistoryMatch* game =
        list && index >= 0 && index < static_cast<int>(list->size())
            ? &(*list)[static_cast<std::size_t>(index)]
            : nullptr;
    replayShown = true;
    listViewShown = false;
    tabHistory.Hide();
    replay.Open(game);
}

void HistoryRemote::OutHistory() {
    services.playSfx("sfx_click");
    replay.Close();
    replayShown = false;
    listViewShown = true;
    generalPanelShown = true;
    tabHistory.Show();
}

void HistoryRemote::OnClickBack() {
    services.playSfx("sfx_click");
    replay.Close();
    services.leave();
}

// Steps out one level: from the replay to the lists, or from the lists out of the popup.
void HistoryRemote::BackDevice() {
    if (replayShown) {
        OutHistory();
    } else {
        OnClickBack();
    }
}
