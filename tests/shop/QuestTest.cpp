/*
 * Tests the quest list from stored progress to paid reward. A test stores its own quest document
 * or keeps the shipped one, and may set win counters in the player record and let OpenMenu carry
 * them over. It then builds a QuestManager, whose OnShown turns the document into sorted rows and
 * whose CheckQuest pays the waiting rewards. Counters must be set before OpenMenu, and OpenMenu
 * must run before OnShown, or the rows miss the new progress. Restart shows what really reached
 * the store.
 */
#include "ShopFixture.h"
#include "shop/QuestManager.h"

using Shop::QuestManager;

namespace {

// Builds one quest as JSON text. The key is spliced in unescaped, so it must hold no quotes or
// backslashes.
std::string Quest(int id, int gift, int target, const std::string& key, int progress = 0) {
    return "{\"ID\":" + std::to_string(id) + ",\"content\":\"Quest " + std::to_string(id) +
           "\",\"gift\":" + std::to_string(gift) + ",\"currentProgress\":" +
           std::to_string(progress) + ",\"targetProgress\":" + std::to_string(target) +
           ",\"key\":\"" + key + "\"}";
}

// The main menu opening: the counters are copied into the quest document.
void OpenMenu() {
    MainMenuData::SaveJsonFileFromStaticData();
}

std::vector<int> Order(const QuestManager& quests) {
    std::vector<int> ids;
    for (const auto& row : quests.lstQuest()) ids.push_back(row.quest.ID);
    return ids;
}

}  // namespace

class QuestTest : public ShopFixture {};

TEST_F(QuestTest, ProgressPastTheTargetShowsTheTargetAFullBarAndTheBadge) {
    data().statistic.winBasic = 7;
    OpenMenu();
    // Asked before any QuestManager exists here: the badge count does not need the quest screen.
    EXPECT_GT(QuestManager::CheckDataQuest(), 0);
    QuestManager quests(rec.Services());
    quests.OnShown();
    const auto& rows = quests.lstQuest();
    auto row = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.quest.ID == 1; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->progressText, "5/5");
    EXPECT_FLOAT_EQ(row->fill, 1.0f);
    // 2 marks a finished quest whose reward still waits; a claimed one reads 0 after a restart, as
    // the next test shows.
    EXPECT_EQ(row->Received, 2);
    EXPECT_EQ(row->giftText, "Receive 600 Gold");
    EXPECT_EQ(rows.front().quest.ID, 1) << "the waiting reward stands first";
    EXPECT_TRUE(quests.claimEnabled);
    EXPECT_EQ(rec.screens, std::vector<std::string>{"Quest"});
}

