// The "PlayAIScene": the board controller, the engine adapter and the match controller wired on
// the frame loop, plus the Qt view the scene's QML binds to. BuildPlayAIScene is the scene
// factory; it returns the view (the caller owns it).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <memory>
#include <optional>

#include "match/GameAIManager.h"
#include "match/ports/MatchServices.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"

class AutoPlayer;
class BoardViewModel;
class ChessManager;
class GameAINewComputer;
class GameAIManagerObject;

// The match's screen state as the QML reads it (texts, clocks, rings, panels, log, popups).
QVariantMap BuildSceneState(const GameAIManager& match);

// What the scene's QML sees: the board's view model and one map of the match's screen state,
// refreshed every frame when something changed. Buttons are pressed by name.
class PlayAISceneView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* board READ board CONSTANT)
    Q_PROPERTY(QVariantMap s READ state NOTIFY changed)

public:
    PlayAISceneView(std::shared_ptr<ChessManager> board, QObject* parent = nullptr);
    ~PlayAISceneView() override;

    QObject* board();
    QVariantMap state() const { return current; }

    // Buttons: undo, forward, quit, back, setting, closeSetting, confirmOk, confirmCancel,
    // noticeClose, levelOk, x2, mainMenu, retry, rateLater, eatenPlayer, eatenCom,
    // closeRewardUndo, reconnect, quitGame, start. Unknown names are ignored.
    Q_INVOKABLE void press(const QString& name);

    // Rebuilds the state map from the match; emits changed() when it differs.
    void Refresh();
    void Detach() { owner = nullptr; }
    void Attach(GameAIManagerObject* object) { owner = object; }

signals:
    void changed();
    // Save a picture of the scene to `file` (unattended runs); quit afterwards when `last`.
    void screenshotRequested(const QString& file, bool last);

private:
    std::shared_ptr<ChessManager> chessManager;
    std::unique_ptr<BoardViewModel> boardView;
    GameAIManagerObject* owner = nullptr;
    QVariantMap current;
};

// The scene object that runs the match on the frame loop.
class GameAIManagerObject : public Platform::SceneObject {
public:
    GameAIManagerObject(GameAINewComputer& adapter, std::shared_ptr<ChessManager> board,
                        MatchServices services, PlayAISceneView* view,
                        std::optional<std::uint32_t> seed = std::nullopt);
    ~GameAIManagerObject() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    GameAIManager& match() { return *manager; }
    ChessManager& chessBoard() { return *board; }

private:
    GameAINewComputer& adapter;
    std::shared_ptr<ChessManager> board;
    MatchServices services;
    std::unique_ptr<GameAIManager> manager;
    QPointer<PlayAISceneView> view;
    std::optional<std::uint32_t> seed;
    std::unique_ptr<AutoPlayer> autoPlayer;
};

// The services the game scene uses when the caller gives none of its own: sounds through the
// rules model's sound hook, scenes through the process-wide scene manager, the player record
// through Commons, the level screen's preference, and local stand-ins for the rest.
MatchServices DefaultMatchServices(
    Platform::SceneManager& scenes = Platform::SceneManager::Instance());

// Builds the scene's objects in `scene` and returns its view. A seed fixes the match's random
// draws (the player's colour, the opening move, the gold).
PlayAISceneView* BuildPlayAIScene(Platform::SceneContext& scene,
                                  MatchServices services = DefaultMatchServices(),
                                  std::optional<std::uint32_t> seed = std::nullopt);
