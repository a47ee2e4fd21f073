#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/FrameLoop.h"

namespace Platform {

// What a scene factory gets: the scene's name and a way to add its objects.
class SceneContext {
public:
    SceneContext(FrameLoop& loop, std::string name) : loop_(loop), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    FrameLoop& loop() const { return loop_; }
    template <class T, class... A>
    T& Add(A&&... args) {
        return loop_.Spawn<T>(std::forward<A>(args)...);
    }

private:
    FrameLoop& loop_;
    std::string name_;
};

using SceneFactory = std::function<void(SceneContext&)>;

// A background scene load. Progress climbs to 0.9 once the scene is ready; with
// allowSceneActivation false it stays there until the flag is set, then the scene is activated
// at the end of a frame and the operation is done (progress 1).
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void setAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    const std::string& sceneName() const { return scene_; }
    // Called once when the scene has been activated.
    void setCompleted(std::function<void()> fn) { completed_ = std::move(fn); }

private:
    friend class SceneManager;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    std::int64_t requestedFrame_ = 0;
    std::function<void()> completed_;
};

// Named scenes built by factories. Loading a scene destroys the objects of the active scene
// (except survivors), then runs the new scene's factory; the new objects start on the next frame.
class SceneManager {
public:
    explicit SceneManager(FrameLoop& loop);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The process-wide manager on FrameLoop::Instance().
    static SceneManager& Instance();

    void RegisterScene(const std::string& name, SceneFactory factory);
    bool HasScene(const std::string& name) const;

    // Loads the scene at the end of the current frame (of the next frame when called between
    // frames), so the caller may keep running safely. An unknown name is logged and ignored.
    void LoadScene(const std::string& name);
    // Loads at once; for start-up and test code that is not itself a scene object. Inside a
    // frame, a routine or an object callback it behaves like LoadScene.
    void LoadSceneImmediately(const std::string& name);
    // Starts a background load; nullptr for an unknown name. Loads queue in request order; a
    // held load whose handle everybody dropped is discarded so it cannot block the queue.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    const std::string& activeSceneName() const { return active_; }
    // A scene load is waiting for the end of the frame.
    bool loadPending() const { return !pending_.empty(); }

    // Called with the scene's name after each scene has been built.
    std::uint64_t AddSceneLoadedListener(std::function<void(const std::string&)> fn);
    void RemoveSceneLoadedListener(std::uint64_t id);

    // Forgets scenes, listeners and loads (the loop's objects are not touched).
    void Reset();

    FrameLoop& loop() const { return loop_; }

private:
    void EnsureHooks();
    void Activate(const std::string& name);
    void OnFrameStart();
    void OnFrameEnd();

    FrameLoop& loop_;
    std::map<std::string, SceneFactory> factories_;
    std::string active_;
    std::deque<std::string> pending_;
    std::deque<std::shared_ptr<AsyncOperation>> async_;
    std::map<std::uint64_t, std::function<void(const std::string&)>> listeners_;
    std::uint64_t nextListener_ = 1;
    std::uint64_t startHook_ = 0;
    std::uint64_t endHook_ = 0;
};

}  // namespace Platform
