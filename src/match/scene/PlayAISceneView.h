// The typed view of the game scene for QML: small objects with one change signal each, holding
// what the screen shows of the match, refreshed from it every frame. ReadSceneState reads the
// match into plain values; the view objects only compare and publish them.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class BoardViewModel;
class ChessManager;
class GameAIManager;
class GameAIManagerObject;

struct PlayerPanelState {
    QString name, elo, avatar;
    bool eatenOpen = false;
    QString eatenIcon;
    // {sprite, count} per piece kind: pawn, knight, bishop, rook, queen.
    QVariantList captured;
    bool active = false;  // this side is to move
    QString totalTime, moveTime;
    bool ringActive = false;
    double ringFill = 1.0;
    QString ringColor;
    bool operator==(const PlayerPanelState&) const = default;
};

struct PopupState {
    bool open = false;
    QString title, content;
    bool operator==(const PopupState&) const = default;
};

struct ResultPanelState {
    // "win", "draw", "lose", or "unfinished" for a game the computer could not finish; empty
    // while no result panel is open
    QString kind;
    QString txtGold, txtELO, avatar, notice;
    QString reason;      // why the game ended, in the player's language
    QString levelTitle;  // the player's level title after the game
    // The card of an unfinished game: its title, the note under the notice and the retry button.
    QString noResultTitle, noResultNote, tryAgainText;
    bool x2Visible = false, x2Disabled = false, mainMenuCentred = false;
    bool operator==(const ResultPanelState&) const = default;
};

struct LevelUpState {
    bool open = false, turning = false;
    QString title, name, icon;
    bool operator==(const LevelUpState&) const = default;
};

struct SceneState {
    QString modeTitle, modeIcon, background, boardImage, undoText, engineFailure;
    QString engineReconnecting;  // the notice while the engine starts again; empty otherwise
    bool showMoveTimes = false, imageAddUndo = false, rateOpen = false, settingOpen = false;
    bool rewardUndoOpen = false, panelControll = true, kingEffect = false, gameOver = false;
    int kingEffectCell = -1, moveCount = 0;
    // The last thing told to a screen reader, and how many have been told.
    QString announcement;
    int announcements = 0;
    QStringList log;  // rich text lines
    // {id, toComputer, cell, progress, sprite} per captured piece in flight.
    QVariantList flights;
    bool operator==(const SceneState&) const = default;
};

struct GameSceneState {
    SceneState scene;
    PlayerPanelState player, computer;
    PopupState notice, confirm;
    ResultPanelState result;
    LevelUpState levelUp;
};

// The match's screen state as plain values.
GameSceneState ReadSceneState(const GameAIManager& match);

// Publishes `next` into `state` and signals when it differs.
template <class Object, class State>
void Publish(Object& object, State& state, const State& next) {
    if (state == next) return;
    state = next;
    emit object.changed();
}

class PlayerPanelView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the game scene")
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString elo READ elo NOTIFY changed)
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    Q_PROPERTY(bool eatenOpen READ eatenOpen NOTIFY changed)
    Q_PROPERTY(QString eatenIcon READ eatenIcon NOTIFY changed)
    Q_PROPERTY(QVariantList captured READ captured NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString totalTime READ totalTime NOTIFY changed)
    Q_PROPERTY(QString moveTime READ moveTime NOTIFY changed)
    Q_PROPERTY(bool ringActive READ ringActive NOTIFY changed)
    Q_PROPERTY(double ringFill READ ringFill NOTIFY changed)
    Q_PROPERTY(QString ringColor READ ringColor NOTIFY changed)

public:
    using QObject::QObject;
    QString name() const { return s.name; }
    QString elo() const { return s.elo; }
    QString avatar() const { return s.avatar; }
    bool eatenOpen() const { return s.eatenOpen; }
    QString eatenIcon() const { return s.eatenIcon; }
    QVariantList captured() const { return s.captured; }
    bool active() const { return s.active; }
    QString totalTime() const { return s.totalTime; }
    QString moveTime() const { return s.moveTime; }
    bool ringActive() const { return s.ringActive; }
    double ringFill() const { return s.ringFill; }
    QString ringColor() const { return s.ringColor; }
    void Set(const PlayerPanelState& next) { Publish(*this, s, next); }

signals:
    void changed();

private:
    PlayerPanelState s;
};

class PopupView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the game scene")
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString content READ content NOTIFY changed)

