/*
 * Tests the path between an engine object and its process: commands queued by ExternalEngine are
 * written by StockFishBridge on its fixed tick, and output is read back into the engine's line
 * queue. The tests run real scripted processes and pump frames by hand, with PumpUntil waiting for
 * results that depend on another process. They cover order, line splitting and size limits, and
 * then the ends of a process: crash, shutdown, dropped objects, program exit and a killed game.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <future>
#include <thread>

#include "EngineTestSupport.h"
#include "engine/connection/StockFishBridge.h"
#include "engine/connection/UciEngine.h"
#include "platform/FrameLoop.h"

// POSIX leaves it to the program to declare environ. It is passed to posix_spawn below so that the
// child gets the test's environment.
extern char** environ;

using namespace ChessEngine;
using EngineTest::PumpUntil;
using EngineTest::ScriptedSetup;

namespace {

const char* const kMinimalScript = "uci => uciok\nisready => readyok\n";

// An engine object that records what it would write.
class RecordingEngine : public UciEngine {
public:
    // Kept in call order, so a test can compare the option lines without starting a process.
    std::vector<std::string> written;
    std::optional<std::string> ReadLineFromEngine(int, std::stop_token) override { return {}; }
    void WriteLineToEngine(const std::string& data) override { written.push_back(data); }

protected:
    void StartProcess() override {}
};

// Opens a bridge by hand, without a frame loop, so each test decides when ticks happen. Engines
// made here need that bridge to be open before Initialize is called.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = std::make_unique<StockFishBridge>();
        bridge->Awake();
        bridge->LoadEngine();
    }
    void TearDown() override { bridge.reset(); }
    void Frame() {
        bridge->FixedUpdate();
        bridge->Update();
    }
    std::shared_ptr<ExternalEngine> Scripted(std::vector<std::string>* errors = nullptr) {
        return std::make_shared<ExternalEngine>(EngineTest::ScriptedEnginePath(),
                                                [errors](const std::string& message) {
                                                    // The callback keeps the pointer, so the vector
                                                    // given to Scripted must outlive the engine. Without
                                                    // one, errors are ignored.
                                                    if (errors) errors->push_back(message);
                                                });
    }
    // Reads lines while the frame loop runs, until `count` lines or the end of the output.
    std::vector<std::string> ReadLines(ExternalEngine& engine, std::size_t count) {
        std::vector<std::string> lines;
        bool ended = false;
        PumpUntil([&] { Frame(); },
                  [&] {
                      for (;;) {
                          // The read has three outcomes: no value means the output has ended, an
                          // empty string means nothing is there yet, and other text is a line. The
                          // inner loop drains what is ready before the next frame runs.
                          auto line = engine.ReadLineFromEngine(1);
                          if (!line) {
                              ended = true;
                              break;
                          }
                          if (line->empty()) break;
                          lines.push_back(*line);
                      }
                      // The result can hold more than count lines, because a drain is not cut
                      // short, and fewer when the output ends first.
                      return ended || lines.size() >= count;
                  });
        return lines;
    }
    std::unique_ptr<StockFishBridge> bridge;
};

}  // namespace

TEST(UciEngineOptions, OptionLines) {
    RecordingEngine engine;
    EXPECT_TRUE(engine.SetOption("Ponder", true));
    // Passing literals matters: C++ prefers converting a char pointer to bool over building a
    // std::string. A literal taken for a bool would turn the empty value below into "true" instead
    // of a refusal.
    EXPECT_TRUE(engine.SetOption("uci_limitstrength", "true"));
    EXPECT_TRUE(engine.SetOption("uci_elo", 1200));
    EXPECT_TRUE(engine.SetOption("strength", -1));
    // An empty value or name is refused, and the comparison below shows that nothing was written
    // for either.
    EXPECT_FALSE(engine.SetOption("Hash", ""));
    EXPECT_FALSE(engine.SetOption("", "1"));
    EXPECT_EQ(engine.written,
              (std::vector<std::string>{
                  "setoption name Ponder value true", "setoption name uci_limitstrength value true",
                  "setoption name uci_elo value 1200", "setoption name strength value -1"}));
}

TEST(UciEngineNames, FactoryAndExecutableResolution) {
    EXPECT_NE(dynamic_cast<InternalTexel*>(UciEngine::GetEngine("texel", nullptr).get()), nullptr);
    EXPECT_NE(dynamic_cast<InternalStockFish*>(UciEngine::GetEngine("stockfish", nullptr).get()),
              nullptr);
    // A name that is neither of the two built-in ones is taken as the path of the executable.
    auto other =
        std::dynamic_pointer_cast<ExternalEngine>(UciEngine::GetEngine("/opt/x/uci", nullptr));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->engineFileName, "/opt/x/uci");

    EXPECT_EQ(
        UciEngine::ResolveEnginePath("texel"),
        (std::filesystem::path(UciEngine::ApplicationDirectory()) / "pawnwick-engine").string());
    EXPECT_EQ(UciEngine::ResolveEnginePath("/opt/x/uci"), "/opt/x/uci");

    // Stockfish: the PATH first, then Debian's games folder.
    ScriptedSetup scratch("");
    auto fake = scratch.dir / "stockfish";
    std::filesystem::copy_file(EngineTest::ScriptedEnginePath(), fake);
    // The old value is copied into a string because a later setenv may invalidate the pointer from
    // getenv.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", scratch.dir.c_str(), 1);
    EXPECT_EQ(UciEngine::ResolveEnginePath("stockfish"), fake.string());
    ::setenv("PATH", (scratch.dir / "none").c_str(), 1);
    EXPECT_EQ(UciEngine::ResolveEnginePath("stockfish"), "/usr/games/stockfish");
    ::setenv("PATH", oldPath.c_str(), 1);

    UciEngine::SetEnginePath("texel", "/somewhere/else");
    EXPECT_EQ(UciEngine::ResolveEnginePath("texel"), "/somewhere/else");
    // An empty path removes the override, and the normal lookup applies again.
    UciEngine::SetEnginePath("texel", "");
    EXPECT_NE(UciEngine::ResolveEnginePath("texel"), "/somewhere/else");
}

TEST_F(BridgeTest, LinesLeaveOnTheFixedTickAndRepliesArriveWithoutLineEnds) {
    ScriptedSetup setup("isready => readyok | @crlf info string crlf\n");
    auto engine = Scripted();
    engine->Initialize();
    engine->WriteLineToEngine("");
    engine->WriteLineToEngine("isready");
    EXPECT_EQ(bridge->QueuedLineCount(), 1u);  // the empty line is not sent
    bridge->Update();
    EXPECT_EQ(bridge->QueuedLineCount(), 1u);  // only the fixed tick sends
    bridge->FixedUpdate();
    EXPECT_EQ(bridge->QueuedLineCount(), 0u);
    // One reply ends in a plain newline and the other in a carriage return plus newline; neither
    // ending may be left in the text.
    EXPECT_EQ(ReadLines(*engine, 2), (std::vector<std::string>{"readyok", "info string crlf"}));
    EXPECT_EQ(setup.Commands(), std::vector<std::string>{"isready"});
}

TEST_F(BridgeTest, AQueuedLineAsksForItsTickAndAnEngineThatPrintsAsksForAFrameOnce) {
    ScriptedSetup setup("isready => readyok\n");
    // Counts frame requests separately for this thread and for others, which tells a request made
    // by writing from one made when output arrives.
    EngineTest::FrameRequests requests(Platform::FrameLoop::Instance());
    auto engine = Scripted();
    engine->Initialize();
    for (int reply = 1; reply <= 2; ++reply) {
        engine->WriteLineToEngine("isready");
        EXPECT_EQ(requests.FromThisThread(), static_cast<std::size_t>(reply));  // its fixed tick
        bridge->FixedUpdate();
        // No frame runs until the engine's reply asks for one.
        ASSERT_TRUE(PumpUntil([] {}, [&] { return requests.FromOtherThreads() >= 1u * reply; }));
        bridge->Update();
        bridge->LateUpdate();
        EXPECT_EQ(engine->ReadLineFromEngine(1), std::optional<std::string>("readyok"));
        // Read: the pipe is not reported again while the engine is silent.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // After the pause the count must still match the number of replies. A pipe reported again
        // and again would raise it and keep an idle program drawing frames.
        EXPECT_EQ(requests.FromOtherThreads(), 1u * reply);
    }
}

TEST_F(BridgeTest, WritesFromTwoThreadsKeepTheirOrder) {
    ScriptedSetup setup("");
    auto engine = Scripted();
    engine->Initialize();
    std::thread other([&] {
        for (int i = 0; i < 200; ++i) engine->WriteLineToEngine("b" + std::to_string(i));
    });
    for (int i = 0; i < 200; ++i) {
        engine->WriteLineToEngine("a" + std::to_string(i));
        // Ticks fall at i = 0, 20 and so on up to 180, so the queue is emptied ten times while the
        // threads still add to it.
        if (i % 20 == 0) bridge->FixedUpdate();  // ticks happen while both write
    }
    other.join();
    ASSERT_TRUE(PumpUntil([&] { Frame(); }, [&] { return setup.Commands().size() >= 400; }));
    // How the two threads mix is left open. Each has a counter of its own, so a lost, doubled or
    // swapped line shows as a wrong number.
    int nextA = 0;
    int nextB = 0;
    for (const auto& line : setup.Commands()) {
        if (line[0] == 'a') {
            EXPECT_EQ(line, "a" + std::to_string(nextA++));
        } else {
            EXPECT_EQ(line, "b" + std::to_string(nextB++));
        }
    }
    EXPECT_EQ(nextA, 200);
    EXPECT_EQ(nextB, 200);
}

TEST(BridgeRouting, OutputGoesToTheLatestEngineObjectAndNotToAGoneReader) {
    StockFishBridge bridge;  // not started: no engine object exists yet
    bridge.NativeSFEngineProcessOutput("dropped, nobody to take it");
    // Creating an engine object is enough to make it the receiver; no process is started.
    auto first = std::make_shared<ExternalEngine>("first", nullptr);
    bridge.NativeSFEngineProcessOutput("to first");
    auto second = std::make_shared<ExternalEngine>("second", nullptr);
    bridge.NativeSFEngineProcessOutput("to second");
    bridge.NativeSFEngineProcessOutput("");
    // The earlier object keeps what it already had. The second holds one line because the empty
    // output was not queued.
    EXPECT_EQ(first->Lines().Size(), 1u);
    EXPECT_EQ(second->Lines().Size(), 1u);
    EXPECT_EQ(second->ReadLineFromEngine(1), std::optional<std::string>("to second"));
    // Once the reader has left, new output is dropped instead of piling up in a queue that nobody
    // empties.
    second->ReaderGone();
    bridge.NativeSFEngineProcessOutput("after the reader left");
    EXPECT_EQ(second->Lines().Size(), 0u);
}

TEST_F(BridgeTest, EngineThatCannotStartReportsAndEndsItsOutput) {
    std::vector<std::string> errors;
    auto engine = std::make_shared<ExternalEngine>(
        "/nonexistent/pawnwick-test-engine",
        [&](const std::string& message) { errors.push_back(message); });
    engine->Initialize();
    // The flag is true even though the start failed, so the reader learns of the failure from the
    // end of the output and the error callback.
    EXPECT_TRUE(engine->processAlive);
    EXPECT_EQ(engine->ReadLineFromEngine(0), std::nullopt);  // no wait forever
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/pawnwick-test-engine"), std::string::npos);
}

TEST_F(BridgeTest, CrashedEngineDeliversItsLastLinesThenEnds) {
    ScriptedSetup setup("go => bestmove e2e4 | @crash\n");
    std::vector<std::string> errors;
    auto engine = Scripted(&errors);
    engine->Initialize();
    engine->WriteLineToEngine("go wtime 1 btime 1");
    // Far more lines are asked for than will come, so the read can stop only at the end of the
    // output. The line printed just before the crash must be in it.
    EXPECT_EQ(ReadLines(*engine, 99), std::vector<std::string>{"bestmove e2e4"});
    EXPECT_EQ(engine->ReadLineFromEngine(0), std::nullopt);
    EXPECT_EQ(bridge->RunningProcessCount(), 0u);
}

TEST_F(BridgeTest, ShutDownEndsAnEngineThatIgnoresInputAndTermination) {
    // The process ignores the termination signal and sleeps without reading its input, so a polite
    // request alone cannot end it.
    ScriptedSetup setup("@start => @ignoreterm | @sleep 100000\n");
    auto engine = Scripted();
    engine->Initialize();
    // The id is taken before the shutdown, so that the system can be asked about the process
    // itself and not only the bridge's count.
    pid_t pid = bridge->ProcessPid(engine->ProcessId());
    ASSERT_GT(pid, 0);
    engine->ShutDown();
    ASSERT_TRUE(PumpUntil([&] { Frame(); }, [&] { return bridge->RunningProcessCount() == 0; }));
    EXPECT_TRUE(EngineTest::ProcessGone(pid));
}

TEST_F(BridgeTest, DroppedEngineObjectAndClosingBridgeLeaveNoProcess) {
    ScriptedSetup setup("@start => @ignoreterm | @sleep 100000\n");
    std::vector<pid_t> pids;
    {
        auto dropped = Scripted();
        dropped->Initialize();
        pids.push_back(bridge->ProcessPid(dropped->ProcessId()));
    }
    std::vector<std::shared_ptr<ExternalEngine>> kept;
    for (int i = 0; i < 3; ++i) {
        kept.push_back(Scripted());
        kept.back()->Initialize();
        pids.push_back(bridge->ProcessPid(kept.back()->ProcessId()));
    }
    for (pid_t pid : pids) ASSERT_GT(pid, 0);
    // No frame runs after this, so destroying the bridge has to finish the job itself. The three
    // kept engine objects are still alive and are destroyed after it.
    bridge.reset();  // program exit
    for (pid_t pid : pids) EXPECT_TRUE(EngineTest::ProcessGone(pid)) << pid;
}

TEST_F(BridgeTest, NoEngineStartsOnceTheProgramIsQuitting) {
    ScriptedSetup setup(kMinimalScript);
    auto running = Scripted();
    running->Initialize();
    pid_t pid = bridge->ProcessPid(running->ProcessId());
    bridge->OnApplicationQuit();
    // Checked without pumping: the running engine must be gone when OnApplicationQuit returns.
    EXPECT_TRUE(EngineTest::ProcessGone(pid));
    EXPECT_FALSE(bridge->IsOpen());
    auto late = Scripted();
    late->Initialize();
    // A refused start still ends the output, so a reader is not left waiting.
    EXPECT_EQ(late->ReadLineFromEngine(0), std::nullopt);
    EXPECT_EQ(bridge->RunningProcessCount(), 0u);
}

// The engine prints far more than the queue holds while nobody reads: the frame loop goes on,
// the queue stays bounded, and the reader later gets every line in order.
TEST_F(BridgeTest, FloodWithSlowReaderStaysBoundedAndLosesNothing) {
    ScriptedSetup setup("go => @flood 25000 info depth 1 | bestmove a2a3\n");
    auto engine = Scripted();
    engine->Initialize();
    engine->WriteLineToEngine("go");
    ASSERT_TRUE(PumpUntil([&] { Frame(); }, [&] { return engine->Lines().IsFull(); }));
    // More frames run with the queue full and nobody reading. The size must settle one above the
    // limit and grow no further.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(engine->Lines().Size(), LocalPipe::kMaxLines + 1);
    // 25000 info lines and the best move make 25001, so a single line lost while the queue was
    // full would show.
    auto lines = ReadLines(*engine, 25001);
    ASSERT_EQ(lines.size(), 25001u);
    EXPECT_EQ(lines.front(), "info depth 1");
    EXPECT_EQ(lines.back(), "bestmove a2a3");
}

// An engine that prints without pause and without line ends, on either stream: each Poll reads a
// bounded amount (so it cannot hold a frame), what is kept stays under the line cap, and nothing
// of it is taken for a line.
TEST(EngineProcessFlood, EndlessOutputWithoutLineEndsIsReadInBoundedSteps) {
    for (const char* stream : {"stdout", "stderr"}) {
        SCOPED_TRACE(stream);
        ScriptedSetup setup(std::string("@start => @endless ") + stream + " xyz\n");
        std::string error;
        auto process = EngineProcess::Start(EngineTest::ScriptedEnginePath(), error);
        ASSERT_NE(process, nullptr) << error;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the pipe is full now
        std::vector<std::string> out;
        std::vector<std::string> errors;
        for (int i = 0; i < 100; ++i) {
            const std::size_t before = process->BytesRead();
            // Poll is called directly, without a bridge, so that the bytes it takes can be
            // measured for one call at a time.
            ASSERT_TRUE(process->Poll(out, errors, 2000));
            ASSERT_LE(process->BytesRead() - before, EngineProcess::kMaxBytesPerPoll);
            ASSERT_LE(process->BufferedBytes(), EngineProcess::kMaxLineBytes);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // as between frames
        }
        // Guards against meeting the limits by not reading at all: over 100 polls, more than ten
        // full portions must have been taken.
        EXPECT_GT(process->BytesRead(), 10 * EngineProcess::kMaxBytesPerPoll);
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(errors.empty());
    }
}

// A line up to the cap arrives whole; a longer one is dropped, and the lines after it arrive.
TEST_F(BridgeTest, AnOverLongLineIsDroppedAndTheNextLineArrives) {
    // The text "abcd" has four bytes, so a quarter of the cap in repeats fills a line exactly to
    // the cap. One more repeat goes four bytes over.
    const int atCap = static_cast<int>(EngineProcess::kMaxLineBytes / 4);
    ScriptedSetup setup("isready => @noeol " + std::to_string(atCap) + " abcd | @noeol " +
                        std::to_string(atCap + 1) + " abcd | readyok\n");
    auto engine = Scripted();
    engine->Initialize();
    engine->WriteLineToEngine("isready");
    auto lines = ReadLines(*engine, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), EngineProcess::kMaxLineBytes);
    EXPECT_EQ(lines[1], "readyok");
}

// One call is one command: a text holding a line end is refused, not sent as two.
TEST_F(BridgeTest, ATextWithALineEndInsideIsRefused) {
    ScriptedSetup setup(kMinimalScript);
    auto engine = Scripted();
    engine->Initialize();
    engine->WriteLineToEngine("isready\nquit");
    engine->WriteLineToEngine("isready\r");
    EXPECT_FALSE(engine->SetOption("Hash", "16\nquit"));
    engine->WriteLineToEngine("uci");
    EXPECT_EQ(ReadLines(*engine, 1), std::vector<std::string>{"uciok"});
    // "uci" is written last and its answer has been read, so an earlier line that had been let
    // through would be in this list.
    EXPECT_EQ(setup.Commands(), std::vector<std::string>{"uci"});
}

namespace {
// Running and not a zombie (an orphan may wait for a reaper that never comes in a container).
bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // In a Linux stat file the process name stands in parentheses and may itself contain ")" or
    // spaces, so the last ")" is looked for. The state letter comes two characters later: in "41
    // (a) b) S 1" that is S. A process that is gone gives an empty text and counts as not running.
    auto paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z' &&
           text[paren + 2] != 'X';
}
}  // namespace

// The game killed with SIGKILL takes its engine with it, even one that ignores the end of its
// input and SIGTERM, and even when the thread that asked for the engine had ended before.
TEST(EngineLifetime, AnEngineDoesNotOutliveAGameKilledWithSigkill) {
    ScriptedSetup setup("@start => @ignoreterm | @sleep 100000\n");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, through which the engine's process
    // id comes back as text.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string engine = EngineTest::ScriptedEnginePath();
    char* argv[] = {const_cast<char*>(ENGINE_PARENT_PATH), const_cast<char*>(engine.c_str()),
                    nullptr};
    pid_t game = -1;
    ASSERT_EQ(::posix_spawn(&game, ENGINE_PARENT_PATH, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char text[32] = {};
    // The write end was closed here first, so the read returns 0 instead of blocking if the child
    // ends without printing. One byte stays unused to keep the text terminated for atoi.
    const ssize_t n = ::read(out[0], text, sizeof text - 1);
    ::close(out[0]);
    ASSERT_GT(n, 0);
    const pid_t enginePid = std::atoi(text);
    ASSERT_GT(enginePid, 0);
    // The pause shows that the engine lives on by itself, so its end later can be put down to the
    // kill.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Running(enginePid)) << "the engine must live while the game does";

    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    // The engine is not this process's child, so waitpid cannot wait for it and its state is
    // polled instead.
    const bool gone = PumpUntil([] {}, [&] { return !Running(enginePid); });
    // After a failure the engine is killed here, so that it does not run on after the test.
    if (!gone) ::kill(enginePid, SIGKILL);
    EXPECT_TRUE(gone) << "engine " << enginePid << " outlived the game";
}

TEST(BridgeSceneObject, FirstInstanceSurvivesAndLaterOnesAreDestroyed) {
    Platform::FrameLoop loop;
    auto& first = loop.Spawn<StockFishBridge>();
    auto& second = loop.Spawn<StockFishBridge>();
    EXPECT_EQ(StockFishBridge::instance, &first);
    EXPECT_TRUE(first.IsPersistent());
    EXPECT_TRUE(second.IsDuplicate());
    // The second object is marked as soon as it is spawned, before the loop has made a step, and
    // the static instance still points to the first.
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_FALSE(first.IsOpen());
    loop.Step(0.02);  // scene start opens the bridge
    EXPECT_TRUE(first.IsOpen());
    EXPECT_EQ(StockFishBridge::instance, &first);
}
