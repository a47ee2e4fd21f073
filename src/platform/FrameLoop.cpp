/*
 * Runs scene objects, hooks, tweens and routines through the phases of a frame, all driven by
 * Step. Callbacks can spawn, destroy, register and unregister while a list is being walked, so
 * those walks go by index, and removed entries are only emptied or marked until the frame's end.
 * FlushDestroyed is the one gate for freeing and refuses while callbacks are on the stack. Posted
 * tasks and the frame-request handler sit behind their own mutexes and the next tick time is
 * atomic, so other threads can reach those.
 */
#include "platform/FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace Platform {
namespace {
// Lets a constructor find its loop before Adopt has set loop_; per thread, so loops on different
// threads do not mix.
thread_local FrameLoop* constructingLoop = nullptr;
// Absorbs rounding: an accumulator at 0.0199999999999 still counts as a full 0.02 tick.
constexpr double kTickEpsilon = 1e-9;

// A failing controller is logged and the game goes on, as with any engine callback.
template <class F>
void Guarded(const char* what, const SceneObject* o, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        // The name is read after the throw, so the object must outlive its own callback; deferred
        // freeing sees to that.
        Log::Error(
            Log::Cat(what, o ? " of '" + o->name() + "'" : std::string(), " threw: ", e.what()));
    } catch (...) {
        Log::Error(Log::Cat(what, o ? " of '" + o->name() + "'" : std::string(),
                            " threw an unknown exception"));
    }
}
}  // namespace

// Keeping the previous pointer lets a constructor spawn further objects; the destructor restores
// it even when a constructor throws.
FrameLoop::ConstructingScope::ConstructingScope(FrameLoop* loop) : previous(constructingLoop) {
    constructingLoop = loop;
}
FrameLoop::ConstructingScope::~ConstructingScope() {
    constructingLoop = previous;
}

FrameLoop* FrameLoop::Constructing() {
    return constructingLoop;
}

FrameLoop::FrameLoop(Clock& clock) : clock_(clock) {}

FrameLoop::~FrameLoop() {
    // Objects first: their runners unregister from this loop.
    for (auto& o : objects_) o->Destroy();
    FlushDestroyed();
    // Takes what the flush left, such as an object spawned by an OnDestroy.
    objects_.clear();
}

FrameLoop& FrameLoop::Instance() {
    static FrameLoop loop(Clock::Instance());
    return loop;
}

void FrameLoop::setMaximumDeltaTime(double seconds) {
    // Zero, negative, NaN and infinite values leave the old limit in place.
    if (seconds > 0 && std::isfinite(seconds)) maximumDeltaTime_ = seconds;
}

// The object is listed and knows its loop and scene before Awake runs, so Awake can use them. The
// scope blocks freeing, which keeps Spawn's reference valid even if Awake destroys the object.
void FrameLoop::Adopt(std::unique_ptr<SceneObject> object) {
    SceneObject* o = object.get();
    o->loop_ = this;
    o->scene_ = sceneTag_;
    objects_.push_back(std::move(object));
    CallbackScope scope(*this);
    Guarded("Awake", o, [o] { o->Awake(); });
}

template <class F>
void FrameLoop::ForEachLive(F&& f) {
    // Objects spawned during the pass are not visited until the next one.
    const std::size_t count = objects_.size();
    // Indexed because a spawn can reallocate objects_; the object behind o stays where it is.
    for (std::size_t i = 0; i < count && i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (!o->destroyed_) f(*o);
    }
}

std::size_t FrameLoop::ObjectCount() const {
    return std::count_if(objects_.begin(), objects_.end(),
                         [](const std::unique_ptr<SceneObject>& o) { return !o->destroyed_; });
}

void FrameLoop::StartPending() {
    // Objects spawned by a Start() are started in the same pass.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        // A disabled object stays pending and gets its Start in the first frame that finds it
        // enabled.
        if (o->destroyed_ || o->started_ || !o->enabled_) continue;
        // Set before the call, so a Start that throws is not retried every frame.
        o->started_ = true;
        Guarded("Start", o, [o] { o->Start(); });
    }
}

