// The main menu panel, the popup hub and the Back key over them.
#include "MenusFixture.h"
#include "data/DocumentLoader.h"
#include "data/Params.h"
#include "menus/MainControler.h"
#include "menus/MenuServices.h"
#include "menus/PopupController.h"
#include "platform/Device.h"

namespace {

using namespace Menus;

class MainMenu : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        // Quitting is only counted, so a test can go on and look at the state left behind.
        Platform::Device::SetQuitHandler([this] { ++quits; });
        // The hub comes first because the menu takes a reference to it. The single frame then lets
        // both start, which opens the welcome notice; tests that need a clear screen close it with
        // QuitNoti.
        popups = &loop().Spawn<PopupController>();
        main = &loop().Spawn<MainControler>(*popups, nullptr);
        loop().StepFrames(1, 1.0 / 60);
    }
    PopupController* popups = nullptr;
    MainControler* main = nullptr;
    int quits = 0;
};

TEST_F(MainMenu, FirstFrameShowsTheRecordAndTheWelcomeGift) {
    EXPECT_TRUE(popups->popNoti->active());
    EXPECT_TRUE(popups->popNoti->child("LightRotate")->active());
    EXPECT_EQ(popups->popNoti->child<Platform::UiText>("Board/TextTitle")->textStd(), "LOGIN");
    EXPECT_EQ(StaticData::userData->data.gold, 5000);
    EXPECT_EQ(main->txtGold->textStd(), "5,000");
    EXPECT_EQ(main->txtName->textStd(), StaticData::userData->data.displayName);

    // The record is changed directly in the user data, and RefreshRecord is what carries it to the
    // labels.
    StaticData::userData->data.elo = 1200;
    StaticData::userData->data.gold = 1234567;
    main->RefreshRecord();
    EXPECT_EQ(main->txtElo->textStd(), "Elo  1200");
    EXPECT_EQ(main->txtGold->textStd(), "1,234,567");
    EXPECT_EQ(main->imgAvatar->spriteStd(), "Avatar/Player");
}

TEST_F(MainMenu, GoldIsWrittenWithThousandsSeparators) {
    // The values sit around the grouping edges: 999 needs no comma, 1000 is the first that does,
    // 100000 must not begin with one, and the minus sign of -2500 does not count as a digit.
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {100000, "100,000"}, {-2500, "-2,500"}};
    for (const auto& [gold, text] : cases) EXPECT_EQ(MainControler::FormatGold(gold), text);
}

TEST_F(MainMenu, TheQuestMarkCountsCompletedRewardsNotYetTaken) {
    DataJson::Json quests = DocumentLoader::ReadTreeDocument(Params::DATABASE_QUEST, "Quest.json");
    ASSERT_TRUE(quests.is_object());
    auto& first = quests["Quest"][0];
    // Progress equal to the target is enough to make the quest completed.
    first["currentProgress"] = first["targetProgress"];
    first["gift"] = 500;
    // UnclaimedQuestGold takes no arguments and works from the stored document, so the edit must
    // be written back before it can count.
    ASSERT_TRUE(DocumentLoader::WriteTreeDocument(Params::DATABASE_QUEST, quests));
    EXPECT_EQ(MainControler::UnclaimedQuestGold(), 500);
    // That a reward was taken is kept in the preferences under the quest's own key, not in the
    // quest document; setting it to 1 brings the sum from 500 down to 0.
    prefs().SetInt(first["key"].get<std::string>(), 1);
    EXPECT_EQ(MainControler::UnclaimedQuestGold(), 0);
}

TEST_F(MainMenu, BackClosesTheShopThenAsksToQuitThenTakesTheQuestionAway) {
    // With the welcome notice still open, the first Back would be spent on it instead of the shop.
    popups->QuitNoti();
    int shopBacks = 0;
    // The third handler is the screen's own answer to Back. The hub leaves the closing to it, so
    // it has to call QuitShop itself.
    popups->Attach(HubScreen::Shop, {nullptr, nullptr, [&] {
                                         ++shopBacks;
                                         popups->QuitShop();
                                     }});
    popups->ShowShop();
    ASSERT_TRUE(popups->popShop->active());

    main->BackDevice();
    EXPECT_FALSE(popups->popShop->active());
    EXPECT_EQ(shopBacks, 1);
    EXPECT_FALSE(popups->popQuitGame->active());
    main->BackDevice();
    EXPECT_TRUE(popups->popQuitGame->active());
    main->BackDevice();
    EXPECT_FALSE(popups->popQuitGame->active());
    // Back on the question counts as a refusal: it closes the question without quitting.
    EXPECT_EQ(quits, 0);
}

