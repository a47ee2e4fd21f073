/*
 * Records the current and previous scene names, starts background loads and routes the Back key to
 * the active scene. A key press only raises a flag, which the next Update turns into one handler
 * call. The scene-loaded listener ties these together: it drops handlers of other scenes and
 * corrects the recorded name.
 */
#include "GameController.h"

#include "platform/Routine.h"

void GameController::Awake() {
    // An instance turned away here registers no listener, and OnDestroy skips it by the same test.
    if (!KeepFirstInstance(Instance)) return;
    setName("GameController");
    sceneListener_ = scenes_.AddSceneLoadedListener([this](const std::string& loaded) {
        std::erase_if(backHandlers_, [&](const auto& entry) { return entry.first != loaded; });
        // A load that was not recorded (the splash's) still keeps the bookkeeping true.
        if (loaded != curentNameScene) ChangeScene(loaded);
        if (loaded != "PlayAIScene") ratePromptBack_ = nullptr;
    });
}

void GameController::OnDestroy() {
    if (Instance != this) return;
    scenes_.RemoveSceneLoadedListener(sceneListener_);
    Instance = nullptr;
}

void GameController::Update() {
    // Clearing the flag first merges several presses in a frame into one and keeps a press made by
    // the handler for the next frame.
    if (backDown_) {
        backDown_ = false;
        btBackDevice();
    }
}

// Repeating the current name would overwrite oldNameScene with it, hence the comparison in the
// load listener.
void GameController::ChangeScene(const std::string& name) {
    oldNameScene = curentNameScene;
    curentNameScene = name;
}

void GameController::LoadSceneMain() {
    mainAsyncLoad = scenes_.LoadSceneAsync("UI");
    if (!mainAsyncLoad) return;
    mainAsyncLoad->setAllowSceneActivation(false);
    PollLoad(mainAsyncLoad, "mainAsyncLoad");
}

void GameController::LoadScenePlay() {
    playAsyncLoad = scenes_.LoadSceneAsync("PlayAIScene");
    if (!playAsyncLoad) return;
    playAsyncLoad->setAllowSceneActivation(false);
    PollLoad(playAsyncLoad, "playAsyncLoad");
}

void GameController::PollLoad(std::shared_ptr<Platform::AsyncOperation> load, std::string purpose) {
    StartRoutine(WaitForLoad(std::move(load)), std::move(purpose));
}

// The handle is taken by value so the coroutine keeps the operation alive even if the member is
// replaced.
Platform::Routine GameController::WaitForLoad(std::shared_ptr<Platform::AsyncOperation> load) {
    while (load->progress() < 0.9f) co_await Platform::NextFrame();
}

void GameController::SetBackHandler(const std::string& scene, std::function<void()> handler) {
    backHandlers_[scene] = std::move(handler);
}

void GameController::btBackDevice() {
    const std::string& active = scenes_.activeSceneName();
    if (active == "PlayAIScene" && ratePromptBack_ && ratePromptBack_()) return;
    const auto it = backHandlers_.find(active);
    if (it != backHandlers_.end() && it->second) it->second();
}