void FrameLoop::Step(double deltaSeconds) {
    // A nested Step would move the clock and empty list slots under the walks of the outer one.
    if (inFrame()) {
        Log::Error("FrameLoop::Step called from inside a frame; ignored");
        return;
    }
    const auto stepStart = WakeClock::now();
    frameStartedAt_ = stepStart;
    clock_.beginFrame(deltaSeconds);
    input_.BeginFrame();

    phase_ = Phase::FrameStart;
    std::vector<std::function<void()>> tasks;
    {
        // Swapped out under the lock but run without it, so a task may Post again without
        // deadlock; that one runs next frame.
        std::lock_guard lock(postedMutex_);
        tasks.swap(posted_);
    }
    for (auto& t : tasks) {
        if (t) Guarded("posted task", nullptr, t);
    }
    RunHooks(Hook::FrameStart);
    StartPending();

    phase_ = Phase::FixedTick;
    // Time above the limit is dropped, not caught up: from an empty accumulator, a scaled delta of
    // 1 s counts as 1/3 s, which gives 16 ticks of 0.02 s and leaves about 0.0133 s.
    accumulator_ += std::min(clock_.deltaTime(), maximumDeltaTime_);
    const double tick = clock_.fixedDeltaTime();
    while (accumulator_ + kTickEpsilon >= tick) {
        accumulator_ -= tick;
        ++fixedTicks_;
        clock_.beginFixedTick();
        ForEachLive([](SceneObject& o) {
            if (o.started_ && o.enabled_) Guarded("FixedUpdate", &o, [&o] { o.FixedUpdate(); });
        });
        RunHooks(Hook::FixedTick);
        PollRoutines(RoutinePhase::FixedTick);
    }
    // The epsilon can let the last tick take slightly more than was there.
    if (accumulator_ < 0) accumulator_ = 0;
    {
        // Real time until the accumulator holds a tick again; never while time stands still.
        const double scale = clock_.timeScale();
        // With 0.015 s accumulated, a 0.02 s tick and a scale of 0.5, the wait is 0.005 / 0.5 =
        // 0.01 s, counted from the start of this frame.
        const double wait = scale > 0 ? (tick - accumulator_) / scale : -1;
        nextFixedTickAt_ =
            wait < 0 ? WakeClock::time_point::max().time_since_epoch().count()
                     : (stepStart + std::chrono::duration_cast<WakeClock::duration>(
                                        std::chrono::duration<double>(wait)))
                           .time_since_epoch()
                           .count();
    }

    phase_ = Phase::Update;
    ForEachLive([](SceneObject& o) {
        if (o.started_ && o.enabled_) Guarded("Update", &o, [&o] { o.Update(); });
    });
    RunHooks(Hook::Update);
    {
        // Runners registered during the pass wait for the next frame.
        const std::size_t count = tweenRunners_.size();
        for (std::size_t i = 0; i < count && i < tweenRunners_.size(); ++i) {
            if (TweenRunner* r = tweenRunners_[i]) {
                r->Advance(clock_.deltaTime(), clock_.unscaledDeltaTime());
            }
        }
    }
    PollRoutines(RoutinePhase::Frame);

    phase_ = Phase::LateUpdate;
    ForEachLive([](SceneObject& o) {
        if (o.started_ && o.enabled_) Guarded("LateUpdate", &o, [&o] { o.LateUpdate(); });
    });
    RunHooks(Hook::LateUpdate);

    phase_ = Phase::EndOfFrame;
    PollRoutines(RoutinePhase::EndOfFrame);
    RunHooks(Hook::EndOfFrame);

    phase_ = Phase::FrameEnd;
    RunHooks(Hook::FrameEnd);
    // Runs after the FrameEnd hooks, so objects they destroy go in this same frame. The emptied
    // slots below can be erased now because no walk is under way.
    FlushDestroyed();
    std::erase(routineRunners_, nullptr);
    std::erase(tweenRunners_, nullptr);
    std::erase_if(hooks_, [](const HookEntry& h) { return !h.fn; });
    phase_ = Phase::Idle;
}

