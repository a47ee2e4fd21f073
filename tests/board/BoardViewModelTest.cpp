// The Qt view model reflects the board controller and forwards presses to it.
#include <gtest/gtest.h>

#include "../rules/TestBoards.h"
#include "BoardFixture.h"
#include "board/BoardViewModel.h"

class BoardView : public BoardFixture {};

// The view is made before the game starts, so the rows and roles checked here have to follow the
// board as it changes, not a copy taken at construction.
TEST_F(BoardView, RolesFollowTheBoardAndPressesReachIt) {
    BoardViewModel view(board);
    StartNewGame(WHITE);
    auto* cells = qobject_cast<QAbstractListModel*>(view.cells());
    auto* pieces = qobject_cast<QAbstractListModel*>(view.pieces());
    ASSERT_EQ(cells->rowCount(), 64);
    ASSERT_EQ(pieces->rowCount(), 32);
    const auto cell = [&](int i, int role) { return cells->data(cells->index(i), role); };
    EXPECT_EQ(cell(4, BoardCellModel::PieceSpriteRole).toString(), "Skin/Chess/2/WKing");
    EXPECT_EQ(cell(4, BoardCellModel::SquareRole).toString(), "e1");
    EXPECT_FALSE(cell(20, BoardCellModel::HintRole).toBool());

    int changed = 0;
    QObject::connect(&view, &BoardViewModel::changed, [&] { ++changed; });
    // press() takes a point, so the test reads one from the e2 cell's own roles: cell 12 is row 1,
    // column 4 (8 + 4).
    const double x = cell(12, BoardCellModel::XRole).toDouble();
    const double y = cell(12, BoardCellModel::YRole).toDouble();
    view.press(x, y);
    // A lower bound, since the test needs a notification but does not fix how many one press
    // sends.
    EXPECT_GE(changed, 1);
    EXPECT_TRUE(cell(20, BoardCellModel::HintRole).toBool());
    EXPECT_TRUE(cell(28, BoardCellModel::HintRole).toBool());
    view.pressCell(28);
    ASSERT_EQ(moves.size(), 1u);
    auto* slides = qobject_cast<QAbstractListModel*>(view.slides());
    ASSERT_EQ(slides->rowCount(), 1);
    EXPECT_EQ(slides->data(slides->index(0), BoardSlideModel::SpriteRole).toString(),
              "Skin/Chess/2/WPawn");
    // One second outlasts the slide, so its row is gone and the last-move mark on e4 can be read.
    board.Update(1.0);
    EXPECT_EQ(slides->rowCount(), 0);
    EXPECT_TRUE(cell(28, BoardCellModel::LastMoveAllyRole).toBool());
    EXPECT_FALSE(view.playerIsBlack());
}

TEST_F(BoardView, PromotionPanelState) {
    BoardViewModel view(board);
    Start(BLACK, TarnChessTest::BoardFromFen("k7/8/8/8/8/8/1p6/7K b - -"));
    EXPECT_FALSE(view.promotionVisible());
    // The style is set before the pawn moves, and the open panel's queen sprite is checked against
    // it.
    board.SetPieceStyle(2);
    PlayerMoves("b2", "b1");
    EXPECT_TRUE(view.promotionVisible());
    EXPECT_EQ(view.promotionSprites().at(4).toStdString(), "Skin/Chess/2/BQueen");
    // A refused choice has to leave the panel open, so that the QUEEN choice after it still
    // completes the move.
    view.promote(0);  // not a promotion piece
    EXPECT_TRUE(view.promotionVisible());
    view.promote(QUEEN);
    EXPECT_FALSE(view.promotionVisible());
    EXPECT_EQ(moves.back().piece, QUEEN);
}
