// One copy of the game per data folder, in the real program: a second copy tells the player and
// leaves the store alone; a lock left by a killed game does not lock the player out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/DataFolderLock.h"
#include "platform/PlayerPrefs.h"

namespace {

// Starts from the system environment so the child keeps its paths, and insert replaces a platform
// already set there, so the game needs no display.
QProcessEnvironment Offscreen() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Returns without waiting for the game. Both output streams are merged, so one readAll after
// waitForFinished gives the whole log.
void StartGame(QProcess& game, const QString& dataDir, const QString& quitAfter) {
    game.setProcessChannelMode(QProcess::MergedChannels);
    game.setProcessEnvironment(Offscreen());
    game.start(QStringLiteral(PAWNWICK_GAME_EXE),
               {QStringLiteral("--data-dir"), dataDir, QStringLiteral("--silent"),
                QStringLiteral("--quit-after"), quitAfter});
}

}  // namespace

TEST(SingleCopy, ASecondCopyTellsThePlayerAndLeavesTheStoreAlone) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // Declared after the folder and before the process, so the lock is held for the second copy's
    // whole run and goes before the folder is deleted.
    Platform::DataFolderLock running(data.path().toStdString());  // this process plays there
    ASSERT_TRUE(running.Acquire());

    QProcess second;
    StartGame(second, data.path(), QStringLiteral("1"));
    ASSERT_TRUE(second.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(second.readAll());
    EXPECT_EQ(second.exitCode(), 5) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("already runs on the data folder")))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("AlreadyRunning.qml:"))) << output.toStdString();
    // The folder began empty and this process only took the lock, so a prefs file here could only
    // come from the second copy.
    EXPECT_FALSE(QFile::exists(data.filePath(QString::fromLatin1(Platform::PlayerPrefs::kFileName))))
        << "the second copy opened the store";
}

TEST(SingleCopy, ALockLeftByAKilledGameDoesNotLockThePlayerOut) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const QString lockFile = data.filePath(QString::fromLatin1(Platform::DataFolderLock::kFileName));
    QProcess first;
    StartGame(first, data.path(), QStringLiteral("60"));
    // Polls for up to 300 x 20 ms = 6 s, well inside the 60 s after which the game would quit by
    // itself.
    for (int i = 0; i < 300 && !QFile::exists(lockFile); ++i) QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(lockFile));
    first.kill();  // SIGKILL: the lock file stays behind
    ASSERT_TRUE(first.waitForFinished(10000));
    // Without a leftover file the restart below would prove nothing.
    ASSERT_TRUE(QFile::exists(lockFile));

    QProcess again;
    StartGame(again, data.path(), QStringLiteral("2"));
    ASSERT_TRUE(again.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(again.readAll());
    EXPECT_EQ(again.exitCode(), 0) << output.toStdString();
    // Exit code 0 alone would not show that the game got past the lock to its first scene.
    EXPECT_TRUE(output.contains(QStringLiteral("scene LoginScene shown"))) << output.toStdString();
}
