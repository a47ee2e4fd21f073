#pragma once

// Value tweens (position, scale, rotation, size, fill ...) advanced by the frame loop after the
// objects' Update and before routines. A tween writes each new value through its apply function
// and, when done, calls onComplete once. Killing a tween (or destroying its owner) stops it
// without calling onComplete, unless asked to complete it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class FrameLoop;

struct Vec2 {
    float x = 0;
    float y = 0;
    bool operator==(const Vec2&) const = default;
};

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

// Maps progress 0..1 to eased progress; 0 -> 0 and 1 -> 1 for every curve.
float EaseValue(Ease ease, float t);

struct TweenOptions {
    Ease ease = Ease::Linear;
    double delay = 0;       // seconds before the tween starts moving
    int loops = 1;          // -1 repeats forever
    bool yoyo = false;      // every other loop runs backwards
    bool unscaled = false;  // ignores the time scale
    std::function<void()> onComplete;
};

struct TweenHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

class TweenRunner {
public:
    explicit TweenRunner(FrameLoop& loop);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    TweenHandle Float(float from, float to, double duration, std::function<void(float)> apply,
                      TweenOptions options = {});
    TweenHandle Vector(Vec2 from, Vec2 to, double duration, std::function<void(Vec2)> apply,
                       TweenOptions options = {});

    // Stops the tween; with complete, first applies its final value and calls onComplete.
    void Kill(TweenHandle handle, bool complete = false);
    void KillAll(bool complete = false);
    bool IsActive(TweenHandle handle) const;
    std::size_t ActiveCount() const;

    // Called by the frame loop.
    void Advance(double scaledDelta, double unscaledDelta);

private:
    struct Entry {
        std::uint64_t id = 0;
        double duration = 0;
        double elapsed = 0;
        int loopsDone = 0;
        TweenOptions options;
        std::function<void(float)> applyProgress;  // eased progress 0..1 (backwards for yoyo)
        bool killed = false;
    };
    TweenHandle Add(double duration, std::function<void(float)> applyProgress,
                    TweenOptions options);
    void Finish(Entry& e);

    FrameLoop& loop_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    bool advancing_ = false;
};

}  // namespace Platform
