// The game scene's popups and result panels: a notice, a confirmation, the win, draw and loss
// panels with their doubled-reward button, the level change, and the plain open/closed ones.
#pragma once

#include <functional>
#include <string>

struct NoticePopup {
    bool open = false;
    std::string title;
    std::string content;
    std::function<void()> onHide;
};

struct ConfirmPopup {
    bool open = false;
    std::string title;
    std::string content;
    std::function<void()> onOk;
    std::function<void()> onCancel;
};

struct GameResultPanel {
    bool open = false;
    bool hasVideoButton = true;
    bool btVideoAdsVisible = true;
    bool mainMenuCentred = false;
    bool disableX2Button = false;
    int rewardGold = 0;
    int rewardElo = 0;
    std::string txtGold;
    std::string txtELO;
    std::string imgAvatar;
};

struct PopupLevelUp {
    bool open = false;
    bool lightTurning = false;
    std::string txtTitle;
    std::string txtNameLevelUp;
    int level = 0;
};

class MatchPopups {
public:
    MatchPopups();

    void ShowNotice(const std::string& title, const std::string& content,
                    std::function<void()> onHide = {});
    // Closes the notice and runs what was to follow it.
    void CloseNotice();
    // Closes the notice without running what was to follow it.
    void DismissNotice();
    void ShowConfirm(const std::string& title, const std::string& content,
                     std::function<void()> onOk, std::function<void()> onCancel);
    void ConfirmOk();
    void ConfirmCancel();

    // Opens `panel` with the game's gold and rating change ("-0" for a loss held at the floor).
    void ShowResultPanel(GameResultPanel& panel, int gold, int elo, bool subElo,
                         const std::string& avatar);
    bool ResultPanelOpen() const { return openResultPanel && openResultPanel->open; }
    // The level popup; returns the sound of the change ("" for none).
    std::string ShowLevelChange(int levelOld, int levelCurent, const std::string& levelName);
    void CloseLevelChange();
    // Everything but the result panel and the level popup closes when the result shows.
    void CloseForResult();
    // All closed and unlocked, for a new game.
    void Reset();

    NoticePopup popupNotice;
    ConfirmPopup popupConfirm;
    GameResultPanel winPanel, drawPanel, losePanel;
    // A game the computer could not finish: no result, nothing won or lost.
    GameResultPanel unfinishedPanel;
    PopupLevelUp popupLevelUp;
    bool popupRateOpen = false;
    bool popupRewardUndoOpen = false;
    bool popupSettingOpen = false;
    GameResultPanel* openResultPanel = nullptr;
    bool x2Locked = false;
};
