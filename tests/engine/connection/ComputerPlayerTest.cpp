/*
 * Runs ComputerPlayer against a scripted engine process and checks the commands it writes and the
 * results it reports. A ScriptedSetup, made before the engine starts, says how the process
 * answers; the test thread pumps bridge frames so that commands and replies can flow, while the
 * player works on its monitor thread and reports to RecordingListener. The tests follow the player
 * from start-up through idle and search to stop, restart and failure. Timeouts, engine paths and
 * the Elo setting are static, so the fixture puts them back after each test.
 */
#include "engine/connection/ComputerPlayer.h"

#include <gtest/gtest.h>

#include <utility>

#include "EngineTestSupport.h"
#include "data/StaticData.h"
#include "engine/connection/StockFishBridge.h"
#include "engine/logic/TextIO.h"

using namespace ChessEngine;
using ChessLogic::Position;
using ChessLogic::Stockfish_Move;
using ChessLogic::TextIO;
using EngineTest::PumpUntil;
using EngineTest::ScriptedSetup;

namespace {

// In a script line the text left of "=>" is the command received, and the replies to the right are
// parted by "|". There is no rule for "go", so with this script alone a search stays unanswered.
// The repeated spaces in the name are deliberate test input: the player must report "Scripted
// Engine 1".
const std::string kMinimal = "uci => id name Scripted  Engine   1 | uciok\nisready => readyok\n";

struct Result {
    std::int32_t id;
    std::string cmd;
    std::optional<Stockfish_Move> ponder;
};

// Reports can arrive on the player's monitor thread while the test thread polls, so the lists are
// reached under one mutex. The getters return copies, which stay valid while further reports are
// added.
class RecordingListener : public ISearchListener {
public:
    void NotifySearchResult(std::int32_t id, const std::string& cmd,
                            std::optional<Stockfish_Move> ponder) override {
        std::lock_guard lock(m);
        results.push_back({id, cmd, ponder});
    }
    void NotifyEngineName(const std::string& name) override {
        std::lock_guard lock(m);
        names.push_back(name);
    }
    void ReportEngineError(const std::string& message) override {
        std::lock_guard lock(m);
        errors.push_back(message);
    }
    void NotifyEngineFailed(const std::string& message) override {
        std::lock_guard lock(m);
        failures.push_back(message);
    }
    void NotifyEngineRestarting(int attempt) override {
        std::lock_guard lock(m);
        restarts.push_back(attempt);
    }
    // Hands out the attempts and empties the list in one locked step, so that a test looping over
    // several scripts sees the attempts of the current one alone.
    std::vector<int> TakeRestarts() {
        std::lock_guard lock(m);
        return std::exchange(restarts, {});
    }
    std::vector<Result> Results() {
        std::lock_guard lock(m);
        return results;
    }
    std::vector<std::string> Names() {
        std::lock_guard lock(m);
        return names;
    }
    std::size_t Failures() {
        std::lock_guard lock(m);
        return failures.size();
    }

private:
    std::mutex m;
    std::vector<Result> results;
    std::vector<std::string> names;
    std::vector<std::string> errors;
    std::vector<std::string> failures;
    std::vector<int> restarts;
};

Position Fen(const std::string& fen) {
    auto p = TextIO::ReadFEN(fen);
    EXPECT_TRUE(p.has_value()) << fen;
    // After a failed read the test goes on with a default position instead of using an empty
    // optional.
    return p.value_or(Position());
}

// A search after 1. e4 (black to move), as the controller builds it.
SearchRequest AfterE4(std::int32_t id, const std::string& engine) {
    SearchRequest r;
    r.searchId = id;
    r.isSearch = true;
    r.engine = engine;
    r.prevPos = Fen(TextIO::START_POS_FEN_STANDARD);
    // 12 to 28 is e2 to e4. The controller sends a base position plus moves, so currPos must be
    // what prevPos becomes after these moves.
    r.moves = {Stockfish_Move(12, 28)};
    r.currPos = r.prevPos;
    r.currPos.MakeMove(r.moves[0]);
    r.startTime = 0;  // long ago: the clocks stay at their floor of 1 ms
    return r;
}

class ComputerPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = std::make_unique<StockFishBridge>();
        bridge->Awake();
        bridge->LoadEngine();
        // Both names lead to the same executable. Tests with two engines tell them apart by launch
        // number, not by program.
        UciEngine::SetEnginePath("alpha", EngineTest::ScriptedEnginePath());
        UciEngine::SetEnginePath("beta", EngineTest::ScriptedEnginePath());
        StaticData::indexStreng = 1200;
        player = std::make_unique<ComputerPlayer>(&listener);
    }
    void TearDown() override {
        // The player goes before the bridge because its engine runs through the bridge. The
        // overrides and static limits are then reset, since a test may have shortened them and the
        // next one would inherit the change.
        player.reset();
        bridge.reset();
        UciEngine::SetEnginePath("alpha", "");
        UciEngine::SetEnginePath("beta", "");
        StaticData::indexStreng = -500;
        ComputerPlayer::replyTimeoutMillis = ComputerPlayer::kDefaultReplyTimeoutMillis;
        ComputerPlayer::giveUpMillis = ComputerPlayer::kDefaultGiveUpMillis;
    }
    // Queued commands leave in the fixed step, so a wait that skipped FixedUpdate would never get
    // a line to the engine.
    void Frame() {
        bridge->FixedUpdate();
        bridge->Update();
    }
    bool WaitFor(const std::function<bool()>& done) {
        return PumpUntil([&] { Frame(); }, done);
    }
    bool WaitForState(MainState s) {
        return WaitFor([&] { return player->GetEngineState().State == s; });
    }
    // Waits until the engine has received `line` (and the lines before it).
    bool WaitReceived(const ScriptedSetup& setup, const std::string& line) {
        return WaitFor([&] { return setup.HasReceived(line); });
    }
    void StartIdle(const ScriptedSetup& setup) {
        player->QueueStartEngine(0, "alpha");
        player->SetNewGame(true);
        // Idle alone is not enough: the player can reach it before the engine process has logged
        // the last line. Six is the length of the start sequence that NewGameLineSequenceThenIdle
        // spells out. An ASSERT here leaves only this helper, and the calling test continues.
        ASSERT_TRUE(WaitFor([&] {
            return player->GetEngineState().State == MainState::Idle &&
                   setup.Commands().size() >= 6;
        }));
    }

    // Members are destroyed in reverse order, so the listener outlives the player that holds its
    // address.
    RecordingListener listener;
    std::unique_ptr<StockFishBridge> bridge;
    std::unique_ptr<ComputerPlayer> player;
};

}  // namespace

