// The mode and level screen and its carousel, driven frame by frame without a window.
#include <map>
#include <set>

#include "MenusFixture.h"
#include "menus/MainControler.h"
#include "menus/MenuServices.h"
#include "menus/ModeCarousel.h"
#include "menus/ModeDisplay.h"
#include "menus/PopupController.h"
#include "menus/SellectModeAndLevelController.h"
#include "platform/SceneManager.h"

namespace {

using Menus::DragSwitchMode;
using Menus::SellectModeAndLevelController;

class SelectMode : public MenusFixture {
protected:
    void SetUp() override {
        MenusFixture::SetUp();
        // Empty scenes under the names that the play and history buttons load. Their builders do
        // nothing, so what a test finds after a scene change was not put there by the scene.
        Platform::SceneManager::Instance().RegisterScene("PlayAIScene", [](auto&) {});
        Platform::SceneManager::Instance().RegisterScene("History", [](auto&) {});
        // Records each event with its parameters. The lambda holds this fixture, so it must not
        // stay installed after the test.
        Menus::Hooks().sendEvent = [this](const std::string& name, const auto& params) {
            events.emplace_back(name, params);
        };
        Build();
    }
    void TearDown() override {
        // Drops the hook that points at this fixture before the base class tears the platform
        // down, so nothing can call into it later.
        Menus::Hooks() = Menus::Services{};
        MenusFixture::TearDown();
    }
    // A new menu scene builds a new screen.
    void Build() {
        // The carousel is spawned first because the screen takes a reference to it. The level
        // frame is attached before the frame step, so it is there when the screen starts.
        carousel = &loop().Spawn<DragSwitchMode>();
        screen = &loop().Spawn<SellectModeAndLevelController>(Platform::SceneManager::Instance(),
                                                              *carousel);
        screen->levelFrame = &loop().Spawn<Menus::ModeChessController>();
        loop().StepFrames(1, 1.0 / 60);
    }
    // The row has five slots and index 2 is the middle one. The result is the text key, not the
    // translated name, so it does not depend on the language.
    std::string CentreMode() const { return carousel->lineup[2]->labelText.toStdString(); }
    Menus::BtnSelectMode* BtnSelectModeAt(int position) const { return carousel->lineup[position]; }

