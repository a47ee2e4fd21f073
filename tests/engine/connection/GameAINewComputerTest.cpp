/*
 * Drives the chess engine adapter frame by frame against a child process and checks what reaches
 * the match, the controller and the engine. A player's move goes from FakeMatch to the adapter;
 * after the 2000 ms delay the engine's answer comes back through DoAIMove, where the match applies
 * it or asks again. Time is counted in frames of 20 ms stepped by hand, so delays are exact and
 * cost little real time. Most tests use a scripted engine whose replies are fixed per test; the
 * last two play whole games against real engines and are skipped where these are absent.
 */
#include "engine/connection/GameAINewComputer.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "EngineTestSupport.h"
#include "data/StaticData.h"
#include "engine/connection/StockFishBridge.h"
#include "engine/logic/MoveGen.h"
#include "engine/logic/TextIO.h"
#include "platform/FrameLoop.h"

using namespace ChessEngine;
using ChessLogic::MoveGen;
using ChessLogic::Position;
using ChessLogic::Stockfish_Move;
using ChessLogic::TextIO;
using EngineTest::PumpUntil;
using EngineTest::ScriptedSetup;

namespace {

const std::string kMinimal = "uci => id name Scripted | uciok\nisready => readyok\n";
// The double pawn step leaves "-" in the en passant field, as no black pawn could capture on e3.
// Tests compare this text exactly, both with the controller's position and with the line sent to
// the engine.
const std::string kAfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

// The match as the adapter sees it: keeps its own board, accepts only legal moves and asks the
// engine again otherwise.
class FakeMatch : public IGameAIManager {
public:
    // Set by the fixture after spawning the adapter, since each object needs a pointer to the
    // other. DoAIMove and PlayerMove use it unchecked.
    GameAINewComputer* adapter = nullptr;
    Position board = *TextIO::ReadFEN(TextIO::START_POS_FEN_STANDARD);
    std::vector<std::pair<std::string, int>> handed;  // every DoAIMove
    // The accepted part of handed, in the same dashed form. Each hand-over ends up either here or
    // in the rejected count.
    std::vector<std::string> applied;
    int rejected = 0;
    std::vector<std::string> failures;
    std::vector<bool> reconnecting;  // every OnEngineReconnecting

    // Judges the text alone: "e7-e8q" loses its dash, is parsed as "e7e8q" and checked against the
    // match's own board. promoteTo is only recorded. A refused move leaves board and applied
    // untouched and asks the adapter again, so one player move can cause several calls.
    void DoAIMove(const std::string& bestMove, int promoteTo) override {
        handed.emplace_back(bestMove, promoteTo);
        std::string uci;
        for (char c : bestMove) {
            if (c != '-') uci += c;
        }
        auto move = TextIO::UCIstringToMove(uci);
        // The parse result goes through IsValid before it is dereferenced below, because
        // unreadable text such as "zz" gets this far too.
        if (!TextIO::IsValid(board, move)) {
            ++rejected;
            adapter->RequestMoveAgain();
            return;
        }
        board.MakeMove(*move);
        applied.push_back(bestMove);
        // The adapter is told the move only once it is accepted, so a refused answer never becomes
        // the old move.
        adapter->SetOldMove(bestMove);
    }
    void OnEngineFailed(const std::string& message) override { failures.push_back(message); }
    void OnEngineReconnecting(bool value) override { reconnecting.push_back(value); }

    // Plays the move on both boards, which must stay in step: DoAIMove checks replies against this
    // one. Legality isn't checked here, so callers pass only legal moves. Squares count from a1 =
    // 0 along the ranks, so 12 to 28 is e2 to e4.
    void PlayerMove(const Stockfish_Move& m) {
        board.MakeMove(m);
        adapter->MakeMove(m.from, m.to, m.promoteTo);
    }
};

// Linux lists one entry per live thread of the process in this folder, so the number of entries is
// the number of threads.
std::size_t ThreadCount() {
    std::size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)e;
        ++n;
    }
    return n;
}

