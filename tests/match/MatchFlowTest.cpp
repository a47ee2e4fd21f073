// Whole games on the board double: turns, the colour mirror, recording, end triggers, clocks,
// undo and forward.
#include <set>

#include "MatchTestSupport.h"
#include "board/ChessCommon.h"
#include "board/ChessManager.h"

using TarnChess::ChessBoard;

// Walks one exchange as White from the start, checking after each half-move that the engine's
// copy, the board double and the history agree. Board indices run from a1 = 0 along each rank,
// eight to a rank, so e2 is 8 * 1 + 4 = 12.
TEST_F(MatchFixture, AsWhiteThePlayerMovesFirstAndMovesAreRecorded) {
    StartAs(WHITE);
    EXPECT_TRUE(board.myTurn);
    EXPECT_EQ(engine.starts, std::vector<std::string>{""});
    ASSERT_EQ(match->history.historyUndos.size(), 1u);
    // The starting position is kept in two forms: a FEN in the undo record and the rules board's
    // own text in the match to be filed.
    EXPECT_EQ(match->history.historyUndos[0].historyBoardUndo.fen, MatchRules::kStartFen);
    EXPECT_EQ(match->filing.historyMatch.historyBoards[0].fen, ChessBoard::NewGame()->ToString());
    // The list opens with an empty entry, so half-move n sits at index n, in step with the undo
    // records.
    EXPECT_EQ(match->history.chessMoves, std::vector<std::string>{""});
    EXPECT_EQ(board.validMoves.size(), 20u);

    board.Play("e2-e4");
    ASSERT_EQ(engine.moves.size(), 1u);
    // From, to and promotion. e2 is 12, e4 is 28, and the 0 goes with a move that promotes
    // nothing.
    EXPECT_EQ(engine.moves[0], (std::array<int, 3>{12, 28, 0}));
    EXPECT_FALSE(board.myTurn);
    // Yellow marks the player's lines and green the computer's. The number counts half-moves,
    // which is why the answer below is number 2 and not another 1.
    EXPECT_EQ(match->history.chessMoves[1], "<color=yellow>1 : P-e2 = e4</color>");
    // The engine has not seen the move yet: the record keeps the FEN it last reported.
    EXPECT_EQ(match->history.historyUndos[1].historyBoardUndo.fen, "engine-fen-0");

    // The fake engine never answers by itself, so the test hands in the computer's move here. Play
    // and DoAIMove together drive a game one half-move at a time.
    match->DoAIMove("e7-e5", 0);
    EXPECT_TRUE(board.myTurn);
    EXPECT_EQ(engine.oldMove, "e7-e5");
    EXPECT_EQ(match->history.chessMoves[2], "<color=green>2 : P-e7 = e5</color>");
    // e5 is 8 * 4 + 4 = 36. With the player as White, cells and board indices are the same.
    EXPECT_TRUE(board.cells[36].has_value());
    EXPECT_EQ(match->history.curentMoveIndex, 2);
    // The filed match stores the player's colour as 1 for White; the Black game below expects 0.
    EXPECT_EQ(match->filing.historyMatch.myColor, 1);
}

