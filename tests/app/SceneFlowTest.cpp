// The scene flow without a window: scenes built through the scene manager, driven frame by frame.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "AppShell.h"
#include "Boot.h"
#include "FixResolutionCanvas.h"
#include "LocaleBinding.h"
#include "menus/Locale.h"
#include "GameController.h"
#include "SceneRegistry.h"
#include "data/DataStore.h"
#include "data/MainMenuData.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "history/HistoryScreen.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/SceneManager.h"
#include "platform/Testing.h"
#include "menus/MainControler.h"
#include "scenes/Scenes.h"
#include "shop/ShopViewModels.h"
#include "services/audio/AudioController.h"
#include "services/ServiceSettings.h"
#include "services/ads/AdsHelper.h"
#include "services/ads/BannerController.h"
#include "services/ads/ConsentManager.h"
#include "services/ads/HouseAdProvider.h"
#include "services/rating/RateUsController.h"

namespace {

// Fixture for driving scenes without a window or QML engine: nothing moves unless a test steps or
// advances the frame loop. SetUp gives each test its own data folder, shell and long-lived
// objects; Open then brings a scene up through the same FirstScene path as a real start. Tests act
// on the scene's view object through ViewOf and read the results from the view, the scene manager
// and the static data.
class SceneFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame loop, the scene manager and StaticData are shared by the whole process, so
        // what an earlier test left in them has to go before anything is built on top.
        Platform::ResetPlatformForTest();
        StaticData::ResetToDefaults();
        ASSERT_TRUE(dir.isValid());
        // The data path is set before the long-lived objects are spawned, so that stored documents
        // are read and written in this test's temporary folder.
        Platform::Device::SetPersistentDataPath(dir.path().toStdString());
        RegisterScenes(registry);
        shell = std::make_unique<AppShell>(scenes(), registry, QStringLiteral("qrc:/Pawnwick/"));
        SpawnLongLivedObjects(loop(), scenes(), std::make_shared<SilentAudioBackend>());
    }
    void TearDown() override {
        Platform::ResetPlatformForTest();
        shell.reset();
    }

    static Platform::FrameLoop& loop() { return Platform::FrameLoop::Instance(); }
    static Platform::SceneManager& scenes() { return Platform::SceneManager::Instance(); }
    void Open(const std::string& scene) {
        BootOptions options;
        options.firstScene = scene;
        // FirstScene does more than return a name: it also sets the game mode, level and strength
        // and records the scene in GameController. It therefore has to run after SetUp has spawned
        // the controller.
        scenes().LoadSceneImmediately(FirstScene(options));
        // Two frames come to about 0.033 s. That lets the new scene start while hardly using up
        // timed waits such as the splash's second.
        loop().StepFrames(2, 1.0 / 60);
    }
    static int Plays(const std::string& sfx) {
        // The cast works because SetUp installs the silent backend. A sound that is not found, or
        // has another kind of source, gives -1, which keeps it apart from 0, a known sound that
        // has not been played.
        auto* source = dynamic_cast<SilentAudioSource*>(AudioController::instance->FindSfx(sfx));
        return source ? source->playCount() : -1;
    }
    template <class View>
    View* ViewOf() const {
        // The cast gives null when the current scene's view is of another type, so a non-null
        // result also tells which scene is up. Fetch the view again after a scene change, because
        // the new scene has its own.
        return qobject_cast<View*>(shell->scene());
    }

    QTemporaryDir dir;
    SceneRegistry registry;
    std::unique_ptr<AppShell> shell;
};

