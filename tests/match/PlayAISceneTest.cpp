// The game scene on the frame loop: the real board controller pressed cell by cell, the real
// engine adapter with the scripted UCI engine as a child process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "MatchTestSupport.h"
#include "board/ChessManager.h"
#include "data/StaticData.h"
#include "engine/connection/GameAINewComputer.h"
#include "engine/connection/StockFishBridge.h"
#include "engine/connection/UciEngine.h"
#include "match/scene/PlayAIScene.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/PlayerPrefs.h"

namespace {

// A seed whose first colour draw gives the player White (1) or Black (0).
std::uint32_t SeedFor(bool playerWhite) {
    for (std::uint32_t seed = 1;; ++seed) {
        std::mt19937 rng(seed);
        if ((std::uniform_int_distribution<int>(0, 1)(rng) == 1) == playerWhite) return seed;
    }
}

class Script {
public:
    explicit Script(const std::string& text) {
        dir = std::filesystem::temp_directory_path() /
              ("match-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "script.txt") << text;
        ::setenv("SCRIPTED_ENGINE_SCRIPT", (dir / "script.txt").c_str(), 1);
        ::setenv("SCRIPTED_ENGINE_LOG", (dir / "record.txt").c_str(), 1);
    }
    ~Script() {
        ::unsetenv("SCRIPTED_ENGINE_SCRIPT");
        ::unsetenv("SCRIPTED_ENGINE_LOG");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    int Count(const std::string& prefix) const {
        std::ifstream in(dir / "record.txt");
        int n = 0;
        for (std::string l; std::getline(in, l);) n += l.rfind(prefix, 0) == 0;
        return n;
    }

private:
    std::filesystem::path dir;
    static inline int counter = 0;
};

const char* kHandshake = "uci => id name Scripted | uciok\nisready => readyok\n";

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene saves through the default services: keep it in a folder of its own.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "match-scene-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::SetPersistentDataPath(dataDir);
        StaticData::ResetToDefaults();
        StaticData::userData.emplace();
        StaticData::userData->data.elo = 1200;
        StaticData::gameMode = UNLIMITED;
        StaticData::indexStreng = 1200;
        ChessEngine::UciEngine::SetEnginePath("texel", SCRIPTED_ENGINE_PATH);
        loop.clock().pinUtcMilliseconds(1'700'000'000'000);
    }
    void TearDown() override {
        delete view;
        ChessEngine::UciEngine::SetEnginePath("texel", "");
        StaticData::ResetToDefaults();
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::SetPersistentDataPath({});
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void Build(bool playerWhite) {
        Platform::SceneContext scene(loop, "PlayAIScene");
        MatchServices services;  // the defaults: no ads, no analytics, nothing saved
        view = BuildPlayAIScene(scene, services, SeedFor(playerWhite));
        loop.Step(0.02);
        manager = GameAIManager::instance;
        ASSERT_NE(manager, nullptr);
        board = ChessManager::instance;
    }
    void Frame() { loop.Step(0.02); }
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    // Two taps: the piece, then its target (cells from the player's side).
    void Tap(int from, int to) {
        board->PressCell(from);
        board->PressCell(to);
    }

    std::string dataDir;
    Platform::FrameLoop loop;
    PlayAISceneView* view = nullptr;
    GameAIManager* manager = nullptr;
    ChessManager* board = nullptr;
};

}  // namespace

TEST_F(SceneFixture, IllegalAndUnreadableEngineAnswersAreAskedAgain) {
    Script script(std::string(kHandshake) +
                  "go =>1 bestmove e2e4\n"  // a White pawn on Black's turn
                  "go =>1 bestmove zz99\n"  // not a move at all
                  "go => bestmove e7e5\n");
    Build(true);
    ASSERT_NE(board, nullptr);
    Tap(12, 28);
    ASSERT_EQ(manager->history.chessMoves.size(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return manager->history.chessMoves.size() == 3; }));
    EXPECT_EQ(manager->history.chessMoves[2], "<color=green>2 : P-e7 = e5</color>");
    EXPECT_EQ(script.Count("go "), 3);
    PieceType type;
    PieceColor color;
    ASSERT_TRUE(board->PieceAt(36, type, color));
    EXPECT_EQ(color, BLACK);
    EXPECT_TRUE(board->IsMyTurn());
    EXPECT_FALSE(manager->GameEnded());
}