// Owns the loop and the fake match; bridge and adapter are spawned by the loop and only pointed to
// here. A scripted test must create its ScriptedSetup before starting a game, because the child
// process inherits the environment variables that it sets.
class AdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        StaticData::indexStreng = 1200;
        loop.clock().pinUtcMilliseconds(1'700'000'000'000);
        UciEngine::SetEnginePath("texel", EngineTest::ScriptedEnginePath());
        bridge = &loop.Spawn<StockFishBridge>();
        adapter = &loop.Spawn<GameAINewComputer>(&match);
        match.adapter = adapter;
        Frame();  // Start(): the bridge opens, the adapter registers
    }
    // The path is stored for the whole class, not per object, so a replaced path would otherwise
    // carry over into the next test.
    void TearDown() override { UciEngine::SetEnginePath("texel", ""); }
    // One frame of 20 ms: one fixed tick, one update.
    void Frame() { loop.Step(0.02); }
    // Each pass steps 20 ms of game time but sleeps only 1 ms, so the 2000 ms delay takes 100
    // passes, about a tenth of a second. The timeout is measured in real time.
    bool WaitFor(const std::function<bool()>& done) {
        return PumpUntil([&] { Frame(); }, done);
    }
    // Returns once the engine is ready and the controller's engine state is Idle. Waiting for both
    // keeps start-up frames out of the delays that tests count afterwards.
    void StartGame(const std::string& boardText = "") {
        adapter->StartEngineStockfish(boardText);
        ASSERT_TRUE(WaitFor([&] { return adapter->IsStockfishReadyOk(); }));
        ASSERT_TRUE(WaitFor([&] {
            auto s = adapter->ctrl->GetComputerPlayer()->GetEngineState().State;
            return s == MainState::Idle;
        }));
    }
    // A whole game of engine replies through the adapter, every one legal: to its end (the side
    // to move has no legal move) or 150 moves of the player.
    void PlayFullGame() {
        int replies = 0;
        bool over = false;
        for (int ply = 0; ply < 150 && !over; ++ply) {
            auto moves = MoveGen::LegalMoves(match.board);
            if (moves.empty()) {
                over = true;
                break;
            }
            // Picks varied moves that are the same for the same positions: with 20 legal moves,
            // ply 3 gives 21 % 20 = index 1. The list isn't empty here, so the modulo is defined.
            match.PlayerMove(moves[(ply * 7) % moves.size()]);
            if (MoveGen::LegalMoves(match.board).empty()) {
                over = true;
                break;
            }
            // Waits on handed rather than applied, so that a refused reply also ends the wait and
            // the next assertion can name the move and stop the game.
            const std::size_t before = match.handed.size();
            ASSERT_TRUE(WaitFor([&] { return match.handed.size() > before; })) << "ply " << ply;
            ASSERT_EQ(match.rejected, 0) << match.handed.back().first;
            ++replies;
        }
        EXPECT_GT(replies, 0);
        EXPECT_EQ(match.applied.size(), static_cast<std::size_t>(replies));
        EXPECT_TRUE(match.failures.empty());
        EXPECT_FALSE(adapter->EngineHasFailed());
    }
    // Holds no value until a search request has been handed to the engine, which lets tests see
    // the exact frame when the delay ends.
    std::optional<std::int32_t> Pending() {
        return adapter->ctrl->GetComputerPlayer()->PendingRequestId();
    }

    Platform::FrameLoop loop;
    FakeMatch match;
    StockFishBridge* bridge = nullptr;
    GameAINewComputer* adapter = nullptr;
};

}  // namespace

// A dash goes in after the second character unless one is there already. The promotion letter is
// read in either case as b 1, n 2, r 3, q 4; no letter or an unknown one such as x gives 0.
TEST(GameAINewComputerText, BestMoveConversion) {
    Platform::FrameLoop loop;
    auto& adapter = loop.Spawn<GameAINewComputer>();
    struct Case {
        const char* engine;
        const char* dashed;
        int promote;
    };
    for (Case c : {Case{"e7e5", "e7-e5", 0}, Case{"e7e8q", "e7-e8q", 4}, Case{"e2e1n", "e2-e1n", 2},
                   Case{"a7a8R", "a7-a8R", 3}, Case{"b2b1b", "b2-b1b", 1},
                   Case{"e7-e5", "e7-e5", 0}, Case{"h2h1x", "h2-h1x", 0}}) {
        adapter.SetBestMove(c.engine);
        EXPECT_EQ(adapter.BestMove(), c.dashed) << c.engine;
        EXPECT_EQ(adapter.PromoteTo(), c.promote) << c.engine;
        EXPECT_FALSE(adapter.IsGetAIMove());
    }
    adapter.SetBestMove("");  // no legal move: nothing is delivered
    // Still the result of the last case in the loop above, as the adapter is reused; a case added
    // at the end changes this expected value.
    EXPECT_EQ(adapter.BestMove(), "h2-h1x");
}

