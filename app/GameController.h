// Scene bookkeeping and the device Back key; one instance for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Routine.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"

class GameController : public Platform::SceneObject {
public:
    static inline GameController* Instance = nullptr;

    // The scene most recently asked for and the one before it.
    std::string curentNameScene;
    std::string oldNameScene;
    // Background loads of "UI" and "PlayAIScene" with activation held back.
    std::shared_ptr<Platform::AsyncOperation> mainAsyncLoad;
    std::shared_ptr<Platform::AsyncOperation> playAsyncLoad;

    explicit GameController(Platform::SceneManager& scenes) : scenes_(scenes) {}

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Records a scene change; loads nothing.
    void ChangeScene(const std::string& name);
    // Start loading "UI" / "PlayAIScene" in the background with activation held back; the kept
    // handle is polled every frame until its progress reaches 0.9.
    void LoadSceneMain();
    void LoadScenePlay();

    // The device Back key went down (Escape or Backspace); handled in this frame's Update.
    void PressBackKey() { backDown_ = true; }
    void btBackDevice();

    // Back handling of a scene's screens ("UI": history and profile, mode and level screen,
    // menu panel; "PlayAIScene": the match flow; "History": the list and the replay). A scene registers its handler while it is
    // built; handlers of other scenes are dropped whenever a scene loads.
    void SetBackHandler(const std::string& scene, std::function<void()> handler);
    // During a match: closes the rating prompt when it is open and answers true.
    void SetRatePromptBack(std::function<bool()> handler) { ratePromptBack_ = std::move(handler); }

    Platform::SceneManager& scenes() const { return scenes_; }

private:
    void PollLoad(std::shared_ptr<Platform::AsyncOperation> load, std::string purpose);
    static Platform::Routine WaitForLoad(std::shared_ptr<Platform::AsyncOperation> load);

    Platform::SceneManager& scenes_;
    std::map<std::string, std::function<void()>> backHandlers_;
    std::function<bool()> ratePromptBack_;
    std::uint64_t sceneListener_ = 0;
    bool backDown_ = false;
};
