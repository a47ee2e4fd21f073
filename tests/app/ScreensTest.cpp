// The real window, run offscreen: every scene loads without a QML warning and shows a picture
// that is not blank; the screenshots stay in <build>/screenshots for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "ShotChecks.h"
#include "app/GameProcess.h"
#include "data/Params.h"
#include "platform/PlayerPrefs.h"

namespace {

using TestSupport::GameRun;

GameRun RunGameIn(const QString& dataDir, const QStringList& args) {
    return TestSupport::RunGame(QStringLiteral(PAWNWICK_GAME_EXE), dataDir, args);
}

GameRun RunGame(const QStringList& args) {
    QTemporaryDir data;
    return RunGameIn(data.path(), args);
}

// The number of frames the window drew, from the --frame-stats report ("render N p50 ...").
int FramesDrawn(const QString& output) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^render (\\d+) "), QRegularExpression::MultilineOption)
            .match(output);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Not blank: many colours, and no single colour covering nearly everything.
void ExpectNotBlank(const QString& file) {
    QImage img(file);
    ASSERT_FALSE(img.isNull()) << file.toStdString();
    EXPECT_GE(img.width(), 270);
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) ++counts[img.pixel(x, y) & 0xF0F0F0];
    int most = 0, total = 0;
    for (int n : counts) {
        most = std::max(most, n);
        total += n;
    }
    EXPECT_GE(counts.size(), 64) << file.toStdString() << " has too few colours";
    EXPECT_LT(most, total * 0.6) << file.toStdString() << " is mostly one colour";
}

QString ShotPath(const QString& name) {
    QDir().mkpath(QStringLiteral(PAWNWICK_SCREENSHOT_DIR));
    return QStringLiteral(PAWNWICK_SCREENSHOT_DIR) + QLatin1Char('/') + name +
           QStringLiteral(".png");
}

class Screens : public ::testing::TestWithParam<const char*> {};

TEST_P(Screens, LoadsWithoutQmlWarningsAndIsNotBlank) {
    const QString scene = QString::fromLatin1(GetParam());
    const QString shot = ShotPath(scene);
    QFile::remove(shot);
    const GameRun run = RunGame({QStringLiteral("--scene"), scene, QStringLiteral("--screenshot"),
                                 shot, QStringLiteral("--screenshot-after"), QStringLiteral("1.5"),
                                 QStringLiteral("--quit-after"), QStringLiteral("2")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("scene ") + scene + QStringLiteral(" shown")))
        << run.output.toStdString();
    ExpectNotBlank(shot);
}

// The game scene's picture shows its board: every square in its colour where the board is laid
// out, and both sides' pieces on their back ranks.
TEST(ScreensGame, GameScenePictureShowsTheSquaresAndBothBackRanks) {
    const QString shot = ShotPath(QStringLiteral("PlayAIScene-board"));
    QFile::remove(shot);
    const GameRun run = RunGame({QStringLiteral("--scene"), QStringLiteral("PlayAIScene"),
                                 QStringLiteral("--screenshot"), shot,
                                 QStringLiteral("--screenshot-after"), QStringLiteral("1.5"),
                                 QStringLiteral("--quit-after"), QStringLiteral("2")});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QImage img(shot);
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(ShotChecks::SquaresInPattern(img), 64);
    EXPECT_GE(ShotChecks::PiecesOnRow(img, 0), 6);
    EXPECT_GE(ShotChecks::PiecesOnRow(img, 7), 6);
}