void FrameLoop::StepFrames(int frames, double deltaSeconds) {
    for (int i = 0; i < frames; ++i) Step(deltaSeconds);
}

void FrameLoop::Advance(double seconds, double deltaSeconds) {
    // Written as a negation so that NaN also falls back to the default.
    if (!(deltaSeconds > 0)) deltaSeconds = 1.0 / 60.0;
    const double target = clock_.time() + seconds;
    const double scale = clock_.timeScale();
    // Bounded, so a zero time scale cannot spin forever (it steps the unscaled duration).
    const double perFrame = scale > 0 ? deltaSeconds * scale : deltaSeconds;
    // For 1 s in steps of 0.25 s at scale 1 the bound is 5, and the time check normally ends the
    // loop after 4.
    const auto maxFrames = static_cast<std::int64_t>(std::ceil(seconds / perFrame)) + 1;
    for (std::int64_t i = 0; i < maxFrames && clock_.time() + 1e-9 < target; ++i) {
        Step(deltaSeconds);
    }
}

void FrameLoop::PollRoutines(RoutinePhase phase) {
    const std::size_t count = routineRunners_.size();
    for (std::size_t i = 0; i < count && i < routineRunners_.size(); ++i) {
        if (RoutineRunner* r = routineRunners_[i]) r->Poll(phase);
    }
}

void FrameLoop::RunHooks(Hook when) {
    const std::size_t count = hooks_.size();
    for (std::size_t i = 0; i < count && i < hooks_.size(); ++i) {
        if (hooks_[i].when != when || !hooks_[i].fn) continue;
        // The copy also survives a hook that adds another and so reallocates hooks_.
        auto fn = hooks_[i].fn;  // a hook may remove itself
        Guarded("frame hook", nullptr, fn);
    }
}

void FrameLoop::Post(std::function<void()> fn) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void FrameLoop::RequestFrameIn(double seconds) {
    // NaN and infinity become "now" too, since neither converts to a clock duration.
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;
    RequestFrameAt(WakeClock::now() + std::chrono::duration_cast<WakeClock::duration>(
                                          std::chrono::duration<double>(seconds)));
}

void FrameLoop::RequestFixedTick() {
    const auto at = nextFixedTickAt_.load();
    // The maximum is Step's mark for stopped time: no tick is coming, so no frame is requested.
    if (at == WakeClock::time_point::max().time_since_epoch().count()) return;
    RequestFrameAt(WakeClock::time_point(WakeClock::duration(at)));
}

void FrameLoop::RequestFrameAt(WakeClock::time_point when) {
    // Under the lock: a driver that removes its handler waits for calls in flight.
    std::lock_guard lock(wakeMutex_);
    // Called with the mutex held, so a handler must only pass the wish on; requesting a frame or
    // replacing the handler from inside it would deadlock.
    if (wakeHandler_) wakeHandler_(when);
}

void FrameLoop::SetFrameRequestHandler(std::function<void(WakeClock::time_point)> handler) {
    std::lock_guard lock(wakeMutex_);
    wakeHandler_ = std::move(handler);
}

std::uint64_t FrameLoop::AddHook(Hook when, std::function<void()> fn) {
    std::uint64_t id = nextHookId_++;
    hooks_.push_back({id, when, std::move(fn)});
    return id;
}

void FrameLoop::RemoveHook(std::uint64_t id) {
    for (auto& h : hooks_) {
        // Emptied rather than erased, since RunHooks may be walking the list by index.
        if (h.id == id) h.fn = nullptr;
    }
    if (!inFrame()) std::erase_if(hooks_, [](const HookEntry& h) { return !h.fn; });
}

bool FrameLoop::HasHook(std::uint64_t id) const {
    return std::any_of(hooks_.begin(), hooks_.end(),
                       [id](const HookEntry& h) { return h.id == id && h.fn; });
}