// An engine that answers nothing usable ends the game without a result: nothing is won, and
// the card says why.
TEST_F(SceneFixture, AnEngineThatKeepsFailingEndsTheGameWithoutAResult) {
    Script script(std::string(kHandshake) + "go => bestmove a1a1\n");
    Build(true);
    const int elo = StaticData::userData->data.elo, gold = StaticData::userData->data.gold;
    Tap(12, 28);
    ASSERT_TRUE(PumpUntil([&] { return manager->GameEnded(); }));
    EXPECT_EQ(manager->engineFailure, GameAIManager::kEngineFailedNotice);
    EXPECT_EQ(script.Count("go "), GameAIManager::kMaxEngineFailures);
    ASSERT_TRUE(PumpUntil([&] { return manager->popups.unfinishedPanel.open; }));
    view->Refresh();
    EXPECT_EQ(view->result()->kind(), "unfinished");
    EXPECT_EQ(view->result()->reason(), "The computer could not continue");
    EXPECT_EQ(StaticData::userData->data.elo, elo);
    EXPECT_EQ(StaticData::userData->data.gold, gold);
    EXPECT_TRUE(StaticData::userData->data.history.unlimited.empty());
}

// An engine that dies on its first search: the player sees that the computer is reconnecting,
// then its move, and the notice goes.
TEST_F(SceneFixture, ARestartedEngineShowsReconnectingUntilItMoves) {
    Script script(std::string(kHandshake) + "[1] go => @crash\ngo => bestmove e7e5\n");
    Build(true);
    Tap(12, 28);
    auto notice = [&] { return view->engineReconnecting(); };
    ASSERT_TRUE(PumpUntil([&] { return !notice().isEmpty(); }));
    EXPECT_EQ(notice(), QString::fromUtf8(GameAIManager::kEngineReconnectingNotice));
    ASSERT_TRUE(PumpUntil([&] { return manager->history.chessMoves.size() == 3; }));
    ASSERT_TRUE(PumpUntil([&] { return notice().isEmpty(); }));
    EXPECT_FALSE(manager->GameEnded());
}

TEST_F(SceneFixture, TapsAndDragsOnTheRealBoard) {
    Script script(std::string(kHandshake) + "go =>1 bestmove e7e5\ngo =>1 bestmove g8f6\n" +
                  "go => bestmove f8c5\n");
    Build(true);
    // Tap e2 then e4.
    Tap(12, 28);
    ASSERT_TRUE(PumpUntil([&] { return board->IsMyTurn(); }));
    // Drag the knight g1 to f3: press on its cell, move, release on the target.
    const auto& from = board->arrCells[6].position;
    const auto& to = board->arrCells[21].position;
    board->OnPointerDown(from.x, from.y);
    board->OnPointerDrag((from.x + to.x) / 2, (from.y + to.y) / 2);
    board->OnPointerUp(to.x, to.y);
    ASSERT_EQ(manager->history.chessMoves.size(), 4u);
    EXPECT_EQ(manager->history.chessMoves[3], "<color=yellow>3 : N-g1 = f3</color>");
    ASSERT_TRUE(PumpUntil([&] { return manager->history.chessMoves.size() == 5; }));
    // Bishop out, then castle by two taps on the king.
    Tap(5, 26);
    ASSERT_TRUE(PumpUntil([&] { return manager->history.chessMoves.size() == 7; }));
    Tap(4, 6);
    EXPECT_EQ(manager->history.chessMoves.back(), "<color=yellow>7 : K-e1 = g1</color>");
    PieceType type;
    PieceColor color;
    ASSERT_TRUE(board->PieceAt(5, type, color));
    EXPECT_EQ(type, ROCK);
    EXPECT_EQ(manager->curentBoard->ToString().substr(63, 8), "RNBQ RK ");
    // The view follows the match.
    view->Refresh();
    EXPECT_EQ(view->log().size(), 8);
}

// The match on the real board controller with the engine double: the promotion panel and the
// check marker as the player sees them.
TEST(SceneBoard, PromotionThroughThePanelAndTheCheckMarker) {
    StaticData::ResetToDefaults();
    StaticData::userData.emplace();
    StaticData::gameMode = UNLIMITED;
    ChessManager board;
    FakeMatchEngine engine;
    Recorded rec;
    GameAIManager match(board, engine, RecordingServices(rec), SeedFor(true));
    match.Start();
    ASSERT_EQ(match.AIColor, BLACK);
    GameAIManagerTestAccess::SetPosition(match, board,
                                         Position({"   k    ", "P       ", "        ", "        ",
                                                   "        ", "        ", "        ", "    K   "},
                                                  false));
    board.PressCell(48);
    board.PressCell(56);
    EXPECT_TRUE(board.IsPromoting());
    EXPECT_TRUE(engine.moves.empty()) << "nothing is reported before a piece is chosen";
    board.OnPromoteClick(QUEEN);
    ASSERT_EQ(engine.moves.size(), 1u);
    EXPECT_EQ(engine.moves[0], (std::array<int, 3>{48, 56, 2}));
    EXPECT_EQ(match.curentBoard->At(0, 0), TarnChess::Queen);
    EXPECT_EQ(rec.count("sfx_upgrade_queen"), 1);
    // The new queen checks the king on d8: the marker is on its cell and in the record.
    EXPECT_TRUE(board.arrCells[59].checkMate);
    EXPECT_EQ(match.history.historyUndos.back().historyBoardUndo.curentMove.cellCheckKing, 59);
    StaticData::ResetToDefaults();
}