TEST_F(SceneFlow, PlayNowOpensTheMainMenuAndRecordsTheChange) {
    Open("LoginScene");
    auto* login = ViewOf<LoginView>();
    ASSERT_NE(login, nullptr);
    ASSERT_NE(LoginController::instance, nullptr);
    // playNow is followed by two frames before anything is checked, since the change of scene is
    // carried out with the frame loop. GameController must then hold both names: UI as the current
    // scene and LoginScene as the one left.
    login->playNow();
    loop().StepFrames(2, 1.0 / 60);

    EXPECT_EQ(scenes().activeSceneName(), "UI");
    EXPECT_EQ(shell->sceneName(), QStringLiteral("UI"));
    EXPECT_EQ(shell->sceneSource(), QUrl(QStringLiteral("qrc:/Pawnwick/UIScene.qml")));
    EXPECT_NE(ViewOf<MainMenuView>(), nullptr);
    EXPECT_EQ(GameController::Instance->curentNameScene, "UI");
    EXPECT_EQ(GameController::Instance->oldNameScene, "LoginScene");
    EXPECT_EQ(Plays("sfx_playnow"), 1);
    // The title screen's controller went with its scene.
    EXPECT_EQ(LoginController::instance, nullptr);
}

// The times add up with the two frames of Open: about 0.93 s after the first advance, still the
// splash; about 1.03 s after the second; about 1.33 s after the third, by which point the title
// must be open.
TEST_F(SceneFlow, SplashOpensTheTitleScreenOnlyAfterItsWait) {
    Open("Splash");
    auto* splash = ViewOf<SplashView>();
    ASSERT_NE(splash, nullptr);
    // The splash stays its minimum of one second, and not much longer.
    loop().Advance(0.9);
    EXPECT_EQ(scenes().activeSceneName(), "Splash");
    loop().Advance(0.1);
    EXPECT_GT(splash->progress(), 0.0);
    loop().Advance(0.3);
    EXPECT_EQ(scenes().activeSceneName(), "LoginScene");
    EXPECT_EQ(GameController::Instance->curentNameScene, "LoginScene");
    // The stored documents were loaded on the way.
    EXPECT_TRUE(StaticData::userData.has_value());
}

// The prepared source follows what is reported as on screen, not which scene is active. With no
// window to make those reports, the test calls sceneShown itself. The expected course is empty,
// then LoginScene.qml once the splash is shown, then empty again once the title is shown.
TEST_F(SceneFlow, OnceTheSplashShowsTheTitleIsMadeAheadAndItsCopyGoesWhenItOpens) {
    Open("Splash");
    EXPECT_TRUE(shell->preparedSource().isEmpty());  // the splash's own pictures come first
    shell->sceneShown(QStringLiteral("Splash"));
    EXPECT_EQ(shell->preparedSource(), QUrl(QStringLiteral("qrc:/Pawnwick/LoginScene.qml")));
    // With the two frames of Open this passes the splash's one-second minimum, so the title is now
    // the active scene, though not yet reported as shown.
    loop().Advance(1.1);
    ASSERT_EQ(scenes().activeSceneName(), "LoginScene");
    EXPECT_FALSE(shell->preparedSource().isEmpty());  // until the title itself is on screen
    shell->sceneShown(QStringLiteral("LoginScene"));
    EXPECT_TRUE(shell->preparedSource().isEmpty());
    // Nothing further is made ahead.
    ViewOf<LoginView>()->playNow();
    loop().StepFrames(2, 1.0 / 60);
    shell->sceneShown(QStringLiteral("UI"));
    EXPECT_TRUE(shell->preparedSource().isEmpty());
}

TEST_F(SceneFlow, LoadingReloadsTheDocumentsAndReturnsToTheMenu) {
    Open("Loading");
    // Half a second of loop time has to be enough for Loading to do its work and move on by
    // itself; no input is given.
    loop().Advance(0.5);
    EXPECT_EQ(scenes().activeSceneName(), "UI");
    EXPECT_EQ(GameController::Instance->curentNameScene, "UI");
    EXPECT_EQ(GameController::Instance->oldNameScene, "Loading");
    EXPECT_TRUE(StaticData::gameSetting.has_value());
}

