/*
 * Runs a FrameDriver on a real Qt event loop and checks when the frames asked for through a
 * FrameLoop take place and how much time each is given. The fixture sets regular frames a minute
 * apart, so a frame seen in its tests comes from a request. The driver's callback records the
 * delta, steps the loop and then calls onFrame; the tests pump events with RunUntil or RunFor and
 * read the recorded deltas.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/FrameDriver.h"
#include "platform/FrameLoop.h"

using namespace Platform;
using namespace std::chrono_literals;
using WakeClock = FrameLoop::WakeClock;

namespace {

// Regular frames so far apart that every frame a test sees was requested.
constexpr auto kNoRegularFrames = std::chrono::milliseconds(60'000);

class FrameDriverTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
            // these must be static and not locals of this function.
            static int argc = 1;
            static char name[] = "frame_driver_test";
            static char* argv[] = {name, nullptr};
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    static void TearDownTestSuite() { app.reset(); }

    void SetUp() override {
        driver = std::make_unique<FrameDriver>(
            loop,
            [this](double seconds) {
                deltas.push_back(seconds);
                loop.Step(seconds);
                if (onFrame) onFrame();
            },
            kNoRegularFrames);
        driver->start();
    }
    // Runs the event loop until `done` or two seconds.
    bool RunUntil(const std::function<bool()>& done) {
        const auto end = WakeClock::now() + 2s;
        while (!done() && WakeClock::now() < end) {
            // Handles events for at most about 5 ms, so that `done` and the deadline are looked at
            // again soon even when events keep coming.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return done();
    }
    void RunFor(std::chrono::milliseconds d) {
        const auto end = WakeClock::now() + d;
        RunUntil([&] { return WakeClock::now() >= end; });
    }

    static inline std::unique_ptr<QCoreApplication> app;
    // Declared before the driver that works on it, so it is destroyed after the driver.
    FrameLoop loop;
    std::unique_ptr<FrameDriver> driver;
    std::vector<double> deltas;
    std::function<void()> onFrame;
};

}  // namespace

TEST_F(FrameDriverTest, RequestsFromAnyThreadRunFramesAndSimultaneousOnesShareOne) {
    // The join makes sure that the five requests are in before the event loop runs again, so they
    // are due together.
    std::thread([&] {
        for (int i = 0; i < 5; ++i) loop.RequestFrame();
    }).join();
    ASSERT_TRUE(RunUntil([&] { return deltas.size() == 1; }));
    RunFor(30ms);
    EXPECT_EQ(deltas.size(), 1u);  // five wishes due at once: one frame
    EXPECT_EQ(driver->requestedFrames(), 1);

    loop.RequestFrame();
    ASSERT_TRUE(RunUntil([&] { return deltas.size() == 2; }));
    EXPECT_GT(deltas[1], 0.0);  // the real time since the previous frame
}

TEST_F(FrameDriverTest, ALaterFrameIsNeverEarlyAndAnEarlierWishDoesNotDropIt) {
    // Taken before the requests, so the waits measured from here cannot come out shorter than the
    // delays asked for.
    const auto asked = WakeClock::now();
    loop.RequestFrameIn(0.06);
    loop.RequestFrameIn(0.02);
    ASSERT_TRUE(RunUntil([&] { return deltas.size() == 1; }));
    EXPECT_GE(WakeClock::now() - asked, 20ms);
    ASSERT_TRUE(RunUntil([&] { return deltas.size() == 2; }));
    EXPECT_GE(WakeClock::now() - asked, 60ms);
}

TEST_F(FrameDriverTest, AFixedTickRequestRunsTheFrameWhoseFixedPhaseHasTheTick) {
    loop.RequestFrame();
    ASSERT_TRUE(RunUntil([&] { return deltas.size() == 1; }));  // the first frame: no time yet
    const auto ticks = loop.fixedTickCount();
    // The next frame has to wait until its delta fills a whole tick; a frame run at once would
    // bring too little time for the fixed phase.
    loop.RequestFixedTick();
    ASSERT_TRUE(RunUntil([&] { return deltas.size() == 2; }));
    EXPECT_GE(loop.fixedTickCount(), ticks + 1);
    EXPECT_GE(deltas[1], loop.clock().fixedDeltaTime() - 1e-9);
}

TEST_F(FrameDriverTest, WhilePausedNoFrameRunsAndTheTimeAwayIsNotGameTime) {
    loop.RequestFrame();
    ASSERT_TRUE(RunUntil([&] { return deltas.size() == 1; }));
    driver->setPaused(true);
    loop.RequestFrame();
    loop.RequestFrameIn(0.01);
    // Neither request may run a frame during these 40 ms, and the wait must not turn up later: the
    // first delta after the pause is exactly zero.
    RunFor(40ms);
    EXPECT_EQ(deltas.size(), 1u);
    driver->setPaused(false);
    loop.RequestFrame();
    ASSERT_TRUE(RunUntil([&] { return deltas.size() == 2; }));
    EXPECT_EQ(deltas[1], 0.0);
}

TEST_F(FrameDriverTest, ASourceAskingWithoutPauseGetsABoundedNumberOfFrames) {
    onFrame = [&] { loop.RequestFrame(); };  // every frame asks for the next at once
    loop.RequestFrame();
    // 100 ms is far less than the regular interval of a minute, so the whole run falls under one
    // limit and the count stops exactly there.
    RunFor(100ms);
    EXPECT_EQ(driver->requestedFrames(), FrameDriver::kMaxRequestedPerInterval);
}

TEST_F(FrameDriverTest, RegularFramesComeWithoutAnyRequest) {
    // Uses a loop and a driver of its own, because the fixture's driver has no regular frame
    // within the time of a test.
    FrameLoop other;
    int frames = 0;
    FrameDriver regular(other, [&](double) { ++frames; }, 5ms);
    regular.start();
    ASSERT_TRUE(RunUntil([&] { return frames >= 3; }));
    EXPECT_EQ(regular.requestedFrames(), 0);
}
