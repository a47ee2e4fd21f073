/*
 * Wires the match to the frame loop and to QML. BuildPlayAIScene creates the board, the view, the
 * engine adapter and the scene object; that object's Awake creates the GameAIManager and attaches
 * the view to it. Each frame Update advances the board and the match, and LateUpdate has the view
 * rebuild its state map, which QML reads. Input runs the other way: QML calls press with a button
 * name, which becomes a call on the manager. The view reaches the match through a raw owner
 * pointer, so it must be detached before the manager is destroyed.
 */
#include "match/PlayAIScene.h"

#include <QFile>
#include <QStringList>
#include <QVariantList>

#include "board/BoardViewModel.h"
#include "board/ChessManager.h"
#include "data/Commons.h"
#include "data/StaticData.h"
#include "engine/connection/GameAINewComputer.h"
#include "engine/connection/StockFishBridge.h"
#include "match/AutoPlayer.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "rules/Hooks.h"

namespace {

// Each channel becomes two hex digits padded with zero, so 255, 0, 10 gives "#ff000a".
QString ColorName(const Rgb& c) {
    return QStringLiteral("#%1%2%3")
        .arg(c.r, 2, 16, QLatin1Char('0'))
        .arg(c.g, 2, 16, QLatin1Char('0'))
        .arg(c.b, 2, 16, QLatin1Char('0'));
}

// A picture path for QML: files as file URLs, resource paths through the picture provider.
QString PictureUrl(const std::string& path) {
    // An empty path stays an empty URL, so no picture is requested from the provider.
    if (path.empty()) return {};
    if (path.front() == '/') return QStringLiteral("file://") + QString::fromStdString(path);
    return QStringLiteral("image://pawnwick/") + QString::fromStdString(path);
}

// The log's colour tags as rich text.
QString LogLineHtml(const std::string& line) {
    QString s = QString::fromStdString(line);
    s.replace(QStringLiteral("<color=yellow>"), QStringLiteral("<font color=\"#f4d35e\">"));
    s.replace(QStringLiteral("<color=green>"), QStringLiteral("<font color=\"#7ee081\">"));
    s.replace(QStringLiteral("</color>"), QStringLiteral("</font>"));
    return s;
}

QVariantMap Ring(const ClockRing& r) {
    return {{"active", r.active}, {"fill", r.fill}, {"color", ColorName(r.color)}};
}

QVariantMap Panel(const InformationPlayerInGame& p) {
    const auto& c = p.capturePiece;
    // The sprites follow the style and colour stored with the captured pieces, so the icons match
    // the counts beside them.
    auto sprite = [&c](PieceType type) {
        return PictureUrl(Commons::GetPieceSprite(type, c.style, c.color));
    };
    QVariantList captured;
    // The order here is the order of the list handed to QML. The pairs point at the panel's own
    // texts, which outlive this call.
    const std::pair<PieceType, const std::string*> rows[] = {{PAWN, &c.txtPawn},
                                                             {KNIGHT, &c.txtKnight},
                                                             {BISHOP, &c.txtBishop},
                                                             {ROCK, &c.txtRock},
                                                             {QUEEN, &c.txtQueen}};
    for (const auto& [type, text] : rows) {
        captured.push_back(
            QVariantMap{{"sprite", sprite(type)}, {"count", QString::fromStdString(*text)}});
    }
    return {{"name", QString::fromStdString(p.txtName)},
            {"elo", QString::fromStdString(p.txtElo)},
            {"avatar", PictureUrl(p.imgAvatar)},
            {"eatenOpen", p.objChessmanEatenOpen},
            {"eatenIcon", sprite(PAWN)},
            {"captured", captured}};
}

// The same map shape serves the win, draw and lose panels, so QML can read one set of keys
// whichever of them is open.
QVariantMap ResultPanel(const GameResultPanel& p) {
    return {{"txtGold", QString::fromStdString(p.txtGold)},
            {"txtELO", QString::fromStdString(p.txtELO)},
            {"x2Visible", p.btVideoAdsVisible},
            {"x2Disabled", p.disableX2Button},
            {"mainMenuCentred", p.mainMenuCentred},
            {"avatar", PictureUrl(p.imgAvatar)}};
}

}  // namespace

// ---------------------------------------------------------------- view

PlayAISceneView::PlayAISceneView(std::shared_ptr<ChessManager> board, QObject* parent)
    : QObject(parent),
      chessManager(std::move(board)),
      boardView(std::make_unique<BoardViewModel>(*chessManager)) {}

// Defined here rather than in the header because BoardViewModel is only forward declared there,
// and unique_ptr needs the complete type to delete it.
PlayAISceneView::~PlayAISceneView() = default;