// Back on the menu never quits: it asks, and a second Back takes the question away.
TEST_F(SceneFlow, BackKeyOnTheMenuAsksBeforeQuitting) {
    Open("UI");
    auto* menu = ViewOf<MainMenuView>();
    ASSERT_NE(menu, nullptr);
    bool quit = false;
    // The handler records the request in a flag, so the test can tell asking from quitting while
    // the process goes on.
    Platform::Device::SetQuitHandler([&] { quit = true; });
    // Closed first so that the Back below meets the menu with no popup over it.
    menu->press(QStringLiteral("popNotiOk"));  // the first visit's welcome
    auto shown = [menu](const char* name) {
        return menu->Element(QString::fromLatin1(name))->property("active").toBool();
    };

    shell->deviceBack();
    loop().StepFrames(1, 1.0 / 60);
    EXPECT_TRUE(shown("popQuitGame"));
    shell->deviceBack();
    loop().StepFrames(1, 1.0 / 60);
    EXPECT_FALSE(shown("popQuitGame"));

    menu->press(QStringLiteral("RateBtn"));  // the rating prompt
    loop().StepFrames(1, 1.0 / 60);
    EXPECT_TRUE(shown("popRateUs"));
    // The rating prompt keeps its state in two places, the popup element's active property and the
    // controller's open flag. Both are checked after opening and after Back, as closing one
    // without the other would leave them disagreeing.
    ASSERT_NE(RateUsController::instance, nullptr);
    EXPECT_TRUE(RateUsController::instance->open);
    shell->deviceBack();
    loop().StepFrames(1, 1.0 / 60);
    EXPECT_FALSE(shown("popRateUs"));
    EXPECT_FALSE(RateUsController::instance->open);
    // The Back that closed the rating prompt is used up by it and must not also open the quit
    // question.
    EXPECT_FALSE(shown("popQuitGame"));
    EXPECT_FALSE(quit);

    // With nothing else open, Back asks again, and it is the OK button of that question that
    // reaches the quit handler.
    shell->deviceBack();
    loop().StepFrames(1, 1.0 / 60);
    menu->press(QStringLiteral("popQuitGameOk"));
    EXPECT_TRUE(quit);
}

// The first visit to the menu welcomes the player with the gift, once.
TEST_F(SceneFlow, FirstMenuVisitShowsTheGiftOnce) {
    Open("UI");
    auto* menu = ViewOf<MainMenuView>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(StaticData::userData.has_value());
    // The view is looked up on each call instead of using the menu pointer, because the test
    // leaves the menu and returns, which puts a new view in place. Nested elements are named by a
    // path with slashes.
    auto text = [&](const char* name) {
        return ViewOf<MainMenuView>()->Element(QString::fromLatin1(name))->property("text").toString();
    };
    EXPECT_TRUE(menu->Element(QStringLiteral("popNoti"))->property("active").toBool());
    EXPECT_EQ(text("popNoti/Board/TextTitle"), QStringLiteral("LOGIN"));
    EXPECT_TRUE(text("popNoti/Board/TextContent").contains(QStringLiteral("5000 Gold")));
    // Read after the menu has opened, so the gift is already included. The equal amount at the end
    // of the test therefore shows that the second visit added nothing.
    const int gold = StaticData::userData->data.gold;
    EXPECT_EQ(text("txtGold"), QString::fromStdString(Menus::MainControler::FormatGold(gold)));
    EXPECT_EQ(text("txtElo"), QStringLiteral("Elo  ") + QString::number(StaticData::userData->data.elo));

    // Going to History and back builds the menu a second time within the same player record, which
    // is what a repeat visit means here.
    scenes().LoadSceneImmediately("History");
    loop().StepFrames(2, 1.0 / 60);
    scenes().LoadSceneImmediately("UI");
    loop().StepFrames(2, 1.0 / 60);
    EXPECT_FALSE(ViewOf<MainMenuView>()->Element(QStringLiteral("popNoti"))->property("active").toBool());
    EXPECT_EQ(StaticData::userData->data.gold, gold);
}

TEST_F(SceneFlow, BackKeyDoesNothingOnTheTitleScreen) {
    Open("LoginScene");
    shell->deviceBack();
    loop().StepFrames(2, 1.0 / 60);
    EXPECT_EQ(scenes().activeSceneName(), "LoginScene");
}

