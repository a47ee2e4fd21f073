// The real window, offscreen, walked like a player: the first-login gift, a board and a piece set
// bought and chosen, a game that shows them, a quest reward claimed, and a restart after which
// everything is still owned, chosen and paid for. Screenshots of every screen land in
// <build>/shopwalk.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/GameProcess.h"
#include "data/DataStore.h"
#include "data/LoadData.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "data/TreeDocument.h"
#include "platform/Device.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"

namespace {

constexpr int kBoard = 1;   // img_BoardB2: green squares, unlike the default board
constexpr int kPieces = 3;  // img_Chess_Ruby: red pieces

QString Shot(const QString& name) {
    QDir().mkpath(QStringLiteral(PAWNWICK_WALK_DIR));
    const QString path = QStringLiteral(PAWNWICK_WALK_DIR) + QLatin1Char('/') + name + ".png";
    QFile::remove(path);
    return path;
}

using TestSupport::GameRun;

// One start of the game on the data folder; presses of the form shot:NAME save a screenshot.
GameRun Play(const QString& data, QStringList args, const QStringList& presses = {}) {
    for (const QString& press : presses) {
        args << QStringLiteral("--press");
        args << (press.startsWith(QLatin1String("shot:")) ? "shot:" + Shot(press.mid(5)) : press);
    }
    args << QStringLiteral("--quit-after") << QString::number(presses.size() * 0.9 + 3.5);
    return TestSupport::RunGame(QStringLiteral(PAWNWICK_GAME_EXE), data, args,
                                {.timeoutMs = 120000});
}

int Price(const char* tab, int id) {
    QFile file(QStringLiteral(PAWNWICK_TEST_RESOURCES "/ItemShop.json"));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const auto catalogue = nlohmann::json::parse(file.readAll().toStdString());
    return catalogue[tab][id]["point"].get<int>();
}

// Pixels of the picture that match a test.
template <class Test>
int Count(const QString& file, Test test) {
    const QImage img(file);
    int n = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) n += test(QColor(img.pixel(x, y)));
    return n;
}
bool Green(const QColor& c) {
    return c.green() > 100 && c.green() > c.red() + 15 && c.green() > c.blue() + 25;
}
bool Red(const QColor& c) {
    return c.red() > 170 && c.red() > c.green() + 60 && c.red() > c.blue() + 50;
}

// The stored state, read as the next start of the game reads it.
struct Stored {
    int gold = -1, board = -1, idBoardSelected = -1, chess = -1, idChessSelected = -1;
    std::string boardStatus, chessStatus;
    int claimKey = 0;
};

Stored ReadStore(const QString& data) {
    Platform::PlayerPrefs::CloseInstance();
    Platform::Device::SetPersistentDataPath(data.toStdString());
    Platform::Resources::SetOverrideFolder(PAWNWICK_TEST_RESOURCES);
    StaticData::ResetToDefaults();
    LoadData loader;
    loader.LoadDatas();
    Stored s;
    const auto& d = StaticData::userData->data;
    s.gold = d.gold;
    s.board = d.board;
    s.idBoardSelected = d.idBoardSelected;
    s.chess = d.chess;
    s.idChessSelected = d.idChessSelected;
    const auto skins = DataJson::ParseTree(DataStore::GetString(Params::DATABASE_SKIN));
    s.boardStatus =
        TreeDocument::GetString(TreeDocument::GetArray(skins, TreeDocument::kBoards)[kBoard], "status");
    s.chessStatus = TreeDocument::GetString(
        TreeDocument::GetArray(skins, TreeDocument::kPieceSets)[kPieces], "status");
    s.claimKey = DataStore::GetInt("QUEST_WIN_COM_LEVEL1");
    return s;
}

// Three wins against level 1, as won games leave them in the record's counters.
void RecordThreeWinsAgainstLevelOne(const QString& data) {
    ReadStore(data);
    StaticData::userData->data.statistic.winComLevel1 = 3;
    DataStore::WriteUserData();
    ASSERT_TRUE(DataStore::Save());
    Platform::PlayerPrefs::CloseInstance();
}

}  // namespace