// When the player has Black the board is shown turned round, and cell = 63 - board index. Display
// and history cells use the turned numbering, while the engine and the rules board do not, so each
// value checked here must be read in its own numbering.
TEST_F(MatchFixture, AsBlackTheComputerOpensAndCellsAreMirrored) {
    StartAs(BLACK);
    EXPECT_EQ(match->AIColor, WHITE);
    EXPECT_EQ(match->filing.historyMatch.myColor, 0);
    // The evaluator's opening move is on the board, the engine starts after it.
    ASSERT_EQ(engine.starts.size(), 1u);
    EXPECT_EQ(engine.starts[0], match->curentBoard->ToString());
    EXPECT_TRUE(match->curentBoard->IsBlacksTurn());
    EXPECT_EQ(match->history.historyUndos.size(), 2u);
    EXPECT_EQ(match->history.historyUndos[0].historyBoardUndo.fen,
              "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    // The opening differs from seed to seed, so only the start of the line is compared; rfind with
    // position 0 succeeds only on a prefix.
    EXPECT_EQ(match->history.chessMoves[1].rfind("<color=green>1 : ", 0), 0u)
        << match->history.chessMoves[1];
    EXPECT_EQ(board.slides, 1);
    EXPECT_TRUE(board.myTurn);

    // e7 is board index 52, shown on cell 11; the engine gets board indices.
    ASSERT_TRUE(board.cells[11].has_value());
    board.Play("e7-e5");
    ASSERT_EQ(engine.moves.size(), 1u);
    EXPECT_EQ(engine.moves[0], (std::array<int, 3>{52, 36, 0}));
    // The undo record keeps the cell that was pressed, 11, while the engine was sent board index
    // 52 for the same square.
    EXPECT_EQ(match->history.historyUndos[2].historyBoardUndo.curentMove.cellFrom, 11);
    EXPECT_EQ(match->history.chessMoves[2].rfind("<color=yellow>2 : P-", 0), 0u);
}

// White has twenty first moves, sixteen by pawns and four by knights. Distinct log lines are
// gathered over many seeds until all twenty have turned up, with 399 games as the limit.
TEST_F(MatchFixture, ComputerOpeningIsDrawnFromAllTwentyMoves) {
    std::set<std::string> openings;
    int asWhite = 0, games = 0;
    for (std::uint32_t seed = 1; seed < 400 && openings.size() < 20; ++seed) {
        // Each seed gets its own board and engine doubles, so nothing carries over from the game
        // before.
        FakeMatchBoard b;
        FakeMatchEngine e;
        GameAIManager m(b, e, {}, seed);
        m.Start();
        ++games;
        if (m.AIColor == WHITE) {
            // Entry 1 exists right after Start only when the computer has White, because it has
            // then already opened.
            openings.insert(m.history.chessMoves[1]);
        } else {
            ++asWhite;
        }
    }
    EXPECT_EQ(openings.size(), 20u);
    // A wide band for the colour draw: the player must get White in more than a quarter and fewer
    // than three quarters of the games. The seeds are fixed, so the outcome repeats from run to
    // run.
    EXPECT_GT(asWhite, games / 4);
    EXPECT_LT(asWhite, games * 3 / 4);
}

// The engine and the log see castling as a plain king move, while the board must also bring the
// rook across. Both wings are played in both orientations because the rook's cells differ in each.
TEST_F(MatchFixture, CastlingBothSidesBothColours) {
    const std::vector<std::string> rows = {"r   k  r", "pppppppp", "        ", "        ",
                                           "        ", "        ", "PPPPPPPP", "R   K  R"};
    // The player castles king side as White, the computer queen side.
    StartAs(WHITE);
    // Rows are given from rank 8 down to rank 1, as seen by White whatever colour the player has.
    // The second argument puts Black on move, and the third is set in the positions that need
    // castling.
    GameAIManagerTestAccess::SetPosition(*match, board, Position(rows, false, true));
    board.Play("e1-g1");
    EXPECT_EQ(engine.moves.back(), (std::array<int, 3>{4, 6, 0}));
    // The king went from 4 to 6, so the rook from h1 (7) must stand beside it on f1 (5).
    EXPECT_TRUE(board.cells[5] && board.cells[5]->type == ROCK);
    match->DoAIMove("e8-c8", 0);
    // Queen side for Black: the king goes from e8 (60) to c8 (58), and the rook from a8 (56) to d8
    // (59).
    EXPECT_TRUE(board.cells[58] && board.cells[58]->type == KING);
    EXPECT_TRUE(board.cells[59] && board.cells[59]->type == ROCK);
    EXPECT_EQ(match->history.chessMoves.back(), "<color=green>2 : K-e8 = c8</color>");
    EXPECT_TRUE(board.myTurn);
    // After the computer castles, the board must hold the legal moves of the position with both
    // king and rook moved; a list taken earlier would not match.
    EXPECT_EQ(board.validMoves, match->curentBoard->GetValidMoves());

    // As Black the player castles queen side, the computer king side.
    StartAs(BLACK);
    GameAIManagerTestAccess::SetPosition(*match, board, Position(rows, true, true));
    board.Play("e8-c8");
    // The player pressed mirrored cells, yet the engine gets e8 = 60 and c8 = 58 in board
    // numbering.
    EXPECT_EQ(engine.moves.back(), (std::array<int, 3>{60, 58, 0}));
    match->DoAIMove("e1-g1", 0);
    // White's king on g1 (board 6) is cell 57, its rook on f1 cell 58.
    EXPECT_TRUE(board.cells[57] && board.cells[57]->type == KING);
    EXPECT_TRUE(board.cells[58] && board.cells[58]->type == ROCK);
    // The board tracks the opposing king by cell, so it has to follow the castled king to 63 - 6 =
    // 57.
    EXPECT_EQ(board.opKing, 57);
    // The text holds eight rows of eight characters with one separator between them, rank 8 first.
    // Rank 1 therefore starts at 7 * 9 = 63, and it is not mirrored for a Black player.
    EXPECT_EQ(match->curentBoard->ToString().substr(63, 8), "R    RK ");
    EXPECT_EQ(match->clock.myMoveTimes, 90.0)
        << "the player's move clock restarts after castling too";
}

// The taken pawn does not stand on the square the capturing pawn moves to, so clearing the target
// cell alone would leave it on display. The double step is played first in both halves because it
// is what allows the capture.
TEST_F(MatchFixture, EnPassantByEitherSideRemovesTheTakenPawn) {
    StartAs(WHITE);
    GameAIManagerTestAccess::SetPosition(*match, board,
                                         Position({"    k   ", "   p    ", "        ", "    P   ",
                                                   "        ", "        ", "        ", "    K   "},
                                                  true));
    match->DoAIMove("d7-d5", 0);
    board.Play("e5-d6");  // takes d5 en passant
    // d5 is 8 * 4 + 3 = 35, while the capturing pawn landed on d6, which is 43.
    EXPECT_FALSE(board.cells[35].has_value());
    // The first panel counts what the player has taken, the second what the computer has taken.
    EXPECT_EQ(match->infoPlayer1.capturePiece.txtPawn, "1");
    // Lower case letters are Black's pieces, so finding no 'p' shows the pawn is gone from the
    // rules board as well as from the display.
    EXPECT_EQ(match->curentBoard->ToString().find('p'), std::string::npos);

    // The computer has White and takes en passant: the mirrored cell of the taken pawn empties.
    StartAs(BLACK);
    GameAIManagerTestAccess::SetPosition(*match, board,
                                         Position({"    k   ", "      p ", "        ", "     P  ",
                                                   "        ", "        ", "        ", "    K   "},
                                                  true));
    board.Play("g7-g5");
    match->DoAIMove("f5-g6", 0);
    // g5 is board index 38, cell 25.
    EXPECT_FALSE(board.cells[25].has_value());
    EXPECT_EQ(match->infoPlayer2.capturePiece.txtPawn, "1");
    EXPECT_TRUE(board.myTurn);
}

// A promotion letter after the move chooses the piece. The player takes a knight and the computer
// a queen, so a promotion that ignored the letter would show up in the first half.
TEST_F(MatchFixture, PromotionByThePanelAndByTheComputer) {
    StartAs(WHITE);
    GameAIManagerTestAccess::SetPosition(*match, board,
                                         Position({"    k   ", "P       ", "        ", "        ",
                                                   "        ", "        ", "       p", "    K   "},
                                                  false));
    board.Play("a7-a8n");
    // a7 is 48 and a8 is 56; the last number is 5 for the knight, where moves without promotion
    // send 0.
    EXPECT_EQ(engine.moves.back(), (std::array<int, 3>{48, 56, 5}));
    // At takes row and column from the top left as White sees the board: a8 is (0, 0) and h1 is
    // (7, 7).
    EXPECT_EQ(match->curentBoard->At(0, 0), TarnChess::Knight);
    EXPECT_EQ(rec.count("sfx_upgrade_knight"), 1);

    match->DoAIMove("h2-h1q", 4);
    EXPECT_TRUE(board.cells[7] && board.cells[7]->type == QUEEN);
    EXPECT_EQ(match->curentBoard->At(7, 7), TarnChess::BlackQueen);
    EXPECT_EQ(rec.count("sfx_upgrade_queen"), 1);
    EXPECT_EQ(match->clock.myMoveTimes, 90.0);
}

// Black's f-pawn has left f7, so the queen on h5 looks along g6 and f7 to the king on e8. The pawn
// move to g6 then blocks that line.
TEST_F(MatchFixture, CheckIsMarkedAndRecorded) {
    StartAs(WHITE);
    board.Play("e2-e4");
    match->DoAIMove("f7-f6", 0);
    board.Play("d1-h5");
    EXPECT_EQ(board.status, StatusCheckMate::None);  // reset once the move is sent on
    // The record stores the cell of the checked king, here e8 = 60. It holds -1 when the move
    // gives no check, as after g7-g6 below.
    EXPECT_EQ(match->history.historyUndos.back().historyBoardUndo.curentMove.cellCheckKing, 60);
    EXPECT_EQ(board.checkMarks, std::vector<int>{60});
    EXPECT_FALSE(match->GameEnded());
    match->DoAIMove("g7-g6", 0);
    EXPECT_EQ(match->history.historyUndos.back().historyBoardUndo.curentMove.cellCheckKing, -1);
}

// One way for a game to end. blackToMove has to agree with player and move: with a White player it
// is true only for a move starting with '!', and with a Black player the other way round.
struct EndCase {
    const char* name;
    std::vector<std::string> rows;
    bool blackToMove;
    PieceColor player;
    const char* move;  // the player's move, or the computer's when it starts with '!'
    GameResult result;
    // Seconds between the end of the game and its result panel: 4 for the mates in the table, 2
    // for the draws.
    double delay;
    bool kingEffect;
    EndReason reason;
};

// Readable test names in the listings.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

// The ends of a game on the real board controller, whose own piece count decides the draws by
// material; the player's moves are tapped on its cells.
class EndTriggers : public MatchFixture, public ::testing::WithParamInterface<EndCase> {
protected:
    // The colour is drawn from the seed and cannot be asked for, so matches are started until one
    // fits. FAIL returns only from this helper, not from the test that called it.
    void StartOnTheRealBoard(PieceColor playerColor) {
        for (std::uint32_t seed = 1; seed < 200; ++seed) {
            // The old match goes before its record is cleared, so that the new match starts on an
            // empty record.
            match.reset();
            rec = Recorded{};
            match = std::make_unique<GameAIManager>(real, engine, RecordingServices(rec), seed);
            match->Start();
            // Compares two yes-or-no answers: it accepts a Black computer for a White player and a
            // White computer for a Black one.
            if ((match->AIColor == BLACK) == (playerColor == WHITE)) return;
        }
        FAIL() << "no seed gives that colour";
    }
    // Turns a square name into the cell to press. For a Black player h8 is 63 - 63 = 0.
    int Cell(const std::string& square) const {
        const int index = ChessCommon::GetIndexFromMove(square);
        return real.myColor == BLACK ? 63 - index : index;
    }
    // The match runs on the board declared below. That board belongs to this derived class and is
    // destroyed before the base fixture's members, so the match must be dropped first.
    void TearDown() override {
        match.reset();
        MatchFixture::TearDown();
    }
    ChessManager real;
};

// Plays the single deciding move, then looks at the outcome three times: at once for state and
// reason, a quarter second before the delay for closed panels, and a quarter second after it for
// the right panel and one filed game.
TEST_P(EndTriggers, EndOnceWithItsDelay) {
    const EndCase& c = GetParam();
    StartOnTheRealBoard(c.player);
    GameAIManagerTestAccess::SetPosition(*match, real, Position(c.rows, c.blackToMove));
    if (c.move[0] == '!') {
        // Skips the '!' marker, so "!g3-a3" is handed over as "g3-a3".
        match->DoAIMove(c.move + 1, 0);
    } else {
        const std::string move(c.move);
        // Two presses make a move: characters 0 and 1 name the piece's square, 3 and 4 the target,
        // with the dash between them passed over.
        real.PressCell(Cell(move.substr(0, 2)));
        real.PressCell(Cell(move.substr(3, 2)));
    }
    ASSERT_TRUE(match->GameEnded());
    EXPECT_EQ(real.gameState, BoardGameState::ENDGAME);
    EXPECT_EQ(match->kingEffectActive, c.kingEffect);
    if (c.kingEffect) {
        // The effect belongs on the losing king: the opponent's after a win, the player's own
        // after a loss.
        EXPECT_EQ(match->kingEffectCell, c.result == WIN ? real.opKingPos : real.myKingPos);
    }
    EXPECT_EQ(match->endReason, c.reason);
    EXPECT_EQ(rec.preloaded, std::vector<std::string>{"UI"});
    Frames(c.delay - 0.25);
    EXPECT_FALSE(match->popups.winPanel.open || match->popups.drawPanel.open ||
                 match->popups.losePanel.open);
    // Moves from 0.25 s before the delay to 0.25 s after it, which pins the opening time to that
    // half second.
    Frames(0.5);
    const GameResultPanel& panel = c.result == WIN    ? match->popups.winPanel
                                   : c.result == DRAW ? match->popups.drawPanel
                                                      : match->popups.losePanel;
    EXPECT_TRUE(panel.open);
    EXPECT_EQ(rec.levelUps, c.result == WIN ? 1 : 0);
    const auto& hist = StaticData::userData->data.history.basic;
    ASSERT_EQ(hist.size(), 1u) << "filed once";
    // The filed result is 1 for a win, 0 for a draw and -1 for a loss, from the player's side.
    EXPECT_EQ(hist[0].result, c.result == WIN ? 1 : c.result == DRAW ? 0 : -1);
}

// Mates and stalemates come from both sides. With the queen on h8 the king on a8 is in check along
// the rank; with the queen on c7 it is not attacked but has no square left. Each material draw is
// reached by a capture: a lone bishop for either side, bishops on e1 and g3, both dark squares,
// and two bare kings. The lambda at the end makes each name part of the test's name.
INSTANTIATE_TEST_SUITE_P(Match, EndTriggers,
                         ::testing::Values(EndCase{"PlayerMates",
                                                   {"k       ", "        ", " K      ", "        ",
                                                    "        ", "        ", "       Q", "        "},
                                                   false,
                                                   WHITE,
                                                   "h2-h8",
                                                   WIN,
                                                   4.0,
                                                   true,
                                                   EndReason::Checkmate},
                                           EndCase{"PlayerStalemates",
                                                   {"k       ", "        ", " K      ", "        ",
                                                    "        ", "        ", "        ", "  Q     "},
                                                   false,
                                                   WHITE,
                                                   "c1-c7",
                                                   DRAW,
                                                   2.0,
                                                   false,
                                                   EndReason::Stalemate},
                                           EndCase{"ComputerMates",
                                                   {" r     k", "        ", "        ", "        ",
                                                    "        ", "      q ", "        ", "K       "},
                                                   true,
                                                   WHITE,
                                                   "!g3-a3",
                                                   LOSE,
                                                   4.0,
                                                   true,
                                                   EndReason::Checkmate},
                                           EndCase{"ComputerStalemates",
                                                   {"k       ", "        ", " K      ", "        ",
                                                    "  Q     ", "        ", "        ", "        "},
                                                   false,
                                                   BLACK,
                                                   "!c4-c7",
                                                   DRAW,
                                                   2.0,
                                                   false,
                                                   EndReason::Stalemate},
                                           EndCase{"BishopLeftAfterPlayer",
                                                   {"k       ", "        ", "        ", "        ",
                                                    "   p    ", "    B   ", "        ", "    K   "},
                                                   false,
                                                   WHITE,
                                                   "e3-d4",
                                                   DRAW,
                                                   2.0,
                                                   false,
                                                   EndReason::InsufficientMaterial},
                                           EndCase{"BishopLeftAfterComputer",
                                                   {"    k   ", "        ", "    b   ", "        ",
                                                    "      P ", "        ", "        ", "K       "},
                                                   true,
                                                   WHITE,
                                                   "!e6-g4",
                                                   DRAW,
                                                   2.0,
                                                   false,
                                                   EndReason::InsufficientMaterial},
                                           EndCase{"SameColourBishops",
                                                   {"    k   ", "        ", "   b    ", "        ",
                                                    "        ", "      P ", "        ", "K   B   "},
                                                   true,
                                                   WHITE,
                                                   "!d6-g3",
                                                   DRAW,
                                                   2.0,
                                                   false,
                                                   EndReason::InsufficientMaterial},
                                           EndCase{"KingTakesLastPiece",
                                                   {"    k   ", "        ", "        ", "        ",
                                                    "        ", "        ", "   q    ", "    K   "},
                                                   false,
                                                   WHITE,
                                                   "e1-d2",
                                                   DRAW,
                                                   2.0,
                                                   false,
                                                   EndReason::InsufficientMaterial}),
                         [](const auto& param) { return std::string(param.param.name); });

// The knights go out and come home, so the starting position returns every four half-moves: at 0,
// 4 and 8. The check at the top of the loop shows that the second occurrence does not yet end the
// game.
TEST_F(MatchFixture, ThreefoldRepetitionIsADraw) {
    StartAs(WHITE);
    const char* cycle[][2] = {{"g1-f3", "g8-f6"}, {"f3-g1", "f6-g8"}};
    for (int round = 0; round < 2; ++round) {
        for (auto& pair : cycle) {
            ASSERT_FALSE(match->GameEnded());
            board.Play(pair[0]);
            match->DoAIMove(pair[1], 0);
        }
    }
    // The start position stands on the board for the third time.
    EXPECT_TRUE(match->GameEnded());
    EXPECT_EQ(match->currentGameResult, DRAW);
    EXPECT_EQ(match->endReason, EndReason::Repetition);
    EXPECT_FALSE(match->kingEffectActive);
    Frames(2.25);
    EXPECT_TRUE(match->popups.drawPanel.open);
}

// The counter is in half-moves, so fifty moves by each side make 100. From 99 the king's step
// completes the count, while the pawn's step sets it back and the game goes on. The rook and pawns
// rule out a draw by material.
TEST_F(MatchFixture, FiftyMovesWithoutPawnMoveOrCaptureIsADraw) {
    const std::vector<std::string> rows = {"    k   ", "p       ", "        ", "        ",
                                           "        ", "        ", "P       ", "R   K   "};
    for (auto [move, draws] : {std::pair{"e1-d1", true}, std::pair{"a2-a3", false}}) {
        StartAs(WHITE);
        GameAIManagerTestAccess::SetPosition(*match, board, Position(rows, false));
        GameAIManagerTestAccess::SetHalfMoveClock(*match, 99);
        board.Play(move);
        EXPECT_EQ(match->GameEnded(), draws) << move;
        EXPECT_EQ(match->endReason, draws ? EndReason::FiftyMoves : EndReason::None) << move;
    }
}

// Castling by the computer may finish later than the call that starts it. The end check must wait
// for the finished position.
TEST_F(MatchFixture, FiftyMovesCompletedByTheComputersCastlingIsADraw) {
    StartAs(WHITE);
    // Makes the double hold castling back until FinishCastling is called.
    board.deferCastling = true;
    GameAIManagerTestAccess::SetPosition(*match, board,
                                         Position({"    k  r", "        ", "        ", "        ",
                                                   "        ", "        ", "        ", "R   K  R"},
                                                  false, true));
    // The rook's move brings 98 to 99, and the computer's castling, neither a pawn move nor a
    // capture, makes it 100.
    GameAIManagerTestAccess::SetHalfMoveClock(*match, 98);
    board.Play("a1-b1");
    ASSERT_FALSE(match->GameEnded());
    match->DoAIMove("e8-g8", 0);
    EXPECT_FALSE(match->GameEnded()) << "the castling is still on its way";
    board.FinishCastling();
    EXPECT_TRUE(match->GameEnded());
    EXPECT_EQ(match->currentGameResult, DRAW);
}

// An engine may still be thinking when the player's move ends the game, so a late answer has to
// leave the final position as it is.
TEST_F(MatchFixture, ComputerAnswerAfterADrawIsDropped) {
    StartAs(WHITE);
    GameAIManagerTestAccess::SetPosition(*match, board,
                                         Position({"k       ", "        ", "        ", "        ",
                                                   "   p    ", "    B   ", "        ", "    K   "},
                                                  false));
    board.Play("e3-d4");
    ASSERT_EQ(match->currentGameResult, DRAW);
    const auto text = match->curentBoard->ToString();
    match->DoAIMove("a8-a7", 0);
    EXPECT_EQ(match->curentBoard->ToString(), text);
}

// ---------------------------------------------------------------- engine answers

TEST_F(MatchFixture, UnusableEngineAnswersAreAskedAgainThenTheGameEndsWithoutAResult) {
    StartAs(WHITE);
    board.Play("e2-e4");
    // An answer the rules board refuses leaves the computer on move and makes the match ask the
    // engine again.
    match->DoAIMove("e2-e4", 0);  // not the computer's piece
    EXPECT_EQ(engine.askedAgain, 1);
    match->DoAIMove("zz", 0);  // unreadable
    EXPECT_EQ(engine.askedAgain, 2);
    EXPECT_FALSE(match->GameEnded());
    match->DoAIMove("e7-e5", 0);  // a good answer resets the count
    EXPECT_TRUE(board.myTurn);
    board.Play("d2-d4");
    // A king's step of two ranks, an empty answer and a promotion letter on an ordinary pawn move.
    // The first two are asked again; the third in a row ends the game.
    for (const char* bad : {"e8-e6", "", "a7-a5q"}) match->DoAIMove(bad, 0);
    // The fake engine's total is never reset: two requests from before the good answer and two
    // after it. The match's own count did start over, or the game would have ended sooner.
    EXPECT_EQ(engine.askedAgain, 4);
    EXPECT_TRUE(match->GameEnded());
    EXPECT_EQ(match->engineFailure, GameAIManager::kEngineFailedNotice);
    Frames(2.25);
    EXPECT_TRUE(match->popups.unfinishedPanel.open);
    EXPECT_FALSE(match->popups.winPanel.open);
    EXPECT_EQ(match->endReason, EndReason::OpponentFailed);
}

// A game the computer cannot finish changes nothing the player owns: no rating, gold, counters,
// level raise or filed game, however often it is tried again.
TEST_F(MatchFixture, AGameTheComputerCannotFinishChangesNothingThePlayerOwns) {
    StartAs(WHITE);
    board.Play("e2-e4");
    // A full copy taken before the failure; "after" below is a reference to the live data, so
    // comparing the two shows any change.
    const UserData::Data before = StaticData::userData->data;
    const int savesBefore = rec.saves;
    match->OnEngineFailed("");
    Frames(2.5);
    ASSERT_TRUE(match->popups.unfinishedPanel.open);
    const UserData::Data& after = StaticData::userData->data;
    EXPECT_EQ(after.elo, before.elo);
    EXPECT_EQ(after.gold, before.gold);
    EXPECT_EQ(after.statistic, before.statistic);
    EXPECT_EQ(after.history, before.history);
    EXPECT_EQ(rec.levelUps, 0);
    EXPECT_EQ(rec.saves, savesBefore);
    // Another try on the same scene plays a new game.
    match->BtnStartClick();
    EXPECT_FALSE(match->GameEnded());
    EXPECT_FALSE(match->popups.unfinishedPanel.open);
}



// ---------------------------------------------------------------- clocks

TEST_F(MatchFixture, ClockExpiryPerMode) {
    // Each timed mode is tried just under and just over its limit: 90 s per move in classic, 60 s
    // in quick and 180 s in blitz. The player, as White, never moves, so it is the player's clock
    // that runs out and the losing panel that opens.
    struct Case {
        GameMode mode;
        double wait;
        bool ends;
    } cases[] = {{CLASSIC, 89.0, false},    {CLASSIC, 91.0, true}, {QUICK, 59.0, false},
                 {QUICK, 61.0, true},       {BLIZT, 179.0, false}, {BLIZT, 181.0, true},
                 {UNLIMITED, 5000.0, false}};
    for (const auto& c : cases) {
        StaticData::gameMode = c.mode;
        StartAs(WHITE);
        Frames(c.wait, 0.5);
        EXPECT_EQ(match->GameEnded(), c.ends) << c.mode << " " << c.wait;
        if (c.ends) {
            Frames(2.5);
            EXPECT_TRUE(match->popups.losePanel.open) << c.mode;
        }
        if (c.mode == UNLIMITED) {
            EXPECT_EQ(match->clock.txtTime1, "unlimited");
        }
    }
}

// Once the player has moved, the computer's clock is the one running. Its expiry wins for the
// player, except when the player has nothing but a king to mate with; then it is a draw.
TEST_F(MatchFixture, ComputerTotalClockRunningOutIsAWinUnlessThePlayerHasOnlyAKing) {
    StaticData::gameMode = BLIZT;
    StartAs(WHITE);
    board.Play("e2-e4");
    Frames(181.0, 0.5);
    ASSERT_TRUE(match->GameEnded());
    Frames(2.5);
    EXPECT_TRUE(match->popups.winPanel.open);

    StartAs(WHITE);
    // Black keeps eight pawns, so the king's move does not end the game by material and the clock
    // gets to decide.
    GameAIManagerTestAccess::SetPosition(*match, board,
                                         Position({"    k   ", "pppppppp", "        ", "        ",
                                                   "        ", "        ", "        ", "    K   "},
                                                  false));
    board.Play("e1-d1");
    Frames(181.0, 0.5);
    ASSERT_TRUE(match->GameEnded());
    EXPECT_EQ(match->currentGameResult, DRAW);
    Frames(2.5);
    EXPECT_TRUE(match->popups.drawPanel.open);
}

// 90 s less 70 leaves 20, with the ring in its first colour and no tick yet. A further 11.5 s
// leaves 8.5, by which time the colour has changed.
TEST_F(MatchFixture, CountdownTicksOncePerSecondAndTheRingColours) {
    StartAs(WHITE);
    Frames(70.0, 0.1);
    EXPECT_EQ(rec.count("sfx_countdown"), 0);
    EXPECT_EQ(match->clock.timeProgressPlayer.color, (Rgb{241, 188, 17}));
    EXPECT_FALSE(match->clock.timeProgressCom.active);
    Frames(11.5, 0.1);  // 8.5 s left: ticks at 9 and 8
    EXPECT_EQ(rec.count("sfx_countdown"), 2);
    EXPECT_EQ(match->clock.timeProgressPlayer.color, (Rgb{241, 24, 17}));
    EXPECT_NEAR(match->clock.timeProgressPlayer.fill, 8.5 / 90.0, 0.01);
    // The text drops the fraction, so 8.5 s reads 0:08.
    EXPECT_EQ(match->clock.txtMoveTime1, "0:08");
}

// Blitz has no move clock and no countdown ticks, down to its last seconds on either side.
TEST_F(MatchFixture, BlitzPlaysNoCountdownTicks) {
    StaticData::gameMode = BLIZT;
    StartAs(WHITE);
    // Both sides have their own 180 s, so the two long waits follow each other without either
    // clock reaching zero.
    Frames(175.0, 0.1);  // the player's 180 s down to 5
    board.Play("e2-e4");
    Frames(176.0, 0.1);  // and the computer's
    EXPECT_FALSE(match->GameEnded());
    EXPECT_EQ(rec.count("sfx_countdown"), 0);
}

// ---------------------------------------------------------------- undo and forward

class UndoFixture : public MatchFixture {
protected:
    // Presses a button, closes the notice it raised and lets a quarter second pass. Tests that
    // need to read a refusal call Undo or Forward directly, since the notice would already be
    // closed here.
    void Press(void (GameAIManager::*button)()) {
        (match.get()->*button)();
        match->CloseNotice();
        Frames(0.25);
    }
    // One move by each side, which is the step undo and forward work in: every exchange adds two
    // records.
    void Exchange(const char* mine, const char* theirs) {
        board.Play(mine);
        match->DoAIMove(theirs, 0);
    }
};

// Undo takes back a whole exchange, from index 2 to 0, and restarts the engine from the FEN stored
// there. With no exchange left it refuses and changes nothing.
TEST_F(UndoFixture, AsWhiteUndoReturnsToTheStartThenIsRefused) {
    StartAs(WHITE);
    Exchange("e2-e4", "e7-e5");
    Press(&GameAIManager::Undo);
    EXPECT_EQ(match->history.curentMoveIndex, 0);
    EXPECT_EQ(match->curentBoard->ToString(), ChessBoard::NewGame()->ToString());
    EXPECT_EQ(engine.undoStarts, std::vector<std::string>{std::string(MatchRules::kStartFen)});
    EXPECT_EQ(engine.oldMove, "");
    EXPECT_TRUE(board.myTurn);
    EXPECT_EQ(board.validMoves.size(), 20u);
    EXPECT_EQ(match->history.logMove.VisibleTexts(), std::vector<std::string>{""});
    match->Undo();
    EXPECT_EQ(match->popups.popupNotice.content, "You cannot do undo yet!");
    match->CloseNotice();
    EXPECT_EQ(match->history.curentMoveIndex, 0);
    // The refused attempt is not counted.
    EXPECT_EQ(match->history.countUndo, 1);
}

// The computer's opening is record 1 and has no player move before it, so it cannot be taken back.
// After one exchange the index is 3, and undo returns it to 1.
TEST_F(UndoFixture, AsBlackUndoNeedsAnExchangeAndLandsOnTheOpening) {
    StartAs(BLACK);
    match->Undo();
    EXPECT_EQ(match->popups.popupNotice.content, "You cannot do undo yet!");
    match->CloseNotice();
    const auto opening = match->curentBoard;
    board.Play("e7-e5");
    // The opening is random, so no fixed answer is certain to be legal; the first legal move is
    // taken instead.
    match->DoAIMove(match->curentBoard->GetValidMoves().front().ToString(), 0);
    Press(&GameAIManager::Undo);
    EXPECT_EQ(match->history.curentMoveIndex, 1);
    // Compares pointers: undo brings back the very board object held for that record, not a
    // rebuilt one.
    EXPECT_EQ(match->curentBoard, opening);
    EXPECT_EQ(match->history.logMove.VisibleTexts(),
              (std::vector<std::string>{match->history.chessMoves[1], ""}));
}

// Three exchanges give index 6. Two undos lead to 4 and then 2, two forwards back to 4 and 6, and
// the board, log and captured counts must follow each time.
TEST_F(UndoFixture, UndoUndoForwardForwardRestoresEverything) {
    StartAs(WHITE);
    Exchange("e2-e4", "e7-e5");
    Exchange("g1-f3", "b8-c6");
    Exchange("f3-e5", "c6-e5");  // each side takes once
    const auto board6 = match->curentBoard;
    const auto log6 = match->history.logMove.VisibleTexts();
    EXPECT_EQ(match->infoPlayer1.capturePiece.txtPawn, "1");
    EXPECT_EQ(match->infoPlayer2.capturePiece.txtKnight, "1");

    Press(&GameAIManager::Undo);
    Press(&GameAIManager::Undo);
    EXPECT_EQ(match->history.curentMoveIndex, 2);
    EXPECT_EQ(match->infoPlayer1.capturePiece.txtPawn, "0");
    Press(&GameAIManager::Forward);
    Press(&GameAIManager::Forward);
    EXPECT_EQ(match->history.curentMoveIndex, 6);
    EXPECT_EQ(match->curentBoard, board6);
    EXPECT_EQ(match->history.logMove.VisibleTexts(), log6);
    EXPECT_EQ(match->infoPlayer1.capturePiece.txtPawn, "1");
    EXPECT_EQ(match->infoPlayer2.capturePiece.txtKnight, "1");
    // Reads the FEN stored for a given half-move, so that the engine's restarts can be compared
    // with the records: 4, 2, 4, 6.
    const auto fenOf = [&](int i) {
        return match->history.historyUndos[static_cast<std::size_t>(i)].historyBoardUndo.fen;
    };
    EXPECT_EQ(engine.undoStarts,
              (std::vector<std::string>{fenOf(4), fenOf(2), fenOf(4), fenOf(6)}));
    // Forward counts as well: two undos and two forwards make 4.
    EXPECT_EQ(match->history.countUndo, 4);
    EXPECT_EQ(match->history.curentNumberUndo, -4);  // the counter may go below 0
    EXPECT_TRUE(match->history.imageAddUndo);
    // The player's clock was refilled and then ran during Press's frames, so it cannot be exactly
    // 90. The computer's clock stood still and is.
    EXPECT_GT(match->clock.myMoveTimes, 89.0) << "full again after the last action";
    EXPECT_EQ(match->clock.opponentMoveTimes, 90.0);
    match->Forward();
    EXPECT_EQ(match->popups.popupNotice.content, "You cannot do forward yet!");
}

// Undo leaves the undone records in place for Forward, and the next new move must cut them off.
// Five entries remain: the start, the kept exchange and the new one. Without the cut there would
// be seven, and Forward could mix two different games.
TEST_F(UndoFixture, NewMoveAfterUndoForgetsTheUndonePair) {
    StartAs(WHITE);
    Exchange("e2-e4", "e7-e5");
    Exchange("d2-d4", "d7-d5");
    Press(&GameAIManager::Undo);
    Exchange("g1-f3", "g8-f6");
    EXPECT_EQ(match->history.historyUndos.size(), 5u);
    EXPECT_EQ(match->filing.historyMatch.historyBoards.size(), 5u);
    EXPECT_EQ(match->history.chessMoves[3], "<color=yellow>3 : N-g1 = f3</color>");
    match->Forward();
    EXPECT_EQ(match->popups.popupNotice.content, "You cannot do forward yet!");
}

TEST_F(UndoFixture, UndoDuringTheComputersTurnIsRefused) {
    StartAs(WHITE);
    Exchange("e2-e4", "e7-e5");
    board.Play("d2-d4");
    // The player has moved but the computer has not answered, so the last exchange is only half
    // complete. This refusal has its own text, unlike the one for having nothing to undo.
    match->Undo();
    EXPECT_EQ(match->popups.popupNotice.content, "Wait for your turn!");
    match->CloseNotice();
    // Lets time pass to show that the refused undo is not carried out later either.
    Frames(0.5);
    EXPECT_EQ(match->history.curentMoveIndex, 3);
    EXPECT_TRUE(engine.undoStarts.empty());
}

// The grant counts exchanges, not half-moves: after four of them, eight half-moves, there is still
// none, and the fifth brings the first. The shown count is blank at 0.
TEST_F(UndoFixture, EveryFifthMoveGrantsAnUndo) {
    StartAs(WHITE);
    const char* mine[] = {"a2-a3", "b2-b3", "c2-c3", "d2-d3", "e2-e3"};
    const char* theirs[] = {"a7-a6", "b7-b6", "c7-c6", "d7-d6", "e7-e6"};
    for (int i = 0; i < 4; ++i) Exchange(mine[i], theirs[i]);
    EXPECT_EQ(match->history.curentNumberUndo, 0);
    EXPECT_EQ(match->history.txtCountUndo, "");
    Exchange(mine[4], theirs[4]);
    EXPECT_EQ(match->history.curentNumberUndo, 1);
    EXPECT_EQ(match->history.txtCountUndo, "1");
    EXPECT_FALSE(match->history.imageAddUndo);
}

TEST_F(MatchFixture, AMoveTheRulesBoardRefusesPutsTheBoardBackInStep) {
    StartAs(WHITE);
    const auto before = match->curentBoard;
    // Calls the board's move callback directly, going round Play, to report moves the rules board
    // does not accept. 12 to 36 is e2 to e5; the second pair lies outside 0 to 63 and must be
    // turned away before it is used as an index.
    board.cb.callMove(12, 36, false, PAWN, -1, "P");  // e2-e5 is not a move
    board.cb.callMove(-1, 99, false, PAWN, -1, "P");  // not even on the board
    EXPECT_EQ(match->curentBoard, before);
    EXPECT_TRUE(engine.moves.empty());
    EXPECT_TRUE(board.myTurn);
    EXPECT_EQ(board.validMoves.size(), 20u);
    // One layout at the start and one for each of the two refused moves.
    EXPECT_EQ(board.initCalls, 3) << "the pieces are laid out again from the rules board";
}

// ---------------------------------------------------------------- player panels

TEST_F(MatchFixture, CapturedPieceFliesThenTheListOpensForItsFullTime) {
    StartAs(WHITE);
    board.Play("e2-e4");
    match->DoAIMove("d7-d5", 0);
    board.Play("e4-d5");
    EXPECT_EQ(match->infoPlayer1.capturePiece.txtPawn, "1");
    ASSERT_EQ(match->flights.All().size(), 1u);
    // The player did the taking, so the copy flies to the player's own panel.
    EXPECT_FALSE(match->flights.All()[0].toComputerPanel);
    Frames(1.25);
    // The flight is still listed at 1.25 s and gone at 1.5 s.
    EXPECT_EQ(match->flights.All().size(), 1u);
    Frames(0.25);
    EXPECT_TRUE(match->flights.All().empty()) << "the copy is gone after 1.5 s";

    // An opened list closes by itself after 3 s, and that timer must belong to one opening only.
    // The list is opened, closed by hand after 1 s and opened again. 2.5 s later the first
    // opening's 3 s are over but the second has half a second left, so it must still be open.
    match->OnClickBtnChessmanEaten(false);
    EXPECT_TRUE(match->infoPlayer1.objChessmanEatenOpen);
    Frames(1.0);
    match->HideChessmanEaten(false);
    EXPECT_FALSE(match->infoPlayer1.objChessmanEatenOpen);
    match->OnClickBtnChessmanEaten(false);
    Frames(2.5);  // the first opening's close is due now; the second one stays open
    EXPECT_TRUE(match->infoPlayer1.objChessmanEatenOpen);
    Frames(0.5);
    EXPECT_FALSE(match->infoPlayer1.objChessmanEatenOpen);
}
