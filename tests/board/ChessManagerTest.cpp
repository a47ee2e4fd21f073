// The board controller driven the way the match drives it: taps, drags, hints, castling,
// en passant, promotion, the check marker and the animations.
#include <gtest/gtest.h>

#include <algorithm>

#include "../rules/TestBoards.h"
#include "BoardFixture.h"

using TarnChessTest::BoardFromFen;

namespace {

// Collects in arrCells order, so the literal lists it is compared with must be written in that
// same order.
std::vector<int> HintCells(const ChessManager& board) {
    std::vector<int> cells;
    for (const Cell& c : board.arrCells) {
        if (c.hint) cells.push_back(c.index);
    }
    return cells;
}

// A cell counts as tinted when the fourth tint component, its opacity, is above zero; the colour
// itself is not looked at.
std::vector<int> TintedCells(const ChessManager& board) {
    std::vector<int> cells;
    for (const Cell& c : board.arrCells) {
        if (c.tint[3] > 0) cells.push_back(c.index);
    }
    return cells;
}

}  // namespace

class BoardController : public BoardFixture {};

// For a black player the board is turned half round, so a cell is 63 minus the board index: the
// black king on e8 (60) shows at cell 3 and the white king on e1 (4) at cell 59. For white the two
// numberings are the same.
TEST_F(BoardController, NewGameLayoutForBothColours) {
    StartNewGame(WHITE);
    EXPECT_EQ(board.myKingPos, 4);
    EXPECT_EQ(board.opKingPos, 60);
    // Skins go with the piece colour: white pieces use skin 2 and black pieces skin 1 in this
    // layout.
    EXPECT_EQ(board.arrCells[4].piece->sprite, "Skin/Chess/2/WKing");
    EXPECT_EQ(board.arrCells[59].piece->sprite, "Skin/Chess/1/BQueen");
    EXPECT_EQ(board.gameState, BoardGameState::PLAYING);

    StartNewGame(BLACK);
    EXPECT_EQ(board.myKingPos, 3);
    EXPECT_EQ(board.opKingPos, 59);
    EXPECT_EQ(board.arrCells[3].piece->type, KING);
    EXPECT_EQ(board.arrCells[3].piece->color, BLACK);
    EXPECT_EQ(board.arrCells[4].piece->type, QUEEN) << "d8 is drawn at cell 4 for black";
    EXPECT_EQ(board.arrCells[59].piece->color, WHITE);
    // Pieces stay in arrPieces whether or not they are in play, so only the active ones are
    // counted.
    int shown = 0;
    for (const Piece& p : board.arrPieces) shown += p.active ? 1 : 0;
    EXPECT_EQ(shown, 32);
    // Every piece sits on the cell that holds it.
    for (const Cell& c : board.arrCells) {
        if (c.piece) {
            EXPECT_EQ(c.piece->cellIndex, c.index);
        }
    }
}

TEST_F(BoardController, ColourMirrorOfTapsAndHints) {
    // Player on black: the cell showing e7 is cell 11 and its targets are mirrored too.
    StartNewGame(BLACK);
    ComputerMoves("e2-e4");
    board.PressCell(11);
    ASSERT_NE(board.selectedPiece, nullptr);
    EXPECT_EQ(board.ToBoardIndex(11), 52);
    // The move lists hold board indices and squares, while the hints below sit on cells: 44 (e6)
    // and 36 (e5) become 63 - 44 = 19 and 63 - 36 = 27. Mixing the two numberings goes unnoticed
    // with a white player, where they coincide.
    EXPECT_EQ(board.lsValidIndexMove, (std::vector<int>{44, 36}));
    EXPECT_EQ(board.lsStringMove, (std::vector<std::string>{"e7-e6", "e7-e5"}));
    EXPECT_EQ(HintCells(board), (std::vector<int>{19, 27}));
    EXPECT_DOUBLE_EQ(board.selectedPiece->scale, 1.1);
    board.PressCell(27);
    ASSERT_EQ(moves.size(), 1u);
    // The reported origin and target are cells, not board indices. The -1 means that no pawn was
    // taken en passant, and the last field is an upper-case letter for a black pawn too.
    EXPECT_EQ(moves[0], (ReportedMove{11, 27, false, PAWN, -1, "P"}));
    // The text has nine characters per row, eight squares and a line break, starting from rank 8.
    // Offset 27 is therefore the start of rank 5, and the fifth character after it is the e file.
    EXPECT_EQ(rules->ToString().substr(27, 8), "    p   ") << "e5 holds the black pawn";

    // Player on white: cells are board indices.
    StartNewGame(WHITE);
    board.PressCell(6);  // g1 knight
    EXPECT_EQ(HintCells(board), (std::vector<int>{21, 23}));
}

