// The real window, run offscreen, as a screen reader and a keyboard player meet it: every screen
// and popup, opened by pressing through the game, shows no control without a name or with no or
// the wrong role (check:accessible), and the keyboard lands where it should (check:focus).
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStandardPaths>
#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "app/GameProcess.h"

namespace {

using TestSupport::GameRun;

GameRun RunGame(const QStringList& args, int timeoutMs = 90000) {
    QTemporaryDir data;
    return TestSupport::RunGame(QStringLiteral(PAWNWICK_GAME_EXE), data.path(), args, {timeoutMs, true});
}

QStringList Presses(const QStringList& names) {
    QStringList args;
    for (const QString& name : names) args << QStringLiteral("--press") << name;
    return args;
}

// Every check:accessible of the run looked at some controls and found no fault.
void ExpectEveryCheckClean(const GameRun& run, int checks) {
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QRegularExpression line(QStringLiteral("accessible check: (\\d+) controls, (\\d+) faults"));
    int seen = 0;
    for (auto it = line.globalMatch(run.output); it.hasNext(); ++seen) {
        const QRegularExpressionMatch m = it.next();
        EXPECT_GT(m.captured(1).toInt(), 0) << "check " << seen + 1 << " found no control";
        EXPECT_EQ(m.captured(2).toInt(), 0) << "check " << seen + 1;
    }
    EXPECT_EQ(seen, checks) << run.output.toStdString();
}

struct Walk {
    const char* name;
    QStringList start;   // options before the presses
    QStringList steps;   // presses; "check" stands for check:accessible
};

void PrintTo(const Walk& walk, std::ostream* os) { *os << walk.name; }

class EveryScreen : public ::testing::TestWithParam<Walk> {};

TEST_P(EveryScreen, NamesEveryShownControlWithItsRole) {
    const Walk& walk = GetParam();
    QStringList steps;
    int checks = 0;
    for (const QString& step : walk.steps) {
        const bool check = step == QLatin1String("check");
        checks += check ? 1 : 0;
        steps << (check ? QStringLiteral("check:accessible") : step);
    }
    // About a second a press, a few for the start and for what a run waits for (until:).
    const QString quitAfter = QString::number(12 + steps.size());
    const GameRun run = RunGame(walk.start + Presses(steps) + QStringList{QStringLiteral("--quit-after"), quitAfter});
    ExpectEveryCheckClean(run, checks);
}

const QStringList kMenu{QStringLiteral("--scene"), QStringLiteral("UI")};

INSTANTIATE_TEST_SUITE_P(
    Screens, EveryScreen,
    ::testing::Values(
        // The welcome notice with the consent card, the settings, the profile and its popups,
        // the quit question.
        Walk{"MenuPopups", kMenu,
             {"check", "popNotiOk", "check", "SettingBtn", "check", "QuitSettingBtn", "ProfileBtn",
              "check", "changeNameBtn", "check", "ChangeNamePopCancel", "ProfileInfoBtn", "check",
              "infoBoardOk", "ProfileCloseBtn", "key:Escape", "check", "popQuitGameCancel"}},
        // Shop tabs, a skin's preview and the purchase question; skins; quests.
        Walk{"ShopSkinsQuests", kMenu,
             {"popNotiOk", "popConsentOk", "ShopBtn", "check", "ShopTab1", "check", "ShopTab0",
              "ShopItem0_1", "check", "ShopBuyBtn", "check", "popBuyConfirmCancel", "ShopBuyBtn",
              "popBuyConfirmOk", "until:popBuySuccessOk:3", "check", "popBuySuccessOk",
              "ShopPreviewCloseBtn", "ShopCloseBtn", "SkinBtn", "check", "SkinTab2", "check", "SkinCloseBtn", "QuestBtn",
              "check", "QuestCloseBtn"}},
        // History's two tabs, the rating prompt with its feedback form, the mode and level
        // screen with its information.
        Walk{"HistoryRatingModes", kMenu,
             {"popNotiOk", "popConsentOk", "HistoryBtn", "check", "tabUser", "check",
              "btnHistoryBack", "RateBtn", "check", "RateStar2", "check", "popRateConfirmCancel",
              "PlayBtn", "check", "SelectModeInfoBtn", "check", "popupInfomationModeOk"}},
        // A game: the board with its settings and the surrender question, then the result.
        Walk{"GameAndResult",
             {QStringLiteral("--mode"), QStringLiteral("unlimited"), QStringLiteral("--level"),
              QStringLiteral("1")},
             {"wait:2", "check", "btnSetting", "check", "settingPopupOk", "btnSurrender", "check",
              "confirmPopupOk", "until:btnMainMenu:10", "check"}},
        // The game just played in the history list, its replay and the replay's result card.
        Walk{"HistoryReplay",
             {QStringLiteral("--mode"), QStringLiteral("unlimited"), QStringLiteral("--level"),
              QStringLiteral("1")},
             {"wait:2", "btnSurrender", "confirmPopupOk", "until:btnMainMenu:10", "btnMainMenu",
              "popNotiOk", "popConsentOk", "HistoryBtn", "tabHistory", "modeTab0", "check",
              "historyRow0", "wait:1", "check", "until:btnResultClose:30", "check"}}),
    [](const ::testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

// Sets the rating in the player record a first start stored in `dataDir`.
bool SetStoredElo(const QString& dataDir, int elo) {
    sqlite3* db = nullptr;
    const QByteArray file = QDir(dataDir).filePath(QStringLiteral("prefs.sqlite")).toUtf8();
    bool done = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* update = nullptr;
    done = done && sqlite3_prepare_v2(db,
                                      "UPDATE prefs SET value = json_set(value, '$.data.elo', ?) "
                                      "WHERE key = 'DATABASE_USERDATA'",
                                      -1, &update, nullptr) == SQLITE_OK;
    done = done && sqlite3_bind_int(update, 1, elo) == SQLITE_OK &&
           sqlite3_step(update) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_finalize(update);
    sqlite3_close(db);
    return done;
}

// A lost rated game on the Rook threshold takes the title down a step: the popup that says so,
// and the result card after it, name every control, and the keyboard starts on the popup's OK.
TEST(LevelChange, ThePopupThatTellsTheNewTitleNamesItsControl) {
    QTemporaryDir data;
    const GameRun first = TestSupport::RunGame(QStringLiteral(PAWNWICK_GAME_EXE), data.path(),
                                               {QStringLiteral("--scene"), QStringLiteral("UI"),
                                                QStringLiteral("--quit-after"), QStringLiteral("3")},
                                               {90000, true});
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    ASSERT_TRUE(SetStoredElo(data.path(), 1150));
    const QStringList steps{QStringLiteral("wait:2"), QStringLiteral("btnSurrender"),
                            QStringLiteral("confirmPopupOk"), QStringLiteral("until:levelPopupOk:10"),
                            QStringLiteral("check:accessible"), QStringLiteral("check:focus:levelPopupOk"),
                            QStringLiteral("levelPopupOk"), QStringLiteral("until:btnMainMenu:5"),
                            QStringLiteral("check:accessible")};
    const GameRun run = TestSupport::RunGame(
        QStringLiteral(PAWNWICK_GAME_EXE), data.path(),
        QStringList{QStringLiteral("--mode"), QStringLiteral("basic"), QStringLiteral("--level"),
                    QStringLiteral("1"), QStringLiteral("--quit-after"), QStringLiteral("25")} +
            Presses(steps),
        {90000, true});
    EXPECT_TRUE(run.output.contains(QStringLiteral("focus on levelPopupOk"))) << run.output.toStdString();
    ExpectEveryCheckClean(run, 2);
}

}  // namespace

namespace {

// A game in the real window: the computer's move and the result reach the screen reader's alert
// (logged by the automation from the accessibility tree).
TEST(Announcements, TheComputersMoveAndTheResultReachTheAlert) {
    // Either side may be the player's: as White the typed e4 is played and the computer answers;
    // as Black the computer has opened and the e4 is refused.
    const GameRun run = RunGame(
        QStringList{QStringLiteral("--mode"), QStringLiteral("unlimited"), QStringLiteral("--level"),
                    QStringLiteral("1")} +
        Presses({QStringLiteral("wait:2"), QStringLiteral("type:e4"), QStringLiteral("key:Return"),
                 QStringLiteral("wait:3"), QStringLiteral("btnSurrender"), QStringLiteral("confirmPopupOk"),
                 QStringLiteral("until:btnMainMenu:10")}) +
        QStringList{QStringLiteral("--quit-after"), QStringLiteral("24")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    "screen reader told: (White|Black) (pawn|knight|bishop|rook|queen|king) (to|takes) .*\\(AlertMessage\\)"))
                    .match(run.output)
                    .hasMatch())
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("screen reader told: You lose. Surrender (AlertMessage)")))
        << run.output.toStdString();
}

