#pragma once

#include <cstdint>
#include <functional>

namespace Platform {

// The one source of time for the game. The frame loop advances it by each frame's delta; tests
// drive the loop with chosen deltas and pin the wall clock, so every delay is deterministic.
class Clock {
public:
    Clock() = default;

    // The process-wide clock used by FrameLoop::Instance().
    static Clock& Instance();

    // Scaled time since start (seconds); pauses when timeScale is 0.
    double time() const { return time_; }
    // Scaled duration of the current frame.
    double deltaTime() const { return deltaTime_; }
    // Unscaled duration of the current frame.
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Unscaled time since start, advanced only by frames (so tests control it).
    double realtimeSinceStartup() const { return realtime_; }
    // Fixed tick length (seconds) and scaled time at the current fixed tick.
    double fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(double seconds);
    double fixedTime() const { return fixedTime_; }
    // Number of frames stepped so far.
    std::int64_t frameCount() const { return frameCount_; }

    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale);

    // Milliseconds since the Unix epoch, UTC. Follows the system clock unless pinned; a pinned
    // clock then moves only with real time stepped by frames.
    std::int64_t utcNowMilliseconds() const;
    void pinUtcMilliseconds(std::int64_t epochMs);
    void useSystemUtc();
    bool utcPinned() const { return utcPinned_; }

    // Called by the frame loop.
    void beginFrame(double unscaledDelta);
    void beginFixedTick();

    // Back to the state of a fresh process (frame 0, time 0, scale 1, system UTC).
    void reset();

private:
    double time_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double realtime_ = 0;
    double fixedDeltaTime_ = 0.02;
    double fixedTime_ = 0;
    double timeScale_ = 1;
    std::int64_t frameCount_ = 0;
    bool utcPinned_ = false;
    std::int64_t utcBase_ = 0;
    double utcBaseRealtime_ = 0;
};

}  // namespace Platform
