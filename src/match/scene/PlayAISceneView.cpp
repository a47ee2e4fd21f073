/*
 * Translates the match's state into plain structs for QML, and QML's button presses into calls on
 * the match. ReadSceneState takes a complete snapshot, and Refresh passes its parts to the panel,
 * popup and scene objects that QML binds to. Each button slot goes through Press, which runs one
 * call on the match and refreshes at once. Without an attached owner both Refresh and Press do
 * nothing.
 */
#include "match/scene/PlayAISceneView.h"

#include "board/BoardViewModel.h"
#include "board/ChessManager.h"
#include "data/Commons.h"
#include "data/StaticData.h"
#include "match/GameAIManager.h"
#include "match/LevelUserManager.h"
#include "match/scene/PlayAIScene.h"

namespace {

// Each channel is padded to two hex digits, so 255, 7, 128 gives #ff0780. Without the padding the
// 7 would take one digit and shift the rest.
QString ColorName(const Rgb& c) {
    return QStringLiteral("#%1%2%3")
        .arg(c.r, 2, 16, QLatin1Char('0'))
        .arg(c.g, 2, 16, QLatin1Char('0'))
        .arg(c.b, 2, 16, QLatin1Char('0'));
}

// The bytes are read as UTF-8, which is how fromStdString decodes them.
QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

// A picture path for QML: files as file URLs, resource paths through the picture provider.
QString PictureUrl(const std::string& path) {
    if (path.empty()) return {};
    if (path.front() == '/') return QStringLiteral("file://") + Text(path);
    return QStringLiteral("image://pawnwick/") + Text(path);
}

// The log's colour tags as rich text.
QString LogLineHtml(const std::string& line) {
    QString s = Text(line);
    // These tags must match, letter for letter, the ones UndoHistory::Record writes: yellow for
    // the player's moves, green for the others. A new colour there would need its own replacement
    // here.
    s.replace(QStringLiteral("<color=yellow>"), QStringLiteral("<font color=\"#f4d35e\">"));
    s.replace(QStringLiteral("<color=green>"), QStringLiteral("<font color=\"#7ee081\">"));
    s.replace(QStringLiteral("</color>"), QStringLiteral("</font>"));
    return s;
}

// Builds one side's panel; both sides use it, each with its own ring and times. The piece pictures
// take the style and colour of the side's capture counters, so they show the pieces taken, not the
// side's own.
PlayerPanelState Panel(const InformationPlayerInGame& p, const ClockRing& ring, bool active,
                       const std::string& totalTime, const std::string& moveTime) {
    const auto& c = p.capturePiece;
    auto sprite = [&c](PieceType type) {
        return PictureUrl(Commons::GetPieceSprite(type, c.style, c.color));
    };
    PlayerPanelState s;
    // The list order here is the order QML receives, pawn to queen. The rows point at the counter
    // texts inside p and are read before the function returns.
    const std::pair<PieceType, const std::string*> rows[] = {{PAWN, &c.txtPawn},
                                                             {KNIGHT, &c.txtKnight},
                                                             {BISHOP, &c.txtBishop},
                                                             {ROCK, &c.txtRock},
                                                             {QUEEN, &c.txtQueen}};
    for (const auto& [type, text] : rows) {
        s.captured.push_back(QVariantMap{{"sprite", sprite(type)}, {"count", Text(*text)}});
    }
    s.name = Text(p.txtName);
    s.elo = Text(p.txtElo);
    s.avatar = PictureUrl(p.imgAvatar);
    s.eatenOpen = p.objChessmanEatenOpen;
    s.eatenIcon = sprite(PAWN);
    s.active = active;
    s.totalTime = Text(totalTime);
    s.moveTime = Text(moveTime);
    s.ringActive = ring.active;
    s.ringFill = ring.fill;
    s.ringColor = ColorName(ring.color);
    return s;
}

PopupState Popup(bool open, const std::string& title, const std::string& content) {
    return {open, Text(title), Text(content)};
}

// A text of the locale files, or the English one when the key is missing.
QString Localized(const char* key, const char* english) {
    const std::string text = Commons::GetStringLanguage(key);
    return QString::fromStdString(Commons::IsShowDefaultLanguage(text) ? english : text);
}

// Picks the first open panel in the order win, draw, lose, unfinished, so one kind is reported
// even if several were open. With none open, kind and the panel fields keep their defaults.
ResultPanelState Result(const MatchPopups& popups, const std::string& engineFailure,
                        EndReason reason) {
    ResultPanelState s;
    const GameResultPanel* panel = nullptr;
    if (popups.winPanel.open) {
        s.kind = QStringLiteral("win");
        panel = &popups.winPanel;
    } else if (popups.drawPanel.open) {
        s.kind = QStringLiteral("draw");
        panel = &popups.drawPanel;
    } else if (popups.losePanel.open) {
        s.kind = QStringLiteral("lose");
        panel = &popups.losePanel;
    } else if (popups.unfinishedPanel.open) {
        s.kind = QStringLiteral("unfinished");
        panel = &popups.unfinishedPanel;
        // These texts are filled for the unfinished panel alone; for the other kinds they keep
        // their defaults.
        s.noResultTitle = Localized("TXT_RESULT_NO_RESULT", "NO RESULT");
        s.noResultNote = Localized("TXT_GAME_NOT_COUNTED", GameAIManager::kUnfinishedText);
        s.tryAgainText = Localized("TXT_TRY_AGAIN", "Try again");
    }
    // Set ahead of the early return so that an engine failure reaches the view even when no result
    // panel is open.
    s.notice = Text(engineFailure);
    if (!panel) return s;
    s.reason = Text(GameAIManager::EndReasonText(reason));
    // Before a player record is loaded the title is the one for a rating of 0.
    s.levelTitle =
        Text(LevelUserManager::TitleOf(StaticData::userData ? StaticData::userData->data.elo : 0));
    s.txtGold = Text(panel->txtGold);
    s.txtELO = Text(panel->txtELO);
    s.avatar = PictureUrl(panel->imgAvatar);
    s.x2Visible = panel->btVideoAdsVisible;
    s.x2Disabled = panel->disableX2Button;
    s.mainMenuCentred = panel->mainMenuCentred;
    return s;
}

}  // namespace