TEST_F(BoardController, TapsSelectCancelAndIgnore) {
    Start(WHITE, BoardFromFen("r3k3/8/8/3p4/4P3/8/8/R3K2R w KQq -"));
    // A capture target is tinted, not hinted; castling targets use the red hint.
    Tap("e4");
    // The e4 pawn has two targets here, the capture on d5 and the step to e5, and each must show
    // only its own kind of mark.
    EXPECT_EQ(TintedCells(board), std::vector<int>{CellOf("d5")});
    EXPECT_EQ(HintCells(board), std::vector<int>{CellOf("e5")});
    const Cell& tinted = board.arrCells[CellOf("d5")];
    EXPECT_FLOAT_EQ(tinted.tint[1], 0.8627451f);
    EXPECT_FLOAT_EQ(tinted.tint[3], 0.5f);
    // A press on something that is not a target only cancels.
    Tap("e1");
    EXPECT_EQ(board.selectedPiece, nullptr);
    EXPECT_TRUE(HintCells(board).empty());
    EXPECT_TRUE(TintedCells(board).empty());
    // The press before this one was used up by cancelling the pawn, although e1 holds the player's
    // own king. It takes a second press to pick the king up.
    Tap("e1");
    EXPECT_EQ(board.arrCells[CellOf("g1")].hintSprite, board.sprStepRed);
    EXPECT_EQ(board.arrCells[CellOf("c1")].hintSprite, board.sprStepRed);
    EXPECT_EQ(board.arrCells[CellOf("f1")].hintSprite, board.sprStepBlue);
    Tap("e1");  // deselect
    // The computer's pieces and empty cells do not stay selected.
    Tap("d5");
    EXPECT_EQ(board.selectedPiece, nullptr);
    Tap("c3");
    EXPECT_EQ(board.selectedPiece, nullptr);
    // Not the player's turn, or two fingers: nothing happens.
    board.SetMyTurn(false);
    Tap("e4");
    EXPECT_EQ(board.selectedPiece, nullptr);
    board.SetMyTurn(true);
    // The second argument is the number of touches; with the turn given back just above, it is the
    // only reason left for the press to be ignored.
    board.PressCell(CellOf("e4"), 2);
    EXPECT_EQ(board.selectedPiece, nullptr);

    // A capture hides the taken piece and reports it with the taking side.
    PlayerMoves("e4", "d5");
    // The first field is false when the player takes a piece and true when the computer does.
    EXPECT_EQ(captures, (std::vector<ReportedCapture>{{false, PAWN, CellOf("d5")}}));
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sfx_an_quan"), sounds.end());
    EXPECT_EQ(board.arrCells[CellOf("d5")].lastAnimation, "anim_Att");
    EXPECT_TRUE(board.arrCells[CellOf("d5")].imgCurMoveAlly);
    EXPECT_TRUE(board.arrCells[CellOf("e4")].imgCurMoveAlly);
    EXPECT_TRUE(Empty("e4"));
    int activePawns = 0;
    // The position starts with two pawns, e4 and d5. The taken one keeps its object and its type,
    // so the active flag is what tells it from the one still standing.
    for (const Piece& p : board.arrPieces) activePawns += (p.active && p.type == PAWN) ? 1 : 0;
    EXPECT_EQ(activePawns, 1);
}