// The menu's Back handler goes with the menu: in History the key belongs to the history, which
// leaves for the menu (its quit question would otherwise open).
TEST_F(SceneFlow, MenuBackHandlerIsDroppedWhenTheMenuGoes) {
    Open("History");
    shell->deviceBack();
    // History's Back leads to the menu, and the menu must arrive without its quit question: one
    // key press is handled by one scene.
    loop().StepFrames(2, 1.0 / 60);
    EXPECT_EQ(scenes().activeSceneName(), "UI");
    EXPECT_EQ(GameController::Instance->oldNameScene, "History");
    EXPECT_FALSE(
        ViewOf<MainMenuView>()->Element(QStringLiteral("popQuitGame"))->property("active").toBool());
    // The second round leaves through the screen's own back button and must end in the same place
    // as the device key.
    Open("History");
    ViewOf<HistoryView>()->press(QStringLiteral("back"));
    loop().StepFrames(2, 1.0 / 60);
    EXPECT_EQ(scenes().activeSceneName(), "UI");
}

// The menu's History button opens the history popup on its User tab; Back leaves a replay for
// the list, then closes the popup, and the menu stays.
TEST_F(SceneFlow, HistoryPopupOpensOnUserAndBackStepsOut) {
    Open("UI");
    UserData::HistoryMatch game;
    game.comLevel = "Pawn";
    game.result = -1;
    UserData::HistoryBoard start;
    // The board text is eight rows of eight characters, each ended by a newline, with Black's back
    // rank first and spaces for empty squares.
    start.fen = "rnbqkbnr\npppppppp\n        \n        \n        \n        \nPPPPPPPP\nRNBQKBNR\n";
    // The starting position has no move behind it, so its cells are set to -1, which is outside
    // the board's numbering.
    start.curentMove.cellFrom = start.curentMove.cellTo = start.curentMove.cellCheckKing = -1;
    game.historyBoards = {start};
    // Inserted at the front so that it is row 0 of the list, the row that is read and opened
    // below.
    StaticData::userData->data.history.basic.insert(StaticData::userData->data.history.basic.begin(),
                                                    game);
    auto* menu = ViewOf<MainMenuView>();
    auto popupShown = [menu] {
        return menu->Element(QStringLiteral("popHistory"))->property("active").toBool();
    };
    menu->press(QStringLiteral("HistoryBtn"));
    loop().StepFrames(2, 1.0 / 60);
    EXPECT_EQ(scenes().activeSceneName(), "UI");
    ASSERT_TRUE(popupShown());
    // Here the history is a screen held by the menu, not a scene of its own. The active scene
    // stays UI, so ViewOf would give null for a HistoryView and the object is taken from the
    // menu's screens map instead.
    auto* history = qobject_cast<HistoryView*>(
        menu->screens().value(QStringLiteral("historyScreen")).value<QObject*>());
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->state().value("userShown").toBool());
    history->press(QStringLiteral("history"));
    // Pressing "history" leaves the User tab. Games from the basic mode's history are listed under
    // the tab at index 1, and a stored result of -1 reads as "Lose".
    const auto rows = history->state().value("tabs").toList()[1].toMap().value("rows").toList();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0].toMap().value("result").toString(), QStringLiteral("Lose"));
    history->openGame(0);
    EXPECT_TRUE(history->state().value("replayShown").toBool());

    shell->deviceBack();
    loop().StepFrames(2, 1.0 / 60);
    EXPECT_FALSE(history->state().value("replayShown").toBool());
    EXPECT_TRUE(popupShown());
    shell->deviceBack();
    loop().StepFrames(2, 1.0 / 60);
    EXPECT_FALSE(popupShown());
    // Neither of the two Backs may fall through to the menu: the first was used by the replay, the
    // second by the popup.
    EXPECT_FALSE(menu->Element(QStringLiteral("popQuitGame"))->property("active").toBool());
}

