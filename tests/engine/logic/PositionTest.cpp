/*
 * Checks that a position's board, counters, king squares and hash key stay consistent while it is
 * changed. The key is maintained step by step by the setters and by making and undoing moves, so
 * the tests keep comparing it with one computed afresh from the board. Fixed key values pin the
 * numbering of the random keys. Single moves are compared as FEN text, and random games then
 * stress long chains of make and undo, which must be unwound in reverse order with the undo data
 * of each move.
 */
#include <gtest/gtest.h>

#include <random>

#include "LogicTestUtil.h"
#include "engine/logic/Piece.h"

namespace ChessLogicTest {
namespace {

using ChessLogic::Piece;

// An absent king and an absent en-passant square are both -1, since 0 is a real square, a1. The
// move counter starts at 1, as in FEN.
TEST(PositionTest, NewPositionIsEmptyWhiteToMove) {
    Position pos;
    for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(pos.GetPiece(sq), Piece::EMPTY);
    EXPECT_TRUE(pos.GetWhiteMove());
    EXPECT_EQ(pos.GetCastleMask(), 0);
    EXPECT_EQ(pos.GetEpSquare(), -1);
    EXPECT_EQ(pos.halfMoveClock, 0);
    EXPECT_EQ(pos.fullMoveCounter, 1);
    EXPECT_EQ(pos.GetKingSq(true), -1);
    EXPECT_EQ(pos.GetKingSq(false), -1);
    EXPECT_EQ(pos.ZobristHash(), pos.ComputeZobristHash());
}

// Reference values from an independent SHA-1 (Python hashlib) following the key rule.
TEST(PositionTest, ZobristKeysFollowTheSha1Rule) {
    // These values fix the keys themselves. Comparing the incremental key with the full one would
    // not notice a changed key table, because both would change together.
    EXPECT_EQ(Position::GetRandomHashVal(0), 2885195371750517136LL);
    EXPECT_EQ(Position::GetRandomHashVal(1), 6450702675760011324LL);
    EXPECT_EQ(Position::GetRandomHashVal(832), 3927627438223630867LL);
    // Piece keys come first, 64 for each piece code: 12 * 64 + 63 = 831. The white-to-move key
    // follows at 832, the castling keys start at 833, so mask 15 is 848, and the en-passant keys
    // start at 849, so index 8 is 857.
    EXPECT_EQ(Position::PsHashKey(Piece::BPAWN, 63), -5674344772414152719LL);  // key 831
    EXPECT_EQ(Position::WhiteHashKey(), 3927627438223630867LL);
    EXPECT_EQ(Position::CastleHashKey(15), -6756715152020942909LL);  // key 848
    EXPECT_EQ(Position::EpHashKey(8), 9085759349454438795LL);        // key 857

    EXPECT_EQ(Position().ZobristHash(), 4097018319218104385LL);
    EXPECT_EQ(Fen(TextIO::START_POS_FEN_STANDARD).ZobristHash(), 1133236717493805023LL);
    EXPECT_EQ(Fen("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3").ZobristHash(),
              -1164382920140394365LL);
}

TEST(PositionTest, MutatorsKeepHashAndKingSquares) {
    Position pos;
    pos.SetPiece(4, Piece::WKING);
    pos.SetPiece(60, Piece::BKING);
    EXPECT_EQ(pos.GetKingSq(true), 4);
    EXPECT_EQ(pos.GetKingSq(false), 60);
    // Overwriting a king must clear its stored square, or later check tests would look at a square
    // without a king.
    pos.SetPiece(4, Piece::WQUEEN);  // the king is gone
    EXPECT_EQ(pos.GetKingSq(true), -1);
    // Values are set twice on purpose. Zobrist keys are combined by XOR, so a setter that toggled
    // its key without comparing old and new would cancel it on the second call.
    pos.SetWhiteMove(false);
    pos.SetWhiteMove(false);
    pos.SetCastleMask(9);
    pos.SetEpSquare(20);
    pos.SetEpSquare(20);
    EXPECT_EQ(pos.ZobristHash(), pos.ComputeZobristHash());
    // Taking back each change must lead to the key of a new position, with nothing left over from
    // the steps between.
    pos.SetEpSquare(-1);
    pos.SetCastleMask(0);
    pos.SetWhiteMove(true);
    pos.SetPiece(4, Piece::EMPTY);
    pos.SetPiece(60, Piece::EMPTY);
    EXPECT_EQ(pos.ZobristHash(), Position().ZobristHash());

    // Squares run from 0 to 63 and piece codes stop below nPieceTypes. Values just outside must
    // throw, not write beyond the board.
    EXPECT_THROW(pos.SetPiece(64, Piece::WPAWN), std::out_of_range);
    EXPECT_THROW(pos.SetPiece(-1, Piece::WPAWN), std::out_of_range);
    EXPECT_THROW(pos.SetPiece(0, Piece::nPieceTypes), std::out_of_range);
}

// The two positions differ only in half-move clock and move number. Equals counts that as a
// difference, while DrawRuleEquals ignores it and looks at what matters for repetition, which
// includes the castling rights.
TEST(PositionTest, EqualsAndDrawRuleEquals) {
    const Position a = Fen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    Position b = Fen("4k3/8/8/8/8/8/8/4K2R w K - 7 30");
    EXPECT_FALSE(a.Equals(b));
    EXPECT_TRUE(a.DrawRuleEquals(b));
    b.SetCastleMask(0);
    EXPECT_FALSE(a.DrawRuleEquals(b));
    const Position c(a);
    EXPECT_TRUE(c == a);
    // The hash code is the low half of the 64-bit key, so unequal positions may share it.
    EXPECT_EQ(c.HashCode(), static_cast<std::int32_t>(a.ZobristHash()));
}

struct MakeCase {
    const char* before;
    const char* move;
    const char* after;
};

// One move each: castling, lost castle rights, en passant, promotion, counters, null move.
TEST(PositionTest, MakeMoveResultsAndExactUndo) {
    // The expected FEN covers the counters too: the move number rises only after Black's move, so
    // e8c8 goes from 10 to 11 while e1g1 stays at 10. In h1h8 one move costs both sides a right:
    // White's rook leaves h1 and Black's is taken on h8, which turns KQkq into Qq.
    const MakeCase cases[] = {
        // King-side and queen-side castling move the rook and clear both of the mover's rights.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 10", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 4 10"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 10", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 4 11"},
        // A rook leaving its corner, and a rook captured in its corner.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", "r3k2R/8/8/8/8/8/8/R3K3 b Qq - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1b1", "r3k2r/8/8/8/8/8/8/1R2K2R b Kkq - 1 1"},
        // A double step sets the en-passant square only with an enemy pawn beside the target.
        {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 5 1", "e2e4", "4k3/8/8/8/4P3/8/8/4K3 b - - 0 1"},
        // En-passant captures remove the passed pawn.
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 2"},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 2", "d4e3", "4k3/8/8/8/8/4p3/8/4K3 w - - 0 3"},
        // Promotions, plain and capturing, in the mover's colour.
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8n", "1N2k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1", "a2a1q", "4k3/8/8/8/8/8/8/q3K3 w - - 0 2"},
        // Quiet piece move counts up; null move switches side and resets the clock.
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 8 1", "g1f3", "4k3/8/8/8/8/5N2/8/4K3 b - - 9 1"},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 8 1", "a1a1", "4k3/8/8/8/8/8/8/4K1N1 b - - 0 1"},
    };
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + c.move);
        Position pos = Fen(c.before);
        const Position original(pos);
        const Stockfish_Move m = Uci(c.move);
        // MakeMove fills this with what the move destroys, and UnMakeMove needs it back together
        // with the same move.
        UndoInfo undo;
        pos.MakeMove(m, undo);
        EXPECT_EQ(TextIO::ToFEN(pos), c.after);
        EXPECT_EQ(pos.ZobristHash(), pos.ComputeZobristHash());
        pos.UnMakeMove(m, undo);
        ExpectSamePosition(pos, original);
    }
}