public:
    using QObject::QObject;
    bool open() const { return s.open; }
    QString title() const { return s.title; }
    QString content() const { return s.content; }
    void Set(const PopupState& next) { Publish(*this, s, next); }

signals:
    void changed();

private:
    PopupState s;
};

class ResultPanelView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the game scene")
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString txtGold READ txtGold NOTIFY changed)
    Q_PROPERTY(QString txtELO READ txtELO NOTIFY changed)
    Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool x2Visible READ x2Visible NOTIFY changed)
    Q_PROPERTY(bool x2Disabled READ x2Disabled NOTIFY changed)
    Q_PROPERTY(bool mainMenuCentred READ mainMenuCentred NOTIFY changed)
    Q_PROPERTY(QString reason READ reason NOTIFY changed)
    Q_PROPERTY(QString levelTitle READ levelTitle NOTIFY changed)
    Q_PROPERTY(QString noResultTitle READ noResultTitle NOTIFY changed)
    Q_PROPERTY(QString noResultNote READ noResultNote NOTIFY changed)
    Q_PROPERTY(QString tryAgainText READ tryAgainText NOTIFY changed)

public:
    using QObject::QObject;
    QString kind() const { return s.kind; }
    QString txtGold() const { return s.txtGold; }
    QString txtELO() const { return s.txtELO; }
    QString avatar() const { return s.avatar; }
    QString notice() const { return s.notice; }
    bool x2Visible() const { return s.x2Visible; }
    bool x2Disabled() const { return s.x2Disabled; }
    bool mainMenuCentred() const { return s.mainMenuCentred; }
    QString reason() const { return s.reason; }
    QString levelTitle() const { return s.levelTitle; }
    QString noResultTitle() const { return s.noResultTitle; }
    QString noResultNote() const { return s.noResultNote; }
    QString tryAgainText() const { return s.tryAgainText; }
    void Set(const ResultPanelState& next) { Publish(*this, s, next); }

signals:
    void changed();

private:
    ResultPanelState s;
};

class LevelUpView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the game scene")
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(bool turning READ turning NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString icon READ icon NOTIFY changed)

public:
    using QObject::QObject;
    bool open() const { return s.open; }
    bool turning() const { return s.turning; }
    QString title() const { return s.title; }
    QString name() const { return s.name; }
    QString icon() const { return s.icon; }
    void Set(const LevelUpState& next) { Publish(*this, s, next); }

signals:
    void changed();

private:
    LevelUpState s;
};

// What the scene's QML sees: the board's view model, the match's screen state in typed parts,
// and the scene's buttons as calls.
class PlayAISceneView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the game scene")
    Q_PROPERTY(QObject* board READ board CONSTANT)
    Q_PROPERTY(PlayerPanelView* player READ player CONSTANT)
    Q_PROPERTY(PlayerPanelView* computer READ computer CONSTANT)
    Q_PROPERTY(PopupView* notice READ notice CONSTANT)
    Q_PROPERTY(PopupView* confirm READ confirm CONSTANT)
    Q_PROPERTY(ResultPanelView* result READ result CONSTANT)
    Q_PROPERTY(LevelUpView* levelUp READ levelUp CONSTANT)
    Q_PROPERTY(QString modeTitle READ modeTitle NOTIFY changed)
    Q_PROPERTY(QString modeIcon READ modeIcon NOTIFY changed)
    Q_PROPERTY(QString background READ background NOTIFY changed)
    Q_PROPERTY(QString boardImage READ boardImage NOTIFY changed)
    Q_PROPERTY(QString undoText READ undoText NOTIFY changed)
    Q_PROPERTY(QString engineFailure READ engineFailure NOTIFY changed)
    Q_PROPERTY(QString engineReconnecting READ engineReconnecting NOTIFY changed)
    Q_PROPERTY(bool showMoveTimes READ showMoveTimes NOTIFY changed)
    Q_PROPERTY(bool imageAddUndo READ imageAddUndo NOTIFY changed)
    Q_PROPERTY(bool rateOpen READ rateOpen NOTIFY changed)
    Q_PROPERTY(bool settingOpen READ settingOpen NOTIFY changed)
    // The options popup's sliders (music, effects, vibration), set by the app.
    Q_PROPERTY(QObject* options READ options CONSTANT)
    // The title bar's picture of the time mode (background and icon), set by the app.
    Q_PROPERTY(QObject* modeDisplay READ modeDisplay CONSTANT)
    Q_PROPERTY(bool rewardUndoOpen READ rewardUndoOpen NOTIFY changed)
    Q_PROPERTY(bool panelControll READ panelControll NOTIFY changed)
    Q_PROPERTY(bool kingEffect READ kingEffect NOTIFY changed)
    Q_PROPERTY(int kingEffectCell READ kingEffectCell NOTIFY changed)
    Q_PROPERTY(bool gameOver READ gameOver NOTIFY changed)
    Q_PROPERTY(int moveCount READ moveCount NOTIFY changed)
    Q_PROPERTY(QStringList log READ log NOTIFY changed)
    Q_PROPERTY(QString announcement READ announcement NOTIFY changed)
    Q_PROPERTY(QVariantList flights READ flights NOTIFY changed)