TEST(ComputerPlayerStrength, EloBands) {
    struct Case {
        std::int32_t elo;
        std::int32_t strength;
    };
    // The cases sit in pairs on both sides of a band's edge: -573 still gives 0 while -572 gives
    // 10, and 472 gives 45 while 473 gives 60. Values below -625 or above 2411 are outside the
    // table and give -1.
    for (Case c : {Case{-626, -1}, Case{-625, 0}, Case{-573, 0}, Case{-572, 10}, Case{472, 45},
                   Case{473, 60}, Case{1200, 300}, Case{2409, 950}, Case{2410, 1000},
                   Case{2411, 1000}, Case{2412, -1}, Case{2500, -1}}) {
        EXPECT_EQ(ComputerPlayer::GetStrengthFromElo(c.elo), c.strength) << c.elo;
    }
}

TEST_F(ComputerPlayerTest, NewGameLineSequenceThenIdle) {
    ScriptedSetup setup(kMinimal);
    EXPECT_EQ(player->GetEngineState().State, MainState::Dead);
    player->QueueStartEngine(0, "alpha");
    player->SetNewGame(true);
    // No frame has run yet, so the state must change within the calls themselves.
    EXPECT_EQ(player->GetEngineState().State, MainState::ReadOptions);
    ASSERT_TRUE(WaitForState(MainState::Idle));
    ASSERT_TRUE(WaitFor([&] { return setup.Commands().size() >= 6; }));
    // The whole list is compared, so order counts: the Ponder option goes out after "uci" and
    // before the first "isready".
    EXPECT_EQ(setup.Commands(),
              (std::vector<std::string>{"uci", "setoption name Ponder value true", "ucinewgame",
                                        "isready", "ucinewgame", "isready"}));
    EXPECT_EQ(listener.Names(), std::vector<std::string>{"Scripted Engine 1"});
    EXPECT_EQ(player->GetEngineName(), "Scripted Engine 1");
    EXPECT_EQ(player->PendingRequestId(), std::nullopt);  // the start request is done
    EXPECT_TRUE(listener.Results().empty());
}