// Only reads the match, but also takes the game mode and the locale texts from global data. The
// snapshot is built whole so that Refresh can compare it with what the view last showed.
GameSceneState ReadSceneState(const GameAIManager& m) {
    GameSceneState g;
    const MatchClock& clock = m.clock;
    // The two panels get opposite values of one flag, so exactly one is marked active.
    g.player = Panel(m.infoPlayer1, clock.timeProgressPlayer, clock.playerTurnHighlighted,
                     clock.txtTime1, clock.txtMoveTime1);
    g.computer = Panel(m.infoPlayer2, clock.timeProgressCom, !clock.playerTurnHighlighted,
                       clock.txtTime2, clock.txtMoveTime2);
    const MatchPopups& p = m.popups;
    g.notice = Popup(p.popupNotice.open, p.popupNotice.title, p.popupNotice.content);
    g.confirm = Popup(p.popupConfirm.open, p.popupConfirm.title, p.popupConfirm.content);
    g.result = Result(p, m.engineFailure, m.endReason);
    const PopupLevelUp& level = p.popupLevelUp;
    // A picture is looked up from level 1 upwards; level 0 gets an empty address.
    g.levelUp = {
        level.open, level.lightTurning, Text(level.txtTitle), Text(level.txtNameLevelUp),
        level.level >= 1 ? PictureUrl("Icon/Level/" + std::to_string(level.level)) : QString()};

    SceneState& s = g.scene;
    s.modeTitle = Text(m.modeTitle);
    s.modeIcon = PictureUrl("Icon/Mode/" + std::to_string(static_cast<int>(StaticData::gameMode)));
    s.background = PictureUrl(m.backgroundImage);
    s.boardImage = PictureUrl(m.boardImage);
    s.undoText = Text(m.history.txtCountUndo);
    s.engineFailure = Text(m.engineFailure);
    // The text stays empty while the engine is connected. The match's own English notice stands in
    // when the locale has none.
    if (m.engineReconnecting) {
        std::string notice = Commons::GetStringLanguage("TXT_COMPUTER_RECONNECTING");
        if (Commons::IsShowDefaultLanguage(notice))
            notice = GameAIManager::kEngineReconnectingNotice;
        s.engineReconnecting = Text(notice);
    }
    s.showMoveTimes = StaticData::gameMode == CLASSIC || StaticData::gameMode == QUICK;
    s.imageAddUndo = m.history.imageAddUndo;
    s.rateOpen = p.popupRateOpen;
    s.settingOpen = p.popupSettingOpen;
    s.rewardUndoOpen = p.popupRewardUndoOpen;
    s.panelControll = m.panelControll;
    s.kingEffect = m.kingEffectActive;
    s.kingEffectCell = m.kingEffectCell;
    s.gameOver = m.GameEnded();
    // Counts log entries, not just moves made: a record without cells has an entry too, and undone
    // moves count until the next Record cuts them.
    s.moveCount = static_cast<int>(m.history.chessMoves.size());
    s.announcement = Text(m.announcement.text);
    s.announcements = m.announcement.serial;
    for (const auto& line : m.history.logMove.VisibleTexts()) s.log << LogLineHtml(line);
    // Progress is the share of the flight time used, so 0.75 of 1.5 seconds gives 0.5. The piece
    // style comes from the player's panel for flights to either side, while the colour is the
    // flight's own.
    for (const auto& f : m.flights.All()) {
        s.flights.push_back(
            QVariantMap{{"id", f.id},
                        {"toComputer", f.toComputerPanel},
                        {"cell", f.fromCell},
                        {"progress", f.elapsed / CaptureFlight::kDuration},
                        {"sprite", PictureUrl(Commons::GetPieceSprite(
                                       f.type, m.infoPlayer1.capturePiece.style, f.color))}});
    }
    return g;
}

