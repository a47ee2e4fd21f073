/*
 * Accumulates game time from the deltas the frame loop passes in, and offers a wall clock that
 * either follows the system or, once pinned, advances with those same deltas.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>

namespace Platform {

Clock& Clock::Instance() {
    static Clock clock;
    return clock;
}

void Clock::setFixedDeltaTime(double seconds) {
    if (seconds > 0 && std::isfinite(seconds)) fixedDeltaTime_ = seconds;
}

void Clock::setTimeScale(double scale) {
    if (std::isfinite(scale)) timeScale_ = scale < 0 ? 0 : scale;
}

std::int64_t Clock::utcNowMilliseconds() const {
    if (utcPinned_) {
        // Pinned at 1000 ms when realtime_ was 2.0, the clock reads 1500 once realtime_ is 2.5.
        return utcBase_ +
               static_cast<std::int64_t>(std::llround((realtime_ - utcBaseRealtime_) * 1000.0));
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::pinUtcMilliseconds(std::int64_t epochMs) {
    utcPinned_ = true;
    utcBase_ = epochMs;
    utcBaseRealtime_ = realtime_;
}

void Clock::useSystemUtc() {
    utcPinned_ = false;
}

void Clock::beginFrame(double unscaledDelta) {
    // The negated comparison also catches NaN. A bad delta becomes a frame of zero length that
    // still counts in frameCount_.
    if (!(unscaledDelta >= 0) || !std::isfinite(unscaledDelta)) unscaledDelta = 0;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    realtime_ += unscaledDelta;
    time_ += deltaTime_;
    ++frameCount_;
}

void Clock::beginFixedTick() {
    fixedTime_ += fixedDeltaTime_;
}

void Clock::reset() {
    *this = Clock();
}

}  // namespace Platform