// Leaving a finished game: the menu preloaded at the end becomes active on "Menu", and "Replay"
// builds a fresh game scene even while that preload waits.
TEST_F(SceneFixture, MenuAndReplayAfterAGame) {
    Script script(std::string(kHandshake) + "go => bestmove e7e5\n");
    Platform::SceneManager scenes(loop);
    int menuBuilt = 0, gamesBuilt = 0;
    scenes.RegisterScene("UI", [&](Platform::SceneContext&) { ++menuBuilt; });
    scenes.RegisterScene("PlayAIScene", [&](Platform::SceneContext& scene) {
        ++gamesBuilt;
        delete view;
        view = BuildPlayAIScene(scene, DefaultMatchServices(scenes), SeedFor(true));
    });
    const std::pair<const char*, void (PlayAISceneView::*)()> buttons[] = {
        {"retry", &PlayAISceneView::retry}, {"mainMenu", &PlayAISceneView::mainMenu}};
    for (const auto& [button, press] : buttons) {
        scenes.LoadSceneImmediately("PlayAIScene");
        Frame();
        GameAIManager* first = GameAIManager::instance;
        ASSERT_NE(first, nullptr);
        view->surrender();
        view->confirmOk();
        ASSERT_TRUE(PumpUntil([&] { return first->popups.losePanel.open; }));
        const int built = gamesBuilt;
        (view->*press)();
        ASSERT_TRUE(PumpUntil([&] {
            return std::string(button) == "retry" ? gamesBuilt == built + 1 : menuBuilt == 1;
        })) << button;
        EXPECT_EQ(scenes.activeSceneName(), std::string(button) == "retry" ? "PlayAIScene" : "UI");
    }
}

// An engine that cannot be started at all: the player is told and the game ends without a result.
TEST_F(SceneFixture, AnEngineThatCannotStartEndsTheGame) {
    ChessEngine::UciEngine::SetEnginePath("texel", "/nonexistent/pawnwick-engine");
    Build(true);
    Tap(12, 28);
    ASSERT_TRUE(PumpUntil([&] { return manager->GameEnded(); }));
    EXPECT_EQ(manager->engineFailure, GameAINewComputer::kEngineFailedMessage);
    ASSERT_TRUE(PumpUntil([&] { return manager->popups.unfinishedPanel.open; }));
    EXPECT_EQ(view->engineFailure(), QString(GameAINewComputer::kEngineFailedMessage));
}

// "Start" after a finished game: the real board and a fresh engine play a new game on the same
// scene, recorded from its own start.
TEST_F(SceneFixture, StartAgainAfterAGamePlaysAFreshGame) {
    Script script(std::string(kHandshake) + "go => bestmove e7e5\n");
    // A seed whose first two colour draws both give the player White.
    std::uint32_t seed = 1;
    for (;; ++seed) {
        std::mt19937 rng(seed);
        const int first = std::uniform_int_distribution<int>(0, 1)(rng);
        if (first == 1 && std::uniform_int_distribution<int>(0, 1)(rng) == 1) break;
    }
    Platform::SceneContext scene(loop, "PlayAIScene");
    view = BuildPlayAIScene(scene, MatchServices{}, seed);
    Frame();
    manager = GameAIManager::instance;
    board = ChessManager::instance;
    ASSERT_NE(manager, nullptr);
    Tap(12, 28);
    ASSERT_TRUE(PumpUntil([&] { return manager->history.chessMoves.size() == 3; }));
    view->surrender();
    view->confirmOk();
    ASSERT_TRUE(PumpUntil([&] { return manager->popups.losePanel.open; }));

    view->startAgain();
    EXPECT_FALSE(manager->GameEnded());
    EXPECT_EQ(view->result()->kind(), "");
    ASSERT_EQ(manager->AIColor, BLACK);
    EXPECT_EQ(manager->history.chessMoves.size(), 1u);
    EXPECT_TRUE(board->IsMyTurn());
    Tap(12, 28);
    ASSERT_TRUE(PumpUntil([&] { return manager->history.chessMoves.size() == 3; }));
    EXPECT_EQ(manager->history.chessMoves[1], "<color=yellow>1 : P-e2 = e4</color>");
    EXPECT_EQ(manager->history.chessMoves[2], "<color=green>2 : P-e7 = e5</color>");
    EXPECT_TRUE(board->IsMyTurn());
    EXPECT_FALSE(manager->GameEnded());
}

