#include "platform/FrameDriver.h"

#include <QMetaObject>
#include <algorithm>

namespace Platform {

FrameDriver::FrameDriver(FrameLoop& loop, std::function<void(double)> step,
                         std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), loop_(loop), step_(std::move(step)) {
    regular_.setTimerType(Qt::PreciseTimer);
    regular_.setInterval(interval);
    connect(&regular_, &QTimer::timeout, this, [this] { Frame(false); });
    wake_.setTimerType(Qt::PreciseTimer);
    wake_.setSingleShot(true);
    connect(&wake_, &QTimer::timeout, this, [this] { Frame(true); });
    loop_.SetFrameRequestHandler([this](WakeClock::time_point when) {
        // Any thread: the wish travels to the driver's thread as an event.
        QMetaObject::invokeMethod(this, [this, when] { Want(when); }, Qt::QueuedConnection);
    });
}

FrameDriver::~FrameDriver() {
    // Waits for a request in flight; events already posted to this object die with it.
    loop_.SetFrameRequestHandler(nullptr);
}

void FrameDriver::start() {
    if (!regular_.isActive()) regular_.start();
}

void FrameDriver::setPaused(bool paused) {
    if (paused) {
        regular_.stop();
        wake_.stop();
        wanted_.clear();
    } else if (!regular_.isActive()) {
        last_.reset();  // the time away is not game time
        regular_.start();
    }
}

void FrameDriver::Frame(bool requested) {
    const auto now = WakeClock::now();
    const double seconds = last_ ? std::chrono::duration<double>(now - *last_).count() : 0.0;
    last_ = now;
    // This frame serves every wish that is due.
    wanted_.erase(wanted_.begin(), wanted_.upper_bound(now));
    if (requested) {
        ++requestedFrames_;
        ++requestedSinceRegular_;
    } else {
        requestedSinceRegular_ = 0;
    }
    step_(seconds);
    Arm();
}

void FrameDriver::Want(WakeClock::time_point when) {
    if (!regular_.isActive()) return;
    wanted_.insert(when);
    Arm();
}

void FrameDriver::Arm() {
    if (wanted_.empty() || requestedSinceRegular_ >= kMaxRequestedPerInterval) {
        wake_.stop();
        return;
    }
    // Timers count whole milliseconds: round up, so the frame is never early for its wish.
    const auto wait = *wanted_.begin() - WakeClock::now();
    const auto ms = std::max<std::int64_t>(
        0, std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    wake_.start(static_cast<int>(std::min<std::int64_t>(ms, 1000 * 1000)));
}

}  // namespace Platform
