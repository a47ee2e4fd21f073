/*
 * Steps a FrameLoop by hand with chosen deltas and checks the order of its phases, its clocks, the
 * lifetime of its objects and its error handling. Most results are exact because time moves by the
 * delta passed to Step and not by the machine's clock. Recorder and Counter are spawned into the
 * loop and turn its callbacks into a log or into counts, which the tests compare after each step.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Log.h"

using namespace Platform;

namespace {

// Records every callback it gets, tagged with its name.
class Recorder : public SceneObject {
public:
    // Keeps a reference to the log, so the vector must outlive the object. That is why the tests
    // declare it before the loop.
    Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void Awake() override { log_.push_back(tag_ + ".Awake"); }
    void Start() override { log_.push_back(tag_ + ".Start"); }
    void FixedUpdate() override { log_.push_back(tag_ + ".Fixed"); }
    void Update() override { log_.push_back(tag_ + ".Update"); }
    void LateUpdate() override { log_.push_back(tag_ + ".Late"); }
    void OnDestroy() override { log_.push_back(tag_ + ".Destroy"); }

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

class Counter : public SceneObject {
public:
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++updates; }
    int fixed = 0;
    int updates = 0;
};

}  // namespace

TEST(FrameLoop, PhasesRunInOrderAndObjectsStartBeforeTheirFirstUpdate) {
    std::vector<std::string> log;  // outlives the loop, whose objects log into it
    FrameLoop loop;
    loop.AddHook(FrameLoop::Hook::FrameStart, [&] { log.push_back("hook.FrameStart"); });
    loop.AddHook(FrameLoop::Hook::Update, [&] { log.push_back("hook.Update"); });
    loop.AddHook(FrameLoop::Hook::EndOfFrame, [&] { log.push_back("hook.EndOfFrame"); });
    loop.AddHook(FrameLoop::Hook::FrameEnd, [&] { log.push_back("hook.FrameEnd"); });
    loop.Post([&] { log.push_back("posted"); });
    // Awake runs within Spawn itself, before any frame, while Start waits for the next step.
    auto& a = loop.Spawn<Recorder>(log, "a");
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake"}));
    log.clear();

    // 0.02 s is exactly one fixed tick, so FixedUpdate appears once. The posted task comes before
    // even the FrameStart hooks.
    loop.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "hook.FrameStart", "a.Start", "a.Fixed",
                                             "a.Update", "hook.Update", "a.Late", "hook.EndOfFrame",
                                             "hook.FrameEnd"}));
    log.clear();
    // Only marks the object: OnDestroy comes in the next step, after the FrameEnd hooks.
    a.Destroy();
    loop.Step(0.0);  // no fixed tick; destroyed objects get no callbacks, then OnDestroy
    EXPECT_EQ(log, (std::vector<std::string>{"hook.FrameStart", "hook.Update", "hook.EndOfFrame",
                                             "hook.FrameEnd", "a.Destroy"}));
    EXPECT_EQ(loop.ObjectCount(), 0u);
}

TEST(FrameLoop, FixedTicksAccumulateScaledTime) {
    struct Case {
        double dt;
        int frames;
        int expectedTicks;
    };
    // 0.02 s ticks: short frames accumulate, long frames run several ticks.
    for (const Case c : {Case{1.0 / 60.0, 6, 5}, Case{0.01, 3, 1}, Case{0.05, 2, 5},
                         Case{0.02, 50, 50}, Case{0.0, 10, 0}}) {
        FrameLoop loop;
        auto& counter = loop.Spawn<Counter>();
        loop.StepFrames(c.frames, c.dt);
        EXPECT_EQ(counter.fixed, c.expectedTicks) << "dt " << c.dt << " x" << c.frames;
        EXPECT_EQ(loop.fixedTickCount(), c.expectedTicks);
        EXPECT_EQ(counter.updates, c.frames);
    }
}

TEST(FrameLoop, TimeScaleAndStallsAreBounded) {
    FrameLoop loop;
    auto& counter = loop.Spawn<Counter>();
    loop.clock().setTimeScale(0.5);
    loop.Step(0.04);  // 0.02 scaled
    EXPECT_EQ(counter.fixed, 1);
    // time() follows the scale, 0.04 * 0.5 = 0.02, while realtimeSinceStartup() counts the
    // unscaled 0.04.
    EXPECT_DOUBLE_EQ(loop.clock().time(), 0.02);
    EXPECT_DOUBLE_EQ(loop.clock().realtimeSinceStartup(), 0.04);

    // A 10 s stall does not run 500 ticks in one frame.
    loop.clock().setTimeScale(1);
    loop.Step(10.0);
    // The 1 is the tick from the step above; the stall itself may add at most 17.
    EXPECT_LE(counter.fixed, 1 + 17);
    // Nonsense deltas count as zero.
    const double before = loop.clock().time();
    loop.Step(-1.0);
    // Comparisons with NaN are false, so a test for negative values alone would let it through and
    // spoil the clock for good.
    loop.Step(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(loop.clock().time(), before);

    // Advance reaches scaled targets under any scale and ends under a zero scale.
    loop.clock().setTimeScale(0.25);
    // The target is counted in scaled time, so the clock must gain a full second although it runs
    // at a quarter of the speed.
    loop.Advance(1.0, 0.1);
    EXPECT_NEAR(loop.clock().time(), before + 1.0, 1e-9);
    loop.clock().setTimeScale(0);
    const auto frames = loop.frameCount();
    // The clock stands still, so the target is never reached and Advance has to end by itself. 1.0
    // / 0.1 makes 10 frames, and the bound leaves room for one more.
    loop.Advance(1.0, 0.1);
    EXPECT_LE(loop.frameCount() - frames, 11);
}

TEST(FrameLoop, ObjectsSpawnedDuringAFrameStartOnTheNextOne) {
    std::vector<std::string> log;  // outlives the loop, whose objects log into it
    FrameLoop loop;
    struct Spawner : SceneObject {
        Spawner(std::vector<std::string>& l) : log(l) {}
        void Update() override {
            // Spawns while the loop is going through its objects. Here `loop()` is the accessor
            // inherited from SceneObject, not the local variable of the test.
            if (!spawned) loop().Spawn<Recorder>(log, "child");
            spawned = true;
        }
        std::vector<std::string>& log;
        bool spawned = false;
    };
    loop.Spawn<Spawner>(log);
    loop.Step(0.0);
    // The child wakes at once but gets neither Start nor LateUpdate in the frame that spawned it.
    // With a delta of zero no fixed tick appears in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"child.Awake"}));
    loop.Step(0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"child.Awake", "child.Start", "child.Update",
                                             "child.Late"}));
}

TEST(FrameLoop, DisabledObjectsAreSkippedAndPostIsThreadSafe) {
    FrameLoop loop;
    auto& counter = loop.Spawn<Counter>();
    loop.Step(0.02);
    counter.SetEnabled(false);
    loop.Step(0.02);
    EXPECT_EQ(counter.updates, 1);
    EXPECT_EQ(counter.fixed, 1);

    // A plain int is enough: the worker only queues the tasks, and the increments happen within
    // Step on this thread.
    int ran = 0;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) loop.Post([&] { ++ran; });
    });
    worker.join();
    EXPECT_EQ(ran, 0);  // only on the loop thread, at the next frame
    loop.Step(0.0);
    EXPECT_EQ(ran, 100);
}

TEST(FrameLoop, PinnedUtcClockMovesWithSteppedTime) {
    FrameLoop loop;
    loop.clock().pinUtcMilliseconds(1'700'000'000'000);
    EXPECT_EQ(loop.clock().utcNowMilliseconds(), 1'700'000'000'000);
    // Three steps of 0.5 s move the pinned clock by 1500 ms.
    loop.StepFrames(3, 0.5);
    EXPECT_EQ(loop.clock().utcNowMilliseconds(), 1'700'000'001'500);
    loop.clock().useSystemUtc();
    EXPECT_GT(loop.clock().utcNowMilliseconds(), 1'700'000'000'000);
}

TEST(FrameLoop, ResetDestroysEverythingAndRestartsTheClock) {
    std::vector<std::string> log;  // outlives the loop, whose objects log into it
    FrameLoop loop;
    auto& r = loop.Spawn<Recorder>(log, "r");
    // Reset must destroy even an object marked to survive a scene change.
    r.DontDestroyOnLoad();
    int hookRuns = 0;
    loop.AddHook(FrameLoop::Hook::Update, [&] { ++hookRuns; });
    loop.StepFrames(5, 0.1);
    loop.Reset();
    EXPECT_EQ(log.back(), "r.Destroy");
    EXPECT_EQ(loop.ObjectCount(), 0u);
    EXPECT_EQ(loop.frameCount(), 0);
    EXPECT_DOUBLE_EQ(loop.clock().time(), 0.0);
    // Reset also drops the hooks, so this step leaves the count at the five runs from before.
    loop.Step(0.1);
    EXPECT_EQ(hookRuns, 5);
}

TEST(FrameLoop, KeyPressesAreDownDuringTheNextFrameOnly) {
    FrameLoop loop;
    struct BackKey : SceneObject {
        void Update() override {
            if (loop().input().GetKeyDown(Key::Escape)) ++backs;
        }
        int backs = 0;
    };
    auto& o = loop.Spawn<BackKey>();
    loop.Step(0.0);
    // Pressed between two frames, so it is not down yet. The next step shows it as down and the
    // one after it no longer does, which makes one count from two steps.
    loop.input().PressKey(Key::Escape);
    EXPECT_FALSE(loop.input().GetKeyDown(Key::Escape));
    loop.Step(0.0);
    loop.Step(0.0);
    EXPECT_EQ(o.backs, 1);
    EXPECT_FALSE(loop.input().GetKeyDown(Key::Backspace));
}

TEST(FrameLoop, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    FrameLoop loop;
    struct Faulty : SceneObject {
        void Update() override { throw std::runtime_error("bad controller"); }
    };
    loop.Spawn<Faulty>().setName("faulty");
    auto& healthy = loop.Spawn<Counter>();
    std::vector<std::string> errors;
    Log::SetSink([&](Log::Level l, std::string_view m) {
        // Copies the text into a string, since the view need not stay valid after the call.
        if (l == Log::Level::Error) errors.emplace_back(m);
    });
    loop.Post([] { throw std::logic_error("bad task"); });
    loop.StepFrames(2, 0.02);
    // The sink refers to the local `errors`, so it is taken out before an assertion below can
    // leave the test.
    Log::SetSink(nullptr);
    EXPECT_EQ(healthy.updates, 2);
    // One error from the posted task, which runs first, and one from Faulty's Update in each of
    // the two frames. A throw does not stop the object from being called again.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("bad task"), std::string::npos);
    EXPECT_NE(errors[1].find("Update of 'faulty' threw: bad controller"), std::string::npos);
}

TEST(FrameLoop, AFixedTickRequestAsksForTheTimeTheAccumulatorHoldsATick) {
    struct Case {
        double dt;
        double scale;
        std::optional<double> tickInSeconds;  // none: time stands still, no tick comes
    };
    // The wait is what the tick still lacks, divided by the scale. 0.005 s at scale 1 leaves
    // 0.015; at scale 0.5 only 0.0025 is stored, so (0.02 - 0.0025) / 0.5 = 0.035. A step of 0.02
    // uses up its tick and leaves a full 0.02 to wait.
    for (const Case c : {Case{0.005, 1.0, 0.015}, Case{0.02, 1.0, 0.02}, Case{0.005, 0.5, 0.035},
                         Case{0.005, 0.0, std::nullopt}}) {
        FrameLoop loop;
        std::vector<FrameLoop::WakeClock::time_point> asked;
        loop.SetFrameRequestHandler([&](FrameLoop::WakeClock::time_point t) { asked.push_back(t); });
        loop.clock().setTimeScale(c.scale);
        // The two times bracket the step. Both bounds below are counted from it, so the wait must
        // run from the last frame and not from the later moment of the request.
        const auto before = FrameLoop::WakeClock::now();
        loop.Step(c.dt);
        const auto after = FrameLoop::WakeClock::now();
        loop.RequestFixedTick();
        if (!c.tickInSeconds) {
            EXPECT_TRUE(asked.empty()) << "scale " << c.scale;
            continue;
        }
        ASSERT_EQ(asked.size(), 1u);
        const auto wait = std::chrono::duration_cast<FrameLoop::WakeClock::duration>(
            std::chrono::duration<double>(*c.tickInSeconds));
        // The microsecond allows for rounding when seconds held as double become clock ticks.
        EXPECT_GE(asked[0], before + wait - std::chrono::microseconds(1)) << c.dt << " " << c.scale;
        EXPECT_LE(asked[0], after + wait) << c.dt << " " << c.scale;
    }
}