    DragSwitchMode* carousel = nullptr;
    SellectModeAndLevelController* screen = nullptr;
    std::vector<std::pair<std::string, Menus::Services::Params>> events;
};

TEST_F(SelectMode, FirstVisitSelectsBasicAndLevelThreeSilently) {
    screen->Show();
    EXPECT_EQ(StaticData::gameMode, CLASSIC);
    EXPECT_EQ(StaticData::idLevelCOM, 3);
    EXPECT_EQ(screen->nameCom->textStd(), "COMP LEVEL 3");
    EXPECT_EQ(screen->eloCom->textStd(), "Elo : 100 - 200");
    EXPECT_EQ(screen->modeName->textStd(), "BASIC");
    // Three twelfths of a turn, for level 3 on a ring of twelve.
    EXPECT_DOUBLE_EQ(screen->clock->rotation(), -90.0);
    // The text shows the round bounds 100 - 200, while the drawn strength lies between 100 and
    // 198.
    EXPECT_GE(StaticData::indexStreng, 100);
    EXPECT_LE(StaticData::indexStreng, 198);
    // The effects are indexed from 0, so level 3 lights entry 2 and the other eleven must be off.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(screen->lstEffect[i]->active(), i == 2) << i;
    // Show selects a mode and a level by itself, and these choices must not sound like clicks.
    EXPECT_EQ(Plays("sfx_click"), 0);
    EXPECT_EQ(Plays("sfx_choose_com"), 0);

    // Later clicks are heard.
    screen->OnClickLevel(4);
    screen->OnClickBasic();
    EXPECT_EQ(Plays("sfx_choose_com"), 1);
    EXPECT_EQ(Plays("sfx_click"), 1);
}

TEST_F(SelectMode, StrengthIsDrawnFromTheLevelsBandWithTheUpperBoundLeftOut) {
    // Both numbers of a band are inclusive here: the lowest and the highest strength that a level
    // may give.
    const std::map<int, std::pair<int, int>> bands = {
        {1, {0, 0}},       {2, {0, 98}},      {3, {100, 198}},   {4, {200, 348}},
        {5, {350, 498}},   {6, {500, 698}},   {7, {700, 898}},   {8, {900, 1148}},
        {9, {1150, 1398}}, {10, {1400, 1698}}, {11, {1700, 1998}}, {12, {2000, 2599}}};
    // A fixed seed makes the draws repeatable, so a failure can be reproduced.
    SellectModeAndLevelController::SeedRandom(7);
    for (const auto& [level, range] : bands) {
        // Start values outside every band, so the first draw replaces both.
        int low = 1 << 30, high = -1;
        for (int i = 0; i < 3000; ++i) {
            screen->OnClickLevel(level);
            low = std::min(low, StaticData::indexStreng);
            high = std::max(high, StaticData::indexStreng);
        }
        // Checks that no draw leaves the band. It does not ask for the ends to be reached, which
        // 3000 draws cannot promise.
        EXPECT_GE(low, range.first) << level;
        EXPECT_LE(high, range.second) << level;
    }
    // The exclusive bound exactly: a band one wide only ever gives its lower bound.
    for (int i = 0; i < 200; ++i) {
        screen->GetRandomRangeEloCom(2599, 2600);
        ASSERT_EQ(StaticData::indexStreng, 2599);
    }
    // Two clicks on the same level draw independently.
    std::set<int> drawn;
    for (int i = 0; i < 20; ++i) {
        screen->OnClickLevel(12);
        drawn.insert(StaticData::indexStreng);
    }
    // Level 12 has 600 possible values, so twenty equal draws would in practice mean that the
    // strength was not drawn again.
    EXPECT_GT(drawn.size(), 1u);
}

TEST_F(SelectMode, LevelsOutsideTheTableChangeNothing) {
    screen->Show();
    const int strength = StaticData::indexStreng;
    // Valid levels run from 1 to 12. Zero and 13 are the nearest values outside, and -1 would also
    // be a bad array index. Show has chosen level 3 before, which gives known values to compare
    // with.
    for (int level : {0, 13, -1}) {
        screen->OnClickLevel(level);
        screen->SetTextEloComWithLevel(level);
        screen->SetIndexRandomWithLevelCom(level);
    }
    EXPECT_EQ(StaticData::idLevelCOM, 3);
    EXPECT_EQ(StaticData::indexStreng, strength);
    EXPECT_EQ(screen->nameCom->textStd(), "COMP LEVEL 3");
}

TEST_F(SelectMode, DragsScrollOnlyBeyondFiftyUnits) {
    screen->Show();
    // The limit is strict: exactly 50 units in either direction stays put, while 51 below scrolls.
    for (float distance : {50.0f, -50.0f, 12.0f}) {
        carousel->OnDrop(distance);
        // Longer than the 0.2 s move, so a scroll that was started by mistake would have arrived
        // by now.
        Run(0.3);
        EXPECT_EQ(CentreMode(), "TXT_CAROUSEL_BASIC") << distance;
    }
    carousel->OnDrop(51);  // to the right: the slot on the left arrives
    Run(0.3);
    EXPECT_EQ(CentreMode(), "TXT_CAROUSEL_UNLIMITED");
    EXPECT_EQ(StaticData::gameMode, UNLIMITED);
    // A drag to the left brings in the slot on the right, which undoes the step before.
    carousel->OnDrop(-51);
    Run(0.3);
    EXPECT_EQ(CentreMode(), "TXT_CAROUSEL_BASIC");
}

TEST_F(SelectMode, BlitzOnTheCarouselShowsBliztAndIsStoredAsIndexOne) {
    screen->Show();
    // Slot 3 is the one just right of the middle, so a tap on it moves the row by one step.
    BtnSelectModeAt(3)->SelectModeClick();
    // The mode of the arriving slot is chosen when the 0.2 s move ends.
    Run(0.1);
    EXPECT_EQ(StaticData::gameMode, CLASSIC);
    // Together with the 0.1 s above this makes 0.25 s, just past the end of the move.
    Run(0.15);
    EXPECT_EQ(StaticData::gameMode, BLIZT);
    EXPECT_EQ(screen->modeName->textStd(), "BLIZT");
    EXPECT_EQ(screen->lastMode, 1);
    // The list selector spells it BLITZ.
    screen->OnClickBlitz();
    EXPECT_EQ(screen->modeName->textStd(), "BLITZ");

    screen->OnClickPlay();
    // The fallback of -1 tells a missing key apart from a stored 0. Choosing the mode through the
    // list still stores index 1.
    EXPECT_EQ(prefs().GetInt("Mode", -1), 1);
    EXPECT_EQ(prefs().GetInt("LastLevel", -1), 3);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().first, "ChooseMode");
    // The event keeps the spelling BLIZT even though the screen reads BLITZ at this point.
    EXPECT_EQ(events.back().second.at("Mode"), "BLIZT");
}

