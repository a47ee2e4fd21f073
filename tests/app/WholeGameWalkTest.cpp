// The whole game in the real window, once in English and once in Vietnamese, each under an X
// server of its own (xvfb-run; PAWNWICK_WALK_PLATFORM=offscreen runs it offscreen): the title,
// the main menu, the mode and level screen, a game won by keyboard against a scripted computer
// with a capture, a promotion and a castle, the result, the history and the game's replay to its
// end, the shop, skins, quests, settings, profile and the rating prompt. Any QML warning fails,
// every screen is walked for controls without a screen-reader name, and each screenshot must
// show, in the pixels of a named item, what that screen is for. Pictures land in
// <build>/whole-game-walk/<language>.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <future>

#include "ShotChecks.h"
#include "app/GameProcess.h"
#include "app/ScriptedGame.h"

namespace {

using namespace ShotChecks;

const QColor kGold(0xff, 0xc9, 0x3c);
const QColor kGreen(0x3f, 0xd2, 0x6b);
const QColor kBlue(0x47, 0xa6, 0xff);
const QColor kText(0xf4, 0xf1, 0xff);
const QColor kWinRow(0xff, 0xca, 0x00);

// The screens in the order the walk shows them, and the items each picture is checked on.
struct Screen {
    const char* name;
    QStringList items;
};
const QList<Screen> kScreens = {
    {"01-title", {"btnPlayNow"}},
    {"02-main-menu", {"PlayBtn", "ShopBtn"}},
    {"03-mode-and-level", {"Level1", "Level2", "modeName"}},
    {"04-promotion", {}},  // items reported by the keyboard game's presses
    {"05-castled", {}},
    {"06-result", {"txtResultTitle", "btnMainMenu"}},
    {"07-history", {"historyRowResult0", "tabHistory"}},
    {"08-replay", {"tilesLayer"}},
    {"09-replay-end", {"replayResultTitle", "btnResultClose"}},
    {"10-shop", {"ShopTab0", "ShopTab1"}},
    {"11-skins", {"SkinPreview", "SkinTab0"}},
    {"12-quests", {"QuestRow4", "QuestRow5"}},
    {"13-settings", {"btnEnglish", "btnVietnamese", "QuitSettingBtn"}},
    {"14-profile", {"profileName", "ProfileCloseBtn"}},
    {"15-rating-prompt", {"RateStar1", "RateStar5", "popRateUsOk"}},
};

struct Walk {
    QString language;  // "en" or "vi"
    QString out;
    TestSupport::GameRun run;
    QHash<QString, ItemRects> items;
    QString Shot(const QString& name) const { return out + QLatin1Char('/') + name + QStringLiteral(".png"); }
};

// The presses of the walk; every screen reports its items, is pictured, then walked for names.
QStringList WalkPresses(const Walk& walk) {
    QHash<QString, QStringList> items;
    for (const Screen& s : kScreens) items.insert(QLatin1String(s.name), s.items);
    QStringList p;
    auto screen = [&](const char* name) {
        for (const QString& item : items.value(QLatin1String(name))) p << QStringLiteral("rect:") + item;
        p << QStringLiteral("shot:") + walk.Shot(QLatin1String(name)) << QStringLiteral("check:accessible");
    };
    p << QStringLiteral("wait:1");
    screen("01-title");
    // The first visit to the menu asks for the adverts' consent and gives the welcome gold.
    p << QStringLiteral("btnPlayNow") << QStringLiteral("popConsentCancel") << QStringLiteral("popNotiOk")
      << QStringLiteral("wait:0.5");
    screen("02-main-menu");
    p << QStringLiteral("PlayBtn") << QStringLiteral("Level1") << QStringLiteral("wait:0.5");
    screen("03-mode-and-level");
    p << QStringLiteral("SelectModePlayBtn") << QStringLiteral("until:tilesLayer:20") << QStringLiteral("wait:1.5");
    const QStringList game = TestSupport::ScriptedGame::KeyboardPresses([&](const char* moment) {
        return walk.Shot(QLatin1String(moment) == QLatin1String("promotion") ? QStringLiteral("04-promotion")
                                                                             : QStringLiteral("05-castled"));
    });
    for (const QString& press : game) {
        p << press;
        if (press.startsWith(QLatin1String("shot:"))) p << QStringLiteral("check:accessible");
    }
    screen("06-result");
    p << QStringLiteral("btnMainMenu") << QStringLiteral("HistoryBtn") << QStringLiteral("tabHistory")
      << QStringLiteral("wait:0.5");
    screen("07-history");
    // The replay, held at its first positions, then played on to its end.
    p << QStringLiteral("historyRow0") << QStringLiteral("btnReplayPause") << QStringLiteral("wait:0.5");
    screen("08-replay");
    p << QStringLiteral("btnReplayPause") << QStringLiteral("until:replayResultTitle:60") << QStringLiteral("wait:0.5");
    screen("09-replay-end");
    p << QStringLiteral("btnResultClose") << QStringLiteral("btnHistoryBack");
    p << QStringLiteral("ShopBtn") << QStringLiteral("wait:0.5");
    screen("10-shop");
    p << QStringLiteral("ShopCloseBtn") << QStringLiteral("SkinBtn") << QStringLiteral("wait:0.5");
    screen("11-skins");
    p << QStringLiteral("SkinCloseBtn") << QStringLiteral("QuestBtn") << QStringLiteral("wait:0.5");
    screen("12-quests");
    p << QStringLiteral("QuestCloseBtn") << QStringLiteral("SettingBtn") << QStringLiteral("wait:0.5");
    screen("13-settings");
    p << QStringLiteral("QuitSettingBtn") << QStringLiteral("ProfileBtn") << QStringLiteral("wait:0.5");
    screen("14-profile");
    p << QStringLiteral("ProfileCloseBtn") << QStringLiteral("RateBtn") << QStringLiteral("wait:0.5");
    screen("15-rating-prompt");
    // Later, then the way out: Escape on the menu asks to quit.
    p << QStringLiteral("popRateUsOk") << QStringLiteral("key:Escape") << QStringLiteral("popQuitGameOk");
    return p;
}

Walk RunWalk(const QString& language, const QString& engine, const QString& dataDir, int startDelayMs) {
    Walk walk;
    walk.language = language;
    walk.out = QStringLiteral(PAWNWICK_WALK_DIR) + QLatin1Char('/') + language;
    QDir(walk.out).removeRecursively();
    QDir().mkpath(walk.out);
    TestSupport::GameOptions options;
    options.timeoutMs = 420000;
    options.environment.insert(QStringLiteral("LANG"), language == QLatin1String("vi")
                                                           ? QStringLiteral("vi_VN.UTF-8")
                                                           : QStringLiteral("en_US.UTF-8"));
    options.environment.insert(QStringLiteral("LC_ALL"), QString());
    options.environment.insert(QStringLiteral("LANGUAGE"), QString());
    if (TestSupport::WalkUnderXvfb()) TestSupport::UseXvfb(options, dataDir + QStringLiteral(".xauth"));
    // Two xvfb-run started at the same moment may pick the same display.
    std::this_thread::sleep_for(std::chrono::milliseconds(startDelayMs));
    QStringList args{QStringLiteral("--engine"), engine, QStringLiteral("--player-colour"),
                     QStringLiteral("white"), QStringLiteral("--quit-after"), QStringLiteral("400")};
    for (const QString& press : WalkPresses(walk)) args << QStringLiteral("--press") << press;
    walk.run = TestSupport::RunGame(QStringLiteral(PAWNWICK_GAME_EXE), dataDir, args, options);
    QFile log(walk.out + QStringLiteral("/walk.log"));
    if (log.open(QIODevice::WriteOnly)) log.write(walk.run.output.toUtf8());
    walk.items = ItemsInShots(walk.run.output);
    return walk;
}

// What the check:accessible after a picture found: the controls it looked at (-1: it did not
// run) and its faults (a control without a name, with no role or the wrong one).
struct AccessibleCheck {
    int controls = -1;
    QStringList faults;
};
AccessibleCheck AccessibleAfter(const QString& output, const QString& shot) {
    AccessibleCheck check;
    const qsizetype from = output.indexOf(QStringLiteral("screenshot saved to ") + shot);
    if (from < 0) return check;
    const qsizetype to = output.indexOf(QStringLiteral("screenshot saved to "), from + 1);
    const QString part = output.mid(from, to < 0 ? -1 : to - from);
    static const QRegularExpression fault(
        QStringLiteral("^\\[error\\] ((?:no accessible name|no control role|wrong role): .+)$"),
        QRegularExpression::MultilineOption);
    for (auto it = fault.globalMatch(part); it.hasNext();) check.faults << it.next().captured(1);
    static const QRegularExpression summary(QStringLiteral("accessible check: (\\d+) controls"));
    const QRegularExpressionMatch m = summary.match(part);
    if (m.hasMatch()) check.controls = m.captured(1).toInt();
    return check;
}

double Share(int pixels, const QRect& r) { return r.isEmpty() ? 0 : double(pixels) / (r.width() * r.height()); }

// What each picture must show, in its items' pixels.
void CheckScreens(const Walk& w) {
    const bool vi = w.language == QLatin1String("vi");
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(w.language.toStdString() + " " + s.name);
        const QString file = w.Shot(QLatin1String(s.name));
        const QImage img(file);
        ASSERT_FALSE(img.isNull()) << "no picture " << file.toStdString();
        const ItemRects r = w.items.value(file);
        for (const QString& item : s.items) ASSERT_TRUE(r.contains(item)) << item.toStdString();
        const QString name = QLatin1String(s.name);
        const auto at = [&](const char* item) { return r.value(QLatin1String(item)); };
        if (name == QLatin1String("01-title")) {
            // The play button's green face.
            EXPECT_GT(Share(PixelsNear(img, at("btnPlayNow"), kGreen, 60), at("btnPlayNow")), 0.25);
        } else if (name == QLatin1String("02-main-menu")) {
            EXPECT_GT(Share(PixelsNear(img, at("PlayBtn"), kGreen, 60), at("PlayBtn")), 0.25);
            EXPECT_GT(PixelsNear(img, at("ShopBtn"), kGold, 60), 300) << "the shop's gold button";
        } else if (name == QLatin1String("03-mode-and-level")) {
            // The chosen level is gold, the next one is not; the mode's name in gold.
            EXPECT_GT(Share(PixelsNear(img, at("Level1"), kGold, 50), at("Level1")), 0.3);
            EXPECT_LT(Share(PixelsNear(img, at("Level2"), kGold, 50), at("Level2")), 0.05);
            EXPECT_GT(PixelsNear(img, at("modeName"), kGold, 50), 100);
        } else if (name == QLatin1String("04-promotion")) {
            // The queen is the framed choice.
            EXPECT_GT(PixelsNear(img, at("btnPromote4"), kGold, 50),
                      PixelsNear(img, at("btnPromote3"), kGold, 50) + 300);
        } else if (name == QLatin1String("05-castled")) {
            const QRect cells = at("tilesLayer");
            EXPECT_GE(CellsInPattern(img, cells), 60);
            // Rank 1 after O-O: the king on g1 beside the rook on f1, e1 and h1 empty.
            EXPECT_FALSE(PieceOn(img, CellSquare(cells, 4, 7))) << "e1";
            EXPECT_TRUE(PieceOn(img, CellSquare(cells, 5, 7))) << "f1";
            EXPECT_TRUE(PieceOn(img, CellSquare(cells, 6, 7))) << "g1";
            EXPECT_FALSE(PieceOn(img, CellSquare(cells, 7, 7))) << "h1";
            EXPECT_TRUE(CellSquare(cells, 6, 7).contains(at("boardCursor").center())) << "the cursor is on g1";
            EXPECT_GT(PixelsNear(img, at("boardCursor"), kGold, 60), 150) << "the cursor's frame";
        } else if (name == QLatin1String("06-result")) {
            EXPECT_GT(PixelsNear(img, at("txtResultTitle"), kGold, 40), 400) << "the victory title";
            EXPECT_GT(Share(PixelsNear(img, at("btnMainMenu"), kBlue, 70), at("btnMainMenu")), 0.2);
        } else if (name == QLatin1String("07-history")) {
            EXPECT_GT(PixelsNear(img, at("historyRowResult0"), kWinRow, 40), 100) << "the top row is a win";
            EXPECT_GT(Share(PixelsNear(img, at("tabHistory"), kGold, 60), at("tabHistory")), 0.25);
        } else if (name == QLatin1String("08-replay")) {
            const QRect cells = at("tilesLayer");
            EXPECT_GE(CellsInPattern(img, cells), 60);
            int blackBackRank = 0;
            for (int col = 0; col < 8; ++col) blackBackRank += PieceOn(img, CellSquare(cells, col, 0));
            EXPECT_GE(blackBackRank, 7) << "the replay starts from the first positions";
        } else if (name == QLatin1String("09-replay-end")) {
            EXPECT_GT(PixelsNear(img, at("replayResultTitle"), kGold, 40), 400) << "the replay ends on the win";
        } else if (name == QLatin1String("10-shop")) {
            // The first tab is the chosen one.
            EXPECT_GT(Share(PixelsNear(img, at("ShopTab0"), kGold, 60), at("ShopTab0")), 0.25);
            EXPECT_LT(Share(PixelsNear(img, at("ShopTab1"), kGold, 60), at("ShopTab1")), 0.05);
        } else if (name == QLatin1String("11-skins")) {
            // The background in use with a board on it: the preview holds many colours.
            QSet<QRgb> colours;
            const QRect p = at("SkinPreview");
            for (int y = p.top(); y < p.bottom(); y += 3)
                for (int x = p.left(); x < p.right(); x += 3) colours.insert(img.pixel(x, y) & 0xF0F0F0);
            EXPECT_GE(colours.size(), 100);
            EXPECT_GT(Share(PixelsNear(img, at("SkinTab0"), kGold, 60), at("SkinTab0")), 0.25);
        } else if (name == QLatin1String("12-quests")) {
            // One win at level 1: its quest's bar is partly gold, level 2's is not.
            EXPECT_GT(PixelsNear(img, at("QuestRow4"), kGold, 40),
                      PixelsNear(img, at("QuestRow5"), kGold, 40) + 500);
        } else if (name == QLatin1String("13-settings")) {
            // The language in use is the gold one.
            const QRect chosen = at(vi ? "btnVietnamese" : "btnEnglish");
            const QRect other = at(vi ? "btnEnglish" : "btnVietnamese");
            EXPECT_GT(Share(PixelsNear(img, chosen, kGold, 60), chosen), 0.25);
            EXPECT_LT(Share(PixelsNear(img, other, kGold, 60), other), 0.05);
        } else if (name == QLatin1String("14-profile")) {
            EXPECT_GT(PixelsNear(img, at("profileName"), kText, 40), 150) << "the player's name";
            EXPECT_GT(Share(PixelsNear(img, at("ProfileCloseBtn"), kGreen, 60), at("ProfileCloseBtn")), 0.25);
        } else if (name == QLatin1String("15-rating-prompt")) {
            // Five stars, none lit yet, over the card; Later in green.
            for (const char* star : {"RateStar1", "RateStar5"}) {
                EXPECT_EQ(PixelsNear(img, at(star), kGold, 40), 0) << star;
                EXPECT_GT(PixelsNear(img, at(star), QColor(0xa0, 0xa2, 0xb8), 45), 150) << star;
            }
            EXPECT_GT(Share(PixelsNear(img, at("popRateUsOk"), kGreen, 60), at("popRateUsOk")), 0.25);
        }
        const AccessibleCheck access = AccessibleAfter(w.run.output, file);
        EXPECT_GT(access.controls, 0) << "check:accessible did not run or saw no control";
        EXPECT_EQ(access.faults, QStringList()) << access.faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(WholeGameWalk, EveryScreenInEnglishAndVietnameseShowsItsItemsAndTheGameIsWon) {
    const QString bin = QFileInfo(QStringLiteral(PAWNWICK_GAME_EXE)).absolutePath();
    if (TestSupport::WalkUnderXvfb() && QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        FAIL() << "xvfb-run is not installed (deps/debian-packages.txt lists it)";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString engine = TestSupport::ScriptedGame::WriteEngine(work.path());
    ASSERT_FALSE(engine.isEmpty());

    auto english = std::async(std::launch::async, RunWalk, QStringLiteral("en"), engine,
                              work.filePath(QStringLiteral("en")), 0);
    auto vietnamese = std::async(std::launch::async, RunWalk, QStringLiteral("vi"), engine,
                                 work.filePath(QStringLiteral("vi")), 3000);
    const Walk walks[2] = {english.get(), vietnamese.get()};
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.language.toStdString());
        EXPECT_EQ(w.run.exitCode, 0) << w.run.output.toStdString();
        EXPECT_TRUE(w.run.output.contains(QStringLiteral("scene PlayAIScene shown")));
        CheckScreens(w);
    }

    // The same items show other text in the other language.
    struct Text {
        const char* screen;
        const char* item;
    };
    for (const Text& t : {Text{"01-title", "btnPlayNow"}, Text{"02-main-menu", "PlayBtn"},
                          Text{"03-mode-and-level", "modeName"}, Text{"06-result", "txtResultTitle"},
                          Text{"07-history", "tabHistory"}, Text{"09-replay-end", "replayResultTitle"},
                          Text{"10-shop", "ShopTab0"}, Text{"11-skins", "SkinTab0"},
                          Text{"12-quests", "QuestRow4"}, Text{"13-settings", "QuitSettingBtn"},
                          Text{"14-profile", "ProfileCloseBtn"},
                          Text{"15-rating-prompt", "popRateUsOk"}}) {
        SCOPED_TRACE(std::string(t.screen) + " " + t.item);
        const QString en = walks[0].Shot(QLatin1String(t.screen)), vi = walks[1].Shot(QLatin1String(t.screen));
        const QRect a = walks[0].items.value(en).value(QLatin1String(t.item));
        const QRect b = walks[1].items.value(vi).value(QLatin1String(t.item));
        ASSERT_FALSE(a.isEmpty());
        EXPECT_GT(ShareChanged(QImage(en), QImage(vi), a.united(b)), 0.02) << "the same text in both languages";
    }
}

}  // namespace
