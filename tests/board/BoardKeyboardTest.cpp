// Keyboard play reaches the board through the same presses as a tap: cursor, pick and drop,
// typed moves in SAN and coordinates, and the promotion panel.
#include <gtest/gtest.h>

#include "../rules/TestBoards.h"
#include "BoardFixture.h"
#include "board/BoardKeyboard.h"

using K = BoardKeyboard;

class Keyboard : public BoardFixture {
protected:
    BoardKeyboard keys{board};
    void Type(const std::string& text) {
        for (char c : text) keys.HandleKey(0, std::string(1, c));
        keys.HandleKey(K::Return, "\r");
    }
};

TEST_F(Keyboard, UpIsTowardsTheOpponentForEitherColour) {
    for (PieceColor side : {WHITE, BLACK}) {
        StartNewGame(side);
        if (side == BLACK) ComputerMoves("e2-e4");
        BoardKeyboard fresh{board};
        // The cursor starts on the player's king pawn; two Ups and Enter Enter push it two squares.
        fresh.HandleKey(K::Return, "\r");
        fresh.HandleKey(K::Up, "");
        fresh.HandleKey(K::Up, "");
        fresh.HandleKey(K::Return, "\r");
        ASSERT_EQ(moves.size(), 1u) << side;
        EXPECT_TRUE(Empty(side == WHITE ? "e2" : "d7"));
        EXPECT_EQ(TypeAt(side == WHITE ? "e4" : "d5"), PAWN);
        moves.clear();
    }
}

TEST_F(Keyboard, CursorStopsAtTheEdgeAndEscapeDropsThePick) {
    StartNewGame(WHITE);
    for (int i = 0; i < 10; ++i) keys.HandleKey(K::Left, "");
    for (int i = 0; i < 10; ++i) keys.HandleKey(K::Down, "");
    EXPECT_EQ(keys.Cursor(), 0);
    EXPECT_TRUE(keys.CursorShown());
    keys.HandleKey(K::Right, "");  // b1 knight
    keys.HandleKey(K::Space, " ");
    EXPECT_TRUE(board.arrCells[CellOf("c3")].hint) << "the same hints as a tap";
    EXPECT_TRUE(keys.HandleKey(K::Escape, ""));
    EXPECT_FALSE(board.arrCells[CellOf("c3")].hint);
    EXPECT_EQ(board.selectedPiece, nullptr);
    // With nothing picked, Escape is left to the screen (Back).
    EXPECT_FALSE(keys.HandleKey(K::Escape, ""));
    EXPECT_TRUE(moves.empty());
}

TEST_F(Keyboard, TypedMovesInEveryNotationArePlayed) {
    struct Case {
        const char* fen;
        const char* text;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "Nf3", "g1", "f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "nf3", "g1", "f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "g1f3", "g1", "f3"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "E4", "e2", "e4"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", "exd5", "e4", "d5"},
        {"rnbqkbnr/pppppppp/8/8/8/2p5/PPPPPPPP/RNBQKBNR w KQkq -", "bxc3", "b2", "c3"},
        {"rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR w KQkq -", "Bc4", "f1", "c4"},
        {"rnbqkbnr/pppppppp/8/8/8/4P3/PPPP1PPP/RNBQKBNR w KQkq -", "bb5+", "f1", "b5"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O", "e1", "g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "0-0-0", "e1", "c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "o-o", "e8", "g8"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "Rab1", "a1", "b1"},
        {"1k6/8/8/8/8/8/8/R3K2R w KQ -", "R1f1", "h1", "f1"},
    };
    for (const Case& c : cases) {
        moves.clear();
        castlings.clear();
        auto start = TarnChessTest::BoardFromFen(c.fen);
        Start(start->IsBlacksTurn() ? BLACK : WHITE, start);
        BoardKeyboard typed{board};
        ASSERT_TRUE(typed.SubmitMove(c.text)) << c.text << " refused: " << typed.Message();
        const auto played = moves.empty() ? castlings.at(0) : std::pair{moves[0].from, moves[0].to};
        EXPECT_EQ(played, std::pair(CellOf(c.from), CellOf(c.to))) << c.text;
    }
}

TEST_F(Keyboard, RefusedTextsMoveNothingAndSayWhy) {
    struct Case {
        const char* fen;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "Nf4", K::kIllegal},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e5", K::kIllegal},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "O-O", K::kIllegal},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "hello", K::kUnreadable},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e2e4q", K::kIllegal},
        {"k7/8/8/8/8/8/8/R4R1K w - -", "Rd1", K::kAmbiguous},
        {"k7/8/8/8/8/8/8/1N3N1K w - -", "Nd2", K::kAmbiguous},
    };
    for (const Case& c : cases) {
        moves.clear();
        auto start = TarnChessTest::BoardFromFen(c.fen);
        Start(WHITE, start);
        BoardKeyboard typed{board};
        EXPECT_FALSE(typed.SubmitMove(c.text)) << c.text;
        EXPECT_EQ(typed.Message(), c.message) << c.text;
        EXPECT_TRUE(moves.empty() && castlings.empty()) << c.text;
        EXPECT_EQ(board.selectedPiece, nullptr) << c.text;
    }
    // Out of turn nothing is read at all.
    StartNewGame(WHITE);
    EndPlayerTurn();
    BoardKeyboard typed{board};
    EXPECT_FALSE(typed.SubmitMove("e4"));
    EXPECT_EQ(typed.Message(), K::kNotYourTurn);
}