TEST_F(QuestTest, OneClaimCollectsEveryWaitingRewardAndSortsThemLast) {
    SetQuests("[" + Quest(0, 1000, 10, "Q_OPEN_A") + "," + Quest(4, 200, 3, "Q_L1") + "," +
              Quest(1, 50, 2, "Q_OPEN_B") + "," + Quest(5, 300, 3, "Q_L2") + "]");
    // Quest 4 reaches 3 of 3 and quest 5 gets 4 of 3, so both wait; quest 1 stands at 1 of 2 and
    // quest 0 stays open.
    data().statistic.winComLevel1 = 3;
    data().statistic.winComLevel2 = 4;
    data().statistic.winBasic = 1;
    SetGold(100);
    OpenMenu();
    QuestManager quests(rec.Services());
    quests.OnShown();
    // Waiting rewards come first, then the open quests by rising target: 2 for quest 1, 10 for
    // quest 0.
    EXPECT_EQ(Order(quests), (std::vector<int>{4, 5, 1, 0}));
    EXPECT_EQ(quests.lstQuest()[2].progressText, "1/2");
    EXPECT_FLOAT_EQ(quests.lstQuest()[2].fill, 0.5f);

    // One press pays both waiting quests, 200 + 300 = 500, which takes the gold from 100 to 600.
    quests.CheckQuest();
    EXPECT_EQ(quests.totalPointGift, 500);
    EXPECT_TRUE(quests.rewardShown);
    EXPECT_EQ(quests.rewardText, "You get 500 <color=yellow>Gold</color>");
    EXPECT_EQ(rec.Count("sfx_reward"), 1);
    EXPECT_EQ(rec.earned, 500);
    EXPECT_EQ(Order(quests), (std::vector<int>{1, 0, 4, 5})) << "claimed after the open ones";
    EXPECT_TRUE(quests.lstQuest()[2].doneMark);
    EXPECT_TRUE(quests.lstQuest()[2].completedBarShown);
    EXPECT_FALSE(quests.claimEnabled);
    EXPECT_EQ(QuestManager::CheckDataQuest(), 0) << "the badge goes";

    // Pressed again: the notice, and nothing changes.
    quests.CheckQuest();
    EXPECT_TRUE(quests.noticeShown);
    EXPECT_EQ(quests.noticeText, "You can't claim anymore !\nFinish another quest to claim");
    EXPECT_EQ(data().gold, 600);

    // Restart: the claims and the gold were saved together.
    Restart();
    EXPECT_EQ(data().gold, 600);
    EXPECT_EQ(QuestManager::CheckDataQuest(), 0);
    QuestManager again(rec.Services());
    again.OnShown();
    // Index 2 is the first place behind the two open quests.
    const auto& claimed = again.lstQuest()[2];
    EXPECT_EQ(claimed.Received, 0);
    EXPECT_TRUE(claimed.doneMark);
    EXPECT_TRUE(claimed.completedBarShown);
    EXPECT_FALSE(claimed.progressBarShown);
    EXPECT_EQ(claimed.contentColor, QuestManager::colorComplete);
    EXPECT_FALSE(again.claimEnabled);
}

TEST_F(QuestTest, ClaimWithAnEmptyListShowsTheNoticeAndChangesNothing) {
    SetQuests("[]");
    SetGold(42);
    QuestManager quests(rec.Services());
    quests.OnShown();
    EXPECT_TRUE(quests.lstQuest().empty());
    EXPECT_TRUE(quests.claimEnabled) << "the button keeps its configured state";
    quests.CheckQuest();
    EXPECT_TRUE(quests.noticeShown);
    EXPECT_EQ(quests.noticeTitle, "Notification");
    EXPECT_EQ(data().gold, 42);
    EXPECT_EQ(rec.earned, 0);
}

TEST_F(QuestTest, EqualTargetsKeepDocumentOrderAndZeroTargetsAreDone) {
    SetQuests("[" + Quest(9, 10, 3, "Q_A") + "," + Quest(2, 10, 1, "Q_B") + "," +
              Quest(7, 10, 3, "Q_C") + "," + Quest(6, 10, 3, "Q_D") + "," +
              Quest(3, 10, 0, "Q_E") + "]");
    // OpenMenu is not called, so progress stays at the 0 written above, which already meets quest
    // 3's target of 0.
    QuestManager quests(rec.Services());
    quests.OnShown();
    // Quest 3 (target 0) is waiting; then targets 1, 3, 3, 3 in document order.
    EXPECT_EQ(Order(quests), (std::vector<int>{3, 2, 9, 7, 6}));
    // With target 0 the bar is full, although 0 / 0 gives no usable fraction.
    EXPECT_FLOAT_EQ(quests.lstQuest()[0].fill, 1.0f);
}

TEST_F(QuestTest, QuestKeyNamingAStoredDocumentNeverOverwritesIt) {
    // Quest 4 carries the key under which the player record itself is stored. A claim mark written
    // there would replace the record, gold included.
    SetQuests("[" + Quest(4, 200, 1, Params::DATABASE_USERDATA) + "," + Quest(5, 300, 1, "Q_OK") +
              "]");
    data().statistic.winComLevel1 = 1;
    data().statistic.winComLevel2 = 1;
    SetGold(0);
    OpenMenu();
    QuestManager quests(rec.Services());
    quests.OnShown();
    quests.CheckQuest();
    // Both quests reach their target of 1, but quest 4 is not paid: the total is 300, not 200 +
    // 300.
    EXPECT_EQ(quests.totalPointGift, 300);
    Restart();
    // Checked first because data() dereferences userData.
    ASSERT_TRUE(StaticData::userData);
    EXPECT_EQ(data().gold, 300) << "the player record survived";
}