TEST_F(ComputerPlayerTest, ByteOrderMarkReplyCountsAsUciOk) {
    // This script has no "uciok" at all, so reaching Idle shows that the reply with the mark was
    // accepted in its place.
    ScriptedSetup setup("uci => @bom\nisready => readyok\n");
    player->QueueStartEngine(0, "alpha");
    ASSERT_TRUE(WaitForState(MainState::Idle));
    ASSERT_TRUE(WaitReceived(setup, "isready"));
    EXPECT_EQ(setup.Commands()[1], "setoption name Ponder value true");
}

TEST_F(ComputerPlayerTest, SearchWritesOptionsPositionAndGoThenReportsTheMove) {
    ScriptedSetup setup(kMinimal + "go => info depth 3 | bestmove g8f6 ponder d2d4\n");
    StartIdle(setup);
    player->QueueSearchRequest(AfterE4(7, "alpha"));
    // The state and search id are set by the time QueueSearchRequest returns; nothing has been
    // pumped in between.
    EXPECT_EQ(player->GetEngineState().State, MainState::Search);
    EXPECT_EQ(player->GetEngineState().SearchId, 7);
    ASSERT_TRUE(WaitFor([&] { return !listener.Results().empty(); }));
    auto r = listener.Results()[0];
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.cmd, "g8f6");
    // The ponder move d2d4 is 11 to 27 and is legal once g8f6 has been played, so it is kept.
    EXPECT_EQ(r.ponder, std::optional<Stockfish_Move>(Stockfish_Move(11, 27)));
    auto cmds = setup.Commands();
    // StartIdle has already seen six commands, so stepping back five from the end stays inside the
    // list. These five are the lines of the search alone.
    std::vector<std::string> tail(cmds.end() - 5, cmds.end());
    // Elo 1200 falls in the band with strength 300. The position is sent as the base FEN plus
    // moves, which gives the engine the game's history and not just the final board.
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "setoption name uci_limitstrength value true",
                        "setoption name uci_elo value 1200", "setoption name strength value 300",
                        "position fen " + TextIO::START_POS_FEN_STANDARD + " moves e2e4",
                        "go wtime 1 btime 1"}));
    ASSERT_TRUE(WaitForState(MainState::Idle));
    EXPECT_EQ(player->PendingRequestId(), std::nullopt);
}

TEST_F(ComputerPlayerTest, EloOutsideTheTableSendsStrengthMinusOneAndBadPonderIsDropped) {
    ScriptedSetup setup(kMinimal + "go => bestmove g8f6 ponder e2e4\n");  // e2 is empty then
    StaticData::indexStreng = 2500;
    StartIdle(setup);
    player->QueueSearchRequest(AfterE4(3, "alpha"));
    ASSERT_TRUE(WaitFor([&] { return !listener.Results().empty(); }));
    // After 1. e4 the e2 square is empty, so the ponder move cannot be played. Only that part is
    // dropped; the result itself still arrives.
    EXPECT_EQ(listener.Results()[0].ponder, std::nullopt);
    // The raw Elo is still sent as it is; the table affects just the strength option.
    EXPECT_TRUE(setup.HasReceived("setoption name uci_elo value 2500"));
    EXPECT_TRUE(setup.HasReceived("setoption name strength value -1"));
}

// The engine's answer is passed on as it is, legal or not; the match decides.
TEST_F(ComputerPlayerTest, UnreadableOrIllegalBestMoveIsPassedOnUnchanged) {
    // "=>1" makes a rule serve one time. The first "go" is answered with e2e5, and the second
    // falls through to the rule with zz9.
    ScriptedSetup setup(kMinimal + "go =>1 bestmove e2e5\ngo => bestmove zz9\n");
    StartIdle(setup);
    player->QueueSearchRequest(AfterE4(1, "alpha"));
    ASSERT_TRUE(WaitFor([&] { return listener.Results().size() == 1; }));
    // The second search waits for Idle so that its "go" is clearly the second one and gets the
    // second answer.
    ASSERT_TRUE(WaitForState(MainState::Idle));
    player->QueueSearchRequest(AfterE4(2, "alpha"));
    ASSERT_TRUE(WaitFor([&] { return listener.Results().size() == 2; }));
    EXPECT_EQ(listener.Results()[0].cmd, "e2e5");
    EXPECT_EQ(listener.Results()[1].cmd, "zz9");
    EXPECT_EQ(listener.Results()[1].id, 2);
}