TEST_F(SceneFlow, LongLivedObjectsKeepTheirFirstInstance) {
    Open("LoginScene");
    GameController* controller = GameController::Instance;
    AudioController* audio = AudioController::instance;
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(audio, nullptr);
    // A second controller has to give way while being spawned: it is already marked destroyed when
    // Spawn returns, and Instance still points to the first.
    auto& second = loop().Spawn<GameController>(scenes());
    EXPECT_TRUE(second.IsDestroyed());
    // UI comes twice so that returning to a scene is covered as well as entering it. Neither
    // instance may be replaced by a scene load.
    for (const char* scene : {"UI", "History", "UI"}) {
        scenes().LoadSceneImmediately(scene);
        loop().StepFrames(2, 1.0 / 60);
    }
    EXPECT_EQ(GameController::Instance, controller);
    EXPECT_EQ(AudioController::instance, audio);
}

TEST_F(SceneFlow, BackgroundLoadsWaitForActivation) {
    Open("LoginScene");
    // This starts loading the menu without switching to it. Five frames later the load reports at
    // least 0.9, which means it is ready but held, and the title is still active.
    GameController::Instance->LoadSceneMain();
    loop().StepFrames(5, 1.0 / 60);
    ASSERT_NE(GameController::Instance->mainAsyncLoad, nullptr);
    EXPECT_GE(GameController::Instance->mainAsyncLoad->progress(), 0.9f);
    EXPECT_EQ(scenes().activeSceneName(), "LoginScene");
    // Allowing activation releases the held load, and the change then happens within the next
    // frames. The controller keeps the load object afterwards, so isDone can still be read.
    GameController::Instance->mainAsyncLoad->setAllowSceneActivation(true);
    loop().StepFrames(2, 1.0 / 60);
    EXPECT_EQ(scenes().activeSceneName(), "UI");
    EXPECT_TRUE(GameController::Instance->mainAsyncLoad->isDone());
}

TEST_F(SceneFlow, DirectGameStartSetsModeLevelAndStrength) {
    BootOptions options;
    options.gameMode = BLIZT;
    options.level = 5;
    // No scene is loaded in this test: the mode, level, strength and scene name are all set by the
    // FirstScene call itself. The strength is drawn at random, so it is checked against the range
    // for level 5, 350 to 498.
    EXPECT_EQ(FirstScene(options), "PlayAIScene");
    EXPECT_EQ(StaticData::gameMode, BLIZT);
    EXPECT_EQ(StaticData::idLevelCOM, 5);
    EXPECT_GE(StaticData::indexStreng, 350);
    EXPECT_LE(StaticData::indexStreng, 498);
    EXPECT_EQ(GameController::Instance->curentNameScene, "PlayAIScene");
}

// A game started at once (--mode/--level) on a fresh data folder runs the menu's start-up first:
// the documents are seeded and the one-time gift is granted, so the game is rated from the
// gift's Elo; the menu's first visit then shows the welcome without a second gift.
TEST_F(SceneFlow, DirectGameStartOnAFreshFolderGrantsTheFirstLoginGiftOnce) {
    ASSERT_TRUE(StaticData::userData.has_value());
    // Taken before the game scene is loaded, as the gift is added on top of this amount. Elo is
    // different: it is set to the gift's value, so it is compared with the constant alone.
    const int goldBefore = StaticData::userData->data.gold;
    BootOptions options;
    options.gameMode = CLASSIC;
    options.level = 1;
    scenes().LoadSceneImmediately(FirstScene(options));
    loop().StepFrames(2, 1.0 / 60);
    EXPECT_EQ(StaticData::userData->data.elo, MainMenuData::kGiftElo);
    EXPECT_EQ(StaticData::userData->data.gold, goldBefore + MainMenuData::kGiftGold);
    EXPECT_FALSE(DataStore::GetString(Params::DATABASE_QUEST).empty());

    // The menu's first visit shows the welcome, without a second gift; the next shows nothing.
    const auto welcome = [&] {
        return ViewOf<MainMenuView>()->Element(QStringLiteral("popNoti"))->property("active").toBool();
    };
    // The first pass expects the welcome and the second expects none, while the gold must be the
    // same in both: showing the welcome and granting the gift are separate steps.
    for (const bool shown : {true, false}) {
        scenes().LoadSceneImmediately("UI");
        loop().StepFrames(2, 1.0 / 60);
        EXPECT_EQ(welcome(), shown);
        EXPECT_EQ(StaticData::userData->data.gold, goldBefore + MainMenuData::kGiftGold);
    }
}

