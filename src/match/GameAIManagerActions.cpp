// The match's answers to the player's buttons and what follows a finished game: undo and
// forward, the popups and device keys, the result on the player record and its panels, the
// doubled reward, and the ways out of the scene.
#include <algorithm>

#include "data/StaticData.h"
#include "match/GameAIManager.h"
#include "match/MatchRules.h"
#include "match/MoveAnnouncer.h"

// ---------------------------------------------------------------- undo and forward

void GameAIManager::Undo() {
    // enableUndoAction is false from one step until the end of its frame, so a second press in
    // between is ignored. These refusals are silent; the ones below answer with a notice.
    if (board.IsPromoting() || !history.enableUndoAction || resultStarted) return;
    services.sendClick("UndoBtn");
    services.playSfx("sfx_click");
    if (!board.IsMyTurn()) return popups.ShowNotice("Undo", "Wait for your turn!");
    if (history.countUndo >= history.maxUndo) {
        return popups.ShowNotice(
            "Undo", "Do not exceed " + std::to_string(history.maxUndo) + " times in a game");
    }
    if (!history.CanUndo()) return popups.ShowNotice("Undo", "You cannot do undo yet!");
    // Nothing is undone yet: the step waits for the notice and then for the callback of the ad.
    // Update does not stop the clocks for a notice, so the game can end meanwhile, and
    // StartUndoAction tests resultStarted again.
    popups.ShowNotice("Undo", "You will undo a move",
                      [this] { services.showInterstitial(2, [this] { StartUndoAction(true); }); });
}

void GameAIManager::Forward() {
    if (board.IsPromoting() || !history.enableUndoAction || resultStarted) return;
    services.sendClick("ForwardBtn");
    services.playSfx("sfx_click");
    if (!board.IsMyTurn()) return popups.ShowNotice("Forward", "Wait for your turn!");
    if (history.countUndo >= history.maxUndo) {
        return popups.ShowNotice(
            "Forward", "Do not exceed " + std::to_string(history.maxUndo) + " times in a game");
    }
    if (!history.CanForward()) return popups.ShowNotice("Forward", "You cannot do forward yet!");
    popups.ShowNotice("Forward", "You will redo a move",
                      [this] { services.showInterstitial(2, [this] { StartUndoAction(false); }); });
}

void GameAIManager::AddUndo() {
    if (services.isInterstitialReady(2)) {
        history.getUndoFromAds = true;
        services.showInterstitial(2, {});
    } else {
        StartUndoAction(true);
    }
}

void GameAIManager::AddForward() {
    if (services.isInterstitialReady(2)) {
        history.getForwardFromAds = true;
        services.showInterstitial(2, {});
    } else {
        StartUndoAction(false);
    }
}

void GameAIManager::StartUndoAction(bool isUndo) {
    if (resultStarted) return;
    // Undo and forward stay locked until EndOfFrame opens them again, also when ActionUndo found
    // no record to go to.
    history.enableUndoAction = false;
    ActionUndo(isUndo);
    timers.EndOfFrame([this] { history.enableUndoAction = true; });
}

// Puts the match back to a recorded position: capture counters, rules board, screen, highlights
// and engine. curentBoard has to be replaced before InitStartPiece and RefreshValidMoves, which
// both read it. Without a record in that direction nothing changes, not even the clocks.
void GameAIManager::ActionUndo(bool isUndo) {
    const HistoryUndo* record = history.Step(isUndo);
    if (!record) return;
    clock.RestartBothMoves(StaticData::gameMode);

    const auto& hb = record->historyBoardUndo;
    RestoreCaptureCounters(hb, infoPlayer1.capturePiece, infoPlayer2.capturePiece);
    curentBoard = record->chessBoardUndo;
    board.ResetSelected();
    board.InitStartPiece(AIColor == WHITE, Player().chess, Player().chess, curentBoard.get(), true);
    board.SetMyTurn(true);
    RefreshValidMoves();
    const auto& m = hb.curentMove;
    if (m.cellFrom >= 0) board.ShowMove(m.cellFrom, m.isMyTurn);
    if (m.cellTo >= 0) board.ShowMove(m.cellTo, m.isMyTurn);
    if (m.cellCheckKing >= 0) board.ShowCheckMate(m.cellCheckKing, true);
    clock.RestartRing();
    engine.SetOldMove("");
    // The engine is started again from the text stored with the record, since the position it held
    // belongs to moves that have been stepped over.
    engine.StartEngineStockfishUndo(hb.fen);
    if (isUndo) {
        history.getUndoFromAds = false;
    } else {
        history.getForwardFromAds = false;
    }
}

