/*
 * Checks a queue of text lines by what its reader gets back. A line comes out as text, an expired
 * time limit as an empty string, and a pipe that is closed, drained after its input ended or
 * interrupted as no value. A limit of 0 waits without timing out, so a lost wake-up would hang the
 * test.
 */
#include "engine/connection/LocalPipe.h"

#include <gtest/gtest.h>

#include <thread>

using ChessEngine::LocalPipe;

TEST(LocalPipe, ReadsOldestFirstAndTimesOutWithEmptyString) {
    LocalPipe pipe;
    EXPECT_EQ(pipe.ReadLine(1), std::optional<std::string>(""));
    pipe.AddLine("id name X");
    pipe.AddLine("uciok");
    EXPECT_EQ(pipe.ReadLine(1), std::optional<std::string>("id name X"));
    EXPECT_EQ(pipe.ReadLine(1), std::optional<std::string>("uciok"));
    EXPECT_EQ(pipe.ReadLine(1), std::optional<std::string>(""));
}

TEST(LocalPipe, ClosedPipeGivesNoneAndDropsLines) {
    LocalPipe pipe;
    pipe.AddLine("queued");
    pipe.Close();
    // Closing discards even the line queued before it, whereas EndInput still lets queued lines
    // out.
    EXPECT_EQ(pipe.ReadLine(1), std::nullopt);
    EXPECT_EQ(pipe.ReadLine(0), std::nullopt);  // would otherwise wait forever
    EXPECT_FALSE(pipe.AddLine("late"));
    EXPECT_EQ(pipe.Size(), 0u);
}

TEST(LocalPipe, EndedInputDrainsThenGivesNone) {
    LocalPipe pipe;
    pipe.AddLine("bestmove e7e5");
    pipe.EndInput();
    EXPECT_EQ(pipe.ReadLine(0), std::optional<std::string>("bestmove e7e5"));
    EXPECT_EQ(pipe.ReadLine(0), std::nullopt);
}

TEST(LocalPipe, WaitingReaderIsWokenByALine) {
    LocalPipe pipe;
    std::optional<std::string> got;
    // The line may arrive before or during the wait, and both orders must pass. `got` is read only
    // after the join.
    std::thread reader([&] { got = pipe.ReadLine(0); });
    pipe.AddLine("readyok");
    reader.join();
    EXPECT_EQ(got, std::optional<std::string>("readyok"));
}

TEST(LocalPipe, InterruptionEndsAPendingAndEveryLaterWaitWithNone) {
    LocalPipe pipe;
    std::stop_source stop;
    // Starts with a value, so that none at the end proves the reader stored its result.
    std::optional<std::string> got = "unset";
    std::thread reader([&] { got = pipe.ReadLine(0, stop.get_token()); });
    stop.request_stop();
    reader.join();
    EXPECT_EQ(got, std::nullopt);
    pipe.AddLine("uciok");
    EXPECT_EQ(pipe.ReadLine(1000, stop.get_token()), std::nullopt);
    EXPECT_EQ(pipe.ReadLine(1), std::optional<std::string>("uciok"));  // the line is still there
}

// Nobody reads: the writer (the frame loop) must neither block for long nor grow without bound.
TEST(LocalPipe, FullPipeWithStoppedReaderDropsInsteadOfBlocking) {
    LocalPipe pipe;
    // The bound is inclusive: kMaxLines + 1 lines are accepted before the pipe counts as full.
    for (std::size_t i = 0; i <= LocalPipe::kMaxLines; ++i) {
        ASSERT_TRUE(pipe.AddLine("info " + std::to_string(i)));
    }
    EXPECT_TRUE(pipe.IsFull());
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(pipe.AddLine("dropped"));
    EXPECT_EQ(pipe.Size(), LocalPipe::kMaxLines + 1);
    EXPECT_EQ(pipe.ReadLine(1), std::optional<std::string>("info 0"));
    EXPECT_FALSE(pipe.IsFull());
    EXPECT_TRUE(pipe.AddLine("room again"));
}