// Knights go out and back on both sides, which gives ten quiet player moves without captures or
// pawn moves. Both move tables alternate in step: even rounds go out, odd rounds come home.
TEST_F(BoardController, EveryFifthMoveGrantsAnUndo) {
    StartNewGame(WHITE);
    const char* mine[][2] = {{"g1", "f3"}, {"f3", "g1"}, {"g1", "f3"}, {"f3", "g1"}, {"g1", "f3"},
                             {"f3", "g1"}, {"g1", "f3"}, {"f3", "g1"}, {"g1", "f3"}, {"f3", "g1"}};
    const char* theirs[] = {"g8-f6", "f6-g8"};
    for (int i = 0; i < 10; ++i) {
        PlayerMoves(mine[i][0], mine[i][1]);
        EndPlayerTurn();
        ComputerMoves(theirs[i % 2]);
        // Integer division gives the expected total after each move: 0 up to the fourth, 1 from
        // the fifth to the ninth, 2 at the tenth. Checking every round also catches a grant that
        // comes early.
        EXPECT_EQ(undoGrants.size(), static_cast<std::size_t>((i + 1) / 5)) << "move " << i + 1;
    }
    EXPECT_EQ(undoGrants, (std::vector<int>{1, 1}));
}

TEST_F(BoardController, CastlingBothSidesBothColours) {
    struct Case {
        PieceColor player;
        const char* fen;
        const char* king;
        const char* target;
        const char* rookFrom;
        const char* rookTo;
    };
    const Case cases[] = {
        {WHITE, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1", "g1", "h1", "f1"},
        {WHITE, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1", "c1", "a1", "d1"},
        {BLACK, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8", "g8", "h8", "f8"},
        {BLACK, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8", "c8", "a8", "d8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.king) + "-" + c.target);
        castlings.clear();
        // The position must be started before CellOf is used in the checks below, because the same
        // square name gives a different cell for each player colour: e1 is cell 4 for white and 59
        // for black.
        Start(c.player, BoardFromFen(c.fen));
        PlayerMoves(c.king, c.target);
        ASSERT_EQ(castlings.size(), 1u);
        EXPECT_EQ(castlings[0], std::make_pair(CellOf(c.king), CellOf(c.target)));
        EXPECT_EQ(TypeAt(c.target), KING);
        EXPECT_EQ(TypeAt(c.rookTo), ROCK);
        EXPECT_TRUE(Empty(c.rookFrom));
        EXPECT_TRUE(Empty(c.king));
        EXPECT_EQ(board.myKingPos, CellOf(c.target));
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sfx_0_0"), sounds.end());
        EXPECT_EQ(board.slides.size(), 2u) << "king and rook slide";
        // While they slide, only the sliding copies show: the pieces on their new cells wait.
        EXPECT_DOUBLE_EQ(board.arrCells[CellOf(c.target)].piece->scale, 0.0);
        EXPECT_DOUBLE_EQ(board.arrCells[CellOf(c.rookTo)].piece->scale, 0.0);
        EXPECT_TRUE(moves.empty()) << "castling is reported through its own callback";
        // The rules board agrees with the screen.
        EXPECT_EQ(rules->PieceColorAt(TarnChess::Coordinate(c.rookTo)),
                  c.player == WHITE ? TarnChess::ChessBoard::PieceColor::White
                                    : TarnChess::ChessBoard::PieceColor::Black);
    }
    // The side's effects show and hide 1.5 s later.
    Start(WHITE, BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
    PlayerMoves("e1", "g1");
    EXPECT_TRUE(board.objCastlingKingRight && board.objCastlingRockRight);
    // The clock adds up across calls: after 1.0 s the effects are still inside their 1.5 s, and
    // the next 0.6 s brings the total to 1.6 s, past the end.
    board.Update(1.0);
    EXPECT_TRUE(board.objCastlingKingRight);
    board.Update(0.6);
    EXPECT_FALSE(board.objCastlingKingRight || board.objCastlingRockRight);
}

TEST_F(BoardController, ComputerCastlingBothColoursAndCheck) {
    struct Case {
        PieceColor player;
        const char* fen;
        const char* move;
        const char* king;
        const char* rook;
    };
    const Case cases[] = {
        {BLACK, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1-g1", "g1", "f1"},
        {BLACK, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1-c1", "c1", "d1"},
        {WHITE, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8-g8", "g8", "f8"},
        {WHITE, "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8-c8", "c8", "d8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        Start(c.player, BoardFromFen(c.fen));
        const TarnChess::ChessMove move(c.move);
        bool done = false;
        // The callback has to run before the call returns, since no Update comes between this call
        // and the check of done.
        board.OpponentMoveCastling(CellOf(move.source.ToString().c_str()),
                                   CellOf(move.target.ToString().c_str()), [&] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_EQ(TypeAt(c.king), KING);
        EXPECT_EQ(TypeAt(c.rook), ROCK);
        EXPECT_EQ(board.opKingPos, CellOf(c.king));
        // Either side is accepted, because which one lights up is not what this case is about; the
        // king's and rook's cells are checked exactly above.
        EXPECT_TRUE(board.objOppCastlingKingLeft || board.objOppCastlingKingRight);
        EXPECT_EQ(board.statusCheckMate, StatusCheckMate::None);
    }
    // The rook lands on the file of the player's king: check is marked at once.
    Start(BLACK, BoardFromFen("5k2/8/8/8/8/8/8/4K2R w K -"));
    // Black's king on f8 is board index 61, so its cell is 63 - 61 = 2. Castling puts the rook on
    // f1 with the whole file open between them. The callback is left empty, which the board has to
    // accept.
    board.OpponentMoveCastling(CellOf("e1"), CellOf("g1"), {});
    EXPECT_EQ(board.statusCheckMate, StatusCheckMate::PlayerCheckMate);
    EXPECT_TRUE(board.arrCells[board.myKingPos].checkMate);
    EXPECT_EQ(sounds.back(), "sfx_checkmate");
}

TEST_F(BoardController, EnPassantBothSidesAndDirections) {
    struct Case {
        PieceColor player;
        const char* fen;
        const char* jump;  // the computer's double step
        const char* from;
        const char* to;
        const char* taken;
    };
    const Case cases[] = {
        {WHITE, "4k3/3p4/8/4P3/8/8/8/4K3 b - -", "d7-d5", "e5", "d6", "d5"},
        {WHITE, "4k3/5p2/8/4P3/8/8/8/4K3 b - -", "f7-f5", "e5", "f6", "f5"},
        {BLACK, "4k3/8/8/8/4p3/8/3P4/4K3 w - -", "d2-d4", "e4", "d3", "d4"},
        {BLACK, "4k3/8/8/8/4p3/8/5P2/4K3 w - -", "f2-f4", "e4", "f3", "f4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        moves.clear();
        captures.clear();
        Start(c.player, BoardFromFen(c.fen));
        ComputerMoves(c.jump);
        // The board remembers the cell of the pawn that has just made a double step; this is the
        // pawn the player may now take in passing.
        EXPECT_EQ(board.pawnCheckindex, CellOf(c.taken));
        PlayerMoves(c.from, c.to);
        ASSERT_EQ(moves.size(), 1u);
        // The taken pawn is not on the target cell, so the report carries its cell separately.
        // With e5-d6 the target is cell 43 and the pawn stands on 35; with e4-d3 for black the
        // target is 44 and the pawn 36. In cells it is one row below the target for either colour.
        EXPECT_EQ(moves[0],
                  (ReportedMove{CellOf(c.from), CellOf(c.to), false, PAWN, CellOf(c.taken), "P"}));
        EXPECT_EQ(captures, (std::vector<ReportedCapture>{{false, PAWN, CellOf(c.taken)}}));
        EXPECT_TRUE(Empty(c.taken));
        EXPECT_EQ(TypeAt(c.to), PAWN);
        // The hit animation belongs on the cell where the pawn was taken, not on the cell the
        // capturing pawn moves to.
        EXPECT_EQ(board.arrCells[CellOf(c.taken)].lastAnimation, "anim_Att");
        EXPECT_TRUE(rules->IsEnPassant());
    }
}

TEST_F(BoardController, ComputerEnPassantAndCaptures) {
    // The computer (white) takes en passant: the match removes the taken pawn's cell.
    Start(BLACK, BoardFromFen("4k3/3p4/8/4P3/8/8/8/4K3 b - -"));
    PlayerMoves("d7", "d5");
    // The player's own double step takes nothing, so no en passant cell is reported even though it
    // makes such a capture possible for the computer.
    EXPECT_EQ(moves.back().enPawnIndex, -1);
    EndPlayerTurn();
    ComputerMoves("e5-d6");
    EXPECT_TRUE(Empty("d5"));
    EXPECT_TRUE(Empty("e5"));
    EXPECT_EQ(TypeAt("d6"), PAWN);
    EXPECT_TRUE(board.arrCells[CellOf("d6")].imgCurMoveEnemy);

    // A plain computer capture reports the taken piece as the computer's.
    captures.clear();
    Start(WHITE, BoardFromFen("4k3/8/8/3q4/8/8/3R4/4K3 w - -"));
    PlayerMoves("d2", "d4");
    EndPlayerTurn();
    ComputerMoves("d5-d4");
    // The queen takes the rook that the player has just put on d4, and the true in the first field
    // marks the computer as the taking side.
    EXPECT_EQ(captures, (std::vector<ReportedCapture>{{true, ROCK, CellOf("d4")}}));
    EXPECT_EQ(TypeAt("d4"), QUEEN);
    // An empty origin only moves the last-move markers.
    board.OpponentMove(CellOf("a7"), CellOf("a6"));
    EXPECT_TRUE(board.arrCells[CellOf("a7")].imgCurMoveEnemy);
    EXPECT_FALSE(board.arrCells[CellOf("d4")].imgCurMoveEnemy);
    EXPECT_TRUE(Empty("a6"));
}

TEST_F(BoardController, PromotionThroughThePanel) {
    for (PieceColor player : {WHITE, BLACK}) {
        SCOPED_TRACE(player);
        moves.clear();
        promotions.clear();
        // Set before the pawn moves, because both the panel's pictures and the sprite of the
        // promoted piece are checked against style 6.
        board.curPieceStyle = 6;
        const bool white = player == WHITE;
        Start(player,
              BoardFromFen(white ? "7k/1P6/8/8/8/8/8/K7 w - -" : "k7/8/8/8/8/8/1p6/7K b - -"));
        const char* from = white ? "b7" : "b2";
        const char* to = white ? "b8" : "b1";
        PlayerMoves(from, to);
        EXPECT_TRUE(moves.empty()) << "nothing is reported before a piece is chosen";
        EXPECT_TRUE(board.isPromoting);
        EXPECT_TRUE(board.objPromotePanel.active);
        EXPECT_EQ(board.objPromotePanel.imgQueen,
                  std::string("Skin/Chess/6/") + (white ? "W" : "B") + "Queen");
        // Presses on the board wait for the choice.
        Tap("a1");
        Tap("h1");
        EXPECT_EQ(board.selectedPiece, nullptr);
        board.OnPromoteClick(KNIGHT);
        ASSERT_EQ(moves.size(), 1u);
        // The piece field holds the chosen type, while the final letter still names the pawn that
        // made the move.
        EXPECT_EQ(moves[0], (ReportedMove{CellOf(from), CellOf(to), true, KNIGHT, -1, "P"}));
        EXPECT_EQ(promotions, (std::vector<std::pair<int, PieceType>>{{CellOf(to), KNIGHT}}));
        EXPECT_EQ(TypeAt(to), KNIGHT);
        EXPECT_EQ(board.arrCells[CellOf(to)].piece->sprite,
                  std::string("Skin/Chess/6/") + (white ? "W" : "B") + "Knight");
        EXPECT_FALSE(board.isPromoting);
        EXPECT_FALSE(board.objPromotePanel.active);
        // With nine characters per row, b8 is offset 1 and b1 is 7 * 9 + 1 = 64. The letter is
        // upper case for white and lower case for black, so this checks square, piece and colour
        // on the rules board together.
        EXPECT_EQ(rules->ToString().find(white ? 'N' : 'n'), white ? 1u : 64u);
        board.OnPromoteClick(QUEEN);
        EXPECT_EQ(moves.size(), 1u) << "a second click does nothing";
    }
}

TEST_F(BoardController, CheckMarker) {
    Start(WHITE, BoardFromFen("4k3/8/8/8/8/8/8/R3K3 w - -"));
    // From a8 the rook attacks along the empty b8, c8 and d8 up to the king on e8.
    PlayerMoves("a1", "a8");
    board.CheckKing();  // still the player's turn when the match asks
    EXPECT_EQ(board.statusCheckMate, StatusCheckMate::ComCheckMate);
    EXPECT_TRUE(board.arrCells[board.opKingPos].checkMate);
    EXPECT_EQ(sounds.back(), "sfx_checkmate");
    EndPlayerTurn();
    ComputerMoves("e8-e7");
    EXPECT_FALSE(board.arrCells[CellOf("e8")].checkMate) << "cleared when the king moves";
    EXPECT_EQ(board.statusCheckMate, StatusCheckMate::ComCheckMate)
        << "left for the match; reset when the player moves";

    // The computer checks the player; moving the king clears the marker on the old cell.
    Start(BLACK, BoardFromFen("4k3/8/8/8/8/8/8/R3K3 w - -"));
    ComputerMoves("a1-a8");
    EXPECT_EQ(board.statusCheckMate, StatusCheckMate::PlayerCheckMate);
    EXPECT_TRUE(board.arrCells[CellOf("e8")].checkMate);
    // From e7 the king is off the eighth rank, so the same move that answers the check must also
    // reset the status and move myKingPos along.
    PlayerMoves("e8", "e7");
    EXPECT_EQ(board.statusCheckMate, StatusCheckMate::None);
    EXPECT_FALSE(board.arrCells[CellOf("e8")].checkMate);
    EXPECT_EQ(board.myKingPos, CellOf("e7"));
    // No check: nothing changes.
    sounds.clear();
    // The sounds were emptied first so that silence here shows this call found no check, whatever
    // was played earlier.
    board.CheckKing();
    EXPECT_EQ(board.statusCheckMate, StatusCheckMate::None);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(BoardController, DragMovesLikeTwoTaps) {
    StartNewGame(WHITE);
    // These references stay on the cells, not on the pieces, so e2.piece and d4.piece read
    // whichever piece the cell holds at that moment.
    const Cell& e2 = board.arrCells[CellOf("e2")];
    const Cell& e4 = board.arrCells[CellOf("e4")];
    // Dropped on a non-target: the piece goes back and nothing is reported.
    board.OnPointerDown(e2.position.x, e2.position.y);
    // Row 0 is drawn at the bottom, so a smaller y moves the pointer up the board.
    board.OnPointerDrag(e2.position.x + 5, e2.position.y - 120);
    EXPECT_TRUE(board.IsDragging());
    board.OnPointerUp(e2.position.x + 300, e2.position.y);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(board.selectedPiece, nullptr);
    EXPECT_EQ(e2.piece->position, e2.position);
    EXPECT_TRUE(HintCells(board).empty());
    // Dropped back on its own cell: still selected, and a tap finishes the move.
    board.OnPointerDown(e2.position.x, e2.position.y);
    board.OnPointerDrag(e2.position.x, e2.position.y - 30);
    board.OnPointerUp(e2.position.x + 3, e2.position.y + 3);
    EXPECT_NE(board.selectedPiece, nullptr);
    // A drop a few units from the centre still counts as the piece's own cell, so both pawn
    // targets, e3 and e4, stay marked.
    EXPECT_EQ(HintCells(board).size(), 2u);
    board.PressCell(CellOf("e3"));
    ASSERT_EQ(moves.size(), 1u);
    // Lets the slide from the tapped move run out first, so that the empty slide list at the end
    // speaks for the dragged move alone.
    board.Update(1.0);
    EndPlayerTurn();
    ComputerMoves("e7-e5");
    // A drag onto a legal target makes the move at once, without a slide.
    const Cell& d2 = board.arrCells[CellOf("d2")];
    const Cell& d4 = board.arrCells[CellOf("d4")];
    board.OnPointerDown(d2.position.x, d2.position.y);
    board.OnPointerDrag(d4.position.x, d4.position.y);
    // During the drag the piece is drawn under the pointer but still belongs to d2; it changes
    // cells only on release.
    EXPECT_EQ(d2.piece->position, d4.position);
    board.OnPointerUp(d4.position.x, d4.position.y);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1], (ReportedMove{CellOf("d2"), CellOf("d4"), false, PAWN, -1, "P"}));
    EXPECT_EQ(d4.piece->position, d4.position);
    // A selected piece is drawn at 1.1, so the drop must also bring it back to its normal size.
    EXPECT_DOUBLE_EQ(d4.piece->scale, 1.0);
    EXPECT_TRUE(board.slides.empty());
    (void)e4;
}

TEST_F(BoardController, PointerFindsCellsAndSlidesFinish) {
    StartNewGame(BLACK);
    // At this size each cell is 100 wide and high. The point (50, 750) is column 0 in the lowest
    // row, cell 0; (750, 50) is column 7 in the top row, cell 63; x = 850 is off the board and
    // gives -1.
    board.SetBoardSize(800, 800);
    // Row 0 (the player's back rank) is drawn at the bottom.
    EXPECT_EQ(board.getCellSelect(50, 750), 0);
    EXPECT_EQ(board.getCellSelect(750, 50), 63);
    EXPECT_EQ(board.getCellSelect(850, 50), -1);
    ComputerMoves("e2-e4");
    EXPECT_EQ(board.arrCells[CellOf("e4")].piece->position, board.arrCells[CellOf("e4")].position);
    bool arrived = false;
    // The move has already been made when the slide starts: the piece stands on e4 and is hidden
    // by scale 0 while a copy travels from e2.
    board.AnimateOpponentSlide(CellOf("e2"), CellOf("e4"), [&] { arrived = true; });
    ASSERT_EQ(board.slides.size(), 1u);
    EXPECT_DOUBLE_EQ(board.arrCells[CellOf("e4")].piece->scale, 0.0);
    board.Update(0.25);
    const Point2 mid = board.slides[0].position;
    const Point2 a = board.arrCells[CellOf("e2")].position;
    const Point2 b = board.arrCells[CellOf("e4")].position;
    // A quarter of a second is half the slide's time, so the copy is halfway between the two
    // cells. Only y is compared because both squares are on the same file.
    EXPECT_DOUBLE_EQ(mid.y, (a.y + b.y) / 2);
    EXPECT_FALSE(arrived);
    board.Update(0.25);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(board.slides.empty());
    EXPECT_DOUBLE_EQ(board.arrCells[CellOf("e4")].piece->scale, 1.0);
    // A tap by pointer lands on the mirrored squares.
    const Cell& e7 = board.arrCells[11];
    board.OnPointerDown(e7.position.x, e7.position.y);
    // Cell 11 is board index 63 - 11 = 52, which is e7, so the pointer has to lead to that pawn's
    // moves.
    EXPECT_EQ(board.lsStringMove.front(), "e7-e6");
}

TEST_F(BoardController, BoardFromTextReusesPawnsForPromotedPieces) {
    // Three white queens: the extra two take pawn objects.
    const auto rules3 = BoardFromFen("4k3/8/8/8/8/8/8/QQQ1K3 w - -");
    for (PieceColor player : {WHITE, BLACK}) {
        // The same rules board serves both player colours, so laying it out must not change it.
        Start(player, rules3);
        int queens = 0;
        int shown = 0;
        for (const Piece& p : board.arrPieces) {
            if (!p.active) continue;
            ++shown;
            if (p.type == QUEEN) {
                ++queens;
                // The sprite has to be the white queen's for either player, and a pawn object
                // turned into a queen must not keep its pawn picture.
                EXPECT_EQ(p.sprite, "Skin/Chess/2/WQueen");
                EXPECT_TRUE(p.isInitedStartPiece);
            }
        }
        // Three queens and two kings; pawn objects that are not needed must stay inactive.
        EXPECT_EQ(shown, 5);
        EXPECT_EQ(queens, 3);
        EXPECT_EQ(TypeAt("a1"), QUEEN);
        EXPECT_EQ(TypeAt("e8"), KING);
        EXPECT_EQ(board.opKingPos, CellOf(player == WHITE ? "e8" : "e1"));
        EXPECT_EQ(board.myKingPos, CellOf(player == WHITE ? "e1" : "e8"));
    }
    // A new game afterwards is the standard layout again.
    StartNewGame(WHITE);
    // The types lent to pawn objects above have to be undone: a2 must hold a pawn again and d1 a
    // queen.
    EXPECT_EQ(TypeAt("d1"), QUEEN);
    EXPECT_EQ(TypeAt("a2"), PAWN);
    EXPECT_EQ(TypeAt("h8"), ROCK);
}

TEST_F(BoardController, AlignToBoardPictures) {
    StartNewGame(WHITE);
    board.AlignBoardChess("img_BoardB1");
    // Offsets are measured from posPieces and posTile, the resting positions, so the checks do not
    // depend on where the board is drawn.
    EXPECT_DOUBLE_EQ(board.Pieces.position.y - board.posPieces.y, 30.0);
    EXPECT_DOUBLE_EQ(board.Tiles.position.y - board.posTile.y, 20.0);
    // Both positions are put back by hand so that the next picture's offset, 15 for the tiles, is
    // measured from the resting place and not on top of the 20 before it.
    board.Pieces.position = board.posPieces;
    board.Tiles.position = board.posTile;
    board.AlignBoardChess("img_BoardSR1");
    EXPECT_DOUBLE_EQ(board.Pieces.scale[1], 1.03);
    EXPECT_DOUBLE_EQ(board.Tiles.scale[1], 1.05);
    EXPECT_DOUBLE_EQ(board.Tiles.position.y - board.posTile.y, 15.0);
    board.AlignBoardChess("img_BoardA2");
    EXPECT_DOUBLE_EQ(board.Tiles.scale[1], 1.03);
    board.AlignBoardChess("img_Board1");
    // A picture without an adjustment of its own has to bring both scales back to 1.0, or the
    // stretch from the picture before it would remain.
    EXPECT_DOUBLE_EQ(board.Pieces.scale[1], 1.0);
    EXPECT_DOUBLE_EQ(board.Tiles.scale[1], 1.0);
}

// A move the match refuses is undone by laying the board out again from its rules board; the
// tap must then leave no slide behind and no hidden piece.
TEST_F(BoardController, RefusedMoveLaidOutAgainLeavesNoSlide) {
    for (const bool castle : {false, true}) {
        Start(WHITE, BoardFromFen("4k3/8/8/8/8/8/4P3/4K2R w K -"));
        IMatchBoard::Callbacks refuse;
        // The new layout happens inside the board's own move handling, before PlayerMoves returns.
        // These callbacks never play the move on the rules board, so it still holds the starting
        // position.
        refuse.callMove = [this](int, int, bool, PieceType, int, const std::string&) {
            board.InitStartPiece(false, 1, 2, rules.get(), true);
        };
        refuse.callCastlingMove = [this](int, int, const std::string&) {
            board.InitStartPiece(false, 1, 2, rules.get(), true);
        };
        board.SetCallbacks(refuse);
        board.SetMyTurn(true);
        if (castle) {
            PlayerMoves("e1", "g1");
        } else {
            PlayerMoves("e2", "e4");
        }
        EXPECT_TRUE(board.slides.empty()) << (castle ? "castling" : "pawn move");
        for (const Piece& p : board.arrPieces) {
            if (p.active) {
                // A scale of 0 would be a piece left hidden for a slide that no longer exists, and
                // 1.1 one still drawn as selected.
                EXPECT_EQ(p.scale, 1.0) << p.sprite << " on cell " << p.cellIndex;
            }
        }
        EXPECT_EQ(TypeAt("e2"), PAWN);
        EXPECT_EQ(TypeAt("e1"), KING);
        EXPECT_TRUE(Empty("e4"));
        // SetCallbacks replaced the fixture's reporting, so it is restored before the next round,
        // which installs its own refusing callbacks again.
        SetUp();  // the fixture's own callbacks again
    }
}
