/*
 * Checks the rules behind a match without starting one: rating and gold, titles, clock and date
 * texts, draw detection and the move log. The MatchRules and DrawRules tests pass plain values or
 * boards to functions and compare what comes back. The LogMoveController tests depend on order
 * instead, since each adds an empty start entry first and then adds, removes or restores lines on
 * one log. No fixture is used, so each test builds its own objects.
 */
#include <gtest/gtest.h>

#include <random>

#include "match/DrawRules.h"
#include "match/LogMoveController.h"
#include "match/MatchRules.h"

using namespace MatchRules;

TEST(MatchRules, EloChangeByResultAndRating) {
    // The factor is 1 for a win, 0.5 for a draw and 0 for a loss. The lower rows fit 25 * (factor
    // - player / (player + comp)): 1000 beating 3000 gives 25 * (1 - 0.25) = 18.75, rounded to 19.
    // Higher ratings move less, so an even win brings 12 at 1200 but 5 at 2400.
    struct Case {
        int player, comp;
        float factor;
        int expected;
    } cases[] = {
        {1200, 1200, 1.0f, 12}, {1200, 1200, 0.5f, 0},  {1200, 1200, 0.0f, -12},
        {0, 0, 1.0f, 12},       {0, 0, 0.0f, -12},      {0, 0, 0.5f, 0},  // no division by 0
        {500, 0, 1.0f, 0},      {1600, 1600, 1.0f, 10}, {2000, 2000, 0.0f, -10},
        {2100, 2100, 1.0f, 8},  {2400, 2400, 1.0f, 5},  {1000, 3000, 1.0f, 19},
        // A negative strength counts as 0: a win never costs rating.
        {1000, -500, 1.0f, 0},  {1000, -500, 0.0f, -25}, {1000, -1, 0.5f, -12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetEloEndGame(c.player, c.comp, c.factor), c.expected)
            << c.player << " vs " << c.comp << " factor " << c.factor;
    }
}