// ---------------------------------------------------------------- buttons

void GameAIManager::OnClickQuitScene() {
    services.playSfx("sfx_click");
    if (resultStarted) return;
    // The game goes on until the player agrees. A surrender then passes through ShowResultEffect
    // and showResult like other losses, so it is settled and filed as one.
    popups.ShowConfirm(
        "Surrender", "Do you want surrender?",
        [this] {
            services.playSfx("sfx_giveup");
            services.sendEvent("ActionAfterFinish", {{"Action", "Surrender"}});
            ForgetUndone();
            ShowResultEffect(LOSE, 0.0, -1, EndReason::Surrender);
        },
        [] {});
}

// One press closes one thing, and the order of the tests decides which. With the level popup over
// a result panel, the first press closes the popup and the second goes to BackMenu; with nothing
// open, the key asks about surrender.
void GameAIManager::BackDevice() {
    if (popups.popupConfirm.open) {
        services.playSfx("sfx_click");
        popups.popupConfirm.open = false;
    } else if (popups.popupNotice.open) {
        services.playSfx("sfx_click");
        popups.DismissNotice();
    } else if (popups.popupLevelUp.open) {
        LevelUpOkClick();
    } else if (popups.ResultPanelOpen()) {
        BackMenu();
    } else if (popups.popupRewardUndoOpen) {
        services.playSfx("sfx_click");
        popups.popupRewardUndoOpen = false;
    } else if (popups.popupSettingOpen) {
        services.playSfx("sfx_click");
        popups.popupSettingOpen = false;
    } else {
        OnClickQuitScene();
    }
}

void GameAIManager::OnClickSetting() {
    services.sendClick("Gameplay_SettingBtn");
    services.playSfx("sfx_click");
    popups.popupSettingOpen = true;
}

void GameAIManager::OnCloseSetting() {
    services.sendClick("CloseSettingBtn");
    services.playSfx("sfx_click");
    popups.popupSettingOpen = false;
}

void GameAIManager::OnClickBtnChessmanEaten(bool computerPanel) {
    InformationPlayerInGame& panel = computerPanel ? infoPlayer2 : infoPlayer1;
    services.sendClick("ChessManEatenBtn");
    if (panel.objChessmanEatenOpen) return;
    services.playSfx("sfx_click");
    panel.objChessmanEatenOpen = true;
    // A close left over from an earlier opening must not cut this one short.
    const int opening = ++panel.eatenOpening;
    // The reference stays good in the callback because the panel is a member of the manager, like
    // the timers that hold it. If opening 5 is closed by hand and the list is opened again, the
    // counter stands at 7 and the timer of opening 5 does nothing.
    timers.After(panel.timeHideChessmanEaten, [&panel, opening] {
        if (panel.eatenOpening == opening) panel.objChessmanEatenOpen = false;
    });
}

void GameAIManager::HideChessmanEaten(bool computerPanel) {
    InformationPlayerInGame& panel = computerPanel ? infoPlayer2 : infoPlayer1;
    panel.objChessmanEatenOpen = false;
    ++panel.eatenOpening;
}

// Going to the background files the running game as a loss, and coming back reverts that. If the
// application is ended in the background, the filed loss stays.
void GameAIManager::OnApplicationPause(bool pauseStatus) {
    if (board.GetGameState() != BoardGameState::PLAYING || resultStarted || isShowAds) return;
    if (pauseStatus) {
        SaveGameResult(-1);
    } else {
        RevertHistory(-1);
    }
}

void GameAIManager::LevelUpOkClick() {
    services.playSfx("sfx_click");
    popups.CloseLevelChange();
}

// ---------------------------------------------------------------- results

void GameAIManager::ShowLevelPopupIfChanged(int oldLevel) {
    // Compares levels, not Elo: a change within one level shows nothing, while a drop is passed on
    // like a rise. The caller must take oldLevel before the Elo changes.
    const int now = MatchRules::GetLevelPlayerByElo(Player().elo);
    if (now == oldLevel) return;
    const std::string name = now >= 1 ? std::string(MatchRules::LevelName(now)) : std::string();
    const std::string sound = popups.ShowLevelChange(oldLevel, now, name);
    if (!sound.empty()) services.playSfx(sound);
}