// The board view is built from *chessManager, so chessManager must be declared ahead of boardView
// in the class. The shared pointer keeps the board alive as long as this view, even after the
// scene object is gone.
PlayAISceneView::PlayAISceneView(std::shared_ptr<ChessManager> board, QObject* parent)
    : QObject(parent),
      chessManager(std::move(board)),
      boardView(std::make_unique<BoardViewModel>(*chessManager)) {}

// Defined here, where BoardViewModel is a complete type, as deleting it through the smart pointer
// requires.
PlayAISceneView::~PlayAISceneView() = default;

QObject* PlayAISceneView::board() {
    return boardView.get();
}

void PlayAISceneView::Refresh() {
    if (!owner) return;
    const GameSceneState g = ReadSceneState(owner->match());
    playerPanel.Set(g.player);
    computerPanel.Set(g.computer);
    noticePopup.Set(g.notice);
    confirmPopup.Set(g.confirm);
    resultPanel.Set(g.result);
    levelUpPopup.Set(g.levelUp);
    // Worked out before Publish brings s up to date, or the two serials would already be equal.
    // Going from 2 to 3 announces, an unchanged 3 does not, and a drop to 0 stays silent.
    // Comparing serials instead of texts lets the same text be announced twice in a row.
    const bool told = g.scene.announcements != s.announcements && g.scene.announcements > 0;
    Publish(*this, s, g.scene);
    // Sent after Publish, so a handler that reads the view finds the new state.
    if (told) emit announced(s.announcement);
}

template <class Call>
void PlayAISceneView::Press(Call call) {
    if (!owner) return;
    call(owner->match());
    Refresh();
}

void PlayAISceneView::undo() {
    Press([](GameAIManager& m) { m.Undo(); });
}
void PlayAISceneView::forward() {
    Press([](GameAIManager& m) { m.Forward(); });
}
// Leads to OnClickQuitScene, while mainMenu calls BackMenu and quitGame calls BtnQuitClick; the
// three are separate entries into the match.
void PlayAISceneView::surrender() {
    Press([](GameAIManager& m) { m.OnClickQuitScene(); });
}
void PlayAISceneView::back() {
    Press([](GameAIManager& m) { m.BackDevice(); });
}
void PlayAISceneView::openSetting() {
    Press([](GameAIManager& m) { m.OnClickSetting(); });
}
void PlayAISceneView::closeSetting() {
    Press([](GameAIManager& m) { m.OnCloseSetting(); });
}
void PlayAISceneView::confirmOk() {
    Press([](GameAIManager& m) { m.ConfirmOk(); });
}
void PlayAISceneView::confirmCancel() {
    Press([](GameAIManager& m) { m.ConfirmCancel(); });
}
void PlayAISceneView::closeNotice() {
    Press([](GameAIManager& m) { m.CloseNotice(); });
}
void PlayAISceneView::levelOk() {
    Press([](GameAIManager& m) { m.LevelUpOkClick(); });
}
void PlayAISceneView::doubleReward() {
    Press([](GameAIManager& m) { m.OnClickX2Reward(); });
}
void PlayAISceneView::mainMenu() {
    Press([](GameAIManager& m) { m.BackMenu(); });
}
void PlayAISceneView::retry() {
    Press([](GameAIManager& m) { m.OnClickRetry(); });
}
void PlayAISceneView::rateLater() {
    Press([](GameAIManager& m) { m.HidePopupRate(); });
}
// The flag is captured by value and passed on unchanged to choose the panel.
void PlayAISceneView::showCaptured(bool computerSide) {
    Press([computerSide](GameAIManager& m) { m.OnClickBtnChessmanEaten(computerSide); });
}
void PlayAISceneView::closeRewardUndo() {
    Press([](GameAIManager& m) { m.CloseRewardUndo(); });
}
void PlayAISceneView::reconnect() {
    Press([](GameAIManager& m) { m.OnClickReconnect(); });
}
void PlayAISceneView::quitGame() {
    Press([](GameAIManager& m) { m.BtnQuitClick(); });
}
// Calls BtnStartClick, a different entry from the OnClickRetry that retry uses.
void PlayAISceneView::startAgain() {
    Press([](GameAIManager& m) { m.BtnStartClick(); });
}