// In the middle of a frame this only marks the objects; from a FrameEnd hook they are freed before
// it returns.
void FrameLoop::DestroyScene(const std::string& scene) {
    for (auto& o : objects_) {
        if (!o->persistent_ && o->scene_ == scene) o->Destroy();
    }
    FlushDestroyed();
}

void FrameLoop::FlushDestroyed() {
    // Mid-frame the object list is being walked: freeing waits for the frame's end.
    if (flushing_ || callbackDepth_ > 0 || (phase_ != Phase::Idle && phase_ != Phase::FrameEnd)) {
        return;
    }
    flushing_ = true;
    // OnDestroy may destroy further objects; repeat until none is left.
    for (;;) {
        // Collected first, because an OnDestroy may spawn and reallocate objects_. If A's
        // OnDestroy destroys B, the first round handles A and the second B.
        std::vector<SceneObject*> dying;
        for (auto& o : objects_) {
            if (o->destroyed_ && !o->freed_) dying.push_back(o.get());
        }
        if (dying.empty()) break;
        for (SceneObject* o : dying) {
            // Set before the call, so OnDestroy runs once per object even if it throws.
            o->freed_ = true;
            Guarded("OnDestroy", o, [o] { o->OnDestroy(); });
        }
    }
    // Moved out of objects_ before they are deleted, so destructors that call back into the loop
    // meet a consistent list; flushing_ is still set and stops a nested flush.
    std::vector<std::unique_ptr<SceneObject>> dead;
    for (auto& o : objects_) {
        if (o->freed_) dead.push_back(std::move(o));
    }
    std::erase(objects_, nullptr);
    dead.clear();
    flushing_ = false;
}

void FrameLoop::BroadcastPause(bool paused) {
    {
        // The inner block ends the scope before the flush below, which would otherwise refuse to
        // run.
        CallbackScope scope(*this);
        ForEachLive([paused](SceneObject& o) {
            Guarded("OnApplicationPause", &o, [&] { o.OnApplicationPause(paused); });
        });
    }
    if (!inFrame()) FlushDestroyed();
}

void FrameLoop::BroadcastQuit() {
    CallbackScope scope(*this);
    ForEachLive(
        [](SceneObject& o) { Guarded("OnApplicationQuit", &o, [&] { o.OnApplicationQuit(); }); });
}

// Objects go first, so their OnDestroy still sees the old clock and scene tag. The frame-request
// handler and the hook id counter are kept: a driver stays attached, and old ids never match new
// hooks.
void FrameLoop::Reset() {
    for (auto& o : objects_) o->Destroy();
    FlushDestroyed();
    hooks_.clear();
    {
        std::lock_guard lock(postedMutex_);
        posted_.clear();
    }
    accumulator_ = 0;
    fixedTicks_ = 0;
    input_.Clear();
    sceneTag_.clear();
    targetFrameRate_ = 60;
    maximumDeltaTime_ = 1.0 / 3.0;
    clock_.reset();
}

void FrameLoop::Register(RoutineRunner* runner) {
    routineRunners_.push_back(runner);
}
// Emptying the slot keeps the indices of a running pass valid; Step erases it at the frame's end.
void FrameLoop::Unregister(RoutineRunner* runner) {
    std::replace(routineRunners_.begin(), routineRunners_.end(), runner,
                 static_cast<RoutineRunner*>(nullptr));
    if (!inFrame()) std::erase(routineRunners_, nullptr);
}
void FrameLoop::Register(TweenRunner* runner) {
    tweenRunners_.push_back(runner);
}
// Step checks each slot for null just before use, so a runner removed earlier in the pass is not
// advanced.
void FrameLoop::Unregister(TweenRunner* runner) {
    std::replace(tweenRunners_.begin(), tweenRunners_.end(), runner,
                 static_cast<TweenRunner*>(nullptr));
    if (!inFrame()) std::erase(tweenRunners_, nullptr);
}

}  // namespace Platform