// Reached through the timer of ShowResultEffect. Settle comes before the panel, the events, the
// level popup and the filing, because they use what it returns.
void GameAIManager::showResult(GameResult result) {
    popups.CloseForResult();
    auto& data = Player();
    static constexpr const char* kSounds[] = {"sfx_win", "sfx_lose", "sfx_draw"};
    services.playSfx(kSounds[result]);
    const ResultFiling::Settlement s =
        filing.Settle(result, data, StaticData::indexStreng, StaticData::idLevelCOM, rng);
    GameResultPanel& panel = result == WIN    ? popups.winPanel
                             : result == DRAW ? popups.drawPanel
                                              : popups.losePanel;
    popups.ShowResultPanel(panel, s.gold, s.eloChange, s.subElo, infoPlayer1.imgAvatar);
    Announce(MoveAnnouncer::Result(result == WIN ? "win" : result == DRAW ? "draw" : "lose",
                                   EndReasonText(endReason), services.localeText));
    if (result == WIN) {
        services.sendEvent("CurrentLevel",
                           {{"current_level", std::to_string(data.statistic.current_level)},
                            {"highest_level", std::to_string(data.statistic.highest_level)}});
        services.sendEvent("EarnVirtualCurrency", {{"value", std::to_string(s.gold)}});
    }
    ShowLevelPopupIfChanged(s.oldLevel);
    panelControll = false;
    SaveGameResult(s.code);
}

// idEndGame is -1 for a loss, 0 for a draw and 1 for a win. The event adds 1 to get an index, so
// -1 picks Lose; the clamp keeps other codes inside the table, so 2 would pick Win.
void GameAIManager::SaveGameResult(int idEndGame) {
    filing.File(Player(), idEndGame, history.chessMoves, StaticData::gameMode,
                StaticData::idLevelCOM);
    static constexpr const char* kResultNames[] = {"Lose", "Draw", "Win"};
    services.sendEvent("level_up",
                       {{"resultMatch", kResultNames[std::clamp(idEndGame, -1, 1) + 1]}});
    services.checkStatusQuest();
    timers.After(2.0, [this] { CheckShowRateUs(); });
    Save();
}

void GameAIManager::RevertHistory(int idEndGame) {
    filing.Revert(Player(), idEndGame, history.chessMoves, StaticData::gameMode,
                  StaticData::idLevelCOM);
    Save();
}

// True means that the popup has just been opened. BackMenu and OnClickRetry then stop, and the
// player has to press again to leave.
bool GameAIManager::CheckShowRateUs() {
    auto& data = Player();
    if (!ResultFiling::ShouldAskForRating(data)) return false;
    StaticData::isAutoShowRate = 1;
    popups.popupRateOpen = true;
    ++data.countShowRateUs;
    Save();
    return true;
}

void GameAIManager::HidePopupRate() {
    services.sendClick("LaterRateUsBtn");
    services.playSfx("sfx_click");
    popups.popupRateOpen = false;
    services.sendEvent("show_rate_ev", {{"value", "2"}});
}

void GameAIManager::CheckLevelUpAfterReceiveReward(int rewardElo, int rewardGold) {
    auto& data = Player();
    // Taken before the Elo changes, since ShowLevelPopupIfChanged works out the new level from the
    // record itself.
    const int oldLevel = MatchRules::GetLevelPlayerByElo(data.elo);
    data.gold += rewardGold;
    data.elo += rewardElo;
    Save();
    ShowLevelPopupIfChanged(oldLevel);
}

void GameAIManager::OnClickX2Reward() {
    GameResultPanel* panel = popups.openResultPanel;
    if (!panel || !panel->open || !panel->btVideoAdsVisible) return;
    if (popups.x2Locked) return;
    popups.x2Locked = true;
    panel->disableX2Button = true;
    timers.After(1.5, [this, panel] {
        popups.x2Locked = false;
        panel->disableX2Button = false;
    });
    services.sendClick("X2RewardBtn");
    isShowAds = true;
    services.playSfx("sfx_click");
    if (!services.isRewardedReady()) {
        popups.ShowNotice("Notification", "No ads available!");
        return;
    }
    services.showRewarded([this, panel](bool rewarded) {
        if (!rewarded) {
            popups.ShowNotice("Notification", "No ads available!");
            return;
        }
        services.sendEvent("ActionAfterFinish", {{"Action", "WatchVideo"}});
        // The labels show double the reward, but only one share is added to the record here: with
        // rewardGold 50 the panel reads +100 and the gold grows by 50.
        panel->txtGold = "+" + std::to_string(panel->rewardGold * 2);
        panel->txtELO = "+" + std::to_string(panel->rewardElo * 2);
        // Hiding the button also prevents a second claim, as the first test of this method
        // requires it to be visible.
        panel->btVideoAdsVisible = false;
        panel->mainMenuCentred = true;
        CheckLevelUpAfterReceiveReward(panel->rewardElo, panel->rewardGold);
        services.sendEvent("EarnVirtualCurrency", {{"value", std::to_string(panel->rewardGold)}});
    });
}