TEST(ComputerElo, DrawsStayInsideTheLevelBand) {
    struct Band {
        int level, lowest, highest;
    };
    // Both ends of a band are allowed values. Levels outside 1 to 12 take the nearest band, so 0
    // behaves like 1 and 13 like 12. Level 1 has a band of a single value and always gives 0.
    for (const Band b : {Band{1, 0, 0}, Band{2, 0, 98}, Band{3, 100, 198}, Band{8, 900, 1148},
                         Band{12, 2000, 2599}, Band{0, 0, 0}, Band{13, 2000, 2599}}) {
        // The Elo is drawn at random, so each level is drawn 200 times to give a value outside the
        // band a fair chance to show up.
        for (int i = 0; i < 200; ++i) {
            const int elo = DrawComputerElo(b.level);
            ASSERT_GE(elo, b.lowest) << "level " << b.level;
            ASSERT_LE(elo, b.highest) << "level " << b.level;
        }
    }
}

TEST(StartOptions, TimeModesByName) {
    // The name for CLASSIC is "basic". A capital letter, as in "Quick", is accepted, while an
    // unknown or empty name gives nullopt and not a default mode, so the caller can tell that no
    // mode was named.
    EXPECT_EQ(ParseGameMode("basic"), CLASSIC);
    EXPECT_EQ(ParseGameMode("Quick"), QUICK);
    EXPECT_EQ(ParseGameMode("blitz"), BLIZT);
    EXPECT_EQ(ParseGameMode("unlimited"), UNLIMITED);
    EXPECT_EQ(ParseGameMode("bullet"), std::nullopt);
    EXPECT_EQ(ParseGameMode(""), std::nullopt);
}

TEST(Layout, ScreenShapeDecidesWhichSideTheCanvasMatches) {
    struct Case {
        double width, height;
        bool matchHeight;
        double scale;
    };
    // The canvas is designed for 540 by 960. Matching height gives height / 960, so 1836 becomes
    // 1.9125; matching width gives width / 540, so 1080 becomes 2.0. The switch lies between 1.7
    // and 1.78 times as tall as wide.
    for (const Case c : {Case{1080, 1836, true, 1836 / 960.0},   // 1.7 times as tall: height
                         Case{1080, 2160, false, 1080 / 540.0},  // 2.0 times: width
                         Case{1080, 1920, false, 2.0},           // 1.78: width
                         Case{800, 600, true, 600 / 960.0}}) {   // landscape window: height
        // MatchesHeight takes the height first and then the width, the other way round from
        // setScreen below. Both are doubles, so swapped arguments would compile without complaint.
        EXPECT_EQ(FixResolutionCanvas::MatchesHeight(c.height, c.width), c.matchHeight)
            << c.width << "x" << c.height;
        FixResolutionCanvas canvas;
        canvas.setScreen(c.width, c.height);
        EXPECT_EQ(canvas.matchHeight(), c.matchHeight);
        EXPECT_DOUBLE_EQ(canvas.scaleFactor(), c.scale);
    }
}

TEST(Layout, SafeAreaIsRecordedOnceAndBadSizesAreIgnored) {
    // This test runs without the fixture and resets the static data itself. Otherwise the height
    // recorded by a canvas in another test would still be there, and the check for 0 would fail.
    StaticData::ResetToDefaults();
    FixResolutionCanvas canvas;
    // A zero or negative side must leave the canvas at scale 1.0 and must not use up the single
    // recording, which belongs to the first real size.
    canvas.setScreen(0, 0);
    canvas.setScreen(-5, 100);
    EXPECT_EQ(StaticData::heightSafeArea, 0.0f);
    EXPECT_DOUBLE_EQ(canvas.scaleFactor(), 1.0);
    canvas.setScreen(1080, 1836);
    // 540 by 1200 is 2.2 times as tall as wide, so the canvas turns to matching width. The
    // recorded height of 1836 and isMatchHeight stay as the first valid size left them.
    canvas.setScreen(540, 1200);
    EXPECT_EQ(StaticData::heightSafeArea, 1836.0f);
    EXPECT_TRUE(StaticData::isMatchHeight);
    EXPECT_FALSE(canvas.matchHeight());  // the current shape still decides the scale
}

}  // namespace

