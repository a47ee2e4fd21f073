/*
 * Drives a ChessController through a recording GUI, with no game started and no engine process.
 * Each test sets a start position through ControllerAt, feeds moves in as the human or the
 * computer, and then compares counters and FEN text. The tests cover whose turn it is, rejected
 * and accepted moves, the fallback for bad start positions, and the position and move list a
 * search would be given.
 */
#include "engine/connection/ChessController.h"

#include <gtest/gtest.h>

#include "engine/logic/Piece.h"
#include "engine/logic/TextIO.h"

using ChessLogic::ChessController;
using ChessLogic::GameMode;
using ChessLogic::Piece;
using ChessLogic::Position;
using ChessLogic::Stockfish_Move;
using ChessLogic::TextIO;

namespace {

// Stands in for the screen and counts what the controller reports. The counters need no lock,
// because the moves and the GUI actions here run on the test's own thread.
class RecordingGui : public ChessLogic::IGuiInterface {
public:
    int promoteRequests = 0;
    int invalidMoves = 0;
    int played = 0;
    std::string fen;
    void SetPosition(const Position&) override {}
    // Running the action at once makes its effects visible as soon as the controller call returns.
    void RunOnUIThread(std::function<void()> action) override { action(); }
    void RequestPromotePiece() override { ++promoteRequests; }
    void ReportInvalidMove(const Stockfish_Move&) override { ++invalidMoves; }
    void MovePlayed(const Position&, const std::optional<Stockfish_Move>&, bool) override {
        ++played;
    }
    bool PonderMode() override { return false; }
    void SetFen(const std::string& f) override { fen = f; }
    void SetBestMove(const std::string&) override {}
    void EngineFailed(const std::string&) override {}
};

// The controller without a game started: player moves are applied, no engine is asked.
std::shared_ptr<ChessController> ControllerAt(RecordingGui& gui, const std::string& fen) {
    // The start position is a static that the controller reads, so it must be set before
    // construction. It keeps its value for later tests. The controller gets a plain pointer to the
    // GUI, which therefore has to be declared first and outlive it.
    TextIO::START_POS_FEN = fen;
    return std::make_shared<ChessController>(&gui);
}

}  // namespace

TEST(GameModeTurns, HumansTurn) {
    EXPECT_TRUE(GameMode(GameMode::PLAYER_WHITE).HumansTurn(true));
    EXPECT_FALSE(GameMode(GameMode::PLAYER_WHITE).HumansTurn(false));
    EXPECT_TRUE(GameMode(GameMode::PLAYER_BLACK).HumansTurn(false));
    EXPECT_FALSE(GameMode(GameMode::PLAYER_BLACK).HumansTurn(true));
}

TEST(ChessControllerMoves, PromotionNeedsItsPieceAndIllegalMovesAreDropped) {
    RecordingGui gui;
    auto ctrl = ControllerAt(gui, "8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    const std::string before = TextIO::ToFEN(ctrl->GetCurrPos());

    // Squares count from a1 = 0 along the ranks, so e7 is 6 x 8 + 4 = 52 and e8 is 60.
    ctrl->MakeHumanMove(Stockfish_Move(52, 60));  // e7e8 without a piece
    EXPECT_EQ(gui.promoteRequests, 1);
    ctrl->MakeHumanMove(Stockfish_Move(52, 44));  // backwards
    EXPECT_EQ(gui.invalidMoves, 1);
    EXPECT_EQ(TextIO::ToFEN(ctrl->GetCurrPos()), before);
    EXPECT_EQ(gui.played, 0);

    ctrl->MakeHumanMove(Stockfish_Move(52, 60, Piece::WKNIGHT));
    EXPECT_EQ(gui.played, 1);
    EXPECT_EQ(gui.fen, "4N3/8/8/8/8/8/k7/4K3 b - - 0 1");
    EXPECT_EQ(TextIO::ToFEN(ctrl->GetPrevPos()), before);
    EXPECT_FALSE(ctrl->HumansTurn());

    ctrl->MakeHumanMove(Stockfish_Move(4, 12));  // not the player's turn
    EXPECT_EQ(gui.played, 1);
}

TEST(ChessControllerMoves, UnreadableStartPositionFallsBackToTheStandardStart) {
    RecordingGui gui;
    auto ctrl = ControllerAt(gui, "not a position");
    EXPECT_EQ(TextIO::ToFEN(ctrl->GetCurrPos()), TextIO::START_POS_FEN_STANDARD);
    // This text is well formed as FEN but has no kings, and must be refused as well.
    auto noKings = ControllerAt(gui, "8/8/8/8/8/8/8/8 w - - 0 1");
    EXPECT_EQ(TextIO::ToFEN(noKings->GetCurrPos()), TextIO::START_POS_FEN_STANDARD);
}

TEST(ChessControllerMoves, SearchPositionStartsAfterTheLastCaptureOrPawnMoveWithEveryMoveSince) {
    RecordingGui gui;
    auto ctrl = ControllerAt(gui, TextIO::START_POS_FEN_STANDARD);
    auto human = [&](int from, int to) { ctrl->MakeHumanMove(Stockfish_Move(from, to)); };
    auto computer = [&](const char* uci) {
        ctrl->MakeComputerMove(ctrl->GetSearchId(), uci, std::nullopt);
    };
    auto lineOf = [&] {
        ChessEngine::SearchRequest sr = ctrl->MakeSearchRequest();
        // Writes the request as its base position followed by the moves that lead on from it.
        std::string line = TextIO::ToFEN(sr.prevPos);
        for (const auto& m : sr.moves) line += " " + TextIO::MoveToUCIString(m);
        return line;
    };
    // Knights out and back: the start position comes round again.
    human(6, 21);
    computer("g8f6");
    human(21, 6);
    computer("f6g8");
    human(6, 21);
    EXPECT_EQ(lineOf(), TextIO::START_POS_FEN_STANDARD + " g1f3 g8f6 f3g1 f6g8 g1f3");
    // A pawn move: nothing before it can repeat.
    computer("e7e5");
    // The en passant field is "-" although the pawn moved two squares, as no white pawn stands
    // beside it to capture.
    EXPECT_EQ(lineOf(), "rnbqkbnr/pppp1ppp/8/4p3/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 4");
    human(21, 36);  // Nxe5
    computer("b8c6");
    // The capture on e5 becomes the new base position, so only the computer's reply is left in the
    // list.
    EXPECT_EQ(lineOf(), "rnbqkbnr/pppp1ppp/8/4N3/8/8/PPPPPPPP/RNBQKB1R b KQkq - 0 4 b8c6");
}