TEST_F(Keyboard, MoveBoxOpensOnALetterEditsAndStaysOpenWithTheReasonWhenRefused) {
    StartNewGame(WHITE);
    EXPECT_TRUE(keys.HandleKey(0x4E, "N"));
    EXPECT_TRUE(keys.MoveBoxOpen());
    keys.HandleKey(0, "f");
    keys.HandleKey(0, "4");
    keys.HandleKey(K::Return, "\r");
    EXPECT_TRUE(keys.MoveBoxOpen());
    EXPECT_EQ(keys.Message(), K::kIllegal);
    keys.HandleKey(K::Backspace, "");
    keys.HandleKey(0, "3");
    EXPECT_EQ(keys.MoveBoxText(), "Nf3");
    // Arrows do not move the cursor while the box is open.
    keys.HandleKey(K::Up, "");
    EXPECT_EQ(keys.Cursor(), 12);
    keys.HandleKey(K::Return, "\r");
    EXPECT_FALSE(keys.MoveBoxOpen());
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].to, CellOf("f3"));
    // Escape closes the box without moving and without reaching Back.
    keys.HandleKey(0, "e");
    EXPECT_TRUE(keys.HandleKey(K::Escape, ""));
    EXPECT_FALSE(keys.MoveBoxOpen());
}

TEST_F(Keyboard, PromotionByLetterArrowsOrTypedPiece) {
    const char* fen = "k7/4P3/8/8/8/8/8/4K3 w - -";
    // A typed piece letter promotes at once, in either written form.
    for (const char* text : {"e8=N", "e8n", "e7e8r"}) {
        moves.clear();
        Start(WHITE, TarnChessTest::BoardFromFen(fen));
        BoardKeyboard typed{board};
        ASSERT_TRUE(typed.SubmitMove(text)) << text;
        ASSERT_EQ(moves.size(), 1u) << text;
        EXPECT_EQ(moves[0].piece, text[4] == 'r' ? ROCK : KNIGHT) << text;
        EXPECT_FALSE(board.IsPromoting());
    }
    // Without a letter the panel opens, as after a tap; then a letter key picks.
    moves.clear();
    Start(WHITE, TarnChessTest::BoardFromFen(fen));
    BoardKeyboard typed{board};
    ASSERT_TRUE(typed.SubmitMove("e8"));
    EXPECT_TRUE(board.IsPromoting());
    EXPECT_TRUE(typed.HandleKey(0x42, "b"));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].piece, BISHOP);
    // Arrows walk the panel's choices and Enter takes the one shown.
    moves.clear();
    Start(WHITE, TarnChessTest::BoardFromFen(fen));
    BoardKeyboard arrows{board};
    arrows.SubmitMove("e8");
    EXPECT_EQ(arrows.PromotionChoice(), 3);
    arrows.HandleKey(K::Left, "");
    arrows.HandleKey(K::Left, "");
    EXPECT_EQ(BoardKeyboard::PromotionType(arrows.PromotionChoice()), BISHOP);
    arrows.HandleKey(K::Right, "");
    arrows.HandleKey(K::Return, "\r");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].piece, ROCK);
}

// Escape on the promotion panel takes the promotion back instead of leaving the game: the pawn
// returns, the piece it took comes back uncounted, nothing reaches the match, and the same
// promotion can then be played.
TEST_F(Keyboard, EscapeOnThePromotionPanelTakesThePromotionBack) {
    Start(WHITE, TarnChessTest::BoardFromFen("k2r4/4P3/8/8/8/8/8/4K3 w - -"));
    ASSERT_TRUE(keys.SubmitMove("exd8"));
    ASSERT_TRUE(board.IsPromoting());
    EXPECT_TRUE(keys.HandleKey(K::Escape, ""));  // used by the board: not Back
    EXPECT_FALSE(board.IsPromoting());
    EXPECT_FALSE(board.objPromotePanel.active);
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(captures.empty());
    PieceType type = PAWN;
    PieceColor color = WHITE;
    ASSERT_TRUE(board.PieceAt(CellOf("e7"), type, color));
    EXPECT_EQ(type, PAWN);
    ASSERT_TRUE(board.PieceAt(CellOf("d8"), type, color));
    EXPECT_EQ(type, ROCK);
    EXPECT_EQ(color, BLACK);

    ASSERT_TRUE(keys.SubmitMove("exd8=Q"));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_TRUE(moves[0].isPromote);
    EXPECT_EQ(moves[0].piece, QUEEN);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].type, ROCK);
}
