#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Tween.h"

namespace Platform {

// The single-threaded frame loop. Step(dt) runs one frame, in this order:
//   1. the clock advances by dt (scaled by the time scale); keys pressed since the last frame
//      become "down" for this frame
//   2. tasks posted with Post() (from any thread) run, in posting order
//   3. FrameStart hooks; Start() of every object spawned before this frame
//   4. fixed ticks: as many 0.02 s ticks as the accumulated scaled time allows (at most
//      maximumDeltaTime worth per frame); each tick: FixedUpdate() of objects, FixedTick hooks,
//      routines waiting for the fixed tick
//   5. Update() of objects, Update hooks, tweens, routines waiting on frames/seconds/conditions
//   6. LateUpdate() of objects, LateUpdate hooks
//   7. routines waiting for the end of the frame, EndOfFrame hooks
//   8. FrameEnd hooks (scene loads are applied here), then destroyed objects get OnDestroy and
//      are freed
// The app calls Step at 60 Hz, and sooner when a frame is requested (RequestFrame*); tests call
// it with the deltas they choose. An exception escaping a callback, hook or posted task is logged
// and the frame goes on.
class FrameLoop {
public:
    enum class Phase { Idle, FrameStart, FixedTick, Update, LateUpdate, EndOfFrame, FrameEnd };

    explicit FrameLoop(Clock& clock);
    FrameLoop() : FrameLoop(ownClock_) {}
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // The process-wide loop (on Clock::Instance()).
    static FrameLoop& Instance();

    void Step(double deltaSeconds);
    // Convenience for tests: n frames of dt each.
    void StepFrames(int frames, double deltaSeconds);
    // Steps frames of dt until the scaled time advanced by at least seconds (with a zero time
    // scale: for that many unscaled seconds).
    void Advance(double seconds, double deltaSeconds = 1.0 / 60.0);

    Clock& clock() const { return clock_; }
    // Key presses reported by the app, readable during the next frame.
    Input& input() { return input_; }
    Phase phase() const { return phase_; }
    bool inFrame() const { return phase_ != Phase::Idle; }
    // Inside a frame, an object callback or a routine: objects must not be freed now.
    bool busy() const { return inFrame() || callbackDepth_ > 0; }
    // Marks code that runs object callbacks or routines outside Step (see busy()).
    struct CallbackScope {
        explicit CallbackScope(FrameLoop& l) : loop(l) { ++loop.callbackDepth_; }
        ~CallbackScope() { --loop.callbackDepth_; }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
        FrameLoop& loop;
    };
    std::int64_t frameCount() const { return clock_.frameCount(); }
    std::int64_t fixedTickCount() const { return fixedTicks_; }
    double maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(double seconds);
    // The target frame rate the app drives the loop at (informational; 60 by default).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }

    // Creates an object in the current scene, runs its Awake(), returns it. The reference is
    // valid until the end of the frame in which the object is destroyed.
    template <class T, class... A>
    T& Spawn(A&&... args) {
        static_assert(std::is_base_of_v<SceneObject, T>);
        ConstructingScope scope(this);
        auto object = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *object;
        Adopt(std::move(object));
        return ref;
    }

    // First live object of type T, or nullptr.
    template <class T>
    T* FindObject() const {
        for (const auto& o : objects_) {
            if (o->destroyed_) continue;
            if (auto* t = dynamic_cast<T*>(o.get())) return t;
        }
        return nullptr;
    }
    std::size_t ObjectCount() const;  // live (not destroyed) objects

    // Runs fn on the loop thread at the start of the next frame. Safe from any thread.
    void Post(std::function<void()> fn);

    // Asks whoever drives the loop for a frame sooner than its regular rate: now, in `seconds`
    // of real time, or at the next fixed tick (the frame whose fixed phase runs it). Work that
    // arrives between two frames (engine output, an answer from another thread, a delay that
    // ends) is then handled when it is due rather than up to a frame later. Safe from any
    // thread; without a driver (tests stepping by hand) nothing happens.
    using WakeClock = std::chrono::steady_clock;
    void RequestFrame() { RequestFrameAt(WakeClock::now()); }
    void RequestFrameIn(double seconds);
    void RequestFixedTick();
    void RequestFrameAt(WakeClock::time_point when);
    // When the current (or, between frames, the last) frame began.
    WakeClock::time_point frameStartedAt() const { return frameStartedAt_; }
    // The driver's side: called, on any thread, with the time a frame is wanted; null to stop.
    void SetFrameRequestHandler(std::function<void(WakeClock::time_point)> handler);

    // Hooks for code that is not a scene object (the scene manager, the app, the engine bridge).
    enum class Hook { FrameStart, FixedTick, Update, LateUpdate, EndOfFrame, FrameEnd };
    std::uint64_t AddHook(Hook when, std::function<void()> fn);
    void RemoveHook(std::uint64_t id);
    bool HasHook(std::uint64_t id) const;

    // Scene bookkeeping used by SceneManager.
    const std::string& currentSceneTag() const { return sceneTag_; }
    void setCurrentSceneTag(std::string tag) { sceneTag_ = std::move(tag); }
    // Destroys every non-persistent object of the scene (OnDestroy runs now).
    void DestroyScene(const std::string& scene);
    // Runs OnDestroy for destroyed objects and frees them (the loop does this each frame end).
    // While busy() only the frame's end (or the next flush) frees them.
    void FlushDestroyed();
    // Tells every live object the application paused/resumed or is quitting.
    void BroadcastPause(bool paused);
    void BroadcastQuit();

    // Destroys every object, drops hooks and posted tasks, resets the clock: a fresh process.
    void Reset();

    // Internal: registration of routine and tween runners.
    void Register(RoutineRunner* runner);
    void Unregister(RoutineRunner* runner);
    void Register(TweenRunner* runner);
    void Unregister(TweenRunner* runner);
    // The loop an object under construction belongs to.
    static FrameLoop* Constructing();

private:
    struct ConstructingScope {
        explicit ConstructingScope(FrameLoop* loop);
        ~ConstructingScope();
        FrameLoop* previous;
    };
    struct HookEntry {
        std::uint64_t id;
        Hook when;
        std::function<void()> fn;
    };
    void Adopt(std::unique_ptr<SceneObject> object);
    void RunHooks(Hook when);
    void PollRoutines(RoutinePhase phase);
    void StartPending();
    template <class F>
    void ForEachLive(F&& f);

    Clock ownClock_;
    Clock& clock_;
    Input input_;
    Phase phase_ = Phase::Idle;
    std::int64_t fixedTicks_ = 0;
    double accumulator_ = 0;
    double maximumDeltaTime_ = 1.0 / 3.0;
    int targetFrameRate_ = 60;
    std::string sceneTag_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<RoutineRunner*> routineRunners_;
    std::vector<TweenRunner*> tweenRunners_;
    std::vector<HookEntry> hooks_;
    std::uint64_t nextHookId_ = 1;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::mutex wakeMutex_;
    std::function<void(WakeClock::time_point)> wakeHandler_;
    // When the next fixed tick falls due (steady-clock nanoseconds), set after each fixed phase.
    std::atomic<WakeClock::rep> nextFixedTickAt_{0};
    WakeClock::time_point frameStartedAt_ = WakeClock::now();
    bool flushing_ = false;
    int callbackDepth_ = 0;
};

}  // namespace Platform
