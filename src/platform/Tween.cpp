/*
 * Animates values over time by feeding eased progress to callbacks. Float and Vector wrap a value
 * range in a progress callback and hand it to Add, which only queues an entry; nothing is applied
 * until Advance runs. Advance moves each live entry by scaled or unscaled time, eases its progress
 * and counts finished passes. Ending a tween only marks it killed, and the marked entries are
 * erased once no Advance is in progress.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/FrameLoop.h"
#include "platform/Log.h"

namespace Platform {

float EaseValue(Ease ease, float t) {
    // Only the input is limited to 0..1. The result can leave that range: InBack at 0.5 gives
    // about -0.088.
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float c1 = 1.70158f;
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1.0f;
    // Four parabolas that meet at height 1, with low points at 0.75, 0.9375 and 0.984375 between
    // the bounces.
    auto outBounce = [](float x) {
        constexpr float n1 = 7.5625f;
        constexpr float d1 = 2.75f;
        if (x < 1 / d1) return n1 * x * x;
        if (x < 2 / d1) {
            x -= 1.5f / d1;
            return n1 * x * x + 0.75f;
        }
        if (x < 2.5f / d1) {
            x -= 2.25f / d1;
            return n1 * x * x + 0.9375f;
        }
        x -= 2.625f / d1;
        return n1 * x * x + 0.984375f;
    };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
        case Ease::OutSine:
            return std::sin(t * pi / 2);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::OutBounce:
            return outBounce(t);
    }
    return t;
}

TweenRunner::TweenRunner(FrameLoop& loop) : loop_(loop) {
    loop_.Register(this);
}

TweenRunner::~TweenRunner() {
    loop_.Unregister(this);
}

TweenHandle TweenRunner::Float(float from, float to, double duration,
                               std::function<void(float)> apply, TweenOptions options) {
    return Add(
        duration,
        [from, to, apply = std::move(apply)](float k) {
            if (apply) apply(k >= 1 ? to : from + (to - from) * k);
        },
        std::move(options));
}

TweenHandle TweenRunner::Vector(Vec2 from, Vec2 to, double duration,
                                std::function<void(Vec2)> apply, TweenOptions options) {
    return Add(
        duration,
        [from, to, apply = std::move(apply)](float k) {
            if (!apply) return;
            if (k >= 1) {
                apply(to);
            } else {
                apply({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
            }
        },
        std::move(options));
}

TweenHandle TweenRunner::Add(double duration, std::function<void(float)> applyProgress,
                             TweenOptions options) {
    auto e = std::make_unique<Entry>();
    e->id = nextId_++;
    // A NaN, infinite, zero or negative duration becomes 0, which makes Advance treat every step
    // as the end of a pass.
    e->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    e->options = std::move(options);
    e->applyProgress = std::move(applyProgress);
    TweenHandle h{e->id};
    entries_.push_back(std::move(e));
    return h;
}

namespace {
// Logs whatever the callback throws, so that one failing tween does not end the Advance loop for
// the others.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(Log::Cat("tween callback threw: ", e.what()));
    } catch (...) {
        Log::Error("tween callback threw an unknown exception");
    }
}
}  // namespace

void TweenRunner::Finish(Entry& e) {
    // Marked before the callback runs, so onComplete already sees this tween as inactive. Moving
    // the callback out means it runs at most once.
    e.killed = true;
    auto done = std::move(e.options.onComplete);
    e.options.onComplete = nullptr;
    if (done) Guarded(done);
}

void TweenRunner::Advance(double scaledDelta, double unscaledDelta) {
    advancing_ = true;
    // Tweens added by callbacks lie beyond this count and first move in the next Advance. The
    // entries are held by pointer, so e stays valid when the vector grows.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.killed) continue;
        double dt = e.options.unscaled ? unscaledDelta : scaledDelta;
        if (e.options.delay > 0) {
            e.options.delay -= dt;
            if (e.options.delay > 0) continue;
            // With a delay of 0.05 and a step of 0.08, the remaining 0.03 already moves the tween.
            // The delay is then zero, so later passes do not wait again.
            dt = -e.options.delay;  // what is left of this frame after the delay
            e.options.delay = 0;
            if (dt <= 0) continue;  // starts moving next frame
        }
        e.elapsed += dt;
        // The tolerance absorbs rounding in the summed steps: ten steps of 0.1 add up to slightly
        // less than 1.
        bool loopEnded = e.duration <= 0 || e.elapsed + 1e-9 >= e.duration;
        float raw =
            e.duration <= 0 ? 1.0f : static_cast<float>(std::min(e.elapsed / e.duration, 1.0));
        if (loopEnded) raw = 1.0f;
        // Passes count from 0, so with yoyo the odd ones run from the end value back to the start.
        bool backwards = e.options.yoyo && (e.loopsDone % 2 == 1);
        float k = EaseValue(e.options.ease, backwards ? 1.0f - raw : raw);
        // Some curves may miss exact zero through rounding; a backward pass must land on the start
        // value.
        if (backwards && loopEnded) k = 0.0f;
        bool failed = false;
        Guarded([&] {
            try {
                e.applyProgress(k);
            } catch (...) {
                failed = true;  // a tween that cannot apply its value ends
                // Rethrown so that Guarded logs it; the flag then ends the tween without calling
                // onComplete.
                throw;
            }
        });
        if (failed) e.killed = true;
        // The callback may have killed its own tween, which must not count another pass or
        // complete.
        if (e.killed || !loopEnded) continue;
        ++e.loopsDone;
        // Loops of 0 and 1 both play once; a negative count repeats until the tween is killed.
        if (e.options.loops >= 0 && e.loopsDone >= std::max(1, e.options.loops)) {
            Finish(e);
        } else {
            e.elapsed = e.duration > 0 ? std::fmod(e.elapsed, e.duration) : 0;
        }
    }
    advancing_ = false;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->killed; });
}

void TweenRunner::Kill(TweenHandle handle, bool complete) {
    for (auto& e : entries_) {
        if (e->id != handle.id || e->killed) continue;
        if (complete) {
            // A yoyo with an even number of passes ends where it began: 2 loops finish at 0, 3 at
            // 1. Endless tweens complete at 1.
            bool backwardsEnd =
                e->options.yoyo && e->options.loops >= 0 && std::max(1, e->options.loops) % 2 == 0;
            e->applyProgress(backwardsEnd ? 0.0f : 1.0f);
            Finish(*e);
        }
        e->killed = true;
    }
    // Erasing during Advance would shift its indexes and free the entry in use, so Advance does
    // the erasing after its loop.
    if (!advancing_) {
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->killed; });
    }
}

void TweenRunner::KillAll(bool complete) {
    // Ids are collected first because Kill may erase from entries_.
    std::vector<std::uint64_t> ids;
    for (auto& e : entries_) {
        if (!e->killed) ids.push_back(e->id);
    }
    for (auto id : ids) Kill(TweenHandle{id}, complete);
}

bool TweenRunner::IsActive(TweenHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& e) {
        // Killed entries can stay listed until Advance ends, so the flag is checked too.
        return e->id == handle.id && !e->killed;
    });
}

std::size_t TweenRunner::ActiveCount() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const std::unique_ptr<Entry>& e) { return !e->killed; });
}

}  // namespace Platform