// In Vietnamese the alert speaks Vietnamese.
TEST(Announcements, SpeakTheChosenLanguage) {
    const GameRun run = RunGame(
        QStringList{QStringLiteral("--scene"), QStringLiteral("UI")} +
        Presses({QStringLiteral("popNotiOk"), QStringLiteral("SettingBtn"), QStringLiteral("btnVietnamese"),
                 QStringLiteral("QuitSettingBtn"), QStringLiteral("PlayBtn"), QStringLiteral("SelectModePlayBtn"),
                 QStringLiteral("until:btnSurrender:10"), QStringLiteral("btnSurrender"),
                 QStringLiteral("confirmPopupOk"), QStringLiteral("until:btnMainMenu:10")}) +
        QStringList{QStringLiteral("--quit-after"), QStringLiteral("24")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("screen reader told: Bạn thua.")))
        << run.output.toStdString();
}

}  // namespace

namespace {

// The keyboard alone: where the focus lands as screens and popups open and close, Tab kept
// inside an open popup, Escape closing it and giving the focus back (check:focus:NAME fails the
// run when the focus is elsewhere).
struct KeyWalk {
    const char* name;
    QStringList start;
    QStringList steps;
};

void PrintTo(const KeyWalk& walk, std::ostream* os) { *os << walk.name; }

class KeyboardFocus : public ::testing::TestWithParam<KeyWalk> {};

TEST_P(KeyboardFocus, LandsOnTheRightControl) {
    const KeyWalk& walk = GetParam();
    const QString quitAfter = QString::number(14 + walk.steps.size());
    const GameRun run = RunGame(walk.start + Presses(walk.steps) +
                                QStringList{QStringLiteral("--quit-after"), quitAfter});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("the focus is not on"))) << run.output.toStdString();
}