QObject* PlayAISceneView::board() {
    return boardView.get();
}

void PlayAISceneView::press(const QString& name) {
    // There is no owner before Attach and after Detach, so a late click from QML has no effect.
    if (!owner) return;
    GameAIManager& m = owner->match();
    const std::string n = name.toStdString();
    if (n == "undo") {
        m.Undo();
    } else if (n == "forward") {
        m.Forward();
    } else if (n == "quit") {
        m.OnClickQuitScene();
    } else if (n == "back") {
        m.BackDevice();
    } else if (n == "setting") {
        m.OnClickSetting();
    } else if (n == "closeSetting") {
        m.OnCloseSetting();
    } else if (n == "confirmOk") {
        m.ConfirmOk();
    } else if (n == "confirmCancel") {
        m.ConfirmCancel();
    } else if (n == "noticeClose") {
        m.CloseNotice();
    } else if (n == "levelOk") {
        m.LevelUpOkClick();
    } else if (n == "x2") {
        m.OnClickX2Reward();
    } else if (n == "mainMenu") {
        m.BackMenu();
    } else if (n == "retry") {
        m.OnClickRetry();
    } else if (n == "rateLater") {
        m.HidePopupRate();
    } else if (n == "eatenPlayer") {
        // The flag selects the panel: false for the player's, true for the computer's.
        m.OnClickBtnChessmanEaten(false);
    } else if (n == "eatenCom") {
        m.OnClickBtnChessmanEaten(true);
    } else if (n == "closeRewardUndo") {
        m.CloseRewardUndo();
    } else if (n == "reconnect") {
        m.OnClickReconnect();
    } else if (n == "quitGame") {
        m.BtnQuitClick();
    } else if (n == "start") {
        m.BtnStartClick();
    }
    // Publishes the result of the press at once instead of waiting for LateUpdate. Refresh tests
    // owner again, because the action may have detached the view.
    Refresh();
}

QVariantMap BuildSceneState(const GameAIManager& m) {
    QVariantMap s;
    s["modeTitle"] = QString::fromStdString(m.modeTitle);
    // The icon is chosen by the numeric value of the mode, so renumbering the enum would require
    // renaming the pictures.
    s["modeIcon"] =
        PictureUrl("Icon/Mode/" + std::to_string(static_cast<int>(StaticData::gameMode)));
    s["txtTime1"] = QString::fromStdString(m.clock.txtTime1);
    s["txtMoveTime1"] = QString::fromStdString(m.clock.txtMoveTime1);
    s["txtTime2"] = QString::fromStdString(m.clock.txtTime2);
    s["txtMoveTime2"] = QString::fromStdString(m.clock.txtMoveTime2);
    s["showMoveTimes"] = StaticData::gameMode == CLASSIC || StaticData::gameMode == QUICK;
    s["ringPlayer"] = Ring(m.clock.timeProgressPlayer);
    s["ringCom"] = Ring(m.clock.timeProgressCom);
    s["playerTurn"] = m.clock.playerTurnHighlighted;
    s["player"] = Panel(m.infoPlayer1);
    s["computer"] = Panel(m.infoPlayer2);
    s["undoText"] = QString::fromStdString(m.history.txtCountUndo);
    s["imageAddUndo"] = m.history.imageAddUndo;
    QStringList log;
    for (const auto& line : m.history.logMove.VisibleTexts()) log << LogLineHtml(line);
    s["log"] = log;
    s["notice"] = QVariantMap{{"open", m.popups.popupNotice.open},
                              {"title", QString::fromStdString(m.popups.popupNotice.title)},
                              {"content", QString::fromStdString(m.popups.popupNotice.content)}};
    s["confirm"] = QVariantMap{{"open", m.popups.popupConfirm.open},
                               {"title", QString::fromStdString(m.popups.popupConfirm.title)},
                               {"content", QString::fromStdString(m.popups.popupConfirm.content)}};
    QString result;
    QVariantMap panel;
    // At most one result is reported, with win tested before draw and draw before lose. With none
    // of them open, both the result text and the panel map stay empty.
    if (m.popups.winPanel.open) {
        result = QStringLiteral("win");
        panel = ResultPanel(m.popups.winPanel);
    } else if (m.popups.drawPanel.open) {
        result = QStringLiteral("draw");
        panel = ResultPanel(m.popups.drawPanel);
    } else if (m.popups.losePanel.open) {
        result = QStringLiteral("lose");
        panel = ResultPanel(m.popups.losePanel);
    }
    s["result"] = result;
    s["resultPanel"] = panel;
    // A level below 1 has no icon, so QML gets an empty string instead of a path to a picture.
    s["levelUp"] = QVariantMap{
        {"open", m.popups.popupLevelUp.open},
        {"turning", m.popups.popupLevelUp.lightTurning},
        {"title", QString::fromStdString(m.popups.popupLevelUp.txtTitle)},
        {"name", QString::fromStdString(m.popups.popupLevelUp.txtNameLevelUp)},
        {"icon", m.popups.popupLevelUp.level >= 1
                     ? PictureUrl("Icon/Level/" + std::to_string(m.popups.popupLevelUp.level))
                     : QString()}};
    s["rateOpen"] = m.popups.popupRateOpen;
    s["settingOpen"] = m.popups.popupSettingOpen;
    s["rewardUndoOpen"] = m.popups.popupRewardUndoOpen;
    s["panelControll"] = m.panelControll;
    s["kingEffect"] = m.kingEffectActive;
    s["kingEffectCell"] = m.kingEffectCell;
    QVariantList flights;
    // Progress is elapsed time as a share of the flight's duration. CaptureFlights::Advance
    // removes a flight once it reaches the full duration, so after an advance the values stay
    // below 1. The id lets QML tell flights apart while others come and go.
    for (const auto& f : m.flights.All()) {
        flights.push_back(
            QVariantMap{{"id", f.id},
                        {"toComputer", f.toComputerPanel},
                        {"cell", f.fromCell},
                        {"progress", f.elapsed / CaptureFlight::kDuration},
                        {"sprite", PictureUrl(Commons::GetPieceSprite(
                                       f.type, m.infoPlayer1.capturePiece.style, f.color))}});
    }
    s["flights"] = flights;
    s["background"] = PictureUrl(m.backgroundImage);
    s["boardImage"] = PictureUrl(m.boardImage);
    s["engineFailure"] = QString::fromStdString(m.engineFailure);
    std::string reconnecting;
    // The text doubles as the flag: it stays empty unless the engine is reconnecting. The built-in
    // notice replaces the translation when Commons reports that the default language should be
    // shown for it.
    if (m.engineReconnecting) {
        reconnecting = Commons::GetStringLanguage("TXT_COMPUTER_RECONNECTING");
        if (Commons::IsShowDefaultLanguage(reconnecting)) {
            reconnecting = GameAIManager::kEngineReconnectingNotice;
        }
    }
    s["engineReconnecting"] = QString::fromStdString(reconnecting);
    s["gameOver"] = m.GameEnded();
    s["moveCount"] = static_cast<int>(m.history.chessMoves.size());
    return s;
}