void GameAIManager::BackMenu() {
    if (popups.popupRateOpen || CheckShowRateUs()) return;
    if (services.isInterstitialReady(2)) {
        isShowAds = true;
        services.showInterstitial(2, [this] { GotoMainMenu(); });
        return;
    }
    GotoMainMenu();
}

void GameAIManager::GotoMainMenu() {
    services.sendClick("Gameplay_MainMenuBtn");
    services.playSfx("sfx_click");
    StaticData::statusUI = StatusUI::MainUI;
    services.sendEvent("ActionAfterFinish", {{"Action", "MainMenu"}});
    // Relies on the preload of "UI" that starts when a game ends; BtnQuitClick loads that scene
    // itself and does not need it.
    services.activatePreloadedScene();
    services.playBgm("chessoffline_bgm_menu1_10", true);
}

void GameAIManager::OnClickRetry() {
    if (popups.popupRateOpen || CheckShowRateUs()) return;
    services.sendClick("RePlayBtn");
    services.playSfx("sfx_click");
    services.sendEvent("ActionAfterFinish", {{"Action", "Replay"}});
    services.loadScene("PlayAIScene");
}

void GameAIManager::OnClickReconnect() {
    services.playSfx("sfx_click");
    services.loadScene("Loading");
}

void GameAIManager::BtnQuitClick() {
    if (!StaticData::userData) {
        services.quitApplication();
        return;
    }
    // The main menu is the scene "UI"; no scene carries the configured main-scene name.
    StaticData::statusUI = StatusUI::MainUI;
    services.loadScene("UI");
}

void GameAIManager::BtnStartClick() {
    // Only once the old game is filed and its panel shown: a restart cannot dodge a loss.
    if (!popups.openResultPanel) return;
    // The steps build on each other: the reset clears the old game, the Elo text is refreshed
    // before NewHistoryMatch reads it, and GameStart fills the newly begun record.
    ResetForNewGame();
    // The panels show the rating the finished game left.
    infoPlayer1.txtElo = "Elo " + std::to_string(Player().elo);
    NewHistoryMatch();
    CountGameStarted();
    // The mode's start event, as when the scene opened.
    const std::string_view mode = ModeListName(StaticData::gameMode);
    if (!mode.empty()) services.sendEvent("history_" + std::string(mode), {});
    GameStart();
}

void GameAIManager::ResetForNewGame() {
    // Pending delays (the rate check after the filed game, a list closing) still run.
    resultStarted = false;
    // A DRAW left over from the last game would make CallbackMove and DoAIMove return at once.
    currentGameResult = LOSE;
    engineFailures = 0;
    engineFailure.clear();
    endReason = EndReason::None;
    history.Clear();
    for (InformationPlayerInGame* panel : {&infoPlayer1, &infoPlayer2}) {
        // Copied by value, because the next line overwrites the panel's counters. The old style
        // and colour hold only until GameStart sets them for the newly drawn sides.
        const CapturePieceManager old = panel->capturePiece;
        panel->capturePiece = CapturePieceManager{};
        panel->capturePiece.initPiece(old.style, old.color);
        panel->objChessmanEatenOpen = false;
    }
    flights.Clear();
    history.ResetCounters();
    popups.Reset();
    panelControll = true;
    kingEffectActive = false;
    kingEffectCell = -1;
    clock.ResetWarnings();
    board.ResetSelected();
    // AddHistoryAfterMove takes the marked king from this status, so a check left from the old
    // game would end up in the first record of the new one.
    board.SetStatusCheckMate(StatusCheckMate::None);
    engine.SetOldMove("");
}