const QStringList kGame{QStringLiteral("--mode"), QStringLiteral("unlimited"), QStringLiteral("--level"),
                        QStringLiteral("1")};

INSTANTIATE_TEST_SUITE_P(
    Walks, KeyboardFocus,
    ::testing::Values(
        // The welcome notice holds the keyboard; then the consent question takes it once, and
        // answering it moves on to the menu.
        KeyWalk{"FirstStart", kMenu,
                {"check:focus:popNotiOk", "key:Tab", "check:focus:popNotiOk", "key:Return",
                 "check:focus:popConsentOk", "key:Return", "check:focus"}},
        // Tab wraps inside the settings and the rating prompt; Escape closes them and the
        // keyboard is back on the menu.
        KeyWalk{"MenuPopups", kMenu,
                {"key:Return", "key:Return", "SettingBtn", "check:focus:QuitSettingBtn", "key:Tab",
                 "check:focus:sliderMusic", "key:Escape", "check:focus:PlayBtn", "RateBtn",
                 "check:focus:popRateUsOk", "key:Tab", "check:focus:RateStar1", "key:Right",
                 "check:focus:RateStar2", "key:Escape", "check:focus:PlayBtn", "ShopBtn",
                 "check:focus:ShopTab0", "key:Escape", "check:focus:PlayBtn"}},
        // The board holds the keyboard; the settings and the quit question take it and give it
        // back; the result card takes it.
        KeyWalk{"GameScene", kGame,
                {"wait:2", "check:focus:board", "btnSetting", "check:focus:settingPopupOk",
                 "key:Escape", "check:focus:board", "key:Escape", "check:focus:confirmPopupOk",
                 "key:Escape", "check:focus:board", "btnSurrender", "key:Return",
                 "until:btnRetry:10", "check:focus:btnMainMenu"}},
        // A purchase in the shop's preview: once the skin is bought, Buy can no longer be used
        // and the keyboard comes back to the preview's Close beside it.
        KeyWalk{"ShopPurchase", kMenu,
                {"popNotiOk", "popConsentOk", "ShopBtn", "ShopItem0_1", "check:focus:ShopBuyBtn",
                 "ShopBuyBtn", "check:focus:popBuyConfirmOk", "popBuyConfirmOk",
                 "until:popBuySuccessOk:3", "popBuySuccessOk", "check:focus:ShopPreviewCloseBtn"}},
        // History's list and a replay to its result card, and back out with Escape.
        KeyWalk{"HistoryAndReplay", kGame,
                {"wait:2", "btnSurrender", "confirmPopupOk", "until:btnMainMenu:10", "btnMainMenu",
                 "popNotiOk", "popConsentOk", "HistoryBtn", "check:focus:btnHistoryBack", "tabHistory",
                 "modeTab0", "historyRow0", "check:focus:replayPosition", "until:btnResultClose:30",
                 "check:focus:btnResultReplay", "key:Escape", "check:focus:btnHistoryBack", "key:Escape",
                 "check:focus:PlayBtn"}}),
    [](const ::testing::TestParamInfo<KeyWalk>& info) { return std::string(info.param.name); });

