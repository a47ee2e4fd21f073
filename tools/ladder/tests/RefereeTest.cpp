/*
 * Plays short move sequences through the Referee and checks what it reports: the verdict, the
 * notation, the earlier positions and the material count. Moves go in as coordinate text such as
 * e2e4, and play returns false for one it refuses. The dead-material rule is tested directly on
 * positions read from FEN.
 */
#include "tools/ladder/Referee.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/logic/TextIO.h"

using namespace Ladder;

namespace {

// An ASSERT in a helper leaves just the helper, so after a refused move the calling test still
// runs its own checks.
void playAll(Referee& ref, const std::string& moves) {
    std::istringstream in(moves);
    std::string m;
    while (in >> m) ASSERT_TRUE(ref.play(m)) << m;
}

}  // namespace

TEST(Referee, DeadMaterial) {
    struct Case {
        const char* fen;
        bool dead;
    };
    // Bare kings, a single minor piece, or bishops all on one square colour cannot mate. Two
    // knights do not count as dead, because mating positions exist even though mate cannot be
    // forced.
    const Case cases[] = {
        {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", true},
        {"8/8/4k3/8/8/3K4/5N2/8 w - - 0 1", true},
        {"8/8/4kb2/8/8/3K4/8/8 w - - 0 1", true},
        {"8/2b5/4k3/8/8/3K4/3B4/8 w - - 0 1", true},   // bishops on one colour
        {"8/3b4/4k3/8/8/3K4/3B4/8 w - - 0 1", false},  // on both colours
        {"8/8/4k3/8/8/3K4/4NN2/8 w - - 0 1", false},
        {"8/8/4k3/8/8/3K4/4NB2/8 w - - 0 1", false},
        {"8/8/4k3/8/8/3K4/4P3/8 w - - 0 1", false},
        {"8/8/4k3/8/8/3K4/R7/8 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        auto pos = ChessLogic::TextIO::ReadFEN(c.fen);
        ASSERT_TRUE(pos) << c.fen;
        EXPECT_EQ(insufficientMaterial(*pos), c.dead) << c.fen;
    }
}

TEST(Referee, EndsGamesByTheRules) {
    Referee mate(0);
    playAll(mate, "f2f3 e7e5 g2g4 d8h4");
    EXPECT_EQ(mate.verdict().outcome, Outcome::BlackWins);
    EXPECT_EQ(mate.verdict().reason, "checkmate");
    EXPECT_EQ(mate.sanMoves().back(), "Qh4#");

    // The shortest known stalemate.
    Referee stale(0);
    playAll(stale,
            "e2e3 a7a5 d1h5 a8a6 h5a5 h7h5 h2h4 a6h6 a5c7 f7f6 c7d7 e8f7 d7b7 d8d3 b7b8 d3h7 "
            "b8c8 f7g6 c8e6");
    EXPECT_EQ(stale.verdict().outcome, Outcome::Draw);
    EXPECT_EQ(stale.verdict().reason, "stalemate");

    // The starting position is its own first occurrence, so the knights' return after 4 plies is
    // the second and after 8 plies the third.
    Referee repeat(0);
    playAll(repeat, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1");
    EXPECT_EQ(repeat.verdict().outcome, Outcome::Ongoing);  // the start position twice so far
    playAll(repeat, "f6g8");
    EXPECT_EQ(repeat.verdict().reason, "threefold repetition");

    // The limit counts plies, not full moves: play goes on after three and is drawn at the fourth.
    // The zero used above means no limit.
    Referee capped(4);
    playAll(capped, "e2e4 e7e5 g1f3");
    EXPECT_EQ(capped.verdict().outcome, Outcome::Ongoing);
    playAll(capped, "b8c6");
    EXPECT_EQ(capped.verdict().outcome, Outcome::Draw);
    EXPECT_EQ(capped.verdict().reason, "maximum game length");
}

TEST(Referee, RefusesIllegalMovesAndReadsEveryPromotion) {
    Referee ref(0);
    // In order: an illegal pawn push, a black move on white's turn, text too short, empty text,
    // trailing characters, and a square off the board.
    for (const char* bad : {"e2e5", "e7e5", "e2", "", "e2e4x", "z9e4"}) {
        EXPECT_FALSE(ref.play(bad)) << bad;
        EXPECT_EQ(ref.plies(), 0);
    }
    // Both sides promote to a bishop: the letter 'b' must not be read as the b-file.
    playAll(ref, "a2a4 h7h5 a4a5 h5h4 a5a6 h4h3 a6b7 h3g2 h2h3 a7a6 b7a8b g2h1b");
    EXPECT_EQ(ref.sanMoves()[10], "bxa8=B");
    EXPECT_EQ(ref.uciMoves().back(), "g2h1b");
    EXPECT_EQ(ref.position().GetPiece(7), 10);  // a black bishop on h1
    // The first eight characters cover rank 8, where white's promoted bishop already stands before
    // black's last move.
    EXPECT_EQ(ChessLogic::TextIO::ToFEN(ref.previous()).substr(0, 8), "Bnbqkbnr");
}

TEST(Referee, RepetitionBaseIsThePositionAfterTheLastCaptureOrPawnMove) {
    Referee ref(0);
    playAll(ref, "g1f3 g8f6 f3g1");
    EXPECT_EQ(ChessLogic::TextIO::ToFEN(ref.repetitionBase()),
              ChessLogic::TextIO::START_POS_FEN_STANDARD);
    EXPECT_EQ(ref.movesSinceBase(), (std::vector<std::string>{"g1f3", "g8f6", "f3g1"}));
    playAll(ref, "e7e5 g1f3 b8c6 f3e5");  // a pawn move, then a capture
    EXPECT_EQ(ChessLogic::TextIO::ToFEN(ref.repetitionBase()),
              "r1bqkb1r/pppp1ppp/2n2n2/4N3/8/8/PPPPPPPP/RNBQKB1R b KQkq - 0 4");
    EXPECT_TRUE(ref.movesSinceBase().empty());
    // The balance is white minus black, whoever is to move: a pawn won gives +1, then losing the
    // knight gives 1 - 3 = -2.
    EXPECT_EQ(ref.materialBalance(), 1);
    playAll(ref, "c6e5");
    EXPECT_EQ(ref.materialBalance(), -2);
}