void PlayAISceneView::Refresh() {
    if (!owner) return;
    QVariantMap s = BuildSceneState(owner->match());
    // The whole map is compared because one signal serves the whole property; emitting every frame
    // would make QML re-evaluate its bindings for nothing. The new map is stored before the
    // signal, so that bindings read the new values.
    if (s != current) {
        current = s;
        emit changed();
    }
}

// ---------------------------------------------------------------- scene object

GameAIManagerObject::GameAIManagerObject(GameAINewComputer& engineAdapter,
                                         std::shared_ptr<ChessManager> chessManager,
                                         MatchServices matchServices, PlayAISceneView* sceneView,
                                         std::optional<std::uint32_t> fixedSeed)
    : adapter(engineAdapter),
      board(std::move(chessManager)),
      services(std::move(matchServices)),
      view(sceneView),
      seed(fixedSeed) {}

// The view goes first, since its calls dereference the manager. The auto player holds references
// to the manager and the board, so it must be gone before the manager is reset.
GameAIManagerObject::~GameAIManagerObject() {
    if (view) view->Detach();
    autoPlayer.reset();
    manager.reset();
}

void GameAIManagerObject::Awake() {
    setName("GameAIManager");
    // Without a fixed seed the generator starts from random_device, so the draws differ between
    // runs.
    manager = std::make_unique<GameAIManager>(*board, adapter, services,
                                              seed ? *seed : std::random_device{}());
    adapter.SetGameAIManager(manager.get());
    // The hook keeps a bare pointer to the board and does not keep it alive, which is why
    // OnDestroy replaces it with an empty one.
    TarnChess::SetPlayerTurnQuery([b = board.get()] { return b->IsMyTurn(); });
    // Attaching has to follow the creation of the manager, because the view reaches it through
    // match() without a null test.
    if (view) view->Attach(this);
    const std::string autoplay = AutoPlayer::FolderFromEnvironment();
    // An empty folder name means a normal run, with no auto player created.
    if (!autoplay.empty()) {
        autoPlayer = std::make_unique<AutoPlayer>(*manager, *board, autoplay);
        // Capturing this is sound because the object owns the auto player. The view is tested at
        // each call, as its QPointer turns null if the view is deleted first.
        autoPlayer->requestScreenshot = [this](const std::string& file, bool last) {
            if (view) emit view->screenshotRequested(QString::fromStdString(file), last);
        };
    }
}

