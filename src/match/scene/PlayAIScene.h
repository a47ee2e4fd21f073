// The "PlayAIScene": the board controller, the engine adapter and the match controller wired on
// the frame loop, plus the typed view the scene's QML binds to (PlayAISceneView.h).
// BuildPlayAIScene is the scene factory; it returns the view (the caller owns it).
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "match/GameAIManager.h"
#include "match/ports/MatchServices.h"
#include "match/scene/PlayAISceneView.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"

class ChessManager;
class GameAINewComputer;
class GameAIManagerObject;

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
    PlayAISceneView* sceneView() { return view; }

    // Something that runs beside the match every frame, after it (the automation's player).
    class Companion {
    public:
        virtual ~Companion() = default;
        virtual void Update(double dt) = 0;
    };
    // Set by unattended runs: makes the companion of each new match (null: none).
    static inline std::function<std::unique_ptr<Companion>(GameAIManagerObject&)> makeCompanion;

private:
    GameAINewComputer& adapter;
    std::shared_ptr<ChessManager> board;
    MatchServices services;
    std::unique_ptr<GameAIManager> manager;
    QPointer<PlayAISceneView> view;
    std::optional<std::uint32_t> seed;
    std::unique_ptr<Companion> companion;
};

// The services the game scene uses when the caller gives none of its own: sounds through the
// audio service, scenes through the process-wide scene manager, the player record
// through Commons, the level screen's preference, and local stand-ins for the rest.
MatchServices DefaultMatchServices(
    Platform::SceneManager& scenes = Platform::SceneManager::Instance());

// Builds the scene's objects in `scene` and returns its view. A seed fixes the match's random
// draws (the player's colour, the opening move, the gold).
PlayAISceneView* BuildPlayAIScene(Platform::SceneContext& scene,
                                  MatchServices services = DefaultMatchServices(),
                                  std::optional<std::uint32_t> seed = std::nullopt);
