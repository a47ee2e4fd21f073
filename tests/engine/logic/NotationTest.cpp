/*
 * Checks the conversions between moves and text with tables of positions, strings and expected
 * results. One group covers UCI strings in both directions, another writes moves in short and long
 * algebraic form, and a third reads loosely written moves back. The tables spell moves in UCI
 * form, and Fen and Uci turn the strings into positions and moves just before each comparison, so
 * a broken UCI reader also upsets the later tests. The tests share no state. The last one covers
 * the piece letters, capture detection and move validity that notation rests on.
 */
#include <gtest/gtest.h>

#include "LogicTestUtil.h"
#include "engine/logic/Piece.h"

namespace ChessLogicTest {
namespace {

using ChessLogic::Piece;

// The reader takes no position, so it works from the text alone. The target rank decides the
// colour of a promotion piece: "e7e8q" ends on rank 8 and gives a white queen, "e2e1n" ends on
// rank 1 and gives a black knight. A fifth character is accepted only on those two ranks, where a
// space there counts as no promotion.
TEST(NotationTest, UciStringToMove) {
    struct Case {
        const char* text;
        // Two results must stay apart here: nullopt means the text can't be read, while a default
        // move is the null move, which is written "a1a1".
        std::optional<Stockfish_Move> expected;
    };
    // Squares count from a1 = 0 along the ranks, rank * 8 + file with both from zero. So e2 is 1 *
    // 8 + 4 = 12 and e4 is 3 * 8 + 4 = 28.
    const Case cases[] = {
        {"e2e4", Stockfish_Move(12, 28)},
        {"e7e8q", Stockfish_Move(52, 60, Piece::WQUEEN)},
        {"e2e1n", Stockfish_Move(12, 4, Piece::BKNIGHT)},
        {"a2b1r", Stockfish_Move(8, 1, Piece::BROOK)},
        {"h7h8b", Stockfish_Move(55, 63, Piece::WBISHOP)},
        {"e7e8 ", Stockfish_Move(52, 60)},
        {"a1a1", Stockfish_Move()},
        {"e7e6q", std::nullopt},  // promotion letter off the last ranks
        {"e7e8Q", std::nullopt},  // upper-case promotion letter
        {"e7e8k", std::nullopt},
        {"e2e4 ", std::nullopt},
        {"", std::nullopt},
        {"e2e", std::nullopt},
        {"e2e4e5", std::nullopt},
        {"i2e4", std::nullopt},
        {"e2e9", std::nullopt},
        {"E2E4", std::nullopt},
    };
    // The text is streamed into the message because the loop runs on after a failure and the
    // message must tell which row failed.
    for (const Case& c : cases) EXPECT_EQ(TextIO::UCIstringToMove(c.text), c.expected) << c.text;
}

// Writing drops the colour of the promotion piece: white and black pieces both give a lower-case
// letter, and the target rank lets the reader recover the colour.
TEST(NotationTest, MoveToUciString) {
    EXPECT_EQ(TextIO::MoveToUCIString(Stockfish_Move(6, 21)), "g1f3");
    EXPECT_EQ(TextIO::MoveToUCIString(Stockfish_Move(12, 4, Piece::BKNIGHT)), "e2e1n");
    EXPECT_EQ(TextIO::MoveToUCIString(Stockfish_Move(48, 56, Piece::WROOK)), "a7a8r");
    EXPECT_EQ(TextIO::MoveToUCIString(Stockfish_Move(49, 57, Piece::WBISHOP)), "b7b8b");
    EXPECT_EQ(TextIO::MoveToUCIString(Stockfish_Move(9, 1, Piece::BQUEEN)), "b2b1q");
}

// One move with both of its written forms. The position is needed because captures, checks, mates
// and rival pieces can't be seen from the move itself.
struct SanCase {
    const char* fen;
    const char* uci;
    const char* san;
    const char* longForm;
};

// The short form adds as little of the source square as tells rival pieces apart: the file first,
// then the rank, then both. With queens on a1, a3 and c1 all reaching c3, the c1 queen is alone on
// its file and gives "Qcc3". The a3 queen shares its file but not its rank and gives "Q3c3". The
// a1 queen shares both and gives "Qa1c3". The long form names the source square anyway.
TEST(NotationTest, MoveToStringShortAndLong) {
    const SanCase cases[] = {
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2", "Nb1-d2"},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "f1d2", "Nfd2", "Nf1-d2"},
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1c3", "Nc3", "Nb1-c3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3", "Ra1-a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3", "Ra5-a3"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1c3", "Qa1c3", "Qa1-c3"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3c3", "Q3c3", "Qa3-c3"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1c3", "Qcc3", "Qc1-c3"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5", "e4xd5"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4e5", "e5", "e4-e5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6", "e5xd6"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+", "Ra1-a8+"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8#", "Ra1-a8#"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", "e8Q", "e7-e8Q"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8n", "e8N", "e7-e8N"},
        {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8Q+", "e7xd8Q+"},
        {"4k3/8/8/8/8/8/6p1/4K2R b - - 0 1", "g2h1r", "gxh1R+", "g2xh1R+"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O", "O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "O-O-O", "O-O-O"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", "O-O", "O-O"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+", "O-O+"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", "Kd2", "Ke1-d2"},
    };
    for (const SanCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.uci);
        const Position pos = Fen(c.fen);
        const Stockfish_Move m = Uci(c.uci);
        EXPECT_EQ(TextIO::MoveToString(pos, m, false), c.san);
        EXPECT_EQ(TextIO::MoveToString(pos, m, true), c.longForm);
        // A caller may hand in a legal move list it already has. Doing so must not change the
        // text, including the choice of disambiguation.
        const auto moves = MoveGen::LegalMoves(pos);
        EXPECT_EQ(TextIO::MoveToString(pos, m, false, false, &moves), c.san);
    }
    // The null move and an absent move are both written "--", in the short and the long form
    // alike, so the text can't tell which one it was.
    const Position start = Fen(TextIO::START_POS_FEN_STANDARD);
    EXPECT_EQ(TextIO::MoveToString(start, Stockfish_Move(), false), "--");
    EXPECT_EQ(TextIO::MoveToString(start, std::nullopt, true), "--");
}

struct ParseCase {
    const char* fen;
    const char* text;
    const char* uci;  // nullptr: no move
};

// Text is matched against the legal moves of the position, so well-formed text can still give no
// move: "O-O" fails at the start because pieces stand between king and rook. A result needs
// exactly one match, and two equally good candidates are refused rather than picked from.
TEST(NotationTest, StringToMoveForms) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const char* afterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";
    const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    // With e8 empty the pawn has four promotions to the same square, so "e8" alone can't settle on
    // one.
    const char* promote = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
    // Both the b2 pawn and the d2 bishop can take on c3, so the case of the first letter is what
    // separates "bxc3" from "Bxc3". Other piece letters may be lower case, as in "nf3".
    const char* pawnOrBishop = "4k3/8/8/8/8/2n5/1P1B4/4K3 w - - 0 1";
    // Both knights reach d2 from rank 1, so a file hint resolves the move and a rank hint doesn't.
    const char* twoKnights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";
    const ParseCase cases[] = {
        {start, "e2e4", "e2e4"},
        {start, "e4", "e2e4"},
        {start, "e2-e4", "e2e4"},
        {start, "Nf3", "g1f3"},
        {start, "nf3", "g1f3"},
        {start, "Ng1f3", "g1f3"},
        {start, "Ng1-f3", "g1f3"},
        {start, "g1f3", "g1f3"},
        {start, "Nf3!?", "g1f3"},  // unknown characters are ignored
        {start, "e5", nullptr},
        {start, "Nf4", nullptr},
        {start, "O-O", nullptr},
        {start, "", nullptr},
        {start, "xyz", nullptr},
        {afterE4, "Nf6", "g8f6"},
        {afterE4, "e5", "e7e5"},
        {castles, "O-O", "e1g1"},
        {castles, "0-0", "e1g1"},
        {castles, "o-o", "e1g1"},
        {castles, "O-O+", "e1g1"},
        {castles, "O-O-O", "e1c1"},
        {castles, "0-0-0", "e1c1"},
        {castles, "o-o-o", "e1c1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},
        {promote, "e8=Q+", "e7e8q"},
        {promote, "e8Q", "e7e8q"},
        {promote, "e8=N", "e7e8n"},
        {promote, "e7e8q", "e7e8q"},
        {promote, "e8", nullptr},  // a promotion needs its piece
        // After a whole target square, a last 'b' is a bishop, not a file.
        {promote, "e7e8b", "e7e8b"},
        {"4k3/8/8/8/8/8/3p4/K7 b - - 0 1", "d2d1b", "d2d1b"},
        {pawnOrBishop, "bxc3", "b2c3"},
        {pawnOrBishop, "Bxc3", "d2c3"},
        {pawnOrBishop, "Bc3", "d2c3"},
        {twoKnights, "Nbd2", "b1d2"},
        {twoKnights, "Nfd2", "f1d2"},
        {twoKnights, "Nd2", nullptr},   // ambiguous
        {twoKnights, "N1d2", nullptr},  // both on rank 1
        // With a capture marked, the one candidate that captures is chosen.
        {"4k3/8/8/8/8/5p2/8/4K1N1 w - - 0 1", "Nx", "g1f3"},
        {"4k3/8/8/8/8/8/3p4/1N2KN2 w - - 0 1", "Nxd2", nullptr},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " \"" + c.text + "\"");
        const Position pos = Fen(c.fen);
        const auto m = TextIO::StringToMove(pos, c.text);
        // The failure message dereferences m, which is sound because gtest evaluates it only when
        // the comparison fails, and then m holds a move.
        if (c.uci)
            EXPECT_EQ(m, Uci(c.uci));
        else
            EXPECT_EQ(m, std::nullopt) << m->ToString();
    }
    // Reading "--" gives a null move that is present, unlike the nullopt for text that matches
    // nothing.
    EXPECT_EQ(TextIO::StringToMove(Fen(start), "--"), Stockfish_Move());
}

// PieceToChar forgets the colour and gives an empty string for pawns, the empty square and codes
// outside the piece range. CharToPiece therefore needs the colour as an argument, and reports an
// unknown letter as -1.
TEST(NotationTest, PieceLettersCapturesAndValidity) {
    EXPECT_EQ(TextIO::PieceToChar(Piece::WKING), "K");
    EXPECT_EQ(TextIO::PieceToChar(Piece::BKNIGHT), "N");
    EXPECT_EQ(TextIO::PieceToChar(Piece::BBISHOP), "B");
    for (int code : {Piece::EMPTY, Piece::WPAWN, Piece::BPAWN, 13, -1})
        EXPECT_EQ(TextIO::PieceToChar(code), "") << code;

    EXPECT_EQ(TextIO::CharToPiece(true, 'Q'), Piece::WQUEEN);
    EXPECT_EQ(TextIO::CharToPiece(false, 'Q'), Piece::BQUEEN);
    EXPECT_EQ(TextIO::CharToPiece(false, 'n'), Piece::BKNIGHT);
    EXPECT_EQ(TextIO::CharToPiece(true, 'p'), Piece::WPAWN);
    EXPECT_EQ(TextIO::CharToPiece(true, 'B'), Piece::WBISHOP);
    EXPECT_EQ(TextIO::CharToPiece(true, 'b'), -1);  // a file, not a bishop
    EXPECT_EQ(TextIO::CharToPiece(true, 'x'), -1);

    // The target d6 is empty, so the capture by e5d6 shows only through the en-passant square. The
    // pawn push to e6 and the king move must not be taken for captures.
    const Position ep = Fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    EXPECT_TRUE(TextIO::IsCapture(ep, Uci("e5d6")));
    EXPECT_FALSE(TextIO::IsCapture(ep, Uci("e5e6")));
    EXPECT_FALSE(TextIO::IsCapture(ep, Uci("e1d2")));
    EXPECT_TRUE(TextIO::IsCapture(Fen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1"), Uci("e4d5")));

    // Validity is judged against the position: a pawn can't step sideways from e5 to d5. The null
    // move and an absent move are invalid here, although they can be written as text.
    EXPECT_TRUE(TextIO::IsValid(ep, Uci("e5d6")));
    EXPECT_FALSE(TextIO::IsValid(ep, Uci("e5d5")));
    EXPECT_FALSE(TextIO::IsValid(ep, Stockfish_Move()));
    EXPECT_FALSE(TextIO::IsValid(ep, std::nullopt));
}

}  // namespace
}  // namespace ChessLogicTest
