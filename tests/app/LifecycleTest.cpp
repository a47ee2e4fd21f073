// The trip to the background: which window and application states count, that coming back
// withdraws it, and that leaving files it once. Then the real window: a game in progress ended
// by SIGTERM stays filed as a loss for the next start.
#include <gtest/gtest.h>

#include <signal.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "Lifecycle.h"
#include "app/GameProcess.h"
#include "data/UserData.h"
#include "platform/Device.h"
#include "platform/PlayerPrefs.h"

namespace {

TEST(LifecycleTest, MinimiseAndHideAreTheBackgroundAndFocusLossIsNot) {
    std::vector<bool> calls;
    Lifecycle life([&calls](bool paused) { calls.push_back(paused); });
    life.OnApplicationState(Qt::ApplicationInactive);  // a click into another window
    EXPECT_TRUE(calls.empty());
    life.OnVisibility(QWindow::Minimized);
    life.OnApplicationState(Qt::ApplicationHidden);  // still away: no second filing
    life.OnVisibility(QWindow::Windowed);            // the application is still hidden
    EXPECT_EQ(calls, std::vector<bool>{true});
    life.OnApplicationState(Qt::ApplicationActive);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    life.OnVisibility(QWindow::Hidden);
    life.OnVisibility(QWindow::Maximized);
    life.OnApplicationState(Qt::ApplicationSuspended);
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false, true}));
}

TEST(LifecycleTest, LeavingFilesOnceAndNeverComesBack) {
    std::vector<bool> calls;
    {
        Lifecycle life([&calls](bool paused) { calls.push_back(paused); });
        life.Leave();
        life.Leave();
        life.OnVisibility(QWindow::Windowed);
        EXPECT_EQ(calls, std::vector<bool>{true});
    }
    calls.clear();
    // Already in the background when the process ends: the loss is filed, not filed again.
    Lifecycle life([&calls](bool paused) { calls.push_back(paused); });
    life.OnVisibility(QWindow::Minimized);
    life.Leave();
    EXPECT_EQ(calls, std::vector<bool>{true});
}

// The stored player record of a data folder.
UserData::UserData StoredRecord(const QString& folder) {
    const std::string before = Platform::Device::PersistentDataPath();
    Platform::PlayerPrefs::CloseInstance();
    Platform::Device::SetPersistentDataPath(folder.toStdString());
    const std::string text = Platform::PlayerPrefs::Instance().GetString("DATABASE_USERDATA");
    Platform::PlayerPrefs::CloseInstance();
    Platform::Device::SetPersistentDataPath(before);
    UserData::UserData record;
    DataJson::ReadIssues issues;
    EXPECT_TRUE(UserData::Parse(text, record, issues)) << text;
    return record;
}

// Runs the game in the real window until it ends by itself; returns its output.
QString RunWindow(const QString& folder, const QStringList& args) {
    return TestSupport::RunGame(QStringLiteral(PAWNWICK_GAME_EXE), folder, args,
                                {.failOnQmlWarning = false})
        .output;
}

// Minimised, restored and minimised again, then closed while away: the return withdrew the
// first provisional loss, so one loss is filed, not two.
TEST(LifecycleWindow, MinimiseAndRestoreWithdrawTheLossAndClosingWhileAwayKeepsIt) {
    QTemporaryDir data;
    const QString output = RunWindow(
        data.path(), {QStringLiteral("--mode"), QStringLiteral("blitz"), QStringLiteral("--level"),
                      QStringLiteral("1"), QStringLiteral("--press"), QStringLiteral("window:minimize"),
                      QStringLiteral("--press"), QStringLiteral("window:restore"),
                      QStringLiteral("--press"), QStringLiteral("window:minimize"),
                      QStringLiteral("--quit-after"), QStringLiteral("6")});
    EXPECT_EQ(output.count(QStringLiteral("the game went to the background")), 2)
        << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("the game came back")), 1) << output.toStdString();
    const auto record = StoredRecord(data.path());
    EXPECT_EQ(record.data.history.blitz.size(), 1u) << output.toStdString();
    EXPECT_EQ(record.data.statistic.blitz.lose, 1);
    EXPECT_EQ(record.data.statistic.match_id, 1);
}

TEST(LifecycleWindow, TerminatedDuringAGameTheLossStaysFiled) {
    QTemporaryDir data;
    QProcess game;
    game.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(PAWNWICK_GAME_EXE),
               {QStringLiteral("--data-dir"), data.path(), QStringLiteral("--silent"),
                QStringLiteral("--mode"), QStringLiteral("quick"), QStringLiteral("--level"),
                QStringLiteral("2"), QStringLiteral("--quit-after"), QStringLiteral("60")});
    ASSERT_TRUE(game.waitForStarted());
    QString output;
    for (int i = 0; i < 200 && !output.contains(QStringLiteral("scene PlayAIScene shown")); ++i) {
        game.waitForReadyRead(100);
        output += QString::fromLocal8Bit(game.readAll());
    }
    ASSERT_TRUE(output.contains(QStringLiteral("scene PlayAIScene shown"))) << output.toStdString();
    QThread::msleep(1500);  // the game is under way
    ::kill(static_cast<pid_t>(game.processId()), SIGTERM);
    ASSERT_TRUE(game.waitForFinished(20000));
    output += QString::fromLocal8Bit(game.readAll());
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(game.exitCode(), 0) << output.toStdString();

    const auto record = StoredRecord(data.path());
    ASSERT_EQ(record.data.history.quick.size(), 1u) << output.toStdString();
    EXPECT_EQ(record.data.history.quick[0].result, -1);
    EXPECT_GE(record.data.history.quick[0].historyBoards.size(), 1u);
    EXPECT_EQ(record.data.statistic.quick.lose, 1);
    EXPECT_EQ(record.data.statistic.match_id, 1);
}

}  // namespace