// The names a screen reader reads follow the chosen language.
TEST(AccessibleNames, FollowTheChosenLanguage) {
    const GameRun run = RunGame(kMenu + Presses({QStringLiteral("popNotiOk"), QStringLiteral("SettingBtn"),
                                                 QStringLiteral("btnVietnamese"), QStringLiteral("check:focus"),
                                                 QStringLiteral("key:Tab"), QStringLiteral("check:focus"),
                                                 QStringLiteral("check:accessible")}) +
                                QStringList{QStringLiteral("--quit-after"), QStringLiteral("14")});
    ExpectEveryCheckClean(run, 1);
    EXPECT_TRUE(run.output.contains(QStringLiteral("focus on QuitSettingBtn: Đóng (Button)")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("focus on sliderMusic: Nhạc nền (Slider)")))
        << run.output.toStdString();
}

}  // namespace

namespace {

// Under a real X server, where nothing activates the window until a key or a check asks: the
// first start's focus, Tab kept in the settings, Escape back to the menu, and every control of
// the menu and the settings named.
TEST(KeyboardFocusUnderX, FirstStartAndTheSettings) {
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir work;
    TestSupport::GameOptions options{90000};
    TestSupport::UseXvfb(options, work.filePath(QStringLiteral("xauth")));
    const GameRun run = TestSupport::RunGame(
        QStringLiteral(PAWNWICK_GAME_EXE), work.filePath(QStringLiteral("data")),
        kMenu +
            Presses({QStringLiteral("check:focus:popNotiOk"), QStringLiteral("key:Return"),
                     QStringLiteral("check:focus:popConsentOk"), QStringLiteral("key:Return"),
                     QStringLiteral("check:accessible"), QStringLiteral("SettingBtn"),
                     QStringLiteral("check:focus:QuitSettingBtn"), QStringLiteral("key:Tab"),
                     QStringLiteral("check:focus:sliderMusic"), QStringLiteral("check:accessible"),
                     QStringLiteral("key:Escape"), QStringLiteral("check:focus:PlayBtn")}) +
            QStringList{QStringLiteral("--quit-after"), QStringLiteral("16")},
        options);
    ExpectEveryCheckClean(run, 2);
}

}  // namespace