void GameAIManagerObject::Start() {
    manager->Start();
    // Fills the state map right after the match starts, without waiting for the first LateUpdate.
    if (view) view->Refresh();
}

void GameAIManagerObject::Update() {
    const double dt = loop().clock().deltaTime();
    // The board, the match and the auto player share one frame time. The board moves on before the
    // match, and the auto player comes last, so it acts on the state both have reached in this
    // frame.
    board->Update(dt);
    manager->Update(dt);
    if (autoPlayer) autoPlayer->Update(dt);
}

void GameAIManagerObject::LateUpdate() {
    // End-of-frame work runs before the refresh, so its changes show in the same frame.
    manager->EndOfFrame();
    if (view) view->Refresh();
}

void GameAIManagerObject::OnApplicationPause(bool paused) {
    manager->OnApplicationPause(paused);
}

void GameAIManagerObject::OnDestroy() {
    // Clears the hook set in Awake before the board it points to can go away. The manager itself
    // lives on until the destructor.
    TarnChess::SetPlayerTurnQuery({});
    if (view) view->Detach();
}

// ---------------------------------------------------------------- factory

MatchServices DefaultMatchServices(Platform::SceneManager& scenes) {
    MatchServices s;
    s.playSfx = [](const std::string& name) { TarnChess::RequestSound(name); };
    // The extra shared_ptr level gives both lambdas one common slot. Copies of the services share
    // it too, so a scene preloaded through one copy can be activated through another.
    auto pending = std::make_shared<std::shared_ptr<Platform::AsyncOperation>>();
    s.preloadScene = [pending, &scenes](const std::string& scene) {
        auto op = scenes.LoadSceneAsync(scene);
        // Holds the loaded scene back until activatePreloadedScene releases it. The load may
        // return null, and that null is stored as well.
        if (op) op->setAllowSceneActivation(false);
        *pending = op;
    };
    s.activatePreloadedScene = [pending, &scenes] {
        // An empty slot means nothing was preloaded or the load gave no operation, so the "UI"
        // scene is loaded directly instead.
        if (*pending) {
            (*pending)->setAllowSceneActivation(true);
        } else {
            scenes.LoadScene("UI");
        }
    };
    s.loadScene = [&scenes](const std::string& scene) { scenes.LoadScene(scene); };
    s.quitApplication = [] { Platform::Device::Quit(); };
    s.saveUserData = [] { Commons::SaveUserData(); };
    s.reportOnlineTime = [] { Commons::CounterOnlineTime(); };
    // The level screen preselects the level after the one just won.
    s.levelUp = [] {
        auto& prefs = Platform::PlayerPrefs::Instance();
        // With nothing stored the level counts as 3, so the first win stores 4. The limit stops
        // the value at 12: 11 becomes 12, and 12 stays.
        const int last = prefs.GetInt("LastLevel", 3);
        if (last <= 11) {
            prefs.SetInt("LastLevel", last + 1);
            prefs.Save();
        }
    };
    s.playerAvatar = [] {
        // The name without extension is preferred over the .png one. When neither file exists, the
        // relative fallback path makes PictureUrl go through the picture provider.
        for (const char* name : {"/MyAvatar", "/MyAvatar.png"}) {
            const std::string path = Commons::AvatarFolder() + name;
            if (QFile::exists(QString::fromStdString(path))) return path;
        }
        return std::string("Avatar/Player");
    };
    // Only the event name is logged; the parameters are ignored.
    s.sendEvent = [](const std::string& name, const MatchServices::Params&) {
        Platform::Log::Debug("[match] event " + name);
    };
    return s;
}

PlayAISceneView* BuildPlayAIScene(Platform::SceneContext& scene, MatchServices services,
                                  std::optional<std::uint32_t> seed) {
    BoardServices boardServices;
    // These callbacks are copied out before services is moved into the scene object below; reading
    // them afterwards would find a moved-from value.
    boardServices.playSfx = services.playSfx;
    boardServices.vibrate = services.vibrate;
    // The view and the scene object share ownership of the board, so it lasts until both have let
    // go of it.
    auto board = std::make_shared<ChessManager>(boardServices);
    auto* view = new PlayAISceneView(board);
    // The engine bridge lives for the whole run; the first game scene creates it when the app has
    // not.
    if (!StockFishBridge::instance) scene.Add<StockFishBridge>();
    // The adapter is created first because the scene object keeps a reference to it and, in Awake,
    // hands it the manager.
    auto& adapter = scene.Add<GameAINewComputer>();
    scene.Add<GameAIManagerObject>(adapter, board, std::move(services), view, seed);
    return view;
}
