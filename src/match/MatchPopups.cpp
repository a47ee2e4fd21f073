/*
 * Keeps the state of the match popups in plain structs, which the methods open, fill and close. A
 * notice or confirmation carries its callbacks, and each is moved out of its struct before it is
 * called, so it runs at most once per opening. The result panels share openResultPanel and
 * x2Locked, which ShowResultPanel sets and Reset clears.
 */
#include "match/MatchPopups.h"

#include <cstdlib>

MatchPopups::MatchPopups() {
    // Only a win is doubled: doubling a loss would take the rating change twice.
    drawPanel.hasVideoButton = false;
    losePanel.hasVideoButton = false;
    unfinishedPanel.hasVideoButton = false;
}

void MatchPopups::ShowNotice(const std::string& title, const std::string& content,
                             std::function<void()> onHide) {
    popupNotice.open = true;
    popupNotice.title = title;
    popupNotice.content = content;
    // Showing a notice over an open one replaces its callback, and the earlier one never runs.
    popupNotice.onHide = std::move(onHide);
}

void MatchPopups::CloseNotice() {
    if (!popupNotice.open) return;
    popupNotice.open = false;
    // The notice is closed and emptied before the callback runs, so the callback can show another
    // notice that stays open.
    auto onHide = std::move(popupNotice.onHide);
    popupNotice.onHide = {};
    if (onHide) onHide();
}

void MatchPopups::DismissNotice() {
    popupNotice.open = false;
    popupNotice.onHide = {};
}

void MatchPopups::ShowConfirm(const std::string& title, const std::string& content,
                              std::function<void()> onOk, std::function<void()> onCancel) {
    popupConfirm.open = true;
    popupConfirm.title = title;
    popupConfirm.content = content;
    popupConfirm.onOk = std::move(onOk);
    popupConfirm.onCancel = std::move(onCancel);
}

void MatchPopups::ConfirmOk() {
    if (!popupConfirm.open) return;
    auto ok = std::move(popupConfirm.onOk);
    // Emptied before the call, so a nested ConfirmOk finds nothing left to run.
    popupConfirm.onOk = {};
    if (ok) ok();
    popupConfirm.open = false;
}

void MatchPopups::ConfirmCancel() {
    if (!popupConfirm.open) return;
    auto cancel = std::move(popupConfirm.onCancel);
    popupConfirm.onCancel = {};
    // Closed first, so the callback may open a new confirmation.
    popupConfirm.open = false;
    if (cancel) cancel();
}

void MatchPopups::ShowResultPanel(GameResultPanel& panel, int gold, int elo, bool subElo,
                                  const std::string& avatar) {
    x2Locked = false;
    panel.disableX2Button = false;
    panel.open = true;
    panel.imgAvatar = avatar;
    panel.rewardGold = gold;
    panel.rewardElo = elo;
    panel.btVideoAdsVisible = panel.hasVideoButton;
    panel.mainMenuCentred = false;
    auto sign = [](int v) { return (v < 0 ? "-" : "+") + std::to_string(std::abs(v)); };
    panel.txtGold = sign(gold);
    // A plain zero reads "+0", 25 reads "+25" and -15 reads "-15"; subElo only matters when elo is
    // 0.
    panel.txtELO = (elo == 0 && subElo) ? "-0" : sign(elo);
    // Not owned: the panel has to outlive this pointer, or Reset must run first.
    openResultPanel = &panel;
}

std::string MatchPopups::ShowLevelChange(int levelOld, int levelCurent,
                                         const std::string& levelName) {
    std::string sound;
    popupLevelUp.open = true;
    popupLevelUp.lightTurning = true;
    popupLevelUp.level = levelCurent;
    if (levelCurent > levelOld) {
        sound = "sfx_rankup";
        popupLevelUp.txtTitle = "LEVEL UP !";
    } else if (levelCurent < levelOld) {
        sound = "sfx_rankdown";
        popupLevelUp.txtTitle = "LEVEL DOWN !";
    }
    popupLevelUp.txtNameLevelUp = levelName;
    return sound;
}

void MatchPopups::CloseLevelChange() {
    popupLevelUp.lightTurning = false;
    popupLevelUp.open = false;
}

void MatchPopups::CloseForResult() {
    // Neither callback runs. Those of the confirmation stay stored, but ConfirmOk and
    // ConfirmCancel return early while it is closed.
    popupConfirm.open = false;
    DismissNotice();
    popupRewardUndoOpen = false;
    popupSettingOpen = false;
}

void MatchPopups::Reset() {
    for (GameResultPanel* panel : {&winPanel, &drawPanel, &losePanel, &unfinishedPanel}) {
        // Only closed, not replaced by a fresh panel, which would bring back the video button the
        // constructor switched off.
        panel->open = false;
    }
    openResultPanel = nullptr;
    x2Locked = false;
    CloseLevelChange();
    popupConfirm = ConfirmPopup{};
    popupNotice = NoticePopup{};
}
