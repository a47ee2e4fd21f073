#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Routine.h"
#include "platform/Tween.h"

namespace Platform {

class FrameLoop;

// A controller living on the frame loop. Lifecycle:
//   constructed + Awake()   when spawned (FrameLoop::Spawn or a scene factory)
//   Start()                 at the beginning of the first frame after it was spawned
//   FixedUpdate()           on every fixed tick, Update() and LateUpdate() every frame
//   OnDestroy()             at the end of the frame in which Destroy() was called (or when its
//                           scene is unloaded); its routines and tweens stop at once on Destroy()
// A disabled object gets no FixedUpdate/Update/LateUpdate (its routines and tweens keep running).
//
// Create objects with FrameLoop::Spawn (or SceneContext::Add): an object made any other way gets
// no lifecycle callbacks, though its routines and tweens run on FrameLoop::Instance().
//
// Objects belong to the scene that was active (or being built) when they were spawned. One that
// calls DontDestroyOnLoad() survives scene changes. For the "first instance wins" rule:
//
//   void AudioController::Awake() {
//       if (!KeepFirstInstance(instance)) return;   // a later copy is destroyed at once
//       ...
//   }
//   void AudioController::OnDestroy() { if (instance == this) instance = nullptr; }
class SceneObject {
public:
    SceneObject();
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Marks the object for destruction: no more callbacks, routines or tweens from now on;
    // OnDestroy runs and the object is freed at the end of the frame.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    void DontDestroyOnLoad();
    bool IsPersistent() const { return persistent_; }

    // Applies the first-instance rule to a static instance pointer: if it is empty this object
    // becomes it and survives scene changes (true); otherwise this object is destroyed (false).
    template <class T>
    bool KeepFirstInstance(T*& instance) {
        static_assert(std::is_base_of_v<SceneObject, T>);
        if (instance && instance != this) {
            Destroy();
            return false;
        }
        instance = static_cast<T*>(this);
        DontDestroyOnLoad();
        return true;
    }

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    bool IsStarted() const { return started_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // The scene the object belongs to ("DontDestroyOnLoad" for survivors).
    const std::string& sceneName() const { return scene_; }

    FrameLoop& loop() const { return *loop_; }

    // Routines owned by this object (see Routine.h).
    RoutineHandle StartRoutine(Routine routine, std::string purpose = {});
    template <class F>
    requires std::is_invocable_r_v < Routine, std::decay_t<F>
    & > RoutineHandle StartRoutine(F&& make, std::string purpose = {}) {
        if (destroyed_) return {};
        return routines_->Start(std::forward<F>(make), std::move(purpose));
    }
    void StopRoutine(RoutineHandle handle) { routines_->Stop(handle); }
    void StopRoutine(std::string_view purpose) { routines_->Stop(purpose); }
    void StopAllRoutines() { routines_->StopAll(); }
    bool IsRoutineRunning(RoutineHandle handle) const { return routines_->IsRunning(handle); }
    bool IsRoutineRunning(std::string_view purpose) const { return routines_->IsRunning(purpose); }
    // Runs fn after the given scaled seconds (at the earliest in the next frame).
    RoutineHandle Invoke(std::function<void()> fn, double seconds, std::string purpose = {});
    // Runs fn after delay, then every interval seconds, until stopped.
    RoutineHandle InvokeRepeating(std::function<void()> fn, double delay, double interval,
                                  std::string purpose = {});

    // Tweens owned by this object (see Tween.h).
    TweenRunner& tweens() { return *tweens_; }

private:
    friend class FrameLoop;
    FrameLoop* loop_;
    std::unique_ptr<RoutineRunner> routines_;
    std::unique_ptr<TweenRunner> tweens_;
    std::string name_;
    std::string scene_;
    bool destroyed_ = false;
    bool started_ = false;
    bool enabled_ = true;
    bool persistent_ = false;
    bool freed_ = false;  // OnDestroy has run
};

}  // namespace Platform