// The dock opens the shop, skin and quest screens; Back closes a popup first, then the screen,
// and never asks to quit while one is open.
TEST_F(SceneFlow, DockOpensTheShopScreensAndBackClosesThemInOrder) {
    Open("UI");
    auto* menu = ViewOf<MainMenuView>();
    ASSERT_NE(menu, nullptr);
    menu->press(QStringLiteral("popNotiOk"));
    auto* screens = qobject_cast<Shop::ShopScreens*>(
        menu->screens().value(QStringLiteral("shopScreens")).value<QObject*>());
    ASSERT_NE(screens, nullptr);
    auto shown = [menu](const char* name) {
        return menu->Element(QString::fromLatin1(name))->property("active").toBool();
    };
    auto back = [&] {
        shell->deviceBack();
        loop().StepFrames(1, 1.0 / 60);
    };

    menu->press(QStringLiteral("ShopBtn"));
    EXPECT_EQ(screens->open(), QStringLiteral("Shop"));
    EXPECT_TRUE(shown("popShop"));
    ASSERT_NE(screens->shopManager(), nullptr);
    // Opens a preview inside the shop, giving Back two layers to close: the preview goes first
    // with the shop still open, then the shop itself.
    screens->shopManager()->OpenPreview(0, 1);
    back();
    EXPECT_FALSE(screens->shopManager()->previewShown);
    EXPECT_EQ(screens->open(), QStringLiteral("Shop"));
    back();
    // An empty name from open() means that none of the dock's screens is showing. It is checked
    // along with the popup element, since both have to change together.
    EXPECT_TRUE(screens->open().isEmpty());
    EXPECT_FALSE(shown("popShop"));
    EXPECT_FALSE(shown("popQuitGame"));

    for (const char* button : {"SkinBtn", "QuestBtn"}) {
        menu->press(QString::fromLatin1(button));
        EXPECT_FALSE(screens->open().isEmpty()) << button;
        back();
        EXPECT_TRUE(screens->open().isEmpty()) << button;
    }
    EXPECT_FALSE(shown("popQuitGame"));
}

namespace {
// Back on the mode and level screen closes its information first, then the screen, and the menu
// shows again; only then does Back ask about quitting.
TEST_F(SceneFlow, BackLeavesTheModeScreenBeforeAskingToQuit) {
    Open("UI");
    auto* menu = ViewOf<MainMenuView>();
    ASSERT_NE(menu, nullptr);
    menu->press(QStringLiteral("popNotiOk"));
    auto shown = [menu](const char* name) {
        return menu->Element(QString::fromLatin1(name))->property("active").toBool();
    };
    auto back = [&] {
        shell->deviceBack();
        loop().StepFrames(1, 1.0 / 60);
    };
    // Play replaces the menu panel with the mode screen, and the information popup opens over
    // that. The three Backs below each undo one layer: the information, the mode screen, and then
    // the quit question appears.
    menu->press(QStringLiteral("PlayBtn"));
    menu->press(QStringLiteral("SelectModeInfoBtn"));
    ASSERT_TRUE(shown("SelectModeAndLevel"));
    EXPECT_FALSE(shown("menuPanel"));
    back();
    EXPECT_FALSE(shown("popupInfomationMode"));
    EXPECT_TRUE(shown("SelectModeAndLevel"));
    back();
    EXPECT_FALSE(shown("SelectModeAndLevel"));
    EXPECT_TRUE(shown("menuPanel"));
    EXPECT_FALSE(shown("popQuitGame"));
    back();
    EXPECT_TRUE(shown("popQuitGame"));
}

// The result panel's way back to the menu opens the mode and level screen when asked to.
TEST_F(SceneFlow, TheMenuOpensOnTheModeScreenWhenAGameAsksForIt) {
    // Set before the scene is opened, because the menu acts on it while starting. It is used up in
    // doing so and returns to None, so a later visit opens on the ordinary menu.
    StaticData::statusUI = StatusUI::SelectMode;
    Open("UI");
    auto* menu = ViewOf<MainMenuView>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->Element(QStringLiteral("SelectModeAndLevel"))->property("active").toBool());
    EXPECT_FALSE(menu->Element(QStringLiteral("menuPanel"))->property("active").toBool());
    EXPECT_EQ(StaticData::statusUI, StatusUI::None);
}
}  // namespace