TEST_F(MainMenu, BackClosesPopupsInTheHubsOrder) {
    popups->QuitNoti();
    // Attaching even an empty set of handlers marks the screen as present; otherwise showing it
    // would only bring up a notice.
    popups->Attach(HubScreen::Quest, {});
    popups->Attach(HubScreen::Skin, {});
    popups->ShowSkin();
    popups->ShowQuest();
    popups->ShowComfirm(PopupText::Plain("t"), PopupText::Plain("c"), nullptr, nullptr);
    popups->ShowNoti(PopupText::Plain("t"), PopupText::Plain("c"));
    // The notice and the confirmation go together, then the quests, then the skins.
    EXPECT_TRUE(popups->BackDevice());
    EXPECT_FALSE(popups->popNoti->active());
    EXPECT_FALSE(popups->popConfirm->active());
    EXPECT_TRUE(popups->popQuest->active());
    EXPECT_TRUE(popups->BackDevice());
    EXPECT_FALSE(popups->popQuest->active());
    EXPECT_TRUE(popups->popSkin->active());
    EXPECT_TRUE(popups->BackDevice());
    EXPECT_FALSE(popups->popSkin->active());
    // False means that no popup was left to close, the state in which the menu's own Back asks
    // about quitting.
    EXPECT_FALSE(popups->BackDevice());
}

TEST_F(MainMenu, AHubScreenNotYetPartOfTheGameAnswersWithANotice) {
    // The welcome notice has to go first, or the check for an active notice below would pass
    // without ShowQuest doing anything.
    popups->QuitNoti();
    popups->ShowQuest();
    EXPECT_FALSE(popups->popQuest->active());
    EXPECT_TRUE(popups->popNoti->active());
    EXPECT_EQ(popups->popNoti->child<Platform::UiText>("Board/TextTitle")->textStd(), "Quests");
    EXPECT_FALSE(popups->popNoti->child<Platform::UiText>("Board/TextContent")->textStd().empty());
}

// Both calls share one popup, so the second must replace the first's handlers, not add to them; a
// leftover would make Ok run both. The last argument is the handler that Ok runs.
TEST_F(MainMenu, TheConfirmationRunsOnlyTheLatestHandlers) {
    int first = 0, second = 0;
    popups->ShowComfirm(PopupText::Plain("a"), PopupText::Plain("b"), nullptr, [&] { ++first; });
    popups->ShowComfirm(PopupText::Key("TXT_QUIT_GAME"), PopupText::Key("TXT_CONFIRM_QUIT"), nullptr,
                        [&] { ++second; });
    EXPECT_EQ(popups->popConfirm->child<Platform::UiText>("Board/Title")->textStd(), "Quit Game");
    popups->popConfirm->child<Platform::UiButton>("Board/Ok")->click();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(popups->popConfirm->active());
}

TEST_F(MainMenu, QuittingFromTheMenuSavesAndEnds) {
    main->OnClickQuitGameSetting();
    popups->popConfirm->child<Platform::UiButton>("Board/Cancel")->click();
    EXPECT_EQ(quits, 0);
    main->OnClickQuitGameSetting();
    popups->popConfirm->child<Platform::UiButton>("Board/Ok")->click();
    EXPECT_EQ(quits, 1);
    // Confirming must also save the preferences, since a real quit would leave no later chance to
    // do so.
    EXPECT_FALSE(prefs().HasUnsavedChanges());
}

// The layout follows height over width: 1920/1080 is about 1.78 and gives layout 0, while
// 2160/1080 is exactly 2 and already gives layout 1, as does 2400/1080 at about 2.22. A width of
// zero has no ratio and falls back to layout 0.
TEST_F(MainMenu, TheQuitQuestionPicksItsLayoutByScreenShape) {
    EXPECT_EQ(PopupController::QuitLayoutFor(1080, 2400), 1);
    EXPECT_EQ(PopupController::QuitLayoutFor(1080, 1920), 0);
    EXPECT_EQ(PopupController::QuitLayoutFor(1080, 2160), 1);
    EXPECT_EQ(PopupController::QuitLayoutFor(0, 100), 0);
    // ShowQuitGame takes no size and goes by the device's screen, so that is set before the
    // question opens.
    Platform::Device::SetScreen(1080, 2400);
    popups->ShowQuitGame();
    EXPECT_TRUE(popups->popQuitGame->child("Layout1")->active());
    EXPECT_FALSE(popups->popQuitGame->child("Layout0")->active());
}

TEST_F(MainMenu, TheRatingPromptCountsItsShowings) {
    popups->QuitNoti();
    // The count is compared with its value just before the showing, so the test does not depend on
    // what the user data starts with.
    const int before = StaticData::userData->data.countShowRateUs;
    popups->ShowPopupRateUs();
    EXPECT_TRUE(popups->IsPopupRateActive());
    EXPECT_EQ(StaticData::userData->data.countShowRateUs, before + 1);
    EXPECT_TRUE(popups->BackDevice());
    EXPECT_FALSE(popups->IsPopupRateActive());
}

}  // namespace
