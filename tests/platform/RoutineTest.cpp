/*
 * Pins down in which frame, and in which part of it, a suspended routine resumes. Each test builds
 * its own FrameLoop, spawns an Owner, starts routines on it and steps the loop by hand, so times
 * and frame numbers are known in advance. A routine runs at once up to its first suspension, and
 * the later parts run while the loop is stepped. Results collect in locals captured by reference,
 * which therefore have to outlive the stepping.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Log.h"

using namespace Platform;

namespace {

// Logs each event with the frame it fell in, such as "next@1". Update logs too, so the order of
// the entries shows whether a routine resumed before or after the owner's own Update.
class Owner : public SceneObject {
public:
    std::vector<std::string> log;
    std::int64_t Frame() const { return loop().frameCount(); }
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Frame())); }
    void Update() override { Mark("update"); }
};

// Increments a shared counter when its frame is destroyed, to see routines released.
struct Alive {
    std::shared_ptr<int> count;
    explicit Alive(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
    ~Alive() { --*count; }
};

}  // namespace

TEST(Routine, EachWaitResumesInItsFrameAndPhase) {
    FrameLoop loop;
    auto& o = loop.Spawn<Owner>();
    bool flag = false;
    o.StartRoutine([&]() -> Routine {
        o.Mark("begin");  // runs at once, before any frame
        co_await NextFrame();
        o.Mark("next");
        // Begun in frame 1, so it ends in frame 3.
        co_await WaitFrames(2);
        o.Mark("frames2");
        co_await WaitForEndOfFrame();
        o.Mark("eof");
        co_await WaitForFixedUpdate();
        o.Mark("fixed");
        co_await WaitForSeconds(0.1);
        o.Mark("seconds");
        co_await WaitUntil([&] { return flag; });
        o.Mark("until");
        co_await WaitWhile([&] { return flag; });
        o.Mark("while");
    });
    EXPECT_EQ(o.log, (std::vector<std::string>{"begin@0"}));
    o.log.clear();
    loop.StepFrames(4, 0.02);
    // Routines resume after Update; the end-of-frame wait in the same frame; the fixed-tick
    // wait at the next frame's tick, which comes before that frame's Update.
    EXPECT_EQ(o.log, (std::vector<std::string>{"update@1", "next@1", "update@2", "update@3",
                                               "frames2@3", "eof@3", "fixed@4", "update@4"}));
    o.log.clear();
    loop.StepFrames(4, 0.02);  // the 0.1 s wait began at t = 0.08
    EXPECT_EQ(o.log.back(), "update@8");
    // Frame 9 brings the time to 0.18, which is 0.08 + 0.1. Frame 8 stood at 0.16 and was too
    // early.
    loop.Step(0.02);
    EXPECT_EQ(o.log.back(), "seconds@9");
    o.log.clear();
    loop.StepFrames(3, 0.02);
    // The flag is still false, so the routine stays suspended and only Update leaves entries.
    EXPECT_EQ(o.log, (std::vector<std::string>{"update@10", "update@11", "update@12"}));
    flag = true;
    loop.Step(0.02);
    EXPECT_EQ(o.log.back(), "until@13");
    // The routine is now held by WaitWhile, which needs the opposite value to let go.
    flag = false;
    loop.Step(0.02);
    EXPECT_EQ(o.log.back(), "while@14");
    EXPECT_FALSE(o.IsRoutineRunning(RoutineHandle{1}));
}

TEST(Routine, SecondsFollowScaledTimeAndRealtimeIgnoresTheScale) {
    FrameLoop loop;
    auto& o = loop.Spawn<Owner>();
    // Each 0.01 s step now adds only 0.005 s of scaled time, so a one-second wait takes 100 steps
    // in real time and 200 in scaled time.
    loop.clock().setTimeScale(0.5);
    bool scaled = false, real = false;
    o.StartRoutine([&]() -> Routine {
        co_await WaitForSeconds(1.0);
        scaled = true;
    });
    o.StartRoutine([&]() -> Routine {
        co_await WaitForSecondsRealtime(1.0);
        real = true;
    });
    loop.StepFrames(99, 0.01);
    EXPECT_FALSE(real);
    loop.Step(0.01);  // real time 1.0
    EXPECT_TRUE(real);
    EXPECT_FALSE(scaled);
    loop.StepFrames(99, 0.01);
    EXPECT_FALSE(scaled);
    loop.Step(0.01);  // scaled time 1.0
    EXPECT_TRUE(scaled);
}

TEST(Routine, ZeroSecondsAndTrueConditionsBehaveAsExpected) {
    FrameLoop loop;
    auto& o = loop.Spawn<Owner>();
    std::vector<std::string> log;
    o.StartRoutine([&]() -> Routine {
        co_await WaitUntil([] { return true; });  // already true: no suspension
        log.push_back("until");
        co_await WaitForSeconds(0);  // still yields to the next frame
        log.push_back("zero");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"until"}));
    // A step of zero seconds still counts as a frame, and that is enough to end a zero wait.
    loop.Step(0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"until", "zero"}));
}

TEST(Routine, DestroyingTheOwnerStopsAndReleasesItsRoutines) {
    FrameLoop loop;
    auto alive = std::make_shared<int>(0);
    int resumed = 0;
    auto& o = loop.Spawn<Owner>();
    // alive is captured by value, unlike the rest, so the closure holds a reference of its own
    // that use_count can reveal at the end.
    o.StartRoutine([&, alive]() -> Routine {
        Alive guard(alive);
        for (;;) {
            co_await NextFrame();
            ++resumed;
        }
    });
    // Due at 0.5 s, so it is still pending when the owner is destroyed at 0.2 s.
    o.Invoke([&] { ++resumed; }, 0.5);
    loop.StepFrames(2, 0.1);
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(*alive, 1);
    o.Destroy();
    EXPECT_EQ(*alive, 0);  // frame destroyed at once
    // Runs on to 1.2 s, well past the delayed call, which would have raised resumed to 3 had it
    // survived its owner.
    loop.StepFrames(10, 0.1);
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(alive.use_count(), 1);  // the lambda copy went with the routine
}

TEST(Routine, OnePerPurposeRestartsAndStopsByPurposeOrHandle) {
    FrameLoop loop;
    auto& o = loop.Spawn<Owner>();
    std::vector<int> fired;
    // The coroutine keeps its own id but reaches fired through this closure, so the closure must
    // outlive the routines made from it. A temporary lambda called on the spot would leave them
    // with a dangling capture.
    auto countdown = [&](int id) -> Routine {
        co_await WaitForSeconds(1.0);
        fired.push_back(id);
    };
    o.StartRoutine(countdown(1), "countdown");
    loop.Advance(0.5, 0.1);
    o.StartRoutine(countdown(2), "countdown");  // replaces the first
    EXPECT_TRUE(o.IsRoutineRunning("countdown"));
    // The clock now stands at 1.2 s. The first countdown would have fired at 1.0; the second began
    // at 0.5 and is due at 1.5, which the next advance passes.
    loop.Advance(0.7, 0.1);
    EXPECT_TRUE(fired.empty());
    loop.Advance(0.4, 0.1);
    EXPECT_EQ(fired, std::vector<int>{2});
    EXPECT_FALSE(o.IsRoutineRunning("countdown"));

    // Started without a purpose, so the returned handle is what stops it.
    auto h = o.StartRoutine(countdown(3));
    o.StartRoutine(countdown(4), "other");
    o.StopRoutine(h);
    o.StopRoutine("other");
    loop.Advance(2.0, 0.1);
    EXPECT_EQ(fired, std::vector<int>{2});
}

TEST(Routine, AwaitedSubRoutinesRunToTheirEndFirst) {
    FrameLoop loop;
    auto& o = loop.Spawn<Owner>();
    std::vector<std::string> log;
    // tag is taken by value so that the coroutine frame owns it and can still read it after the
    // wait.
    auto inner = [&](std::string tag) -> Routine {
        log.push_back(tag + ".start");
        co_await NextFrame();
        log.push_back(tag + ".end");
    };
    auto instant = [&]() -> Routine {
        log.push_back("instant");
        co_return;
    };
    o.StartRoutine([&]() -> Routine {
        co_await inner("a");
        co_await instant();
        co_await inner("b");
        log.push_back("outer.end");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"a.start"}));
    loop.Step(0.0);
    // One step carries the outer routine through three stages: a ends, instant finishes without
    // suspending, and b runs up to its own wait.
    EXPECT_EQ(log, (std::vector<std::string>{"a.start", "a.end", "instant", "b.start"}));
    loop.Step(0.0);
    EXPECT_EQ(log.back(), "outer.end");
}

TEST(Routine, ARoutineMayStopItselfOrDestroyItsOwner) {
    FrameLoop loop;
    auto& o = loop.Spawn<Owner>();
    int after = 0;
    o.StartRoutine(
        [&]() -> Routine {
            co_await NextFrame();
            // The coroutine is still executing during this call, so its frame cannot be released
            // under it. The body runs on to the next co_await and must not come back from there.
            o.StopRoutine("self");
            co_await NextFrame();
            ++after;
        },
        "self");
    o.StartRoutine([&]() -> Routine {
        co_await WaitFrames(2);
        // The same holds when the owner goes: this routine belongs to the object it destroys and
        // is in the middle of running.
        o.Destroy();
        co_await NextFrame();
        ++after;
    });
    loop.StepFrames(5, 0.0);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(loop.ObjectCount(), 0u);
}

TEST(Routine, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
    FrameLoop loop;
    auto& o = loop.Spawn<Owner>();
    std::vector<std::string> errors;
    Log::SetSink([&](Log::Level level, std::string_view m) {
        // Only errors are collected, so other log output cannot upset the count below.
        if (level == Log::Level::Error) errors.emplace_back(m);
    });
    int other = 0;
    o.StartRoutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    });
    o.StartRoutine([&]() -> Routine {
        co_await WaitFrames(2);
        ++other;
    });
    // The throw happens in frame 1 and must not escape from the stepping. The other routine needs
    // frame 2 to finish, which shows that the loop carried on.
    loop.StepFrames(2, 0.0);
    Log::SetSink(nullptr);
    EXPECT_EQ(other, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST(Routine, RepeatingInvokeFiresOnItsInterval) {
    FrameLoop loop;
    auto& o = loop.Spawn<Owner>();
    std::vector<double> times;
    o.InvokeRepeating([&] { times.push_back(loop.clock().time()); }, 0.5, 0.25, "tick");
    loop.Advance(1.0, 0.05);
    // The first call comes at 0.5 and the next ones 0.25 apart, so 0.5, 0.75 and 1.0 fall within
    // the second.
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.5, 1e-9);
    EXPECT_NEAR(times[1], 0.75, 1e-9);
    EXPECT_NEAR(times[2], 1.0, 1e-9);
    o.StopRoutine("tick");
    loop.Advance(1.0, 0.05);
    EXPECT_EQ(times.size(), 3u);
}

TEST(Routine, ADelayAsksForAFrameWhenItEnds) {
    struct Case {
        double scale;
        bool realtime;
        double seconds;
        std::optional<double> frameIn;  // real seconds after the frame's start; none: no request
    };
    // At scale 2 a delay of 0.5 takes 0.25 real seconds. At scale 0 a scaled delay never ends, so
    // there is no moment to ask for, while a realtime delay still ends after 0.5. A zero delay
    // makes no timed request.
    for (const Case c : {Case{1.0, false, 0.5, 0.5}, Case{2.0, false, 0.5, 0.25},
                         Case{0.0, false, 0.5, std::nullopt}, Case{0.0, true, 0.5, 0.5},
                         Case{1.0, false, 0.0, std::nullopt}}) {
        FrameLoop loop;
        std::vector<FrameLoop::WakeClock::time_point> asked;
        loop.SetFrameRequestHandler([&](FrameLoop::WakeClock::time_point t) { asked.push_back(t); });
        loop.clock().setTimeScale(c.scale);
        auto& o = loop.Spawn<Owner>();
        // Gives frameStartedAt() a frame to measure from. The routine then starts at once, so its
        // request is already in asked before any further step.
        loop.Step(0.01);
        o.StartRoutine([&]() -> Routine {
            if (c.realtime) {
                co_await WaitForSecondsRealtime(c.seconds);
            } else {
                co_await WaitForSeconds(c.seconds);
            }
        });
        const std::string what = "scale " + std::to_string(c.scale) + (c.realtime ? " real" : "");
        if (!c.frameIn) {
            EXPECT_TRUE(asked.empty()) << what;
            continue;
        }
        ASSERT_EQ(asked.size(), 1u) << what;
        // Cut to the clock's own tick, so the sum has the same type as the recorded time point and
        // can be compared exactly.
        const auto wait = std::chrono::duration_cast<FrameLoop::WakeClock::duration>(
            std::chrono::duration<double>(*c.frameIn));
        EXPECT_EQ(asked[0], loop.frameStartedAt() + wait) << what;
    }
}
