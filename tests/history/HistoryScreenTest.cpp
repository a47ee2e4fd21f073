// The screen's view without a window: disabled buttons ignore presses, and the export buttons
// write a file or say why not, leaving nothing behind on a record that does not replay.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "GameRecords.h"
#include "data/StaticData.h"
#include "history/HistoryScreen.h"

namespace {

// Drives HistoryView through press, openGame and the two exports, and reads the outcome from the
// map that state() returns. The records live in the global StaticData::userData, which SetUp fills
// before view.Open() and TearDown empties again, so the tests do not share games. An export
// reports through the notice entries: a key, its arguments and the finished text. Files go to a
// temporary directory that is removed with the fixture.
class ScreenFixture : public ::testing::Test {
protected:
    std::shared_ptr<HistoryScreenParts> parts = std::make_shared<HistoryScreenParts>(HistoryServices{});
    HistoryView view{parts, true};
    QTemporaryDir dir;

    void SetUp() override {
        StaticData::userData.emplace();
        StaticData::userData->data.history.basic = {
            GameRecords::Record(GameRecords::kScholarsMate, true, 1),
            GameRecords::Record({"d2d4", "d7d5"}, false, 0)};
        view.Open();
    }
    void TearDown() override { StaticData::userData.reset(); }
    QString Notice() const { return view.state().value("noticeText").toString(); }
};

TEST_F(ScreenFixture, StepButtonsAreIgnoredWhileDisabled) {
    view.openGame(0);
    ASSERT_TRUE(view.state().value("replayShown").toBool());
    EXPECT_FALSE(view.state().value("nextEnabled").toBool());
    view.press(QStringLiteral("next"));  // auto-play runs: Next is not pressable
    EXPECT_EQ(view.state().value("position").toInt(), 0);
    // Pause stops auto-play, which is what makes Next pressable for the following line.
    view.press(QStringLiteral("pause"));
    view.press(QStringLiteral("next"));
    EXPECT_EQ(view.state().value("position").toInt(), 1);
    view.press(QStringLiteral("closeReplay"));
    EXPECT_TRUE(view.state().value("listShown").toBool());
}

TEST_F(ScreenFixture, ExportingTheOpenGameAndAllGamesWritesTheFiles) {
    // Record 1 is a draw with the player as Black; its two moves and the draw token are what the
    // file must contain.
    view.openGame(1);
    const QString one = dir.filePath(QStringLiteral("one.pgn"));
    view.exportGame(QUrl::fromLocalFile(one));
    EXPECT_EQ(Notice(), QStringLiteral("1 game saved to ") + QDir::toNativeSeparators(one));
    QFile file(one);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("1. d4 d5 1/2-1/2"));

    const QString all = dir.filePath(QStringLiteral("all.pgn"));
    view.exportAll(QUrl::fromLocalFile(all));
    EXPECT_EQ(Notice(), QStringLiteral("2 games saved to ") + QDir::toNativeSeparators(all));
    EXPECT_EQ(view.state().value("noticeArgs").toStringList(),
              (QStringList{QStringLiteral("2"), QDir::toNativeSeparators(all)}));
    view.press(QStringLiteral("closeNotice"));
    EXPECT_FALSE(view.state().value("noticeShown").toBool());
}

TEST_F(ScreenFixture, FailedExportsSayWhyInTheChosenLanguage) {
    // This test has not opened a game yet, so there is no current one to export.
    view.exportGame(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.pgn"))));
    EXPECT_EQ(view.state().value("noticeKey").toString(), QStringLiteral("TXT_EXPORT_NO_GAME"));

    view.openGame(0);
    // The folder "missing" does not exist, so the file cannot be created there; the notice has to
    // carry the path in native form.
    const QString blocked = dir.filePath(QStringLiteral("missing/one.pgn"));
    view.exportGame(QUrl::fromLocalFile(blocked));
    EXPECT_EQ(view.state().value("noticeKey").toString(),
              QStringLiteral("TXT_EXPORT_WRITE_FAILED"));
    EXPECT_EQ(view.state().value("noticeArgs").toStringList().value(0),
              QDir::toNativeSeparators(blocked));
    EXPECT_TRUE(Notice().startsWith(QStringLiteral("Cannot write "))) << Notice().toStdString();

    // A game is still open here, so the empty URL alone is the reason for the refusal.
    view.exportGame(QUrl());
    EXPECT_EQ(view.state().value("noticeKey").toString(), QStringLiteral("TXT_EXPORT_NO_FILE"));
}

TEST_F(ScreenFixture, ARecordThatDoesNotReplayIsNamedAndNothingIsWritten) {
    // Index 0 is the start position, so index 2 holds the second move, e7-e5. A target of {0, 0}
    // is row 0 from the top and column 0, a8, which the e7 pawn cannot reach.
    StaticData::userData->data.history.basic[0].historyBoards[2].curentMove.target = {0, 0};
    view.Open();
    const QString all = dir.filePath(QStringLiteral("all.pgn"));
    view.exportAll(QUrl::fromLocalFile(all));
    EXPECT_TRUE(view.state().value("noticeShown").toBool());
    EXPECT_TRUE(Notice().contains(QStringLiteral("move 2 (e7-a8)"))) << Notice().toStdString();
    EXPECT_EQ(view.state().value("noticeKey").toString(), QStringLiteral("TXT_EXPORT_DAMAGED"));
    EXPECT_TRUE(view.state().value("noticeArgs").toStringList().value(1).startsWith(
        QStringLiteral("move 2 (e7-a8)")));
    EXPECT_FALSE(QFile::exists(all));
    // The list and the replay still show the game.
    view.openGame(0);
    // Seven moves plus the start position give 8; the changed target does not shorten the replay.
    EXPECT_EQ(view.state().value("positions").toInt(), 8);

    StaticData::userData->data.history = {};
    view.Open();
    view.exportAll(QUrl::fromLocalFile(all));
    EXPECT_EQ(view.state().value("noticeKey").toString(), QStringLiteral("TXT_EXPORT_NONE"));
}

}  // namespace
