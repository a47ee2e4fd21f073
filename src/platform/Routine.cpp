/*
 * Runs coroutines cooperatively on the frame loop. An awaited object records in the routine's
 * promise what it waits for, and RoutineRunner::Poll later tests that record for each entry and
 * resumes those that are ready. Awaiting another routine makes it a child, and polling then
 * descends to the innermost one. Routines can start and stop others while running, so running_
 * counts nested resumptions and entries are removed only once it is back to zero.
 */
#include "platform/Routine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "platform/FrameLoop.h"
#include "platform/Log.h"

namespace Platform {
namespace {

// Absorbs rounding in summed frame times, so a wait does not slip a frame because the clock reads
// 0.9999999999 instead of 1.
constexpr double kTimeEpsilon = 1e-9;

// A routine without a runner falls back to the global loop.
FrameLoop& LoopOf(Routine::Handle h) {
    RoutineRunner* runner = h.promise().runner;
    return runner ? runner->loop() : FrameLoop::Instance();
}

// The frame a wait counts from: waits set during the end-of-frame phase belong to the next
// frame, so "end of frame" then means the next one.
void SetWait(Routine::Handle h, detail::RoutineWait wait) {
    h.promise().wait = std::move(wait);
}

}  // namespace

// Rethrows to recover the exception's type for the log. It goes no further, so one failing routine
// does not stop the runner's pass over the others.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(Log::Cat("routine stopped by an exception: ", e.what()));
    } catch (...) {
        Log::Error("routine stopped by an unknown exception");
    }
}

// Runs the child at once up to its first wait. The runner is handed over first because the child's
// own waits look up their loop through it. Returning false lets the parent carry on without
// suspending when the child has already finished; otherwise the parent's promise takes the child
// and Advance drives it.
bool Routine::Awaiter::await_suspend(Handle parent) {
    child.promise().runner = parent.promise().runner;
    child.resume();
    if (child.done()) {
        child.destroy();
        child = {};
        return false;
    }
    parent.promise().wait = {};
    parent.promise().child = std::exchange(child, {});
    return true;
}

namespace {
// A delay ends on time rather than at the next regular frame after it: the loop is asked for a
// frame when it is over, counted from the start of the frame its clock reading belongs to.
void AskForFrameAfter(FrameLoop& loop, double realSeconds) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative delays.
    if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return;
    loop.RequestFrameAt(loop.frameStartedAt() +
                        std::chrono::duration_cast<FrameLoop::WakeClock::duration>(
                            std::chrono::duration<double>(realSeconds)));
}
}  // namespace

// Readiness is judged on the scaled clock; the frame request only makes sure a frame comes in
// time. Two seconds at scale 0.5 ask for a frame after 4 real seconds, and at scale 0 none is
// requested.
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    FrameLoop& loop = LoopOf(h);
    SetWait(
        h,
        {detail::RoutineWait::Kind::Seconds, loop.frameCount(), loop.clock().time() + seconds, {}});
    const double scale = loop.clock().timeScale();
    if (scale > 0) AskForFrameAfter(loop, seconds / scale);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    FrameLoop& loop = LoopOf(h);
    SetWait(h, {detail::RoutineWait::Kind::RealSeconds,
                loop.frameCount(),
                loop.clock().realtimeSinceStartup() + seconds,
                {}});
    AskForFrameAfter(loop, seconds);
}

// Set in frame 10 with frames = 1, the mark is 11 and the routine resumes in frame 11's regular
// pass.
void WaitFrames::await_suspend(Routine::Handle h) const {
    FrameLoop& loop = LoopOf(h);
    SetWait(h, {detail::RoutineWait::Kind::Frames, loop.frameCount() + frames, 0, {}});
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    FrameLoop& loop = LoopOf(h);
    std::int64_t frame = loop.frameCount();
    // Outside a frame, or already at/after the end-of-frame phase: the next frame's end.
    FrameLoop::Phase p = loop.phase();
    if (p == FrameLoop::Phase::Idle || p == FrameLoop::Phase::EndOfFrame ||
        p == FrameLoop::Phase::FrameEnd) {
        // Set during frame 7's regular pass, the mark stays 7 and the wait ends with that frame;
        // set in its end-of-frame phase, it becomes 8.
        ++frame;
    }
    SetWait(h, {detail::RoutineWait::Kind::EndOfFrame, frame, 0, {}});
}

void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    FrameLoop& loop = LoopOf(h);
    // Waits for a tick after the current count, so a routine resumed by one tick does not resume
    // again in the same one.
    SetWait(h, {detail::RoutineWait::Kind::FixedTick, loop.fixedTickCount() + 1, 0, {}});
}

void WaitUntil::await_suspend(Routine::Handle h) {
    FrameLoop& loop = LoopOf(h);
    SetWait(h, {detail::RoutineWait::Kind::Condition, loop.frameCount(), 0, condition});
}

void WaitWhile::await_suspend(Routine::Handle h) {
    FrameLoop& loop = LoopOf(h);
    // The lambda holds its own copy and so does not depend on this awaiter.
    auto c = condition;
    SetWait(h, {detail::RoutineWait::Kind::Condition, loop.frameCount(), 0, [c] { return !c(); }});
}

// ---------------------------------------------------------------------------------------------

RoutineRunner::RoutineRunner(FrameLoop& loop) : loop_(loop) {
    loop_.Register(this);
}

// Unregistered first, so the loop no longer refers to a runner whose routines are being destroyed.
RoutineRunner::~RoutineRunner() {
    loop_.Unregister(this);
    if (running_ > 0) Log::Error("routine runner destroyed while one of its routines runs");
    for (auto& e : entries_) {
        if (e->handle) e->handle.destroy();
    }
}