TEST_F(SelectMode, ATapOnTheOuterLeftSlotScrollsOneStep) {
    screen->Show();
    // Slot 0 is two places from the middle, yet the row moves by one: Unlimited arrives from slot
    // 1, and Quick moves from slot 0 to slot 1.
    BtnSelectModeAt(0)->SelectModeClick();
    BtnSelectModeAt(0)->SelectModeClick();  // ignored while the row moves
    Run(0.5);
    EXPECT_EQ(CentreMode(), "TXT_CAROUSEL_UNLIMITED");
    // Both outer slots show the same mode after the rotation.
    EXPECT_EQ(carousel->lineup[0]->gameMode, carousel->lineup[4]->gameMode);
    EXPECT_EQ(carousel->lineup[1]->gameMode, QUICK);
    EXPECT_EQ(carousel->lineup[3]->gameMode, CLASSIC);
}

TEST_F(SelectMode, TheRememberedModeAndLevelComeBackOnTheNextVisit) {
    prefs().SetInt("Mode", 2);  // Quick, two steps to the right of Basic
    prefs().SetInt("LastLevel", 7);
    screen->Show();
    // Leaves time for two moves of 0.2 s in a row, which Quick needs from the starting position.
    Run(1.0);
    EXPECT_EQ(StaticData::gameMode, QUICK);
    EXPECT_EQ(CentreMode(), "TXT_CAROUSEL_QUICK");
    EXPECT_EQ(StaticData::idLevelCOM, 7);
    EXPECT_EQ(screen->lastMode, 2);
}

TEST_F(SelectMode, AStoredModeOutsideTheCarouselIsIgnored) {
    // The carousel stores indexes such as 1 for Blitz and 2 for Quick. 9 is beyond them, and the
    // screen then behaves as on a first visit.
    prefs().SetInt("Mode", 9);
    screen->Show();
    Run(1.0);
    EXPECT_EQ(StaticData::gameMode, CLASSIC);
}

TEST_F(SelectMode, LevelUpRaisesTheRememberedLevelUpToTwelve) {
    // Nothing is stored yet, so the count starts from the default level 3 and gives 4. From 12 it
    // stays at 12.
    SellectModeAndLevelController::LevelUp();
    EXPECT_EQ(prefs().GetInt("LastLevel", -1), 4);
    prefs().SetInt("LastLevel", 12);
    SellectModeAndLevelController::LevelUp();
    EXPECT_EQ(prefs().GetInt("LastLevel", -1), 12);
}