TEST_F(ComputerPlayerTest, OneLegalMoveOrNoneIsAnsweredWithoutTheEngine) {
    ScriptedSetup setup(kMinimal + "go => bestmove a1a2\n");
    StartIdle(setup);
    SearchRequest one = AfterE4(4, "alpha");
    // The queen on b2 is unprotected and covers the king's other squares, so taking it is the one
    // legal move. On c2, in the second request, she leaves the king no move without giving check.
    one.currPos = one.prevPos = Fen("k7/8/8/8/8/8/1q6/K7 w - - 0 1");  // only Kxb2
    one.moves.clear();
    player->QueueSearchRequest(one);
    SearchRequest none = one;
    none.searchId = 5;
    none.currPos = none.prevPos = Fen("k7/8/8/8/8/8/2q5/K7 w - - 0 1");  // stalemate
    player->QueueSearchRequest(none);
    auto results = listener.Results();  // at once, on this thread
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].id, 4);
    EXPECT_EQ(results[0].cmd, "a1b2");
    EXPECT_EQ(results[1].id, 5);
    // With no legal move the command is an empty string, which a receiver must expect in place of
    // a move.
    EXPECT_EQ(results[1].cmd, "");
    // These frames give any queued command time to leave, so the search below for unwanted lines
    // is not made too early.
    for (int i = 0; i < 10; ++i) Frame();
    for (const auto& c : setup.Commands()) {
        // rfind with position 0 matches only at the start of the text, which makes this a "does
        // not begin with" test.
        EXPECT_NE(c.rfind("position", 0), 0u) << c;
        EXPECT_NE(c.rfind("go", 0), 0u) << c;
    }
    EXPECT_EQ(player->GetEngineState().State, MainState::Idle);
}

// A request made while the engine is still starting waits for "readyok".
TEST_F(ComputerPlayerTest, RequestQueuedDuringStartUpRunsAfterReadyOk) {
    for (MainState during : {MainState::ReadOptions, MainState::WaitReady}) {
        SCOPED_TRACE(ToString(during));
        ScriptedSetup setup(kMinimal + "go => bestmove g8f6\n");
        // Each round uses a player of its own, since start-up happens once per start. The listener
        // is shared, so results are counted from the number found before the round.
        auto local = std::make_unique<ComputerPlayer>(&listener);
        auto before = listener.Results().size();
        local->QueueStartEngine(0, "alpha");
        local->SetNewGame(true);
        // ReadOptions already holds after the start calls, whereas WaitReady is reached only once
        // frames have carried "uciok" back.
        if (during == MainState::WaitReady) {
            ASSERT_TRUE(PumpUntil([&] { Frame(); },
                                  [&] { return local->GetEngineState().State == during; }));
        }
        local->QueueSearchRequest(AfterE4(9, "alpha"));
        // Queuing must leave the start-up state alone; the request is kept until the engine is
        // ready.
        EXPECT_EQ(local->GetEngineState().State, during);
        ASSERT_TRUE(
            PumpUntil([&] { Frame(); }, [&] { return listener.Results().size() == before + 1; }));
        auto cmds = setup.Commands();
        // go follows the last "isready" of the new-game sequence.
        auto go = std::find(cmds.begin(), cmds.end(), "go wtime 1 btime 1");
        ASSERT_NE(go, cmds.end());
        // The range ends just before "go", so both "isready" lines of the start sequence must come
        // earlier.
        EXPECT_EQ(std::count(cmds.begin(), go, std::string("isready")), 2);
        EXPECT_EQ(listener.Results().back().id, 9);
    }
}

TEST_F(ComputerPlayerTest, BestMoveAfterStopLeadsToIsReadyNotToAResult) {
    // "go" prints only an info line here. The best move therefore comes solely as the answer to
    // "stop", and nothing can finish the search before StopSearch is called.
    ScriptedSetup setup(kMinimal + "go => info depth 1\nstop => bestmove g8f6\n");
    StartIdle(setup);
    player->QueueSearchRequest(AfterE4(1, "alpha"));
    // Waiting for "go" makes certain that the engine is really searching when it is told to stop.
    ASSERT_TRUE(WaitReceived(setup, "go wtime 1 btime 1"));
    EXPECT_TRUE(player->StopSearch());
    EXPECT_EQ(player->GetEngineState().State, MainState::StopSearch);
    EXPECT_EQ(player->PendingRequestId(), std::nullopt);
    ASSERT_TRUE(WaitForState(MainState::Idle));
    auto cmds = setup.Commands();
    // The late best move is swallowed, and the player then asks "isready" to confirm that the
    // engine can take a new search.
    EXPECT_EQ(std::vector<std::string>(cmds.end() - 2, cmds.end()),
              (std::vector<std::string>{"stop", "isready"}));
    EXPECT_TRUE(listener.Results().empty());
    EXPECT_FALSE(player->StopSearch());  // nothing runs
}

