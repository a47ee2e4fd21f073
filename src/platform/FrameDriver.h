#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "platform/FrameLoop.h"

namespace Platform {

// Runs a frame loop on the Qt event loop of the thread it lives on: a frame every 16 ms of real
// time, and an extra frame when one is requested (FrameLoop::RequestFrame*, from any thread) for
// a moment before the next regular one. The loop is driven by timers rather than by the window's
// rendering, so a window draws only when something on it changes, and nothing runs between
// frames unless something asks.
class FrameDriver : public QObject {
    Q_OBJECT
public:
    using WakeClock = FrameLoop::WakeClock;
    static constexpr std::chrono::milliseconds kInterval{16};
    // Requested frames between two regular ones at most, so a source that asks without pause (an
    // engine printing nonstop) cannot take the whole thread; further wishes wait for the next
    // regular frame.
    static constexpr int kMaxRequestedPerInterval = 8;

    // `step` runs one frame, given the real seconds since the previous one (0 for the first);
    // regular frames come every `interval`.
    FrameDriver(FrameLoop& loop, std::function<void(double)> step,
                std::chrono::milliseconds interval = kInterval, QObject* parent = nullptr);
    ~FrameDriver() override;
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    void start();
    // Paused, no frame runs and requests are dropped; on resuming, the time away is not game time.
    void setPaused(bool paused);
    bool running() const { return regular_.isActive(); }
    // Frames run because they were requested, not by the regular timer.
    std::int64_t requestedFrames() const { return requestedFrames_; }

private:
    void Frame(bool requested);
    void Want(WakeClock::time_point when);
    void Arm();

    FrameLoop& loop_;
    std::function<void(double)> step_;
    QTimer regular_;
    QTimer wake_;
    std::optional<WakeClock::time_point> last_;
    std::set<WakeClock::time_point> wanted_;
    std::int64_t requestedFrames_ = 0;
    int requestedSinceRegular_ = 0;
};

}  // namespace Platform
