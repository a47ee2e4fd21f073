/*
 * Gives each scene object its own routine runner and tween runner on one frame loop, both silenced
 * when the object is destroyed.
 */
#include "platform/SceneObject.h"

#include "platform/FrameLoop.h"

namespace Platform {

SceneObject::SceneObject()
    : loop_(FrameLoop::Constructing() ? FrameLoop::Constructing() : &FrameLoop::Instance()),
      routines_(std::make_unique<RoutineRunner>(*loop_)),
      tweens_(std::make_unique<TweenRunner>(*loop_)) {}

SceneObject::~SceneObject() = default;

void SceneObject::Destroy() {
    if (destroyed_) return;
    // Set before the runners are stopped, so a nested Destroy() returns at once and StartRoutine
    // already refuses new work.
    destroyed_ = true;
    routines_->StopAll();
    tweens_->KillAll(false);
}

void SceneObject::DontDestroyOnLoad() {
    persistent_ = true;
    scene_ = "DontDestroyOnLoad";
}

RoutineHandle SceneObject::StartRoutine(Routine routine, std::string purpose) {
    if (destroyed_) return {};
    return routines_->Start(std::move(routine), std::move(purpose));
}

RoutineHandle SceneObject::Invoke(std::function<void()> fn, double seconds, std::string purpose) {
    // The runner keeps this lambda alive while the routine runs, so its captures outlast this
    // call.
    return StartRoutine(
        [fn = std::move(fn), seconds]() -> Routine {
            co_await WaitForSeconds(seconds);
            if (fn) fn();
        },
        std::move(purpose));
}

RoutineHandle SceneObject::InvokeRepeating(std::function<void()> fn, double delay, double interval,
                                           std::string purpose) {
    return StartRoutine(
        [fn = std::move(fn), delay, interval]() -> Routine {
            co_await WaitForSeconds(delay);
            for (;;) {
                // Called before the wait: delay 1 and interval 2 give calls at about 1, 3 and 5
                // seconds.
                if (fn) fn();
                co_await WaitForSeconds(interval);
            }
        },
        std::move(purpose));
}

}  // namespace Platform
