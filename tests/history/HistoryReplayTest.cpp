// The replay view on the real board controller: auto-play, the step guard, pause, replay, the
// result panel, a game played as Black and damaged records.
#include <gtest/gtest.h>

#include "GameRecords.h"
#include "board/ChessManager.h"
#include "history/HistoryController.h"

namespace {

class ReplayFixture : public ::testing::Test {
protected:
    ChessManager board;
    std::vector<std::string> sfx;
    HistoryController replay{board, Services()};

    HistoryServices Services() {
        HistoryServices s;
        s.playSfx = [this](const std::string& name) { sfx.push_back(name); };
        return s;
    }
    // Frame time in 1/60 s frames.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) replay.Update(1.0 / 60);
    }
    char PieceOnCell(int cell) {
        PieceType type;
        PieceColor color;
        if (!board.PieceAt(cell, type, color)) return ' ';
        const char letter = "PBNRQK"[type];
        return color == WHITE ? letter : static_cast<char>(letter + ('a' - 'A'));
    }
};

TEST_F(ReplayFixture, AutoPlayStepsEveryTwoSecondsToTheResultPanel) {
    const auto game = GameRecords::Record(GameRecords::kScholarsMate, true, -1);
    replay.Open(&game);
    EXPECT_EQ(replay.idMove, 0);
    EXPECT_TRUE(replay.autoPlay);
    EXPECT_FALSE(replay.buttons.next);
    EXPECT_FALSE(replay.buttons.back);
    EXPECT_TRUE(replay.buttons.pauseUsable);
    EXPECT_EQ(PieceOnCell(12), 'P');  // e2, start position

    Run(1.9);
    EXPECT_EQ(replay.idMove, 0);
    Run(0.2);
    EXPECT_EQ(replay.idMove, 1);
    EXPECT_EQ(PieceOnCell(28), 'P');  // e4
    EXPECT_EQ(PieceOnCell(12), ' ');
    Run(2.0 * 6);
    ASSERT_EQ(replay.idMove, 7);
    // The last position: auto-play stops, Pause is spent, the panel follows 2 s later.
    EXPECT_FALSE(replay.autoPlay);
    EXPECT_FALSE(replay.buttons.pauseUsable);
    EXPECT_FALSE(replay.buttons.next);
    EXPECT_EQ(replay.result, HistoryController::ResultPanel::None);
    Run(2.05);
    EXPECT_EQ(replay.result, HistoryController::ResultPanel::Lose);
    EXPECT_EQ(replay.txtElo, "-12");
    EXPECT_EQ(replay.txtGold, "+0");
    // The mate is marked on the king's cell (e8).
    EXPECT_TRUE(board.arrCells[60].checkMate);
}

TEST_F(ReplayFixture, PauseEnablesTheStepsAndTheGuardDropsFastPresses) {
    const auto game = GameRecords::Record(GameRecords::kScholarsMate, true);
    replay.Open(&game);
    Run(2.05);
    ASSERT_EQ(replay.idMove, 1);
    replay.OnPauseHistory();
    EXPECT_FALSE(replay.autoPlay);
    EXPECT_TRUE(replay.buttons.next);
    EXPECT_TRUE(replay.buttons.back);
    EXPECT_TRUE(replay.buttons.pauseActive);
    Run(5);
    EXPECT_EQ(replay.idMove, 1);  // paused: no steps

    replay.OnClickNext();
    EXPECT_EQ(replay.idMove, 2);
    replay.OnClickNext();  // within 1 s of the last accepted press
    replay.OnClickBack();
    EXPECT_EQ(replay.idMove, 2);
    Run(1.0);
    replay.OnClickBack();
    EXPECT_EQ(replay.idMove, 1);
    Run(1.0);
    replay.OnClickBack();
    EXPECT_EQ(replay.idMove, 0);
    EXPECT_FALSE(replay.buttons.back);
    EXPECT_TRUE(replay.buttons.next);
    Run(1.0);
    replay.OnClickBack();  // nothing before the start
    EXPECT_EQ(replay.idMove, 0);

    // Pause again: auto-play resumes and the steps are disabled.
    replay.OnPauseHistory();
    EXPECT_TRUE(replay.autoPlay);
    EXPECT_FALSE(replay.buttons.next);
    EXPECT_FALSE(replay.buttons.back);
    EXPECT_FALSE(replay.buttons.pauseActive);
    Run(2.05);
    EXPECT_EQ(replay.idMove, 1);
}

TEST_F(ReplayFixture, StepsByHandToTheEndThenBackHidesThePanelAndReplayRestarts) {
    const auto game = GameRecords::Record({"e2e4", "e7e5"}, true, 0);
    replay.Open(&game);
    replay.OnPauseHistory();
    replay.OnClickNext();
    Run(1.0);
    replay.OnClickNext();
    EXPECT_EQ(replay.idMove, 2);
    EXPECT_FALSE(replay.buttons.next);
    EXPECT_TRUE(replay.buttons.back);
    Run(2.05);
    EXPECT_EQ(replay.result, HistoryController::ResultPanel::Draw);
    EXPECT_EQ(replay.txtElo, "+0");

    Run(1.0);
    replay.OnClickBack();
    EXPECT_EQ(replay.result, HistoryController::ResultPanel::None);
    EXPECT_TRUE(replay.buttons.pauseUsable);
    EXPECT_EQ(replay.idMove, 1);

    replay.OnReplayClick();
    EXPECT_EQ(replay.idMove, 0);
    EXPECT_TRUE(replay.autoPlay);
    Run(4.1);
    EXPECT_EQ(replay.idMove, 2);
    Run(2.05);
    EXPECT_EQ(replay.result, HistoryController::ResultPanel::Draw);
}

