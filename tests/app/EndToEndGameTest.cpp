// Two whole games in the real window, offscreen, against pawnwick-engine at the lowest level: the
// game's autoplayer (PAWNWICK_AUTOPLAY) plays the player's side with mouse taps on the drawn
// squares, presses Replay after the first result and plays the second game the same way. The
// screenshots it saves must show the board, the pieces on their squares and the result card.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "ShotChecks.h"

namespace {

TEST(EndToEndGame, PlaysTwoGamesAcrossReplayAndEveryPictureShowsTheBoardOrTheResult) {
    const QString bin = QFileInfo(QStringLiteral(PAWNWICK_GAME_EXE)).absolutePath();
    if (!QFileInfo::exists(bin + QStringLiteral("/pawnwick-engine")))
        GTEST_SKIP() << "pawnwick-engine is not built";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString shots = out.filePath(QStringLiteral("shots"));
    QProcess game;
    game.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PAWNWICK_AUTOPLAY"), shots);
    env.insert(QStringLiteral("PAWNWICK_AUTOPLAY_GAMES"), QStringLiteral("2"));
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(PAWNWICK_GAME_EXE),
               {QStringLiteral("--data-dir"), out.filePath(QStringLiteral("data")),
                QStringLiteral("--silent"), QStringLiteral("--mode"), QStringLiteral("unlimited"),
                QStringLiteral("--level"), QStringLiteral("1"), QStringLiteral("--quit-after"),
                QStringLiteral("420")});
    ASSERT_TRUE(game.waitForFinished(450000));
    const QString log = QString::fromLocal8Bit(game.readAll());
    ASSERT_EQ(game.exitCode(), 0) << log.toStdString();

    // Both games reached their result card.
    const QRegularExpression resultLine(QStringLiteral("\\[autoplay\\] result (\\w+) .*\\(game (\\d)\\)"));
    QStringList results;
    for (auto it = resultLine.globalMatch(log); it.hasNext();) results << it.next().captured(1);
    ASSERT_EQ(results.size(), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[autoplay] press btnRetry")));

    using namespace ShotChecks;
    for (const char* name : {"1-opening", "2-middlegame", "5-replay-opening"}) {
        const QImage img(shots + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        ASSERT_FALSE(img.isNull()) << name;
        EXPECT_EQ(SquaresInPattern(img), 64) << name;
    }
    // In the openings the pieces still stand on both back ranks of the drawn board.
    for (const char* name : {"1-opening", "5-replay-opening"}) {
        const QImage img(shots + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
        EXPECT_GE(PiecesOnRow(img, 0), 5) << name;
        EXPECT_GE(PiecesOnRow(img, 7), 5) << name;
    }
    EXPECT_FALSE(QDir(shots).entryList({QStringLiteral("3-*.png")}).isEmpty())
        << "no castling or promotion screenshot";
    const char* resultShots[] = {"4-result", "6-replay-result"};
    for (int i = 0; i < 2; ++i) {
        const QImage img(shots + QLatin1Char('/') + QLatin1String(resultShots[i]) +
                         QStringLiteral(".png"));
        ASSERT_FALSE(img.isNull()) << resultShots[i];
        EXPECT_GT(CardShown(img), 0.9) << resultShots[i];
        EXPECT_GT(TitlePixels(img, TitleColour(results[i])), 300)
            << resultShots[i] << " " << results[i].toStdString();
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