// Board text has eight rows from rank 8 down, with a space for each empty square. The FEN tail is
// the same for both boards: black to move and KQkq, even with only kings present. Converting back
// gives the rows without the final newline, hence the shortened text.
TEST(GameAINewComputerText, BoardTextToFenAndBack) {
    const std::string afterE4 =
        "rnbqkbnr\npppppppp\n        \n        \n    P   \n        \nPPPP PPP\nRNBQKBNR\n";
    EXPECT_EQ(GameAINewComputer::ConvertToFenStockfish(afterE4), kAfterE4);
    const std::string kings =
        "k       \n        \n        \n        \n        \n        \n"
        "        \n       K\n";
    EXPECT_EQ(GameAINewComputer::ConvertToFenStockfish(kings), "k7/8/8/8/8/8/8/7K b KQkq - 0 1");
    EXPECT_EQ(GameAINewComputer::ConvertToFenGame(kAfterE4), afterE4.substr(0, afterE4.size() - 1));
}

TEST_F(AdapterTest, PlayerMoveReachesTheEngineAfter2000MsAndTheAnswerReachesTheMatch) {
    ScriptedSetup setup(kMinimal + "go => bestmove e7e5\n");
    StartGame();
    EXPECT_EQ(adapter->ctrl->GetGameMode().modeNr, ChessLogic::GameMode::PLAYER_WHITE);
    match.PlayerMove(Stockfish_Move(12, 28));
    // Frames 1 to 99 cover 20 to 1980 ms after the move, and in none of them may a request go out.
    // Frame 100 reaches 2000 ms.
    for (int frame = 1; frame < 100; ++frame) {
        Frame();
        ASSERT_EQ(Pending(), std::nullopt) << "handed over after " << frame * 20 << " ms";
    }
    Frame();  // 2000 ms
    EXPECT_NE(Pending(), std::nullopt);
    EXPECT_EQ(adapter->GetFen(), kAfterE4);
    ASSERT_TRUE(WaitFor([&] { return !match.handed.empty(); }));
    EXPECT_EQ(match.handed, (std::vector<std::pair<std::string, int>>{{"e7-e5", 0}}));
    EXPECT_EQ(adapter->GetFen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    // Another 400 ms of frames, to show that a delivered answer isn't delivered again.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(match.handed.size(), 1u);  // handed over once
    // A pawn move: the position line starts after it, since nothing before it can repeat.
    EXPECT_TRUE(setup.HasReceived("position fen " + kAfterE4));
}

TEST_F(AdapterTest, TheDelaysEndAndTheEnginesAnswerAskForFramesOfTheirOwn) {
    ScriptedSetup setup(kMinimal + "go => bestmove e7e5\n");
    StartGame();
    // Attached after start-up, so that only frames asked for from the player's move onward are
    // recorded.
    EngineTest::FrameRequests requests(loop);
    match.PlayerMove(Stockfish_Move(12, 28));
    for (int frame = 1; frame <= 97; ++frame) Frame();  // 1940 ms
    EXPECT_EQ(requests.Last(), std::nullopt);           // the end is more than a frame away
    // The wake time is computed from the real clock inside the frame. Readings before and after
    // bracket that moment, so the check for 40 ms needs no tolerance.
    const auto before = EngineTest::FrameRequests::WakeClock::now();
    Frame();  // 1960 ms: the end is 40 ms away
    const auto after = EngineTest::FrameRequests::WakeClock::now();
    ASSERT_NE(requests.Last(), std::nullopt);
    EXPECT_GE(*requests.Last(), before + std::chrono::milliseconds(40));
    EXPECT_LE(*requests.Last(), after + std::chrono::milliseconds(40));
    // Taken before the wait, so only requests made from another thread during the search count.
    const std::size_t fromOthers = requests.FromOtherThreads();
    ASSERT_TRUE(WaitFor([&] { return !match.handed.empty(); }));
    // The monitor thread's answer asked for the frame that hands it over.
    EXPECT_GT(requests.FromOtherThreads(), fromOthers);
}

TEST_F(AdapterTest, ComputerMovingFirstStartsFromTheBoardWithThePlayerAsBlack) {
    ScriptedSetup setup(kMinimal + "go => bestmove g1f3\n");
    StartGame("rnbqkbnr\npppppppp\n        \n        \n    P   \n        \nPPPP PPP\nRNBQKBNR\n");
    EXPECT_EQ(adapter->ctrl->GetGameMode().modeNr, ChessLogic::GameMode::PLAYER_BLACK);
    EXPECT_TRUE(adapter->ctrl->HumansTurn());
    EXPECT_EQ(TextIO::ToFEN(adapter->ctrl->GetCurrPos()), kAfterE4);
    // The fake match begins at the standard start position, so it has to take over the
    // controller's board before e7e5 is legal on it.
    match.board = adapter->ctrl->GetCurrPos();
    match.PlayerMove(Stockfish_Move(52, 36));  // e7e5
    ASSERT_TRUE(WaitFor([&] { return !match.handed.empty(); }));
    EXPECT_EQ(match.applied, std::vector<std::string>{"g1-f3"});
    EXPECT_TRUE(setup.HasReceived(
        "position fen rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"));
}

// The scripted answer a1a1 would be refused by the match, so a8-b8 can only come from the
// adapter's side. The record of commands confirms that no go line was sent.
TEST_F(AdapterTest, SingleLegalReplyNeedsNoSearchButStillWaits2000Ms) {
    ScriptedSetup setup(kMinimal + "go => bestmove a1a1\n");
    adapter->StartEngineStockfishUndo("k7/8/1K6/8/8/8/8/7R w - - 0 1");
    ASSERT_TRUE(WaitFor([&] { return adapter->IsStockfishReadyOk(); }));
    match.board = adapter->ctrl->GetCurrPos();
    match.PlayerMove(Stockfish_Move(7, 55));  // Rh7: the black king has only Kb8
    for (int frame = 1; frame < 100; ++frame) {
        Frame();
        ASSERT_TRUE(match.handed.empty());
    }
    // The first of these frames reaches 2000 ms; the second leaves one more frame for the
    // hand-over.
    Frame();
    Frame();
    EXPECT_EQ(match.applied, std::vector<std::string>{"a8-b8"});
    for (const auto& c : setup.Commands()) EXPECT_NE(c.rfind("go", 0), 0u) << c;
}

TEST_F(AdapterTest, AfterAnUndoTheSameAnswerIsHandedOverAgain) {
    ScriptedSetup setup(kMinimal + "go => bestmove e7e5\n");
    StartGame();
    match.PlayerMove(Stockfish_Move(12, 28));
    ASSERT_TRUE(WaitFor([&] { return match.applied.size() == 1; }));
    // Undo to the start: the match clears oldMove and restarts the engine side.
    match.board = *TextIO::ReadFEN(TextIO::START_POS_FEN_STANDARD);
    adapter->SetOldMove("");
    adapter->StartEngineStockfishUndo(TextIO::START_POS_FEN_STANDARD);
    match.PlayerMove(Stockfish_Move(12, 28));
    ASSERT_TRUE(WaitFor([&] { return match.applied.size() == 2; }));
    // The first game's reply stays in the list, so two equal entries prove a second delivery.
    EXPECT_EQ(match.applied, (std::vector<std::string>{"e7-e5", "e7-e5"}));
}

TEST_F(AdapterTest, AnswerForASupersededSearchIsIgnored) {
    ScriptedSetup setup(kMinimal + "go => info depth 1\n");  // the engine never answers
    StartGame();
    match.PlayerMove(Stockfish_Move(12, 28));
    ASSERT_TRUE(WaitFor([&] { return Pending().has_value(); }));
    auto ctrl = adapter->ctrl;
    // The wait above ensures that a search is under way, so this is the id of the running one. An
    // answer with the id before it must leave the position alone; the same move with the current
    // id is played.
    const std::int32_t current = ctrl->GetSearchId();
    ctrl->MakeComputerMove(current - 1, "e7e5", std::nullopt);
    EXPECT_EQ(TextIO::ToFEN(ctrl->GetCurrPos()), kAfterE4);
    ctrl->MakeComputerMove(current, "e7e5", std::nullopt);
    EXPECT_TRUE(ctrl->HumansTurn());
}

// An answer that is not a legal move is refused by the match, which asks again; the engine is
// asked for the same position each time.
TEST_F(AdapterTest, IllegalAndUnreadableAnswersAreAskedForAgain) {
    ScriptedSetup setup(kMinimal +
                        "go =>1 bestmove e7e4\ngo =>1 bestmove zz\ngo => bestmove e7e5\n");
    StartGame();
    match.PlayerMove(Stockfish_Move(12, 28));
    ASSERT_TRUE(WaitFor([&] { return match.applied.size() == 1; }));
    EXPECT_EQ(match.rejected, 2);
    ASSERT_EQ(match.handed.size(), 3u);
    EXPECT_EQ(match.handed[0].first, "e7-e4");
    EXPECT_EQ(match.handed[1].first, "zz-");
    EXPECT_EQ(match.applied, std::vector<std::string>{"e7-e5"});
    // One request for the player's move and one for each of the two refusals make three, all for
    // the unchanged position.
    auto cmds = setup.Commands();
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "go wtime 1 btime 1"), 3);
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "position fen " + kAfterE4), 3);
}