TEST_F(SelectMode, EachPlayCountsAGameStartedFromTheScreen) {
    const int before = StaticData::userData->data.statistic.highest_level;
    screen->Show();
    screen->OnClickPlay();
    loop().StepFrames(3, 1.0 / 60);  // the game scene takes over
    EXPECT_EQ(Platform::SceneManager::Instance().activeSceneName(), "PlayAIScene");
    Build();
    screen->Show();
    screen->OnClickPlay();
    // Each play adds one to highest_level, so the two plays give before + 2. The sound count also
    // reaches 2, which needs the audio controller to outlive the scene change.
    EXPECT_EQ(StaticData::userData->data.statistic.highest_level, before + 2);
    EXPECT_EQ(Plays("sfx_playnow"), 2);
}

TEST_F(SelectMode, BackClosesTheInformationFirstThenTheScreen) {
    bool menuShown = false;
    // onBack may fire only when the screen itself closes, not when Back merely closes the
    // information popup on top of it.
    screen->onBack = [&] { menuShown = true; };
    screen->Show();
    screen->btInfomationModeClick();
    screen->BackDevice();
    EXPECT_FALSE(screen->popupInfomationMode->active());
    EXPECT_TRUE(screen->IsShown());
    EXPECT_FALSE(menuShown);
    screen->BackDevice();
    EXPECT_FALSE(screen->IsShown());
    EXPECT_TRUE(menuShown);
}

TEST_F(SelectMode, DirectEloEntryOverridesOnlyWithAWholeNumber) {
    screen->Show();
    const int drawn = StaticData::indexStreng;
    // The whole text has to be a number: "12x" and "1.5" must not be cut down to 12 or 1. The
    // drawn strength is at least 100, so either value would show up as a change.
    for (const char* text : {"", "12x", "abc", "1.5"}) {
        screen->inputEloCom->setText(QString::fromLatin1(text));
        screen->InputEloComputer();
        EXPECT_EQ(StaticData::indexStreng, drawn) << text;
    }
    screen->inputEloCom->setText(QStringLiteral("1875"));
    screen->InputEloComputer();
    EXPECT_EQ(StaticData::indexStreng, 1875);
}

TEST_F(SelectMode, TheFocusFrameStandsOnTheChosenLevelsButton) {
    const Platform::UiElement& frame = *screen->levelFrame->focusFrame;
    screen->Show();
    // Level 3 sits where hour 3 is on a clock face, level 12 at the top.
    EXPECT_NEAR(frame.position().x(), SellectModeAndLevelController::kRingRadius, 1e-9);
    // The y axis points down, so the top of the ring, where level 12 sits, is at minus the radius.
    // Level n uses levelButtons[n - 1].
    EXPECT_NEAR(frame.position().y(), 0.0, 1e-9);
    screen->OnClickLevel(12);
    EXPECT_EQ(frame.position(), screen->levelButtons[11]->position());
    EXPECT_NEAR(frame.position().y(), -SellectModeAndLevelController::kRingRadius, 1e-9);
    // A level outside the table must leave the frame on the last valid button.
    screen->OnClickLevel(13);
    EXPECT_EQ(frame.position(), screen->levelButtons[11]->position());
}

TEST_F(SelectMode, BackFromTheHistoryItOpenedComesBackToThisScreen) {
    screen->Show();
    screen->OnClickHistory();
    loop().StepFrames(3, 1.0 / 60);
    ASSERT_EQ(Platform::SceneManager::Instance().activeSceneName(), "History");
    // The next menu scene opens on the mode and level screen, once.
    Build();
    auto& popups = loop().Spawn<Menus::PopupController>();
    auto& main = loop().Spawn<Menus::MainControler>(popups, screen);
    loop().StepFrames(1, 1.0 / 60);
    EXPECT_TRUE(screen->IsShown());
    EXPECT_FALSE(main.menuPanel->active());
    // The request to open this screen is used up once it is served, so a later menu scene opens on
    // the main menu again.
    EXPECT_EQ(StaticData::statusUI, StatusUI::None);
}

}  // namespace