// The view's parts signal only when what they show changed: a press that opens the notice
// changes the notice alone, and refreshing an unchanged match signals nothing.
TEST_F(SceneFixture, ViewPartsSignalOnlyWhenTheirStateChanges) {
    Script script(std::string(kHandshake) + "go => bestmove e7e5\n");
    Build(true);
    int notices = 0, results = 0;
    QObject::connect(view->notice(), &PopupView::changed, [&] { ++notices; });
    QObject::connect(view->result(), &ResultPanelView::changed, [&] { ++results; });
    view->Refresh();
    EXPECT_EQ(notices, 0);

    view->undo();  // nothing to undo yet: a notice says so
    EXPECT_TRUE(view->notice()->open());
    EXPECT_EQ(view->notice()->content(), "You cannot do undo yet!");
    EXPECT_EQ(notices, 1);
    view->Refresh();
    EXPECT_EQ(notices, 1);

    view->closeNotice();
    EXPECT_FALSE(view->notice()->open());
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(view->result()->kind(), "");
}

// With Black the board is turned, and the log still names every square by its real name: the
// computer's opening move as the rules board has it, the player's d7-d5 as d7 and d5.
TEST_F(SceneFixture, LogNamesTheRealSquaresWhenThePlayerHasBlack) {
    Script script(std::string(kHandshake) + "go => bestmove g1f3\n");
    Build(false);
    ASSERT_TRUE(PumpUntil([&] { return board->IsMyTurn(); }));
    ASSERT_EQ(manager->history.chessMoves.size(), 2u);
    const auto& opening = manager->history.historyUndos.back().historyBoardUndo.curentMove;
    const auto name = [](const auto& c) {
        return TarnChess::Coordinate(c.row, c.col).ToString();
    };
    const std::string source = name(opening.source), target = name(opening.target);
    EXPECT_NE(manager->history.chessMoves[1].find("-" + source + " = " + target + "<"),
              std::string::npos)
        << manager->history.chessMoves[1];
    Tap(12, 28);  // the cells of d7 and d5 from Black's side
    ASSERT_EQ(manager->history.chessMoves.size(), 3u);
    EXPECT_EQ(manager->history.chessMoves[2], "<color=yellow>2 : P-d7 = d5</color>");
}

// The computer's en passant capture is counted before its position is recorded: the undo record
// and the history entry of that position both show the pawn on the computer's panel.
TEST_F(SceneFixture, ComputersEnPassantCaptureIsInItsRecordedPosition) {
    Script script(std::string(kHandshake) + "go =>1 bestmove d7d5\ngo =>1 bestmove d5d4\n" +
                  "go =>1 bestmove d4e3\ngo => bestmove h7h6\n");
    Build(true);
    const std::pair<int, int> taps[] = {{8, 16}, {16, 24}, {12, 28}};
    for (const auto& [from, to] : taps) {
        ASSERT_TRUE(PumpUntil([&] { return board->IsMyTurn() && board->slides.empty(); }));
        const std::size_t before = manager->history.chessMoves.size();
        Tap(from, to);
        ASSERT_EQ(manager->history.chessMoves.size(), before + 1);
        ASSERT_TRUE(PumpUntil([&] { return manager->history.chessMoves.size() == before + 2; }));
    }
    ASSERT_EQ(manager->history.chessMoves.size(), 7u);
    EXPECT_EQ(manager->infoPlayer2.capturePiece.txtPawn, "1");
    EXPECT_EQ(manager->history.historyUndos.back().historyBoardUndo.iPawnPlayer2, "1");
    EXPECT_EQ(manager->filing.historyMatch.historyBoards.back().iPawnPlayer2, "1");

    // One more pair of moves, then an undo back to the capture: the pawn stays counted.
    ASSERT_TRUE(PumpUntil([&] { return board->IsMyTurn() && board->slides.empty(); }));
    Tap(15, 23);
    ASSERT_TRUE(PumpUntil([&] { return manager->history.chessMoves.size() == 9; }));
    ASSERT_TRUE(PumpUntil([&] { return board->IsMyTurn() && board->slides.empty(); }));
    manager->SetCountUndo(3);
    manager->Undo();
    manager->CloseNotice();
    ASSERT_TRUE(PumpUntil([&] { return manager->history.curentMoveIndex == 6; }));
    EXPECT_EQ(manager->infoPlayer2.capturePiece.txtPawn, "1");
}