RoutineHandle RoutineRunner::Start(Routine routine, std::string purpose) {
    return StartKeeping(std::move(routine), std::move(purpose), nullptr);
}

RoutineHandle RoutineRunner::StartKeeping(Routine routine, std::string purpose,
                                          std::shared_ptr<void> keep) {
    if (!routine.valid()) return {};
    // Starting under a purpose replaces whatever still runs under it. Unnamed routines are
    // independent of each other.
    if (!purpose.empty()) Stop(purpose);
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->purpose = std::move(purpose);
    entry->handle = routine.release();
    entry->handle.promise().runner = this;
    entry->keepAlive = std::move(keep);
    // The entry is heap-allocated, so this reference stays valid when the routine starts others
    // and the vector grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    Run(e, true, RoutinePhase::Frame);
    if (running_ == 0) Compact();
    return handle;
}

// Resumes one entry and cleans up after it. A routine may stop itself or start another here, so a
// frame is destroyed only at depth zero; otherwise Compact does it later.
void RoutineRunner::Run(Entry& e, bool fromStart, RoutinePhase phase) {
    FrameLoop::CallbackScope busy(loop_);
    ++running_;
    bool finished;
    if (fromStart) {
        e.handle.resume();
        finished = e.handle.done();
    } else {
        finished = Advance(e.handle, phase);
    }
    --running_;
    if (finished) e.stopped = true;
    // Destroy now unless an outer resumption of this runner is still on the stack.
    if (e.stopped && running_ == 0 && e.handle) {
        e.handle.destroy();
        e.handle = {};
        // Released after the frame is destroyed, as the frame's locals may still use the kept
        // object.
        e.keepAlive.reset();
    }
}

// Each wait ends in one phase only. Time and condition waits also need a frame later than the one
// they were set in, so even a zero-second wait gives up the rest of its frame.
bool RoutineRunner::Ready(const detail::RoutineWait& w, RoutinePhase phase) const {
    using K = detail::RoutineWait::Kind;
    const std::int64_t frame = loop_.frameCount();
    switch (w.kind) {
        case K::None:
            return phase == RoutinePhase::Frame;
        case K::FixedTick:
            return phase == RoutinePhase::FixedTick && loop_.fixedTickCount() >= w.mark;
        case K::Frames:
            return phase == RoutinePhase::Frame && frame >= w.mark;
        case K::Seconds:
            return phase == RoutinePhase::Frame && frame > w.mark &&
                   loop_.clock().time() + kTimeEpsilon >= w.until;
        case K::RealSeconds:
            return phase == RoutinePhase::Frame && frame > w.mark &&
                   loop_.clock().realtimeSinceStartup() + kTimeEpsilon >= w.until;
        case K::Condition:
            return phase == RoutinePhase::Frame && frame > w.mark &&
                   (!w.condition || w.condition());
        case K::EndOfFrame:
            return phase == RoutinePhase::EndOfFrame && frame >= w.mark;
    }
    return false;
}

// Advances the innermost child first. When it finishes, its parent resumes in the same pass, so
// returning from a nested routine costs no extra frame. The result says whether this routine is
// done.
bool RoutineRunner::Advance(Routine::Handle h, RoutinePhase phase) {
    auto& p = h.promise();
    if (p.child) {
        if (!Advance(p.child, phase)) return false;
        p.child.destroy();
        // Child and wait are cleared before resuming, because the resumed code may set new ones
        // that must not be overwritten.
        p.child = {};
        h.resume();
        return h.done();
    }
    if (!Ready(p.wait, phase)) return false;
    p.wait = {};
    h.resume();
    return h.done();
}

void RoutineRunner::Poll(RoutinePhase phase) {
    // Routines started during this pass already ran to their first wait; they are not polled
    // until the next pass.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || !e.handle) continue;
        Run(e, false, phase);
    }
    if (running_ == 0) Compact();
}

// Call only with running_ at zero: a stopped routine may otherwise still be executing, and
// destroying its frame would pull it from under itself.
void RoutineRunner::Compact() {
    for (auto& e : entries_) {
        if (e->stopped && e->handle) {
            e->handle.destroy();
            e->handle = {};
            e->keepAlive.reset();
        }
    }
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->stopped; });
}

// Only marks the entry while a routine is running, so one that stops itself continues to its next
// suspension point and is not resumed after that.
void RoutineRunner::Stop(RoutineHandle handle) {
    for (auto& e : entries_) {
        if (e->id == handle.id) e->stopped = true;
    }
    if (running_ == 0) Compact();
}

void RoutineRunner::Stop(std::string_view purpose) {
    // Without this, an empty purpose would match and stop all unnamed routines.
    if (purpose.empty()) return;
    for (auto& e : entries_) {
        if (e->purpose == purpose) e->stopped = true;
    }
    if (running_ == 0) Compact();
}

void RoutineRunner::StopAll() {
    for (auto& e : entries_) e->stopped = true;
    if (running_ == 0) Compact();
}

// Stopped entries can linger until the next Compact, so the flag is checked as well as the id.
bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& e) {
        return e->id == handle.id && !e->stopped;
    });
}

bool RoutineRunner::IsRunning(std::string_view purpose) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& e) {
        return !purpose.empty() && e->purpose == purpose && !e->stopped;
    });
}

std::size_t RoutineRunner::RunningCount() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const std::unique_ptr<Entry>& e) { return !e->stopped; });
}

}  // namespace Platform