TEST_F(ReplayFixture, ReplayPressedWhileAutoPlayRunsKeepsItRunning) {
    const auto game = GameRecords::Record(GameRecords::kScholarsMate, true);
    replay.Open(&game);
    Run(4.1);
    replay.OnReplayClick();
    EXPECT_EQ(replay.idMove, 0);
    EXPECT_TRUE(replay.autoPlay);
    Run(2.05);
    EXPECT_EQ(replay.idMove, 1);
}

TEST_F(ReplayFixture, AGameEndedAtOnceShowsItsPanelWithEveryStepDisabled) {
    const auto game = GameRecords::Record({}, true, 1);
    replay.Open(&game);
    EXPECT_FALSE(replay.autoPlay);
    EXPECT_FALSE(replay.buttons.next);
    EXPECT_FALSE(replay.buttons.back);
    EXPECT_FALSE(replay.buttons.pauseUsable);
    EXPECT_TRUE(replay.buttons.pauseActive);
    Run(1.9);
    EXPECT_EQ(replay.result, HistoryController::ResultPanel::None);
    Run(0.2);
    EXPECT_EQ(replay.result, HistoryController::ResultPanel::Victory);
    EXPECT_EQ(replay.txtGold, "+65");
    EXPECT_EQ(replay.txtElo, "+12");
}

TEST_F(ReplayFixture, AGamePlayedAsBlackIsShownTurnedWithItsMarksAndPanels) {
    const auto game = GameRecords::Record({"e2e4", "d7d5", "e4d5"}, false);
    replay.Open(&game);
    EXPECT_TRUE(replay.PlayerIsBlack());
    // From Black's side the player's king (e8) sits on cell 3 and White's on cell 59.
    EXPECT_EQ(PieceOnCell(3), 'k');
    EXPECT_EQ(PieceOnCell(59), 'K');
    EXPECT_EQ(replay.playerLeft.capturedColor, WHITE);
    EXPECT_EQ(replay.playerLeft.name, game.strNamePlayer);
    EXPECT_EQ(replay.playerRight.elo, "Elo 150");
    EXPECT_EQ(replay.playerRight.avatar, "Avatar/Com/2");

    replay.OnPauseHistory();
    for (int i = 0; i < 3; ++i) {
        replay.OnClickNext();
        Run(1.0);
    }
    ASSERT_EQ(replay.idMove, 3);
    // exd5: d5 is board index 35, cell 63 - 35 = 28, marked as the computer's move.
    EXPECT_EQ(PieceOnCell(28), 'P');
    EXPECT_TRUE(board.arrCells[28].imgCurMoveEnemy);
    EXPECT_EQ(replay.playerRight.captured[0], "1");  // the computer took one pawn
    EXPECT_EQ(replay.playerLeft.captured[0], "0");

    // The move log lists the moves oldest first, the computer's in green.
    const auto texts = replay.logMove.VisibleTexts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_NE(texts[0].find("green"), std::string::npos);
    EXPECT_NE(texts[0].find("1 : P-"), std::string::npos);
}

TEST_F(ReplayFixture, TheMoveLogScrollsWithThePositionFromTheFifthOn) {
    const auto game = GameRecords::Record(GameRecords::kSpecialMoves, true);
    replay.Open(&game);
    const double rows = static_cast<double>(replay.logMove.Rows().size());
    ASSERT_EQ(rows, 22.0);
    replay.OnPauseHistory();
    for (int id = 1; id <= 6; ++id) {
        replay.OnClickNext();
        Run(1.0);
        const double expected = id < 4 ? 1.0 : 1.0 - id / rows;
        EXPECT_DOUBLE_EQ(replay.logScroll, expected) << id;
    }
}

TEST_F(ReplayFixture, DamagedRecordsShowWhatTheyCan) {
    // A position whose text is cut short: the board keeps the one before and says so.
    auto game = GameRecords::Record({"e2e4", "e7e5"}, true);
    game.historyBoards[1].fen = "rnbqkbnr\npppp";
    replay.Open(&game);
    replay.OnPauseHistory();
    replay.OnClickNext();
    EXPECT_EQ(replay.idMove, 1);
    EXPECT_FALSE(replay.problem.empty());
    EXPECT_EQ(PieceOnCell(12), 'P');
    Run(1.0);
    replay.OnClickNext();
    EXPECT_TRUE(replay.problem.empty());
    EXPECT_EQ(PieceOnCell(36), 'p');

    // No positions at all: nothing to step through and no panel.
    UserData::HistoryMatch empty;
    empty.result = 1;
    replay.Open(&empty);
    Run(3);
    EXPECT_EQ(replay.result, HistoryController::ResultPanel::None);
    EXPECT_FALSE(replay.buttons.pauseUsable);
    replay.OnClickNext();
    replay.OnReplayClick();
    EXPECT_EQ(replay.idMove, 0);

    // Opening with no record keeps the one loaded before.
    replay.Open(&game);
    replay.Open(nullptr);
    EXPECT_EQ(replay.PositionCount(), 3);
}

}  // namespace
