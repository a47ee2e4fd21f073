// The history lists: tab order, totals, rows, opening a replay and the Back key.
#include <gtest/gtest.h>

#include "GameRecords.h"
#include "board/ChessManager.h"
#include "history/HistoryRemote.h"

namespace {

// Fills a UserData::Data by hand, opens HistoryRemote on it and reads the public state that clicks
// and the Back key leave behind. The members are built in the order written: replay needs board,
// and remote takes replay, tabs and the callbacks from Services(), which write to scenes and left.
// The selected tab and row are static members of HistoryRemote, so they outlive a fixture, and the
// tests open the lists before reading them. The last test drives TabHistory alone.
class ListsFixture : public ::testing::Test {
protected:
    ChessManager board;
    HistoryController replay{board};
    TabHistory tabs;
    std::vector<std::string> scenes;
    int left = 0;
    HistoryRemote remote{replay, tabs, Services()};
    UserData::Data data;

    // Runs while remote is being constructed, so scenes and left have to stay declared above it.
    HistoryServices Services() {
        HistoryServices s;
        s.reportScene = [this](const std::string& name) { scenes.push_back(name); };
        s.leave = [this] { ++left; };
        return s;
    }
};

TEST_F(ListsFixture, OpensOnBasicWithTotalsAndRowsNewestFirst) {
    data.statistic.unlimited = {1, 2, 3};
    data.statistic.basic = {4, 5, 6};
    data.statistic.quick = {7, 8, 9};
    data.statistic.blitz = {10, 11, 12};
    auto loss = GameRecords::Record({"e2e4"}, true, -1);
    loss.comLevel = "Knight";
    loss.time = "3-9  8:5";
    // The vector order is the row order, so the loss at index 0 is expected as the top row.
    data.history.basic = {loss, GameRecords::Record({}, true, 1), GameRecords::Record({}, true, 0)};
    data.history.unlimited = {GameRecords::Record({}, false, 1, UNLIMITED)};
    remote.Open(data);

    EXPECT_EQ(HistoryRemote::ModeSelected, 1);
    EXPECT_TRUE(remote.tabs[1].shown);
    EXPECT_FALSE(remote.tabs[0].shown);
    EXPECT_DOUBLE_EQ(remote.tabs[1].buttonScale, 1.1);
    EXPECT_DOUBLE_EQ(remote.tabs[1].effectScale, 0.8);
    EXPECT_EQ(scenes, std::vector<std::string>{"HistoryAndProfile"});
    // Tab 0 is Unlimited, then Basic, Quick, Blitz.
    EXPECT_EQ(remote.totals[0].win, "1");
    // The stored triples read win, draw, lose: basic {4, 5, 6} gives draw 5 and quick {7, 8, 9}
    // gives lose 9. The numbers all differ, so a swapped tab or field shows up.
    EXPECT_EQ(remote.totals[1].draw, "5");
    EXPECT_EQ(remote.totals[2].lose, "9");
    EXPECT_EQ(remote.totals[3].win, "10");
    ASSERT_EQ(remote.tabs[1].rows.size(), 3u);
    EXPECT_EQ(remote.tabs[0].rows.size(), 1u);
    EXPECT_TRUE(remote.tabs[2].rows.empty());
    const auto& first = remote.tabs[1].rows[0];
    EXPECT_EQ(first.txtLevel, "Knight");
    EXPECT_EQ(first.txtResult, "<color=#d21c3a>Lose</color>");
    EXPECT_EQ(first.txtTime, "3-9  8:5");
    EXPECT_EQ(remote.tabs[1].rows[1].txtResult, "<color=#FFCA00>Win</color>");
    EXPECT_EQ(remote.tabs[1].rows[2].txtResult, "<color=#4F668C>Draw</color>");

    remote.OnClickItemHistory(0);
    EXPECT_EQ(HistoryRemote::ModeSelected, 0);
    EXPECT_TRUE(remote.tabs[0].shown);
    EXPECT_FALSE(remote.tabs[1].shown);
    EXPECT_FALSE(remote.tabs[1].effectShown);
}

TEST_F(ListsFixture, AListShowsAtMostFifteenRows) {
    for (int i = 0; i < 17; ++i) data.history.quick.push_back(GameRecords::Record({}, true));
    remote.Open(data);
    EXPECT_EQ(remote.tabs[2].rows.size(), 15u);
    EXPECT_EQ(remote.tabs[2].rows.back().index, 14);
}

TEST_F(ListsFixture, ARowOpensItsReplayAndBackReturnsToTheListThenLeaves) {
    data.history.basic = {GameRecords::Record({"e2e4", "e7e5"}, true),
                          GameRecords::Record({"d2d4"}, true)};
    remote.Open(data);
    // Row 1 has one move, so its replay holds the start plus one position, 2 in all; row 0 would
    // give 3.
    remote.OnClickOpponentHistory(1);
    EXPECT_EQ(HistoryRemote::MatchSelected, 1);
    EXPECT_TRUE(remote.CheckHistoryGamePlayActive());
    EXPECT_FALSE(remote.listViewShown);
    EXPECT_DOUBLE_EQ(tabs.scale, 0.0);
    EXPECT_EQ(replay.PositionCount(), 2);

    // A row outside the list keeps the record loaded before.
    remote.OutHistory();
    remote.OnClickOpponentHistory(7);
    EXPECT_EQ(replay.PositionCount(), 2);

    remote.BackDevice();
    EXPECT_FALSE(remote.CheckHistoryGamePlayActive());
    EXPECT_TRUE(remote.listViewShown);
    EXPECT_DOUBLE_EQ(tabs.scale, 1.0);
    EXPECT_FALSE(replay.open);
    EXPECT_EQ(left, 0);
    // The first Back only closed the replay; this one, pressed on the list, calls leave.
    remote.BackDevice();
    EXPECT_EQ(left, 1);
}

TEST(TabHistoryTest, UserIsSelectedOnOpenAndTheTabsSwap) {
    std::vector<std::string> sfx;
    TabHistory tabs([&sfx](const std::string& s) { sfx.push_back(s); });
    // Selecting History first gives Open something to undo: it has to switch back to User.
    tabs.TabHistoryClick();
    EXPECT_TRUE(tabs.historyShown);
    EXPECT_FALSE(tabs.userShown);
    EXPECT_EQ(tabs.title, "History");
    tabs.Open();
    EXPECT_TRUE(tabs.userShown);
    EXPECT_EQ(tabs.title, "User");
    tabs.Hide();
    EXPECT_DOUBLE_EQ(tabs.scale, 0.0);
    tabs.Show();
    EXPECT_DOUBLE_EQ(tabs.scale, 1.0);
    EXPECT_EQ(sfx, std::vector<std::string>{"sfx_click"});
}

}  // namespace