// Repeating the previous computer move can never be legal; the match must still get to refuse it.
TEST_F(AdapterTest, AnswerRepeatingTheLastMoveIsHandedOverToBeRefused) {
    // The second e7e5 arrives when e7 is already empty, so the match refuses it once and gets b8c6
    // on the next request.
    ScriptedSetup setup(kMinimal +
                        "go =>1 bestmove e7e5\ngo =>1 bestmove e7e5\ngo => bestmove b8c6\n");
    StartGame();
    match.PlayerMove(Stockfish_Move(12, 28));  // e2e4
    ASSERT_TRUE(WaitFor([&] { return match.applied.size() == 1; }));
    match.PlayerMove(Stockfish_Move(6, 21));  // g1f3
    ASSERT_TRUE(WaitFor([&] { return match.applied.size() == 2; }));
    EXPECT_EQ(match.rejected, 1);
    EXPECT_EQ(match.applied, (std::vector<std::string>{"e7-e5", "b8-c6"}));
}

TEST_F(AdapterTest, EngineThatCannotBeStartedIsReportedToTheMatch) {
    // Replaces the path from SetUp before any engine has been started. The game is started
    // directly because StartGame would wait for a readiness that never comes.
    UciEngine::SetEnginePath("texel", "/nonexistent/pawnwick-engine");
    adapter->StartEngineStockfish("");
    ASSERT_TRUE(WaitFor([&] { return !match.failures.empty(); }));
    EXPECT_EQ(match.failures, std::vector<std::string>{GameAINewComputer::kEngineFailedMessage});
    EXPECT_TRUE(adapter->EngineHasFailed());
    // Reconnecting from the first restart; the failure notice then takes its place.
    EXPECT_EQ(match.reconnecting, (std::vector<bool>{true, false}));
}

