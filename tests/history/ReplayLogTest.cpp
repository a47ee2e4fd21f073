// The replay's move log reads as the game's own log did, for a game played with either colour:
// the lines come from the stored moves, so the square names must be the same.
#include "MatchTestSupport.h"
#include "match/LogMoveController.h"

namespace {

class ReplayLogFixture : public MatchFixture {};

TEST_F(ReplayLogFixture, TheReplayLogMatchesTheGamesLogForBothColours) {
    for (PieceColor colour : {WHITE, BLACK}) {
        StartAs(colour);
        // Both sides play the first legal move the rules board offers, a few times over.
        for (int ply = 0; ply < 6; ++ply) {
            const auto moves = match->curentBoard->GetValidMoves();
            ASSERT_FALSE(moves.empty());
            const std::string text = moves.front().ToString();
            if (board.myTurn) {
                board.Play(text);
            } else {
                match->DoAIMove(text, 0);
            }
        }
        std::vector<UserData::HistoryChessMove> stored;
        for (const auto& hb : match->filing.historyMatch.historyBoards)
            stored.push_back(hb.curentMove);
        LogMoveController replayLog;
        replayLog.Show(stored, match->filing.historyMatch.myColor);
        const std::vector<std::string> gameLines(match->history.chessMoves.begin() + 1,
                                                 match->history.chessMoves.end());
        ASSERT_GE(gameLines.size(), 6u) << colour;
        EXPECT_EQ(replayLog.VisibleTexts(), gameLines) << (colour == WHITE ? "white" : "black");
    }
}

}  // namespace