TEST(MatchRules, GoldForAWinStaysInItsBand) {
    // The fixed seed keeps the run repeatable. There are 25 possible amounts per level, so 2000
    // draws are plenty to meet both ends, and the checks can ask for the exact bounds instead of a
    // range.
    std::mt19937 rng(7);
    for (int level : {1, 12}) {
        int lo = 1000, hi = 0;
        for (int i = 0; i < 2000; ++i) {
            const int g = GetGoldEndGame(level, rng);
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
        EXPECT_EQ(lo, 25 + 20 * level);
        EXPECT_EQ(hi, 49 + 20 * level);
    }
}

TEST(MatchRules, LevelTitlesFollowTheThresholds) {
    // Each threshold belongs to the higher level: 899 is still 6 and 900 is 7. Below zero the
    // level is 0, which has no title of its own among these cases.
    struct Case {
        int elo, level;
    } cases[] = {{-1, 0},   {0, 1},    {99, 1},    {100, 2},   {899, 6},  {900, 7},
                 {1149, 7}, {1150, 8}, {2499, 11}, {2500, 12}, {9000, 12}};
    for (const auto& c : cases) EXPECT_EQ(GetLevelPlayerByElo(c.elo), c.level) << c.elo;
    EXPECT_EQ(LevelName(7), "Expert");
    EXPECT_EQ(LevelName(11), "Grand Master");
}

TEST(MatchRules, ClockTexts) {
    // Fractions are cut off, negative time reads as zero, and only the seconds are padded to two
    // digits: 3725 = 3600 + 2 * 60 + 5 reads "1:2:05". Exactly 10000 is still a time; anything
    // above it reads "unlimited".
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{59.5, "0:59"}, {600, "10:00"},   {3600, "1:0:00"},   {90, "1:30"},
                 {5, "0:05"},    {3725, "1:2:05"}, {10000, "2:46:40"}, {10000.5, "unlimited"},
                 {-0.2, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(ConvertNumToTime(c.seconds), c.text) << c.seconds;
}

TEST(MatchRules, TextConversions) {
    EXPECT_EQ(FormatMatchTime(1704081900000.0), "1-1  4:5");  // 2024-01-01 04:05 UTC
    EXPECT_EQ(EnginePromotionCode(QUEEN, WHITE), 2);
    EXPECT_EQ(EnginePromotionCode(KNIGHT, BLACK), 11);
    // Pieces a pawn cannot become give 0, so 0 can be read as "no promotion".
    EXPECT_EQ(EnginePromotionCode(PAWN, BLACK), 0);
    EXPECT_EQ(EnginePromotionCode(KING, WHITE), 0);
    EXPECT_EQ(BoardIndexOfSquare("h8"), 63);
    EXPECT_EQ(BoardIndexOfSquare("z9"), -1);
}

TEST(DrawRules, RepetitionKeyCountsOnlyARealEnPassant) {
    using TarnChess::ChessBoard;
    using TarnChess::ChessMove;
    // Move returns a new board and leaves its source unchanged, so several lines can branch from
    // the same start.
    auto start = ChessBoard::NewGame();
    // After e2-e4 with no black pawn beside it, en passant is impossible: the same placement
    // reached by knight moves has the same key.
    auto viaDouble = start->Move(ChessMove("e2-e4"));
    // Four knight moves bring back both the placement and the side to move, so a difference in the
    // keys could come only from the en passant state.
    auto again = viaDouble->Move(ChessMove("g8-f6"))
                     ->Move(ChessMove("g1-f3"))
                     ->Move(ChessMove("f6-g8"))
                     ->Move(ChessMove("f3-g1"));
    EXPECT_EQ(DrawRules::RepetitionKey(*again), DrawRules::RepetitionKey(*viaDouble));
    EXPECT_NE(DrawRules::RepetitionKey(*start->Move(ChessMove("g1-f3"))),
              DrawRules::RepetitionKey(*start))
        << "placement differs";
    // A black pawn on d4 can take e3 en passant: the position right after e2-e4 differs from
    // the same placement later.
    auto withPawn = start->Move(ChessMove("a2-a3"))
                        ->Move(ChessMove("d7-d5"))
                        ->Move(ChessMove("a3-a4"))
                        ->Move(ChessMove("d5-d4"))
                        ->Move(ChessMove("e2-e4"));
    auto later = withPawn->Move(ChessMove("g8-f6"))
                     ->Move(ChessMove("g1-f3"))
                     ->Move(ChessMove("f6-g8"))
                     ->Move(ChessMove("f3-g1"));
    EXPECT_NE(DrawRules::RepetitionKey(*withPawn), DrawRules::RepetitionKey(*later));
    // Castling rights count: the same placement after the king went out and back differs.
    auto kingOut = start->Move(ChessMove("e2-e3"))
                       ->Move(ChessMove("e7-e6"))
                       ->Move(ChessMove("e1-e2"))
                       ->Move(ChessMove("e8-e7"))
                       ->Move(ChessMove("e2-e1"))
                       ->Move(ChessMove("e7-e8"));
    auto kingHome = start->Move(ChessMove("e2-e3"))->Move(ChessMove("e7-e6"));
    // The equal texts show that the placement is the same, so the differing keys below must come
    // from the lost castling rights.
    EXPECT_EQ(kingOut->ToString(), kingHome->ToString());
    EXPECT_NE(DrawRules::RepetitionKey(*kingOut), DrawRules::RepetitionKey(*kingHome));
    EXPECT_TRUE(DrawRules::ResetsFiftyMoveCount(*start, ChessMove("e2-e4")));
    EXPECT_FALSE(DrawRules::ResetsFiftyMoveCount(*start, ChessMove("g1-f3")));
}

namespace {
// Builds the text the log gives to move n from e2 to e4: yellow for the player, green for the
// computer.
std::string Line(int n, bool mine) {
    return std::string("<color=") + (mine ? "yellow" : "green") + ">" + std::to_string(n) +
           " : P-e2 = e4</color>";
}
}  // namespace

TEST(LogMoveController, PairsNewestOnTopWithFillerAsWhite) {
    LogMoveController log;
    // The empty entry stands for the start position. While the newest pair lacks its second move
    // it fills that gap, and once the pair is complete it drops to the bottom.
    log.AddLogMove("");
    log.AddLogMove(Line(1, true));
    log.AddLogMove(Line(2, false));
    log.AddLogMove(Line(3, true));
    EXPECT_EQ(log.VisibleTexts(),
              (std::vector<std::string>{Line(3, true), "", Line(1, true), Line(2, false)}));
    log.AddLogMove(Line(4, false));
    EXPECT_EQ(log.VisibleTexts(), (std::vector<std::string>{Line(3, true), Line(4, false),
                                                            Line(1, true), Line(2, false), ""}));
    // Undo of the last pair, then forward: the same lines in the same places.
    const auto before = log.VisibleTexts();
    log.RemoveRange(3);
    EXPECT_EQ(log.VisibleTexts(), (std::vector<std::string>{Line(1, true), Line(2, false), ""}));
    log.RecoveryRange(2);
    EXPECT_EQ(log.VisibleTexts(), before);
    EXPECT_TRUE(log.ForwardTexts().empty());
}

TEST(LogMoveController, BlackUndoKeepsTheComputersLineFirst) {
    LogMoveController log;
    log.AddLogMove("");
    // As Black the computer moves first, so pairs begin with its line, and an undo back to the
    // player's turn leaves an odd number of moves.
    log.AddLogMove(Line(1, false));
    log.AddLogMove(Line(2, true));
    log.AddLogMove(Line(3, false));
    const auto three = log.VisibleTexts();
    EXPECT_EQ(three, (std::vector<std::string>{Line(3, false), "", Line(1, false), Line(2, true)}));
    log.RemoveRange(2);
    EXPECT_EQ(log.VisibleTexts(), (std::vector<std::string>{Line(1, false), ""}));
    log.RecoveryRange(2);
    EXPECT_EQ(log.VisibleTexts(), three);
}

TEST(LogMoveController, ReplayShowsPairsOldestFirstWithoutFiller) {
    LogMoveController log;
    log.AddLogMove("");
    log.AddLogMove(Line(1, true));
    // Entry 0 is the start position and gets no line, so six entries show as five moves, numbered
    // by their index.
    std::vector<UserData::HistoryChessMove> moves(6);
    for (int i = 1; i < 6; ++i) {
        auto& m = moves[static_cast<std::size_t>(i)];
        m.isMyTurn = i % 2 == 1;
        m.typeChessSource = "P";
        // Rows count down from rank 8 and columns from the a-file, so row 6, column 4 is 8 - 6 =
        // rank 2 on the e-file.
        m.source = {6, 4};  // e2
        m.target = {4, 4};  // e4
    }
    log.Show(moves, 1);
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(log.VisibleTexts(),
              (std::vector<std::string>{Line(1, true), Line(2, false), Line(3, true),
                                        Line(4, false), Line(5, true)}));
    // As Black the squares keep their real names: the labels turn with the board.
    log.Show({moves[0], moves[1]}, 0);
    EXPECT_EQ(log.VisibleTexts(), std::vector<std::string>{"<color=yellow>1 : P-e2 = e4</color>"});
}
