// What a screen reader is told of a move and of the result, from real positions played from the
// start, in English and through a locale's templates.
#include "match/MoveAnnouncer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using TarnChess::BoardPtr;
using TarnChess::ChessBoard;
using TarnChess::ChessMove;

// The facts of the last of these moves ("e2-e4", "b7-a8q"), played from the start.
MoveAnnouncer::MoveFacts LastMoveOf(const std::vector<std::string>& moves) {
    BoardPtr board = ChessBoard::NewGame();
    // Starts equal to the board, then trails it by one move, so that after the loop the pair holds
    // the positions on either side of the last move.
    BoardPtr before = board;
    // Only a placeholder, replaced by the first move of the list; an empty list would have this
    // move described on an untouched board, so callers pass at least one.
    ChessMove last("a1-a2");
    for (const std::string& text : moves) {
        last = ChessMove(text);
        // The assignment above replaces the whole move, flag included, so this is set anew each
        // time and before the move is played. White moves first, so here the flag is true for
        // White's moves.
        last.isMyTurn = !board->IsBlacksTurn();
        before = board;
        board = board->Move(last);
    }
    return MoveAnnouncer::Describe(*before, last, *board);
}

const MoveAnnouncer::Texts kEnglish;  // no locale: the English texts

// The moves are a whole game from the start, but only the last one is announced, and the text must
// match exactly.
struct Case {
    const char* name;
    std::vector<std::string> moves;
    std::string said;
};

class ComputerMove : public ::testing::TestWithParam<Case> {};

TEST_P(ComputerMove, IsToldAsItWasPlayed) {
    EXPECT_EQ(MoveAnnouncer::Move(LastMoveOf(GetParam().moves), kEnglish), GetParam().said);
}

// The earlier moves exist to make the last one mean what its case says. In EnPassant, e5-d6 lands
// on an empty square and the pawn taken stands on d5, having just advanced two squares. In Check,
// f7-f6 opens the diagonal from h5 to e8, but g7-g6 can still block it, so it is no mate. In
// CapturePromotes the new queen on a8 gives no check, as Black's own queen on d8 shields the king.
// The case name becomes the test's name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Moves, ComputerMove,
    ::testing::Values(
        Case{"Plain", {"e2-e4", "g8-f6"}, "Black knight to f6"},
        Case{"Capture", {"e2-e4", "d7-d5", "e4-d5"}, "White pawn takes black pawn on d5"},
        Case{"EnPassant", {"e2-e4", "a7-a6", "e4-e5", "d7-d5", "e5-d6"},
             "White pawn takes black pawn en passant on d6"},
        Case{"KingSideCastle", {"e2-e4", "e7-e5", "g1-f3", "b8-c6", "f1-c4", "f8-c5", "e1-g1"},
             "White castles kingside"},
        Case{"QueenSideCastle",
             {"d2-d4", "d7-d5", "b1-c3", "b8-c6", "c1-f4", "c8-f5", "d1-d2", "d8-d7", "e2-e3", "e8-c8"},
             "Black castles queenside"},
        Case{"Check", {"e2-e4", "f7-f6", "d1-h5"}, "White queen to h5, check"},
        Case{"Mate", {"f2-f3", "e7-e5", "g2-g4", "d8-h4"}, "Black queen to h4, checkmate"},
        Case{"CapturePromotes",
             {"a2-a4", "b7-b5", "a4-b5", "a7-a6", "b5-a6", "c8-b7", "a6-b7", "b8-c6", "b7-a8q"},
             "White pawn takes black rook on a8, promotes to white queen"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(AnnouncedPlayerMove, TellsOnlyTheCheckOrTheMate) {
    EXPECT_EQ(MoveAnnouncer::CheckOnly(LastMoveOf({"e2-e4", "g8-f6"}), kEnglish), "");
    EXPECT_EQ(MoveAnnouncer::CheckOnly(LastMoveOf({"e2-e4", "f7-f6", "d1-h5"}), kEnglish), "Check");
    EXPECT_EQ(MoveAnnouncer::CheckOnly(LastMoveOf({"f2-f3", "e7-e5", "g2-g4", "d8-h4"}), kEnglish),
              "Checkmate");
}

TEST(AnnouncedResult, GivesTheOutcomeAndWhy) {
    EXPECT_EQ(MoveAnnouncer::Result("win", "Checkmate", kEnglish), "You win. Checkmate");
    EXPECT_EQ(MoveAnnouncer::Result("lose", "Out of time", kEnglish), "You lose. Out of time");
    // With an empty reason the separator goes too: "Draw", not "Draw. ".
    EXPECT_EQ(MoveAnnouncer::Result("draw", "", kEnglish), "Draw");
}

// The locale's templates and piece names are used where it has them, the English elsewhere;
// the sentence starts with a capital.
TEST(AnnouncementLocale, TemplatesAndPieceNamesComeFromTheLocale) {
    const std::map<std::string, std::string> vietnamese{
        {"TXT_SAY_MOVE", "{0} đến {1}"},          {"TXT_BLACK_KNIGHT", "mã đen"},
        {"TXT_SAY_WITH_CHECK", "{0}, chiếu"},      {"TXT_WHITE_QUEEN", "hậu trắng"},
        {"TXT_SAY_WIN", "Bạn thắng"},              {"TXT_SAY_RESULT", "{0}. {1}"}};
    // A key the map lacks gives an empty string, which makes the announcer fall back to English
    // for that text. The map is captured by reference and must outlive this function.
    const MoveAnnouncer::Texts texts = [&](const std::string& key) {
        const auto it = vietnamese.find(key);
        return it == vietnamese.end() ? std::string() : it->second;
    };
    EXPECT_EQ(MoveAnnouncer::Move(LastMoveOf({"e2-e4", "g8-f6"}), texts), "Mã đen đến f6");
    // The templates nest: the finished move sentence fills {0} of the check template.
    EXPECT_EQ(MoveAnnouncer::Move(LastMoveOf({"e2-e4", "f7-f6", "d1-h5"}), texts), "Hậu trắng đến h5, chiếu");
    // The map has neither a capture template nor pawn names, so the whole sentence stays English.
    EXPECT_EQ(MoveAnnouncer::Move(LastMoveOf({"e2-e4", "d7-d5", "e4-d5"}), texts),
              "White pawn takes black pawn on d5");
    EXPECT_EQ(MoveAnnouncer::Result("win", "Chiếu hết", texts), "Bạn thắng. Chiếu hết");
}

}  // namespace
