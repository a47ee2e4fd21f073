// The history lists: per time mode the stored games (newest first) as rows, the win, draw and
// loss totals, the mode tabs, and the switch between the lists and the replay of one game.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "history/HistoryController.h"
#include "history/HistoryServices.h"
#include "history/ItemHistory.h"
#include "history/TabHistory.h"

class HistoryRemote {
public:
    static inline HistoryRemote* Instance = nullptr;
    // The open tab (index into the tab order) and the chosen row of its list.
    static inline int ModeSelected = 1;
    static inline int MatchSelected = 0;

    static constexpr int kTabs = 4;
    static constexpr int kRowsShown = 15;
    // Tab index to time mode: Unlimited, Basic, Quick, Blitz.
    static constexpr std::array<GameMode, kTabs> kTabModes = {UNLIMITED, CLASSIC, QUICK, BLIZT};

    struct Tab {
        std::vector<ItemHistory> rows;
        bool built = false;
        bool shown = false;
        double buttonScale = 1.0;
        bool effectShown = false;
        double effectScale = 0.8;
    };

    struct Totals {
        std::string win = "0", draw = "0", lose = "0";
    };

    HistoryRemote(HistoryController& replay, TabHistory& tabs, HistoryServices services = {});
    ~HistoryRemote();
    HistoryRemote(const HistoryRemote&) = delete;
    HistoryRemote& operator=(const HistoryRemote&) = delete;

    // The popup opens over `record`, which must outlive the popup.
    void Open(const UserData::Data& record);
    void BuildList(int tab);
    void OnClickItemHistory(int index);
    void OnClickOpponentHistory(int index);
    void OutHistory();
    void OnClickBack();
    void BackDevice();
    bool CheckHistoryGamePlayActive() const { return replayShown; }

    // The stored list behind a tab; none for an index outside 0..3.
    const std::vector<UserData::HistoryMatch>* ListOfTab(int tab) const;
    const UserData::Data* Record() const { return record; }

    std::array<Tab, kTabs> tabs;
    // Totals in tab order.
    std::array<Totals, kTabs> totals;
    bool listViewShown = true;
    bool replayShown = false;
    bool generalPanelShown = true;

private:
    HistoryController& replay;
    TabHistory& tabHistory;
    HistoryServices services;
    const UserData::Data* record = nullptr;
};