// The title bar's mode picture is the chosen mode's: between the two round buttons, many
// coloured pixels of the mode's hue and few of another mode's (the title's gold apart).
TEST(ScreensGame, TheTitleBarShowsTheChosenModesPicture) {
    // The modes' hues in the artwork, in degrees; the title is gold.
    const std::pair<const char*, int> modes[] = {
        {"basic", 138}, {"quick", 208}, {"blitz", 24}, {"unlimited", 267}};
    constexpr int kGold = 43;
    const auto apart = [](int a, int b) { return std::min(std::abs(a - b), 360 - std::abs(a - b)); };
    for (const auto& [mode, hue] : modes) {
        const QString shot = ShotPath(QStringLiteral("PlayAIScene-mode-") + QLatin1String(mode));
        QFile::remove(shot);
        const GameRun run = RunGame({QStringLiteral("--mode"), QLatin1String(mode),
                                     QStringLiteral("--level"), QStringLiteral("3"),
                                     QStringLiteral("--screenshot"), shot,
                                     QStringLiteral("--screenshot-after"), QStringLiteral("1.5"),
                                     QStringLiteral("--quit-after"), QStringLiteral("2")});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        const QImage img(shot);
        ASSERT_FALSE(img.isNull());
        std::map<std::string, int> counts;
        for (int y = 8; y < 68; ++y) {
            for (int x = 90; x < 450; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.hsvSaturationF() < 0.35 || c.valueF() < 0.45) continue;
                const int h = c.hsvHue();
                const auto nearest = std::min_element(
                    std::begin(modes), std::end(modes),
                    [&](const auto& a, const auto& b) { return apart(h, a.second) < apart(h, b.second); });
                if (apart(h, kGold) < apart(h, nearest->second)) continue;
                ++counts[nearest->first];
            }
        }
        for (const auto& [other, otherHue] : modes) {
            (void)otherHue;
            if (other == mode)
                EXPECT_GE(counts[other], 400) << mode;
            else
                EXPECT_LT(counts[other], 40) << mode << " shows " << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Screens,
                         ::testing::Values("Splash", "LoginScene", "UI", "History", "Loading",
                                           "PlayAIScene"));

// What a player does first: the title screen's Play Now opens the main menu.
TEST(ScreensFlow, PlayNowPressOpensTheMainMenu) {
    const QString shot = ShotPath(QStringLiteral("PlayNow-then-UI"));
    QFile::remove(shot);
    const GameRun run =
        RunGame({QStringLiteral("--scene"), QStringLiteral("LoginScene"), QStringLiteral("--press"),
                 QStringLiteral("btnPlayNow"), QStringLiteral("--screenshot"), shot,
                 QStringLiteral("--screenshot-after"), QStringLiteral("2.5"),
                 QStringLiteral("--quit-after"), QStringLiteral("3")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("scene UI shown"))) << run.output.toStdString();
    ExpectNotBlank(shot);
}

TEST(ScreensFlow, PressingAButtonThatDoesNotExistFails) {
    const GameRun run = RunGame({QStringLiteral("--scene"), QStringLiteral("History"),
                                 QStringLiteral("--press"), QStringLiteral("noSuchButton"),
                                 QStringLiteral("--quit-after"), QStringLiteral("2.5")});
    EXPECT_EQ(run.exitCode, 4) << run.output.toStdString();
}

TEST(ScreensFlow, BadOptionsAreRefused) {
    for (const QStringList& args :
         {QStringList{QStringLiteral("--scene"), QStringLiteral("Nowhere")},
          QStringList{QStringLiteral("--level"), QStringLiteral("13")},
          QStringList{QStringLiteral("--mode"), QStringLiteral("bullet")},
          QStringList{QStringLiteral("--quit-after"), QStringLiteral("soon")}}) {
        const GameRun run = RunGame(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
    }
}

}  // namespace

namespace {
// The device Back key is Escape or Backspace: on the menu it brings up the quit question, whose
// Cancel button only exists while the question is shown.
class BackKey : public ::testing::TestWithParam<const char*> {};

TEST_P(BackKey, OnTheMenuAsksWhetherToQuit) {
    const GameRun run = RunGame(
        {QStringLiteral("--scene"), QStringLiteral("UI"), QStringLiteral("--press"),
         QStringLiteral("popNotiOk"), QStringLiteral("--press"),
         QStringLiteral("key:") + QString::fromLatin1(GetParam()), QStringLiteral("--press"),
         QStringLiteral("popQuitGameCancel"), QStringLiteral("--quit-after"), QStringLiteral("4")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EscapeAndBackspace, BackKey, ::testing::Values("Escape", "Backspace"));

// Under a real X server, where nothing activates the window: an automated Escape still reaches
// the popup the press before it opened, as a real key does, so the chain can go on to the
// popup's own button.
TEST(BackKeyUnderX, EscapeAfterAPressReachesThePopupItOpened) {
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir work;
    TestSupport::GameOptions options;
    options.failOnQmlWarning = false;
    TestSupport::UseXvfb(options, work.filePath(QStringLiteral("xauth")));
    const GameRun run = TestSupport::RunGame(
        QStringLiteral(PAWNWICK_GAME_EXE), work.filePath(QStringLiteral("data")),
        {QStringLiteral("--scene"), QStringLiteral("UI"), QStringLiteral("--press"), QStringLiteral("popNotiOk"),
         QStringLiteral("--press"), QStringLiteral("key:Escape"), QStringLiteral("--press"),
         QStringLiteral("popQuitGameCancel"), QStringLiteral("--quit-after"), QStringLiteral("6")},
        options);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

// check:accessible fails the run for each shown control without a screen-reader name.
TEST(AccessibleNames, GameSceneItsQuestionAndItsSettingsNameEveryControl) {
    const GameRun run = RunGame(
        {QStringLiteral("--mode"), QStringLiteral("unlimited"), QStringLiteral("--level"),
         QStringLiteral("1"), QStringLiteral("--press"), QStringLiteral("wait:2"),
         QStringLiteral("--press"), QStringLiteral("check:accessible"), QStringLiteral("--press"),
         QStringLiteral("btnSurrender"), QStringLiteral("--press"),
         QStringLiteral("check:accessible"), QStringLiteral("--press"),
         QStringLiteral("btnConfirmCancel"), QStringLiteral("--press"),
         QStringLiteral("btnSetting"), QStringLiteral("--press"),
         QStringLiteral("check:accessible"), QStringLiteral("--quit-after"), QStringLiteral("20")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("no accessible name"))) << run.output.toStdString();
}

}  // namespace

// The title's decorations (turning light, stars, bobbing pieces, pulsing button) move at a
// modest rate while the 3D-animation setting is on, and the window draws nothing more once the
// switch is off; with nothing moving, nothing is redrawn.
TEST(IdleWindow, DecorationsDrawAtAModestRateAndNotAtAllWhenSwitchedOff) {
    auto framesOnTitle = [](int animationSetting) {
        QTemporaryDir data;
        {
            Platform::PlayerPrefs prefs(data.path().toStdString());
            prefs.SetInt(Params::SETTING_3D_ANIMATION, animationSetting);
            prefs.Save();
        }
        const GameRun run = RunGameIn(
            data.path(), {QStringLiteral("--scene"), QStringLiteral("LoginScene"),
                          QStringLiteral("--quit-after"), QStringLiteral("3"),
                          QStringLiteral("--frame-stats")});
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return FramesDrawn(run.output);
    };
    const int on = framesOnTitle(1);
    // 15 decoration steps a second over about 2.8 s on screen; sixty a second would be ~170.
    EXPECT_GE(on, 15);
    EXPECT_LE(on, 80);
    EXPECT_LE(framesOnTitle(0), 10);
}
