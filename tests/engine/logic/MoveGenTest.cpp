/*
 * Pins down the move generator by exact move lists, order included, and by yes/no tables for
 * castling and attacked squares. Positions mostly come from FEN text through Fen, and moves are
 * compared as UCI text or looked up with Has. Checking pseudo-legal and legal lists side by side
 * shows which rules generation applies itself and which are left to the legality filter. Positions
 * that ReadFEN would reject, with a king open to capture or missing, are built piece by piece.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LogicTestUtil.h"
#include "engine/logic/Piece.h"

namespace ChessLogicTest {
namespace {

using ChessLogic::Piece;
using Strings = std::vector<std::string>;

// Keeps the generator's order, so comparing the result with a list checks the sequence as well as
// the set of moves.
Strings UciList(const std::vector<Stockfish_Move>& moves) {
    Strings out;
    for (const Stockfish_Move& m : moves) out.push_back(TextIO::MoveToUCIString(m));
    return out;
}

// Narrows a list to one origin square without reordering it, so a test can state one piece's moves
// and ignore the rest.
Strings MovesFrom(const std::vector<Stockfish_Move>& moves, const char* from) {
    std::vector<Stockfish_Move> picked;
    for (const Stockfish_Move& m : moves)
        if (m.from == TextIO::GetSquare(from)) picked.push_back(m);
    return UciList(picked);
}

// Unreadable move text is reported as a failure by Uci, which then yields a default move to search
// for, so a typing error in a table does not pass unnoticed.
bool Has(const std::vector<Stockfish_Move>& moves, const char* uci) {
    return std::find(moves.begin(), moves.end(), Uci(uci)) != moves.end();
}

TEST(MoveGenTest, StartPositionOrderIsFileByFile) {
    // Origin squares run from the a-file to the h-file and upward within a file, which puts the b1
    // knight before the b2 pawn. No move here exposes the king, so both lists are the same.
    const Strings expected = {"a2a3", "a2a4", "b1c3", "b1a3", "b2b3", "b2b4", "c2c3",
                              "c2c4", "d2d3", "d2d4", "e2e3", "e2e4", "f2f3", "f2f4",
                              "g1h3", "g1f3", "g2g3", "g2g4", "h2h3", "h2h4"};
    Position pos = Fen(TextIO::START_POS_FEN_STANDARD);
    EXPECT_EQ(UciList(MoveGen::PseudoLegalMoves(pos)), expected);
    EXPECT_EQ(UciList(MoveGen::LegalMoves(pos)), expected);
}

TEST(MoveGenTest, DirectionOrderOfPieces) {
    const auto queen = MoveGen::PseudoLegalMoves(Fen("8/8/7k/8/3Q4/8/8/K7 w - - 0 1"));
    // Straight rays come first, starting toward the h-file and turning counterclockwise, then the
    // diagonals in the same sense. The ray toward a1 ends at b2 because the queen's own king
    // stands on a1.
    EXPECT_EQ(MovesFrom(queen, "d4"),
              (Strings{"d4e4", "d4f4", "d4g4", "d4h4", "d4d5", "d4d6", "d4d7", "d4d8", "d4c4",
                       "d4b4", "d4a4", "d4d3", "d4d2", "d4d1", "d4e5", "d4f6", "d4g7", "d4h8",
                       "d4c5", "d4b6", "d4a7", "d4c3", "d4b2", "d4e3", "d4f2", "d4g1"}));
    // The king in the corner keeps the usual turning order and just skips squares off the board.
    EXPECT_EQ(MovesFrom(queen, "a1"), (Strings{"a1b1", "a1b2", "a1a2"}));

    const auto knight = MoveGen::PseudoLegalMoves(Fen("7k/8/8/8/4N3/8/8/K7 w - - 0 1"));
    // Counterclockwise as well, beginning with the jump two files right and one rank up.
    EXPECT_EQ(MovesFrom(knight, "e4"),
              (Strings{"e4g5", "e4f6", "e4d6", "e4c5", "e4c3", "e4d2", "e4f2", "e4g3"}));

    const auto king = MoveGen::PseudoLegalMoves(Fen("k7/8/8/8/3K4/8/8/8 w - - 0 1"));
    EXPECT_EQ(MovesFrom(king, "d4"),
              (Strings{"d4e4", "d4e5", "d4d5", "d4c5", "d4c4", "d4c3", "d4d3", "d4e3"}));

    // Black pawns: step, double step, then captures toward the lower and the higher file.
    const auto pawn = MoveGen::PseudoLegalMoves(Fen("4k3/3p4/2N1N3/8/8/8/8/4K3 b - - 0 1"));
    EXPECT_EQ(MovesFrom(pawn, "d7"), (Strings{"d7d6", "d7d5", "d7c6", "d7e6"}));
}

TEST(MoveGenTest, KingCaptureShortCutsGeneration) {
    // Hand-built positions in which the side to move can take the king (ReadFEN rejects them).
    Position rook;
    rook.SetPiece(TextIO::GetSquare("e1"), Piece::WKING);
    rook.SetPiece(TextIO::GetSquare("a1"), Piece::WROOK);
    rook.SetPiece(TextIO::GetSquare("h2"), Piece::WPAWN);
    rook.SetPiece(TextIO::GetSquare("a8"), Piece::BKING);
    // The rook can take the king on a8, so that capture is the whole result: its quiet moves and
    // the moves of the king and the h-pawn are left out.
    EXPECT_EQ(UciList(MoveGen::PseudoLegalMoves(rook)), (Strings{"a1a8"}));

    Position pawn;
    pawn.SetPiece(TextIO::GetSquare("a1"), Piece::WKING);
    pawn.SetPiece(TextIO::GetSquare("e6"), Piece::WPAWN);
    pawn.SetPiece(TextIO::GetSquare("h1"), Piece::WROOK);
    pawn.SetPiece(TextIO::GetSquare("d7"), Piece::BKING);
    // The king on a1 comes before the e-pawn in file order, yet its moves are missing too, so a
    // king capture also discards moves already collected.
    EXPECT_EQ(UciList(MoveGen::PseudoLegalMoves(pawn)), (Strings{"e6d7"}));

    Position knight;
    // A new position has White to move, so the Black case must switch sides first.
    knight.SetWhiteMove(false);
    knight.SetPiece(TextIO::GetSquare("h8"), Piece::BKING);
    knight.SetPiece(TextIO::GetSquare("c3"), Piece::BKNIGHT);
    knight.SetPiece(TextIO::GetSquare("e2"), Piece::WKING);
    EXPECT_EQ(UciList(MoveGen::PseudoLegalMoves(knight)), (Strings{"c3e2"}));
}

// One castling move with the answer expected from each generator. `pseudo` true with `legal` false
// marks a rule that only the legality filter applies.
struct CastleCase {
    const char* fen;
    const char* move;
    bool pseudo;
    bool legal;
};

TEST(MoveGenTest, CastlingConditions) {
    // Generation itself refuses castling without the right, through occupied squares, out of check
    // or across an attacked square. An attacked destination is left to the filter: a rook on f8
    // hits f1 and removes e1g1 from both lists, while a rook on g8 hits g1 and removes it only
    // from the legal one.
    const CastleCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1g1", false, false},  // right gone
        {"4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false, false},   // in check
        {"4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false, false},
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false, false},  // f1 attacked
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true, true},
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", false, false},  // d1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true, false},  // into attack on g1
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true, false},  // into attack on c1
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true, true},   // b1 may be attacked
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "e1c1", false, false},  // b1 occupied
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", "e1g1", false, false},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", true, true},
        {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8g8", false, false},  // f8 attacked
    };
    for (const CastleCase& c : cases) {
        Position pos = Fen(c.fen);
        EXPECT_EQ(Has(MoveGen::PseudoLegalMoves(pos), c.move), c.pseudo) << c.fen << " " << c.move;
        EXPECT_EQ(Has(MoveGen::LegalMoves(pos), c.move), c.legal) << c.fen << " " << c.move;
    }
}

TEST(MoveGenTest, PromotionsQueenKnightRookBishop) {
    const auto white = MoveGen::LegalMoves(Fen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1"));
    // All four pieces for one destination come together, and the straight step to a8 precedes the
    // capture on b8.
    EXPECT_EQ(MovesFrom(white, "a7"),
              (Strings{"a7a8q", "a7a8n", "a7a8r", "a7a8b", "a7b8q", "a7b8n", "a7b8r", "a7b8b"}));
    for (const Stockfish_Move& m : white)
        if (m.from == TextIO::GetSquare("a7")) {
            // UCI text has the same promotion letter for both colours, so the list above cannot
            // reveal a piece of the wrong colour.
            EXPECT_TRUE(Piece::IsWhite(m.promoteTo));
        }
    const auto black = MoveGen::LegalMoves(Fen("4k3/8/8/8/8/8/7p/4K3 b - - 0 1"));
    EXPECT_EQ(MovesFrom(black, "h2"), (Strings{"h2h1q", "h2h1n", "h2h1r", "h2h1b"}));
    // The king on e8 is listed before the h-pawn, so the search has to pass over moves whose
    // promoteTo is zero.
    const auto firstPromotion = std::find_if(black.begin(), black.end(),
                                             [](const Stockfish_Move& m) { return m.promoteTo; });
    // Stops the test here if nothing was found, since the end iterator must not be dereferenced
    // below.
    ASSERT_NE(firstPromotion, black.end());
    EXPECT_EQ(firstPromotion->promoteTo, Piece::BQUEEN);
}

TEST(MoveGenTest, EnPassantOnlyWhileSquareIsSet) {
    EXPECT_TRUE(Has(MoveGen::LegalMoves(Fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1")), "e5d6"));
    // Same placement as above without the en-passant square. Looking in the pseudo-legal list
    // shows that the capture is never generated, not merely filtered out.
    EXPECT_FALSE(Has(MoveGen::PseudoLegalMoves(Fen("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1")), "e5d6"));
    EXPECT_TRUE(Has(MoveGen::LegalMoves(Fen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1")), "d4e3"));
}

TEST(MoveGenTest, RemoveIllegalKeepsOrderAndPosition) {
    // The bishop is pinned to its king.
    Position pos = Fen("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1");
    // Copied before filtering, so the comparison below can show that RemoveIllegal hands the
    // position back unchanged, king squares and hash included.
    const Position original(pos);
    const auto pseudo = MoveGen::PseudoLegalMoves(pos);
    const auto legal = MoveGen::RemoveIllegal(pos, pseudo);
    ExpectSamePosition(pos, original);
    // Of 13 pseudo-legal moves, the bishop's 9 would all open the e-file to the rook, which leaves
    // the king's 4 in their generated order.
    EXPECT_EQ(UciList(legal), (Strings{"e1f1", "e1f2", "e1d2", "e1d1"}));
    EXPECT_GT(pseudo.size(), legal.size());
}

TEST(MoveGenTest, InCheckAndNoKing) {
    // The question is asked about the side to move, so the side letter decides which king is
    // examined.
    EXPECT_TRUE(MoveGen::InCheck(Fen("4k3/8/8/8/8/8/8/4K2r w - - 0 1")));
    EXPECT_TRUE(MoveGen::InCheck(Fen("4k3/8/8/8/8/8/8/4R1K1 b - - 0 1")));
    EXPECT_FALSE(MoveGen::InCheck(Fen("4k3/8/8/8/8/8/8/R5K1 b - - 0 1")));
    EXPECT_FALSE(MoveGen::InCheck(Fen(TextIO::START_POS_FEN_STANDARD)));
    Position noWhiteKing;
    noWhiteKing.SetPiece(TextIO::GetSquare("e8"), Piece::BKING);
    noWhiteKing.SetPiece(TextIO::GetSquare("e2"), Piece::BROOK);
    // White is to move but has no king, and the answer is simply false.
    EXPECT_FALSE(MoveGen::InCheck(noWhiteKing));
}

// `attacked` refers to the side not to move, so a FEN with "b" tests White's pieces.
struct AttackCase {
    const char* fen;
    const char* square;
    bool attacked;
};

TEST(MoveGenTest, SquareAttacks) {
    // The wrap cases follow from numbering squares 0 to 63 by rank. From h4, which is 31, the
    // knight offsets +10, +17 and -6 give 41, 48 and 25, that is b6, a7 and b4, all on the far
    // side of the board. Likewise a pawn on a4 plus 7 gives h4, a rook on h3 plus 1 gives a4, and
    // a king on h1 plus 1 gives a2.
    const AttackCase cases[] = {
        // Knight, including jumps that would wrap around the board edge.
        {"4k3/8/8/8/3N4/8/8/4K3 b - - 0 1", "c6", true},
        {"4k3/8/8/8/3N4/8/8/4K3 b - - 0 1", "d6", false},
        {"4k3/8/8/8/7N/8/8/4K3 b - - 0 1", "g6", true},
        {"4k3/8/8/8/7N/8/8/4K3 b - - 0 1", "b6", false},
        {"4k3/8/8/8/7N/8/8/4K3 b - - 0 1", "a7", false},
        {"4k3/8/8/8/7N/8/8/4K3 b - - 0 1", "b4", false},
        // Pawns attack diagonally forward only.
        {"4k3/8/8/8/8/3P4/8/4K3 b - - 0 1", "e4", true},
        {"4k3/8/8/8/8/3P4/8/4K3 b - - 0 1", "d4", false},
        {"4k3/8/8/8/8/3P4/8/4K3 b - - 0 1", "c2", false},
        {"4k3/8/3p4/8/8/8/8/4K3 w - - 0 1", "c5", true},
        {"4k3/8/3p4/8/8/8/8/4K3 w - - 0 1", "d5", false},
        {"4k3/8/8/8/P7/8/8/4K3 b - - 0 1", "b5", true},
        {"4k3/8/8/8/P7/8/8/4K3 b - - 0 1", "h4", false},  // no wrap from the a-file
        // Sliders stop at the first piece and never wrap.
        {"4k3/8/8/8/R2p4/8/8/4K3 b - - 0 1", "d4", true},
        {"4k3/8/8/8/R2p4/8/8/4K3 b - - 0 1", "e4", false},
        {"4k3/8/8/8/8/7R/8/4K3 b - - 0 1", "a4", false},
        {"4k3/8/8/8/8/7R/8/4K3 b - - 0 1", "g3", true},
        {"4k3/8/8/8/8/8/1B6/4K3 b - - 0 1", "h8", true},
        {"4k3/8/8/8/8/8/1B6/4K3 b - - 0 1", "a1", true},
        {"4k3/8/8/8/8/8/1B6/4K3 b - - 0 1", "h2", false},
        {"4k3/8/8/8/8/8/1B6/4K3 b - - 0 1", "b3", false},
        {"4k3/8/8/8/8/2q5/8/4K3 w - - 0 1", "c8", true},
        {"4k3/8/8/8/8/2q5/8/4K3 w - - 0 1", "a5", true},
        // Only pieces of the side not to move attack.
        {"4k3/8/8/8/8/8/1B6/4K3 w - - 0 1", "h8", false},
        // Kings: adjacency only, without wrap.
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "f2", true},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", "e3", false},
        {"4k3/8/8/8/8/8/8/7K b - - 0 1", "a2", false},
    };
    for (const AttackCase& c : cases)
        EXPECT_EQ(MoveGen::SqAttacked(Fen(c.fen), TextIO::GetSquare(c.square)), c.attacked)
            << c.fen << " " << c.square;
}

}  // namespace
}  // namespace ChessLogicTest