TEST_F(AdapterTest, ARestartedEngineShowsAsReconnectingUntilItAnswers) {
    // The crash line applies to the first launch only; the restarted engine falls through to the
    // plain go line and answers.
    ScriptedSetup setup(kMinimal + "[1] go => @crash\ngo => bestmove e7e5\n");
    StartGame();
    match.PlayerMove(Stockfish_Move(12, 28));
    ASSERT_TRUE(WaitFor([&] { return adapter->EngineReconnecting(); }));
    ASSERT_TRUE(WaitFor([&] { return match.applied.size() == 1; }));
    EXPECT_EQ(match.reconnecting, (std::vector<bool>{true, false}));
    EXPECT_FALSE(adapter->EngineReconnecting());
    EXPECT_TRUE(match.failures.empty());
}

TEST_F(AdapterTest, FiftyUndosLeaveOneEngineAndOneMonitorThread) {
    ScriptedSetup setup(kMinimal);
    StartGame();
    // Counted with one game running, so it includes that game's monitor thread. That is why the
    // final check expects exactly one fewer.
    const std::size_t threads = ThreadCount();
    for (int i = 0; i < 50; ++i) {
        adapter->SetOldMove("");
        adapter->StartEngineStockfishUndo("");
        Frame();
    }
    // Replaced engines may still be ending when the loop is done, so the thread count is read only
    // after a single process remains.
    ASSERT_TRUE(WaitFor([&] { return bridge->RunningProcessCount() == 1; }));
    EXPECT_LE(ThreadCount(), threads);
    // Leaving the scene ends the last one.
    adapter->Destroy();
    Frame();
    ASSERT_TRUE(WaitFor([&] { return bridge->RunningProcessCount() == 0; }));
    EXPECT_EQ(ThreadCount(), threads - 1);
}

TEST_F(AdapterTest, FullGameAgainstPawnwickEngineHasOnlyLegalReplies) {
    UciEngine::SetEnginePath("texel", "");
    const std::string engine = UciEngine::ResolveEnginePath("texel");
    if (::access(engine.c_str(), X_OK) != 0) GTEST_SKIP() << "pawnwick-engine not built";
    StartGame();
    PlayFullGame();
}

TEST_F(AdapterTest, FullGameAgainstStockfishHasOnlyLegalReplies) {
    const std::string engine = UciEngine::ResolveEnginePath("stockfish");
    if (::access(engine.c_str(), X_OK) != 0) GTEST_SKIP() << "Stockfish not installed";
    // The adapter starts whichever engine is set under "texel", so the Stockfish path is put under
    // that name. The path is read when a game starts, so setting it after SetUp is early enough.
    UciEngine::SetEnginePath("texel", engine);
    StartGame();
    PlayFullGame();
}