TEST_F(ComputerPlayerTest, RequestForAnotherEngineReplacesTheRunningOne) {
    // A number in brackets ties a rule to that launch. The two launches give different names, so
    // the listener's list shows which came first; the rules without a number serve both.
    ScriptedSetup setup(
        "[1] uci => id name Alpha | uciok\n[2] uci => id name Beta | uciok\nisready => "
        "readyok\ngo => bestmove g8f6\n");
    StartIdle(setup);
    player->QueueSearchRequest(AfterE4(2, "beta"));
    EXPECT_EQ(player->GetEngineState().Engine, "beta");
    ASSERT_TRUE(WaitFor([&] { return !listener.Results().empty(); }));
    EXPECT_EQ(setup.Launches(), 2);
    EXPECT_EQ(listener.Names(), (std::vector<std::string>{"Alpha", "Beta"}));
    // The replaced process ends over later frames, so the count is waited for and not read at
    // once.
    ASSERT_TRUE(WaitFor([&] { return bridge->RunningProcessCount() == 1; }));
}

TEST_F(ComputerPlayerTest, EngineDyingDuringASearchIsRestartedAndTheSearchRepeated) {
    // The first launch crashes on "go"; the second has no rule of its own for it and uses the
    // general one.
    ScriptedSetup setup(kMinimal + "[1] go => @crash\ngo => bestmove g8f6\n");
    StartIdle(setup);
    player->QueueSearchRequest(AfterE4(6, "alpha"));
    ASSERT_TRUE(WaitFor([&] { return !listener.Results().empty(); }));
    EXPECT_EQ(setup.Launches(), 2);
    EXPECT_EQ(listener.Results()[0].id, 6);
    EXPECT_EQ(listener.Results()[0].cmd, "g8f6");
    // Restarting is not a failure to the listener as long as the repeated search gives a result.
    EXPECT_EQ(listener.Failures(), 0u);
}

TEST_F(ComputerPlayerTest, EngineThatHangsInASearchIsRestartedAndTheSearchRepeated) {
    ComputerPlayer::replyTimeoutMillis = 300;
    // The first launch stays alive but sends no best move, so only the reply timeout can reveal
    // the problem.
    ScriptedSetup setup(kMinimal + "[1] go => info depth 1\ngo => bestmove g8f6\n");
    StartIdle(setup);
    player->QueueSearchRequest(AfterE4(6, "alpha"));
    ASSERT_TRUE(WaitFor([&] { return !listener.Results().empty(); }));
    EXPECT_EQ(setup.Launches(), 2);
    EXPECT_EQ(listener.Results()[0].cmd, "g8f6");
    // The hanging process has to be ended too, or two engines would go on running.
    ASSERT_TRUE(WaitFor([&] { return bridge->RunningProcessCount() == 1; }));
}