// Random games from several starts: the incremental key must equal the full key after every
// make and unmake, and unmaking the whole game must restore the start exactly.
TEST(PositionTest, IncrementalHashMatchesFullHashOverRandomPlay) {
    const char* const starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    };
    // A fixed seed repeats the same games in each run, so a failure can be reproduced.
    std::mt19937 rng(20261223);
    int plies = 0;
    for (const char* start : starts) {
        for (int game = 0; game < 12; ++game) {
            Position pos = Fen(start);
            const Position original(pos);
            std::vector<std::pair<Stockfish_Move, UndoInfo>> played;
            std::vector<Position> before;
            for (int ply = 0; ply < 120; ++ply) {
                const std::vector<Stockfish_Move> moves = MoveGen::LegalMoves(pos);
                // Mate or stalemate ends the game early. The check must also come before the
                // modulo below, which would divide by zero on an empty list.
                if (moves.empty()) break;
                const Stockfish_Move m = moves[rng() % moves.size()];
                // Saved before the move is made, so the last entries of before and played belong
                // together during the unwinding.
                before.push_back(pos);
                UndoInfo undo;
                pos.MakeMove(m, undo);
                played.emplace_back(m, undo);
                ++plies;
                // An assertion that stops the test is used because once the key is wrong, later
                // plies would only repeat the error.
                ASSERT_EQ(pos.ZobristHash(), pos.ComputeZobristHash())
                    << start << " after " << m.ToString();
            }
            // Undo data fits only the position right after its own move, so the game is taken back
            // from the last move to the first.
            while (!played.empty()) {
                pos.UnMakeMove(played.back().first, played.back().second);
                ASSERT_EQ(pos.ZobristHash(), pos.ComputeZobristHash());
                ExpectSamePosition(pos, before.back());
                played.pop_back();
                before.pop_back();
            }
            ExpectSamePosition(pos, original);
        }
    }
    // Guards against an empty success. Five starts with 12 games of up to 120 plies allow 7200 at
    // most, and games that broke off early would fall short of this bound.
    EXPECT_GT(plies, 3000);
}

TEST(PositionTest, MoveValueType) {
    const Stockfish_Move m(12, 28);
    // The source square sits above the target square: 12 * 1024 + 28 * 16 = 12736.
    EXPECT_EQ(m.GetCompressedMove(), 12 * 1024 + 28 * 16);
    EXPECT_EQ(m.HashCode(), m.GetCompressedMove());
    EXPECT_EQ(m.ToString(), "e2e4");
    EXPECT_EQ(Stockfish_Move().ToString(), "--");
    EXPECT_TRUE(Stockfish_Move().IsNull());
    // The promotion piece takes part in equality. Otherwise the four promotions of one pawn step
    // would count as the same move.
    EXPECT_NE(Stockfish_Move(52, 60, Piece::WQUEEN), Stockfish_Move(52, 60, Piece::WKNIGHT));
    EXPECT_EQ(Stockfish_Move(52, 60, Piece::WQUEEN), Stockfish_Move(52, 60, Piece::WQUEEN));
}

}  // namespace
}  // namespace ChessLogicTest
