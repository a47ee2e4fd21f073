#pragma once

// Routines: timed behaviour written as C++20 coroutines and resumed by the frame loop.
//
//   Platform::Routine MatchController::ShowResult() {
//       co_await Platform::WaitForSeconds(2.0);          // scaled game time
//       panel.active.set(true);
//       co_await Platform::WaitUntil([this] { return closed_; });
//       co_await FadeOut();                               // another Routine, awaited to its end
//   }
//   StartRoutine(ShowResult(), "result");                 // one routine per purpose: restarts it
//
// A routine runs synchronously up to its first wait. Waits resume in these frame phases:
//   WaitForFixedUpdate     after the next fixed tick's FixedUpdate calls
//   NextFrame / WaitFrames after Update of the next (n-th) frame
//   WaitForSeconds(Realtime) after Update of the first later frame whose (real) time reached it
//   WaitUntil / WaitWhile  checked at once, then after Update of each later frame
//   WaitForEndOfFrame      at the end of the current frame (of the next one when already there)
// Destroying the owner (or unloading its scene) destroys the coroutine frames, so locals and
// captured state are released and nothing resumes afterwards. An exception escaping a routine is
// logged and ends that routine only.
//
// GCC 12 may destroy a temporary awaiter's captured state twice when the awaiter is built inside
// the co_await expression itself. Capture only `this` or plain values in a temporary WaitUntil /
// WaitWhile condition; for anything owning (a shared_ptr), name the awaiter first:
//   auto ready = Platform::WaitUntil([load] { return load->isDone(); });
//   co_await ready;

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Platform {

class FrameLoop;
class RoutineRunner;

enum class RoutinePhase { FixedTick, Frame, EndOfFrame };

namespace detail {
struct RoutineWait {
    enum class Kind { None, FixedTick, Frames, Seconds, RealSeconds, Condition, EndOfFrame };
    Kind kind = Kind::None;
    std::int64_t mark = 0;  // frame or tick counter the wait is measured from / resumes at
    double until = 0;
    std::function<bool()> condition;  // true = ready to resume
};
}  // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type {
        detail::RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // an awaited sub-routine, owned
        RoutineRunner* runner = nullptr;

        ~promise_type() {
            if (child) child.destroy();
        }
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child to its end; the parent then continues.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{release()}; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables. Each records its wait on the awaiting routine; the runner resumes it.
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitFrames {
    explicit WaitFrames(int n) : frames(n < 1 ? 1 : n) {}
    int frames;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitFrames NextFrame() {
    return WaitFrames(1);
}

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return !condition || !condition(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Identifies one started routine; 0 is "none".
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Owns and resumes a set of routines on one frame loop. Scene objects each have one; a service
// that is not a scene object can own one directly.
class RoutineRunner {
public:
    explicit RoutineRunner(FrameLoop& loop);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Starts the routine (running it to its first wait). With a purpose, a routine already
    // running for the same purpose is stopped first.
    RoutineHandle Start(Routine routine, std::string purpose = {});
    // Starts the routine a callable returns, keeping the callable (and its captures) alive for
    // as long as the routine runs, so capturing lambdas are safe.
    template <class F>
    requires std::is_invocable_r_v < Routine, std::decay_t<F>
    & > RoutineHandle Start(F&& make, std::string purpose = {}) {
        auto keep = std::make_shared<std::decay_t<F>>(std::forward<F>(make));
        Routine r = (*keep)();
        return StartKeeping(std::move(r), std::move(purpose), std::move(keep));
    }

    void Stop(RoutineHandle handle);
    void Stop(std::string_view purpose);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    bool IsRunning(std::string_view purpose) const;
    std::size_t RunningCount() const;

    FrameLoop& loop() const { return loop_; }

    // Called by the frame loop.
    void Poll(RoutinePhase phase);

private:
    struct Entry {
        std::uint64_t id = 0;
        std::string purpose;
        Routine::Handle handle;
        std::shared_ptr<void> keepAlive;
        bool stopped = false;
    };
    RoutineHandle StartKeeping(Routine routine, std::string purpose, std::shared_ptr<void> keep);
    bool Ready(const detail::RoutineWait& wait, RoutinePhase phase) const;
    // Resumes h if its wait is over; true when h has finished.
    bool Advance(Routine::Handle h, RoutinePhase phase);
    void Run(Entry& entry, bool fromStart, RoutinePhase phase);
    void Compact();

    FrameLoop& loop_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int running_ = 0;  // nesting depth of resumptions in progress
};

}  // namespace Platform