TEST(ShopWalk, GiftPurchasesChoicesAGameAndAQuestRewardSurviveARestart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.path();
    const QStringList game = {"--mode", "quick", "--level", "1", "--screenshot"};

    // The game with the default skins, for comparison.
    GameRun run = Play(data, game + QStringList{Shot("00-game-default-skins"), "--screenshot-after", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    run = Play(data, {"--scene", "UI"},
               {"popNotiOk", "popConsentCancel", "shot:01-menu-after-gift", "ShopBtn", "shot:02-shop",
                "ShopTab1", QString("ShopItem1_%1").arg(kBoard), "shot:03-shop-preview-board",
                "ShopBuyBtn", "shot:04-shop-confirm", "popBuyConfirmOk", "shot:05-shop-bought",
                "popBuySuccessOk", "ShopTab2", QString("ShopItem2_%1").arg(kPieces), "ShopBuyBtn",
                "popBuyConfirmOk", "popBuySuccessOk", "ShopPreviewCloseBtn", "shot:06-shop-owned",
                "ShopCloseBtn", "SkinBtn", "SkinTab1", "SkinNextBtn", "SkinSelectBtn",
                "shot:07-skins-board", "SkinTab2", "SkinNextBtn", "SkinSelectBtn",
                "shot:08-skins-pieces", "SkinTab0", "shot:09-skins-background", "SkinCloseBtn"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const int spent = Price("Board", kBoard) + Price("Chess", kPieces);
    Stored after = ReadStore(data);
    EXPECT_EQ(after.gold, 5000 - spent);
    EXPECT_EQ(after.board, kBoard);
    EXPECT_EQ(after.chess, kPieces);

    // A game shows the chosen board (green squares) and pieces (red).
    const QString defaultShot = QStringLiteral(PAWNWICK_WALK_DIR "/00-game-default-skins.png");
    const QString chosenShot = Shot("10-game-chosen-skins");
    run = Play(data, game + QStringList{chosenShot, "--screenshot-after", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const int greenBefore = Count(defaultShot, Green), greenAfter = Count(chosenShot, Green);
    const int redBefore = Count(defaultShot, Red), redAfter = Count(chosenShot, Red);
    std::printf("green pixels %d -> %d, red %d -> %d\n", greenBefore, greenAfter, redBefore, redAfter);
    EXPECT_GT(greenAfter, greenBefore + 20000) << greenBefore << " -> " << greenAfter;
    EXPECT_GT(redAfter, redBefore + 1500) << redBefore << " -> " << redAfter;

    RecordThreeWinsAgainstLevelOne(data);
    run = Play(data, {"--scene", "UI"},
               {"shot:11-menu-quest-badge", "QuestBtn", "shot:12-quests", "QuestClaimBtn",
                "shot:13-quest-reward", "popQuestRewardOk", "shot:14-quests-claimed",
                "QuestCloseBtn"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    // A new start: still owned, still chosen, and the gold is right.
    run = Play(data, {"--scene", "UI"},
               {"SkinBtn", "SkinTab1", "shot:15-skins-after-restart", "SkinCloseBtn"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    after = ReadStore(data);
    EXPECT_EQ(after.gold, 5000 - spent + 150);
    EXPECT_EQ(after.boardStatus, "on");
    EXPECT_EQ(after.chessStatus, "on");
    EXPECT_EQ(after.board, kBoard);
    EXPECT_EQ(after.idBoardSelected, kBoard);
    EXPECT_EQ(after.chess, kPieces);
    EXPECT_EQ(after.idChessSelected, kPieces);
    EXPECT_EQ(after.claimKey, 1);
    Platform::PlayerPrefs::CloseInstance();
    Platform::Device::ResetOverrides();
}

// The same screens in a small window: they open, take their presses and raise no QML warning.
TEST(ShopWalk, ScreensWorkInASmallWindow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const GameRun run =
        Play(dir.path(), {"--scene", "UI", "--window-size", "480x800"},
             {"popNotiOk", "popConsentCancel", "ShopBtn", "shot:small-01-shop", "ShopTab2",
              "ShopItem2_1", "shot:small-02-shop-preview", "ShopCloseBtn", "SkinBtn", "SkinTab2",
              "shot:small-03-skins", "SkinCloseBtn", "QuestBtn", "shot:small-04-quests",
              "QuestCloseBtn"});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QImage shot(QStringLiteral(PAWNWICK_WALK_DIR "/small-02-shop-preview.png"));
    EXPECT_EQ(shot.size(), QSize(480, 800));
    Platform::PlayerPrefs::CloseInstance();
}