TEST_F(ComputerPlayerTest, EngineThatCannotStartIsRetriedThenReportedAsFailed) {
    ComputerPlayer::replyTimeoutMillis = 300;
    // Ends at once, crashes on "uci", or is no UCI engine at all (never says uciok).
    for (const char* script : {"@start => @exit 3\n", "uci => @crash\n", "uci => hello\n"}) {
        SCOPED_TRACE(script);
        ScriptedSetup setup(script);
        auto local = std::make_unique<ComputerPlayer>(&listener);
        // The listener gathers reports across the three scripts, so failures are compared with the
        // count before this round and old restart numbers are thrown away.
        auto failures = listener.Failures();
        listener.TakeRestarts();
        local->QueueStartEngine(0, "alpha");
        ASSERT_TRUE(
            PumpUntil([&] { Frame(); }, [&] { return listener.Failures() == failures + 1; }));
        // The first launch is not a restart, hence the + 1: restarts 1, 2 and 3 make four
        // launches.
        EXPECT_EQ(setup.Launches(), ComputerPlayer::kMaxRestarts + 1);
        EXPECT_EQ(listener.TakeRestarts(), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(local->GetEngineState().State, MainState::Dead);
        EXPECT_EQ(local->PendingRequestId(), std::nullopt);
    }
    // A missing executable fails the same way.
    UciEngine::SetEnginePath("alpha", "/nonexistent/engine");
    // A new player is needed so that its restart count begins afresh with the path that does not
    // exist.
    auto local = std::make_unique<ComputerPlayer>(&listener);
    auto failures = listener.Failures();
    local->QueueStartEngine(0, "alpha");
    ASSERT_TRUE(PumpUntil([&] { Frame(); }, [&] { return listener.Failures() == failures + 1; }));
}

TEST_F(ComputerPlayerTest, DroppedPlayerEndsItsEngineProcess) {
    ScriptedSetup setup(kMinimal);
    StartIdle(setup);
    EXPECT_EQ(bridge->RunningProcessCount(), 1u);
    player.reset();
    ASSERT_TRUE(WaitFor([&] { return bridge->RunningProcessCount() == 0; }));
}

// Lines other than the reply owed do not stop the clock: an engine that talks steadily but never
// says "uciok", or prints "info" forever after "go", is restarted like a silent one.
TEST_F(ComputerPlayerTest, SteadyOutputDoesNotHideAMissingReply) {
    ComputerPlayer::replyTimeoutMillis = 300;
    {
        ScriptedSetup setup("uci => @ticker 20 info string still here\n");
        auto local = std::make_unique<ComputerPlayer>(&listener);
        local->QueueStartEngine(0, "alpha");
        // This player is the first in the test to fail, so a total of one is its failure.
        ASSERT_TRUE(PumpUntil([&] { Frame(); }, [&] { return listener.Failures() == 1; }));
        EXPECT_EQ(setup.Launches(), ComputerPlayer::kMaxRestarts + 1);
    }
    ScriptedSetup setup(kMinimal + "[1] go => @ticker 20 info depth 1\ngo => bestmove g8f6\n");
    StartIdle(setup);
    player->QueueSearchRequest(AfterE4(6, "alpha"));
    ASSERT_TRUE(WaitFor([&] { return !listener.Results().empty(); }));
    EXPECT_EQ(setup.Launches(), 2);
    EXPECT_EQ(listener.Results()[0].cmd, "g8f6");
}

// However the restarts go, a request is given up once it has waited giveUpMillis, so the player
// hears of a failed opponent in bounded time.
TEST_F(ComputerPlayerTest, ARequestIsGivenUpOnceItHasWaitedTooLong) {
    ComputerPlayer::replyTimeoutMillis = 300;
    ComputerPlayer::giveUpMillis = 700;
    ScriptedSetup setup(kMinimal);  // "go" is never answered
    StartIdle(setup);
    player->QueueSearchRequest(AfterE4(6, "alpha"));
    ASSERT_TRUE(WaitFor([&] { return listener.Failures() == 1; }));
    // Four launches that each hang for 300 ms would take 1200 ms. The 700 ms limit ends the
    // request before that, so the full number of launches is not reached.
    EXPECT_LT(setup.Launches(), ComputerPlayer::kMaxRestarts + 1);
    EXPECT_TRUE(listener.Results().empty());
    EXPECT_EQ(player->PendingRequestId(), std::nullopt);
}

// The computer's Elo is the one set when the request was queued, even when the engine is still
// starting and the search begins later on the monitor thread.
TEST_F(ComputerPlayerTest, TheEloIsTakenWhenTheRequestIsQueued) {
    // The delay before "uciok" keeps the engine starting while the setting is changed below, so
    // the search has to begin after the change.
    ScriptedSetup setup("uci => @sleep 300 | uciok\nisready => readyok\ngo => bestmove g8f6\n");
    player->QueueStartEngine(0, "alpha");
    StaticData::indexStreng = 1200;
    player->QueueSearchRequest(AfterE4(2, "alpha"));
    StaticData::indexStreng = 2000;
    ASSERT_TRUE(WaitFor([&] { return !listener.Results().empty(); }));
    EXPECT_TRUE(setup.HasReceived("setoption name uci_elo value 1200"));
    // If the setting were read when the search begins, 2000 would be sent here.
    EXPECT_FALSE(setup.HasReceived("setoption name uci_elo value 2000"));
}