public:
    PlayAISceneView(std::shared_ptr<ChessManager> board, QObject* parent = nullptr);
    ~PlayAISceneView() override;

    QObject* board();
    PlayerPanelView* player() { return &playerPanel; }
    PlayerPanelView* computer() { return &computerPanel; }
    PopupView* notice() { return &noticePopup; }
    PopupView* confirm() { return &confirmPopup; }
    ResultPanelView* result() { return &resultPanel; }
    LevelUpView* levelUp() { return &levelUpPopup; }
    QString modeTitle() const { return s.modeTitle; }
    QString modeIcon() const { return s.modeIcon; }
    QString background() const { return s.background; }
    QString boardImage() const { return s.boardImage; }
    QString undoText() const { return s.undoText; }
    QString engineFailure() const { return s.engineFailure; }
    QString engineReconnecting() const { return s.engineReconnecting; }
    bool showMoveTimes() const { return s.showMoveTimes; }
    bool imageAddUndo() const { return s.imageAddUndo; }
    bool rateOpen() const { return s.rateOpen; }
    bool settingOpen() const { return s.settingOpen; }
    QObject* options() const { return options_; }
    void SetOptions(QObject* options) { options_ = options; }
    QObject* modeDisplay() const { return modeDisplay_; }
    void SetModeDisplay(QObject* display) { modeDisplay_ = display; }
    bool rewardUndoOpen() const { return s.rewardUndoOpen; }
    bool panelControll() const { return s.panelControll; }
    bool kingEffect() const { return s.kingEffect; }
    int kingEffectCell() const { return s.kingEffectCell; }
    bool gameOver() const { return s.gameOver; }
    int moveCount() const { return s.moveCount; }
    QStringList log() const { return s.log; }
    QString announcement() const { return s.announcement; }
    QVariantList flights() const { return s.flights; }

    // The scene's buttons.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void forward();
    Q_INVOKABLE void surrender();
    Q_INVOKABLE void back();
    Q_INVOKABLE void openSetting();
    Q_INVOKABLE void closeSetting();
    Q_INVOKABLE void confirmOk();
    Q_INVOKABLE void confirmCancel();
    Q_INVOKABLE void closeNotice();
    Q_INVOKABLE void levelOk();
    Q_INVOKABLE void doubleReward();
    Q_INVOKABLE void mainMenu();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void rateLater();
    // Opens the list of the pieces the player (or the computer) has taken.
    Q_INVOKABLE void showCaptured(bool computerSide);
    Q_INVOKABLE void closeRewardUndo();
    Q_INVOKABLE void reconnect();
    Q_INVOKABLE void quitGame();
    Q_INVOKABLE void startAgain();

    // Reads the match again; each part signals only when it changed.
    void Refresh();
    void Detach() { owner = nullptr; }
    void Attach(GameAIManagerObject* object) { owner = object; }

signals:
    void changed();
    // Save a picture of the scene to `file` (unattended runs); quit afterwards when `last`.
    void screenshotRequested(const QString& file, bool last);
    // Tap a board cell (from the player's side) or a named button where the window shows it
    // (unattended runs).
    void cellTapRequested(int cell);
    void buttonPressRequested(const QString& name);
    // Something for a screen reader to say now (the computer's move, a check, the result).
    void announced(const QString& text);

private:
    // Runs a button's call on the match, then refreshes the view.
    template <class Call>
    void Press(Call call);

    std::shared_ptr<ChessManager> chessManager;
    std::unique_ptr<BoardViewModel> boardView;
    GameAIManagerObject* owner = nullptr;
    PlayerPanelView playerPanel, computerPanel;
    PopupView noticePopup, confirmPopup;
    ResultPanelView resultPanel;
    LevelUpView levelUpPopup;
    SceneState s;
    QObject* options_ = nullptr;
    QObject* modeDisplay_ = nullptr;
};
