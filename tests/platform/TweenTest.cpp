/*
 * Drives tweens through a hand-stepped frame loop and checks the values they write and when
 * completion fires. The animated tests spawn an owner into the loop, start tweens on its tween set
 * and advance time with Step or StepFrames, so expected values are plain fractions of a duration.
 * The curve test calls the easing function directly and needs no loop.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/FrameLoop.h"
#include "platform/UiModels.h"

using namespace Platform;

namespace {
// An empty scene object, enough to give the loop something to spawn and the tweens a lifetime to
// hang on.
class Owner : public SceneObject {};
}  // namespace

TEST(Tween, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                   Ease::OutCubic, Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine,
                   Ease::InBack, Ease::OutBack, Ease::InOutBack, Ease::OutBounce}) {
        EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-5f) << static_cast<int>(e);
        EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-5f) << static_cast<int>(e);
    }
    EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InQuad, 0.5f), 0.25f);
    // OutQuad mirrors InQuad: 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

TEST(Tween, MovesAnElementOverItsDurationAndCompletesOnce) {
    FrameLoop loop;
    auto& owner = loop.Spawn<Owner>();
    UiElement piece("piece");
    piece.setPosition(QPointF(0, 0));
    int completed = 0;
    TweenOptions opts;
    opts.onComplete = [&] { ++completed; };
    auto h = TweenPosition(owner.tweens(), piece, {100, -50}, 0.5, opts);
    loop.Step(0.1);
    // One step covers 0.1 of 0.5 seconds, a fifth of the way to (100, -50).
    EXPECT_NEAR(piece.position().x(), 20, 1e-4);
    EXPECT_NEAR(piece.position().y(), -10, 1e-4);
    loop.StepFrames(3, 0.1);
    EXPECT_EQ(completed, 0);
    loop.Step(0.1);
    EXPECT_EQ(piece.position(), QPointF(100, -50));  // exact final value
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(owner.tweens().IsActive(h));
    loop.StepFrames(3, 0.1);
    EXPECT_EQ(completed, 1);
}

TEST(Tween, DelayLoopsYoyoAndUnscaledTime) {
    FrameLoop loop;
    auto& owner = loop.Spawn<Owner>();
    std::vector<float> seen;
    TweenOptions opts;
    opts.delay = 0.2;
    opts.loops = 2;
    opts.yoyo = true;
    int done = 0;
    opts.onComplete = [&] { ++done; };
    owner.tweens().Float(
        0, 1, 0.2, [&](float v) { seen.push_back(v); }, opts);
    loop.StepFrames(2, 0.1);  // delay
    EXPECT_TRUE(seen.empty());
    loop.StepFrames(4, 0.1);  // forward then back
    // Each pass lasts two frames and the way back counts as the second loop, so completion fires
    // once, after both passes.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(seen[1], 1.0f);
    EXPECT_NEAR(seen[2], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(seen[3], 0.0f);
    EXPECT_EQ(done, 1);

    // With scaled time frozen, the unscaled tween still gains 5 * 0.1 of its one second.
    loop.clock().setTimeScale(0);
    float unscaled = 0, scaled = 0;
    TweenOptions u;
    u.unscaled = true;
    owner.tweens().Float(
        0, 1, 1, [&](float v) { unscaled = v; }, u);
    owner.tweens().Float(0, 1, 1, [&](float v) { scaled = v; });
    loop.StepFrames(5, 0.1);
    EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
}

TEST(Tween, KillingOrDestroyingTheOwnerStopsWithoutCompleting) {
    FrameLoop loop;
    auto& owner = loop.Spawn<Owner>();
    UiElement e;
    int done = 0;
    TweenOptions opts;
    opts.onComplete = [&] { ++done; };
    auto a = TweenScale(owner.tweens(), e, 2.0f, 1.0, opts);
    loop.Step(0.25);
    owner.tweens().Kill(a);
    loop.StepFrames(10, 0.25);
    // A plain kill keeps the value reached: 1 + (2 - 1) * 0.25 = 1.25.
    EXPECT_NEAR(e.scale(), 1.25, 1e-5);
    EXPECT_EQ(done, 0);

    auto b = TweenRotation(owner.tweens(), e, 90.0f, 1.0, opts);
    // Completing on kill writes the end value and fires onComplete at once, without another frame.
    owner.tweens().Kill(b, /*complete=*/true);
    EXPECT_DOUBLE_EQ(e.rotation(), 90.0);
    EXPECT_EQ(done, 1);

    TweenSize(owner.tweens(), e, {10, 10}, 1.0, opts);
    // Destroyed before the first step, so the size keeps its default and the counter stays at 1.
    owner.Destroy();
    loop.StepFrames(10, 0.25);
    EXPECT_EQ(e.size(), QSizeF());
    EXPECT_EQ(done, 1);
}

TEST(Tween, ATweenOnADeletedElementIsHarmless) {
    FrameLoop loop;
    auto& owner = loop.Spawn<Owner>();
    // Allocated by hand so that it can be deleted halfway through its tween.
    auto* img = new UiImage("fill");
    img->setFillAmount(0);
    TweenFill(owner.tweens(), *img, 1.0f, 1.0);
    loop.Step(0.5);
    EXPECT_NEAR(img->fillAmount(), 0.5, 1e-5);
    delete img;
    loop.StepFrames(3, 0.5);  // must not touch freed memory
    EXPECT_EQ(owner.tweens().ActiveCount(), 0u);
}