namespace {
// Texts the game scene writes in English reach the screen in the chosen language.
TEST_F(SceneFlow, EnglishTextsOfTheGameAreShownInTheChosenLanguage) {
    Quenrix::QSDK::LocalizeBase::SetCurrentLanguage(Quenrix::QSDK::SystemLanguage::Vietnamese);
    LocaleBinding loc;
    // The expected text is read from the language table by its key, while LocaleBinding is given
    // the English sentence. The two agree only if the sentence leads back to the same entry.
    const std::string wait = Quenrix::QSDK::LocalizeBase::GetLocalizedString("TXT_WAIT_TURN");
    ASSERT_FALSE(wait.empty());
    EXPECT_EQ(loc.tr(QStringLiteral("Wait for your turn!")).toStdString(), wait);
    const QString limit = loc.tr(QStringLiteral("Do not exceed 3 times in a game"));
    EXPECT_NE(limit, QStringLiteral("Do not exceed 3 times in a game"));
    // The number in the sentence has to survive the translation.
    EXPECT_TRUE(limit.contains(QLatin1Char('3')));
    // Text without a translation, such as a player's name, comes back unchanged even though it
    // ends in a digit.
    EXPECT_EQ(loc.tr(QStringLiteral("Walker5")), QStringLiteral("Walker5"));
    // The same binding is used after the switch, so tr has to follow the current language and not
    // the one in force when it was made. In English the sentences pass through as they are.
    Quenrix::QSDK::LocalizeBase::SetCurrentLanguage(Quenrix::QSDK::SystemLanguage::English);
    EXPECT_EQ(loc.tr(QStringLiteral("Wait for your turn!")), QStringLiteral("Wait for your turn!"));
}
}  // namespace

namespace {

TEST_F(SceneFlow, FirstMenuVisitAsksForConsentThenShowsTheBannerInItsRoom) {
    using Quenrix::AdsHelper;
    // The network state is set before the menu opens, so that the consent form and the ads start
    // out with a connection.
    Platform::Device::SetInternetReachability(Platform::Reachability::ViaLocalAreaNetwork);
    Open("UI");
    auto& consent = Services::ConsentManager::Instance();
    EXPECT_TRUE(consent.formShown());
    loop().Advance(3.0);
    EXPECT_FALSE(AdsHelper::IsInitialized());  // nothing loads before the answer
    EXPECT_FALSE(Services::HouseAdProvider::Instance().BannerOnScreen());

    consent.Answer(true);
    // The wait is taken from the service settings with a second to spare, so the test still holds
    // if the load time is changed.
    loop().Advance(Services::ServiceSettings::Current().adLoadSeconds + 1.0);
    EXPECT_TRUE(AdsHelper::IsInitialized());
    EXPECT_TRUE(AdsHelper::HasInterAd(2));
    EXPECT_TRUE(AdsHelper::HasRewardAd());
    EXPECT_TRUE(Services::HouseAdProvider::Instance().BannerOnScreen());
    auto* element = loop().FindObject<BannerController>();
    ASSERT_NE(element, nullptr);
    // The element's height has to have reached its full size, which is the room the layout gives
    // the banner.
    EXPECT_FLOAT_EQ(element->height, element->size);

    // Leaving the menu takes the banner away.
    Open("History");
    EXPECT_FALSE(Services::HouseAdProvider::Instance().BannerOnScreen());
}

}  // namespace
