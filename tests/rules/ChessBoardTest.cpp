/*
 * Checks the chess rules by building positions, playing moves given as text and examining what the
 * resulting board lists, reports or prints. Positions come from the opening set-up, from FEN
 * through a helper, or from played sequences where history matters, as with en passant and
 * castling rights. Move returns a board and leaves the one it was called on unchanged, so a test
 * can branch several lines from one start. Legality is mostly judged by whether a move's text is
 * in the valid move list, and rejections by the exact exception message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestBoards.h"
#include "rules/ChessBoard.h"
#include "rules/Hooks.h"

using namespace TarnChess;
using TarnChessTest::BoardFromFen;
using TarnChessTest::Play;

namespace {

// Keeps the order of GetValidMoves, which the tests of generation and promotion order rely on.
std::vector<std::string> MoveTexts(const ChessBoard& board) {
    std::vector<std::string> texts;
    for (const auto& m : board.GetValidMoves()) texts.push_back(m.ToString());
    return texts;
}

// Compares the printed form, so a promotion must be asked for with its upper-case letter, as in
// "a7-a8Q".
bool Lists(const ChessBoard& board, const std::string& text) {
    const auto texts = MoveTexts(board);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Returns an empty string when nothing is thrown. An exception of another type is not caught here
// and fails the calling test.
std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(ChessBoard, InitialPositionMovesInGenerationOrder) {
    const auto board = ChessBoard::NewGame();
    const std::vector<std::string> expected = {
        "a2-a3", "a2-a4", "b2-b3", "b2-b4", "c2-c3", "c2-c4", "d2-d3", "d2-d4", "e2-e3", "e2-e4",
        "f2-f3", "f2-f4", "g2-g3", "g2-g4", "h2-h3", "h2-h4", "b1-a3", "b1-c3", "g1-f3", "g1-h3"};
    // The pawns on the second rank come before the knights on the first, because row 0 is the
    // eighth rank and lower rows are listed earlier. For each pawn the single step precedes the
    // jump.
    EXPECT_EQ(MoveTexts(*board), expected);
    EXPECT_EQ(board->ToString(),
              "rnbqkbnr\npppppppp\n        \n        \n        \n        \nPPPPPPPP\nRNBQKBNR\n");

    const auto after = board->Move(ChessMove("a2-a4"));
    // The column counts from 0 at the a-file, so a jump on the a-file gives 0 and one on the
    // e-file gives 4.
    EXPECT_EQ(after->PawnJumpCol(), 0);
    EXPECT_TRUE(after->IsBlacksTurn());
    EXPECT_EQ((*after)[Coordinate("a4")], Pawn);
    EXPECT_EQ((*after)[Coordinate("a2")], Empty);
    EXPECT_EQ((*board)[Coordinate("a2")], Pawn) << "the original board never changes";
    EXPECT_EQ(after->PieceColorAt(Coordinate("a4")), ChessBoard::PieceColor::White);
    EXPECT_EQ(after->PieceColorAt(Coordinate("a7")), ChessBoard::PieceColor::Black);
    EXPECT_EQ(after->PieceColorAt(Coordinate("a2")), ChessBoard::PieceColor::None);
}

TEST(ChessBoard, SuccessorsAreMemoisedAndCarryTheTurnFlag) {
    int sounds = 0;
    // The hook is shared by the whole program and this one holds a reference to a local counter,
    // so it has to be cleared before the test returns.
    SetSoundRequestHook([&](std::string_view name) {
        EXPECT_EQ(name, "sfx_move");
        ++sounds;
    });
    // Installed before the board exists, so that the moves it generates already carry the flag.
    SetPlayerTurnQuery([] { return true; });
    const auto board = ChessBoard::NewGame();
    const auto first = board->Move(ChessMove("e2-e4"));
    const auto second = board->Move(ChessMove("e2-e4"));
    // The same pointer comes back because the successor is kept with its move. The sound is still
    // requested for each call, which gives two sounds for one board.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(sounds, 2);
    EXPECT_TRUE(board->GetValidMoves().front().isMyTurn);
    SetSoundRequestHook({});
    SetPlayerTurnQuery({});
}

TEST(ChessBoard, MoveRejectsWhatIsNotLegal) {
    const auto board = ChessBoard::NewGame();
    // The three rejections have separate messages: e7 holds a piece of the wrong colour, e4 is
    // empty, and e2 holds a white pawn that cannot reach e5.
    EXPECT_EQ(ErrorOf([&] { board->Move(ChessMove("e7-e5")); }),
              "Attempted to move a black piece on white's turn");
    EXPECT_EQ(ErrorOf([&] { board->Move(ChessMove("e4-e5")); }),
              "Attempted to move from a square without a piece.");
    EXPECT_EQ(ErrorOf([&] { board->Move(ChessMove("e2-e5")); }), "Illegal move e2-e5");
    // The 20 are 16 pawn moves and 4 knight moves.
    EXPECT_EQ(board->GetValidMoves().size(), 20u) << "a rejected move never joins the table";
    const auto black = board->Move(ChessMove("e2-e4"));
    EXPECT_EQ(ErrorOf([&] { black->Move(ChessMove("d2-d4")); }),
              "Attempted to move a white piece on black's turn");
}

TEST(ChessBoard, EnPassantOnlyRightAfterTheJump) {
    // White pawn d5, black answers e7-e5.
    const auto board = Play(ChessBoard::NewGame(), {"d2-d4", "a7-a6", "d4-d5", "e7-e5"});
    EXPECT_EQ(board->PawnJumpCol(), 4);
    ASSERT_TRUE(Lists(*board, "d5-e6"));
    const auto taken = board->Move(ChessMove("d5-e6"));
    EXPECT_TRUE(taken->IsEnPassant());
    // This is the square of the captured pawn, not the landing square e6.
    EXPECT_EQ(taken->EnPassantCoor(), Coordinate("e5"));
    EXPECT_EQ((*taken)[Coordinate("e5")], Empty);
    EXPECT_EQ((*taken)[Coordinate("e6")], Pawn);
    // The flag describes the last move alone, so it is gone after one quiet reply.
    EXPECT_FALSE(taken->Move(ChessMove("a6-a5"))->IsEnPassant());

    // One quiet move by each side lets the chance lapse, although both pawns still stand side by
    // side.
    const auto later = Play(board, {"b1-c3", "a6-a5"});
    EXPECT_FALSE(Lists(*later, "d5-e6"));

    // Black captures the other way: white pawn jumps beside a black pawn on the fifth row.
    const auto forBlack =
        Play(ChessBoard::NewGame(), {"g1-f3", "d7-d5", "f3-g1", "d5-d4", "e2-e4"});
    // The knight's trip to f3 and back just uses up White's turns while the black pawn walks to
    // d4.
    ASSERT_TRUE(Lists(*forBlack, "d4-e3"));
    const auto blackTook = forBlack->Move(ChessMove("d4-e3"));
    EXPECT_EQ((*blackTook)[Coordinate("e4")], Empty);
    EXPECT_EQ(blackTook->EnPassantCoor(), Coordinate("e4"));
}

TEST(ChessBoard, EnPassantThatExposesTheKingIsNotListed) {
    // Capturing would empty the fifth rank between the rook and the king.
    const auto board = BoardFromFen("8/8/8/KPp4r/8/8/8/7k w - -");
    // Rebuild the jump: the black pawn comes from c7 so the en passant square is live.
    const auto live = Play(BoardFromFen("8/2p5/8/KP5r/8/8/8/7k b - -"), {"c7-c5"});
    // The capture takes both b5 and c5 off the fifth rank, which opens the line from the rook on
    // h5 to the king on a5.
    EXPECT_FALSE(Lists(*live, "b5-c6"));
    // A plain push leaves the black pawn on c5 as a shield, so it is legal.
    EXPECT_TRUE(Lists(*live, "b5-b6"));
    EXPECT_FALSE(Lists(*board, "b5-c6")) << "no jump, no en passant";
}

TEST(ChessBoard, PromotionOrderAndPin) {
    const auto board = BoardFromFen("7k/P7/8/8/8/8/8/K7 w - -");
    // The pawn on row 1 is listed before the king on row 7, so the first four entries are the
    // promotions.
    auto texts = MoveTexts(*board);
    const std::vector<std::string> promotions(texts.begin(), texts.begin() + 4);
    EXPECT_EQ(promotions, (std::vector<std::string>{"a7-a8R", "a7-a8N", "a7-a8B", "a7-a8Q"}));
    // The lower-case letter finds the entry listed as a7-a8N, since both read as the same piece.
    EXPECT_EQ((*board->Move(ChessMove("a7-a8n")))[Coordinate("a8")], Knight);

    const auto black = BoardFromFen("7k/8/8/8/8/8/1p6/7K b - -");
    // The letter names only the kind of piece. The colour comes from the side that moves, so a
    // black pawn gets a black queen.
    EXPECT_EQ((*black->Move(ChessMove("b2-b1q")))[Coordinate("b1")], BlackQueen);
    // A missing letter gets its own message instead of the general "Illegal move".
    EXPECT_EQ(ErrorOf([&] { black->Move(ChessMove("b2-b1")); }),
              "A pawn reaching the last rank must promote to R, N, B or Q");

    // The pawn is pinned along the seventh row.
    const auto pinned = BoardFromFen("3k4/rP5K/8/8/8/8/8/8 w - -");
    // Pushing the pawn would open the row between the rook on a7 and the king on h7, so no move
    // may start from b7.
    for (const auto& text : MoveTexts(*pinned)) EXPECT_NE(text.substr(0, 2), "b7") << text;
}

TEST(ChessBoard, CastlingConditions) {
    // One castling position, the move to look for and whether it must be listed. The last field
    // labels a failure.
    struct Case {
        const char* fen;
        const char* move;
        bool listed;
        const char* why;
    };
    // There are no pawns, so a rook on the fourth rank attacks the first rank straight down its
    // file: e4 checks the king, f4 hits the square he crosses and g4 the one he lands on. On the
    // queen side b1 is crossed by the rook alone, so an attack there does not matter, but a piece
    // standing there does.
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1-g1", true, "white king side"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1-c1", true, "white queen side"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8-g8", true, "black king side"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8-c8", true, "black queen side"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq -", "e1-g1", false, "right gone"},
        {"r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq -", "e1-g1", false, "king in check"},
        {"r3k2r/8/8/8/5r2/8/8/R3K2R w KQkq -", "e1-g1", false, "crossed square attacked"},
        {"r3k2r/8/8/8/6r1/8/8/R3K2R w KQkq -", "e1-g1", false, "landing square attacked"},
        {"r3k2r/8/8/8/3r4/8/8/R3K2R w KQkq -", "e1-c1", false, "d1 attacked"},
        {"r3k2r/8/8/8/1r6/8/8/R3K2R w KQkq -", "e1-c1", true, "b1 may be attacked"},
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq -", "e1-c1", false, "own piece between"},
        {"r3k2r/8/8/8/8/8/8/R3Kn1R w KQkq -", "e1-g1", false, "opposing piece between"},
        {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq -", "e1-g1", false, "rook missing"},
        {"r3k2r/8/8/8/8/8/8/R3K2b w KQkq -", "e1-g1", false, "opposing piece in the corner"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lists(*BoardFromFen(c.fen), c.move), c.listed) << c.why;
    }

    const auto start = BoardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
    const auto castled = start->Move(ChessMove("e1-g1"));
    EXPECT_EQ((*castled)[Coordinate("g1")], King);
    // The rook moves in the same step as the king, from h1 to f1.
    EXPECT_EQ((*castled)[Coordinate("f1")], Rook);
    EXPECT_EQ((*castled)[Coordinate("h1")], Empty);
    // The start board can be reused after castling from it. White's rook now attacks b8, which
    // does not stop Black, as his king passes only d8 and c8.
    const auto long_ = Play(start, {"a1-b1", "e8-c8"});
    EXPECT_EQ((*long_)[Coordinate("c8")], BlackKing);
    EXPECT_EQ((*long_)[Coordinate("d8")], BlackRook);

    // After the king or that rook has moved, the right is gone for good.
    EXPECT_FALSE(Lists(*Play(start, {"e1-f1", "a8-b8", "f1-e1", "b8-a8"}), "e1-g1"));
    const auto rookBack = Play(start, {"h1-h2", "a8-b8", "h2-h1", "b8-a8"});
    // Rights are kept per rook: moving the h-rook costs the king side and leaves the queen side
    // open.
    EXPECT_FALSE(Lists(*rookBack, "e1-g1"));
    EXPECT_TRUE(Lists(*rookBack, "e1-c1"));
    // A rook captured in its corner and replaced by the other rook gives no right either.
    const auto replaced =
        Play(BoardFromFen("4k3/8/8/8/8/8/5n2/4KR1R b K -"), {"f2-h1", "f1-h1", "e8-d8"});
    // The knight takes on h1, the f1 rook takes back and Black passes the turn. King and rook then
    // stand on the right squares, but the right went with the captured rook.
    EXPECT_FALSE(Lists(*replaced, "e1-g1"));
}

// A square the king moves to has to be tested as if he had already left his own. With a rook on a1
// and the king on e1, f1 seems covered only because the king himself blocks the line.
TEST(ChessBoard, KingSafety) {
    // The rook on d1 is protected by the bishop on g4; the black king on d8 may not come near.
    const auto board = BoardFromFen("8/8/8/8/6b1/8/3k4/3rK3 w - -");
    EXPECT_FALSE(Lists(*board, "e1-d1")) << "protected piece";
    EXPECT_FALSE(Lists(*board, "e1-e2")) << "beside the other king";
    EXPECT_FALSE(Lists(*BoardFromFen("8/8/8/8/8/8/3k4/3rK3 w - -"), "e1-d1"))
        << "d1 is still covered by the king on d2";
    // From d3 the black king does not reach d1, so the rook is unprotected and may be taken.
    EXPECT_TRUE(Lists(*BoardFromFen("8/8/8/8/8/3k4/8/3rK3 w - -"), "e1-d1"));
    // Moving along the line of a checking rook stays illegal.
    EXPECT_FALSE(Lists(*BoardFromFen("k7/8/8/8/8/8/8/r3K3 w - -"), "e1-f1"));
}

TEST(ChessBoard, CheckmateStalemateAndValue) {
    const auto start = ChessBoard::NewGame();
    EXPECT_FALSE(start->IsCheckmate());
    EXPECT_EQ(start->BoardValue(), 0);
    // The value is white material minus black: queen 9 plus rook 5 gives 14, and three black pawns
    // give -3.
    EXPECT_EQ(BoardFromFen("4k3/8/8/8/8/8/8/QR2K3 w - -")->BoardValue(), 14);
    EXPECT_EQ(BoardFromFen("4k3/ppp5/8/8/8/8/8/4K3 w - -")->BoardValue(), -3);

    // Fool's mate: White is mated.
    const auto mate = Play(start, {"f2-f3", "e7-e5", "g2-g4", "d8-h4"});
    EXPECT_TRUE(mate->IsWhiteInCheck());
    EXPECT_TRUE(mate->IsCheckmate());
    EXPECT_FALSE(mate->IsStalemate());
    // Mate replaces the material count, and the sign is against the side that is mated.
    EXPECT_EQ(mate->BoardValue(), -9999);

    // Back-rank mate where the king's only pseudo-legal step is along the checking rook's line.
    const auto backRank = BoardFromFen("R5k1/5ppp/8/8/8/8/8/6K1 b - -");
    EXPECT_TRUE(backRank->IsCheckmate()) << "asked before the legal move table exists";
    EXPECT_EQ(backRank->BoardValue(), 9999);

    // Stalemate counts as no move, but it is not a win.
    const auto stalemate = BoardFromFen("7k/5Q2/6K1/8/8/8/8/8 b - -");
    // IsCheckmate is true whenever the side to move has no legal move, so a caller must also ask
    // IsStalemate to tell a draw from a win.
    EXPECT_TRUE(stalemate->IsCheckmate());
    EXPECT_TRUE(stalemate->IsStalemate());
    EXPECT_EQ(stalemate->BoardValue(), 0);
    EXPECT_TRUE(stalemate->GetValidMoves().empty());
}

TEST(ChessBoard, BoardTextReading) {
    EXPECT_EQ(ChessBoard::NewGame(
                  "rnbqkbnr/pppppppp/        /        /        /        /PPPPPPPP/RNBQKBNR")
                  ->ToString(),
              ChessBoard::NewGame()->ToString());
    // A row may end early and is filled with blanks, so five slashes in a row stand for four empty
    // rows.
    EXPECT_EQ(ChessBoard::NewGame("rnbqkbnr/pppppppp/////PPPPPPPP/RNBQKBNR")->ToString(),
              ChessBoard::NewGame()->ToString());
    const auto text = ChessBoard::NewGame()->ToString();
    // Eight rows of eight squares and a newline each: 8 * 9 = 72.
    EXPECT_EQ(text.size(), 72u);
    EXPECT_EQ(ChessBoard::Parse(text)->ToString(), text) << "trailing newline is allowed";

    // Digits are no blank counts in this format, unlike in FEN. In the third case the index is 9 +
    // 9 for the first two rows, 4 for the empty ones, 9 for the white pawns and 3 for "RNB",
    // together 34.
    const std::pair<const char*, std::string> errors[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "Unknown piece code 8"},
        {"rnbqkbnr\npppppppp\nppppppppp\n\n\n\nPPPPPPPP\nRNBQKBNR",
         "Expected row 2 to be terminated by a newline"},
        {"rnbqkbnr\npppppppp\n\n\n\n\nPPPPPPPP\nRNB",
         "Expected row 7, column 3 at string index 34, but found end of string."},
        {"", "Expected row 0, column 0 at string index 0, but found end of string."},
    };
    for (const auto& [input, message] : errors) {
        // The copy into t is needed because C++17 lambdas cannot capture a structured binding by
        // name.
        EXPECT_EQ(ErrorOf([t = input] { ChessBoard::NewGame(t); }), message) << input;
    }
}

TEST(ChessBoard, UniqueKeyRoundTrip) {
    const auto start = ChessBoard::NewGame();
    // The 32 empty squares in the middle shrink to a single character, and a hyphen separates the
    // squares from the rest.
    EXPECT_EQ(start->GetUniqueKey(), "rnbqkbnrppppppppcPPPPPPPPRNBQKBNR-0");
    const std::vector<BoardPtr> boards = {
        start,
        Play(start, {"e2-e4"}),
        Play(start, {"e2-e4", "e7-e5", "e1-e2"}),
        BoardFromFen("8/8/8/8/8/8/8/7K w - -"),  // a run longer than 49 squares
        BoardFromFen("k7/8/8/8/8/8/8/7K b - -"),
        BoardFromFen("4k3/8/8/8/8/8/8/4K2r w - -")};
    for (const auto& board : boards) {
        const auto key = board->GetUniqueKey();
        const auto back = ChessBoard::FromUniqueKey(key);
        EXPECT_EQ(back->ToString(), board->ToString()) << key;
        // 31 masks the five lowest bits. Higher bits may differ after the round trip.
        EXPECT_EQ(back->Flags() & 31, board->Flags() & 31) << key;
        // The last position matters here, where the rook on h1 checks the white king along the
        // first rank.
        EXPECT_EQ(back->IsWhiteInCheck(), board->IsWhiteInCheck()) << key;
        EXPECT_EQ(back->GetUniqueKey(), key);
    }
    EXPECT_EQ(BoardFromFen("8/8/8/8/8/8/8/7K w - -")->GetUniqueKey(), "y DK-G");
    // Different defects share one message, among them a missing hyphen and nothing after it.
    for (const char* bad : {"rnbqkbnr", "rnbqkbnr-", "zzK-0", "K-!"}) {
        EXPECT_EQ(ErrorOf([b = bad] { ChessBoard::FromUniqueKey(b); }), "Invalid board code")
            << bad;
    }
}
