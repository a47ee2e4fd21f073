/*
 * Wires the board controller, the engine adapter, the match and the view into one scene and drives
 * them from the frame loop. BuildPlayAIScene creates the parts, GameAIManagerObject makes the
 * match in Awake and steps it each frame, and LateUpdate copies the outcome to the view.
 * DefaultMatchServices supplies the callbacks through which the match reaches sound, scenes and
 * saved data.
 */
#include "match/scene/PlayAIScene.h"

#include <QFile>

#include "board/ChessManager.h"
#include "data/Commons.h"
#include "data/StaticData.h"
#include "engine/connection/GameAINewComputer.h"
#include "engine/connection/StockFishBridge.h"
#include "match/LevelUserManager.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "services/audio/Sound.h"
#include "rules/Hooks.h"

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

// The view lets go first so that it can't reach a dying match. The companion was made from this
// object and may use the match, so it goes before the manager. The view pointer is a QPointer and
// reads null if its owner has already deleted the view.
GameAIManagerObject::~GameAIManagerObject() {
    if (view) view->Detach();
    companion.reset();
    manager.reset();
}

void GameAIManagerObject::Awake() {
    setName("GameAIManager");
    // A given seed makes the match's random draws repeatable; otherwise each match draws a new
    // one.
    manager = std::make_unique<GameAIManager>(*board, adapter, services,
                                              seed ? *seed : std::random_device{}());
    adapter.SetGameAIManager(manager.get());
    // The query holds a bare pointer to the board, which is why OnDestroy replaces it with an
    // empty one.
    TarnChess::SetPlayerTurnQuery([b = board.get()] { return b->IsMyTurn(); });
    // Attached only now because a refresh of the view dereferences the manager.
    if (view) view->Attach(this);
    if (makeCompanion) companion = makeCompanion(*this);
}

void GameAIManagerObject::Start() {
    manager->Start();
    if (view) view->Refresh();
}

// The board moves first, so the match and then the companion see its state for this same frame,
// all with one time step.
void GameAIManagerObject::Update() {
    const double dt = loop().clock().deltaTime();
    board->Update(dt);
    manager->Update(dt);
    if (companion) companion->Update(dt);
}

// The refresh follows EndOfFrame so that the view shows what the frame ended with.
void GameAIManagerObject::LateUpdate() {
    manager->EndOfFrame();
    if (view) view->Refresh();
}

void GameAIManagerObject::OnApplicationPause(bool paused) {
    manager->OnApplicationPause(paused);
}

void GameAIManagerObject::OnDestroy() {
    TarnChess::SetPlayerTurnQuery({});
    if (view) view->Detach();
}

// ---------------------------------------------------------------- factory

MatchServices DefaultMatchServices(Platform::SceneManager& scenes) {
    MatchServices s;
    s.playSfx = [](const std::string& name) { Sound::PlaySfx(name); };
    // Both scene callbacks share this one slot through the outer pointer, even when the services
    // are copied.
    auto pending = std::make_shared<std::shared_ptr<Platform::AsyncOperation>>();
    s.preloadScene = [pending, &scenes](const std::string& scene) {
        auto op = scenes.LoadSceneAsync(scene);
        if (op) op->setAllowSceneActivation(false);
        *pending = op;
    };
    // Without a preloaded operation to release, the "UI" scene is loaded directly.
    s.activatePreloadedScene = [pending, &scenes] {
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
        const int last = prefs.GetInt("LastLevel", 3);
        // The stored level stops at 12: 11 becomes 12, and 12 stays. With nothing stored, 3 is
        // assumed and 4 is saved.
        if (last <= 11) {
            prefs.SetInt("LastLevel", last + 1);
            prefs.Save();
        }
    };
    // The first existing file wins, the name without an extension being tried first. Otherwise the
    // built-in picture's path is returned, so this service never gives empty text.
    s.playerAvatar = [] {
        for (const char* name : {"/MyAvatar", "/MyAvatar.png"}) {
            const std::string path = Commons::AvatarFolder() + name;
            if (QFile::exists(QString::fromStdString(path))) return path;
        }
        return std::string("Avatar/Player");
    };
    // Events are only logged by name and their parameters dropped. Services not set in this
    // function keep the defaults of MatchServices.
    s.sendEvent = [](const std::string& name, const MatchServices::Params&) {
        Platform::Log::Debug("[match] event " + name);
    };
    return s;
}

PlayAISceneView* BuildPlayAIScene(Platform::SceneContext& scene, MatchServices services,
                                  std::optional<std::uint32_t> seed) {
    // The board's callbacks are copied here, before services is moved into the scene object below.
    BoardServices boardServices;
    boardServices.playSfx = services.playSfx;
    boardServices.vibrate = services.vibrate;
    auto board = std::make_shared<ChessManager>(boardServices);
    auto* view = new PlayAISceneView(board);
    // The engine bridge lives for the whole run; the first game scene creates it when the app has
    // not.
    if (!StockFishBridge::instance) scene.Add<StockFishBridge>();
    auto& adapter = scene.Add<GameAINewComputer>();
    scene.Add<LevelUserManager>();
    scene.Add<GameAIManagerObject>(adapter, board, std::move(services), view, seed);
    return view;
}
