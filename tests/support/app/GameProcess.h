// Runs the game's executable in the real window, offscreen, on a data folder of the test's own,
// and hands back how it ended and what it printed.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace TestSupport {

struct GameRun {
    int exitCode = -1;  // -1: crashed or killed after the time limit
    QString output;     // standard output and error together
};

struct GameOptions {
    int timeoutMs = 60000;
    // Any QML warning makes the game exit with status 3.
    bool failOnQmlWarning = true;
};

inline GameRun RunGame(const QString& executable, const QString& dataDir, const QStringList& args,
                       GameOptions options = {}) {
    QProcess game;
    game.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(env);
    QStringList all{QStringLiteral("--data-dir"), dataDir, QStringLiteral("--silent")};
    if (options.failOnQmlWarning) all << QStringLiteral("--fail-on-qml-warning");
    game.start(executable, all + args);
    GameRun run;
    if (!game.waitForFinished(options.timeoutMs)) {
        game.kill();
        game.waitForFinished();
        run.output = QString::fromLocal8Bit(game.readAll());
        return run;
    }
    run.exitCode = game.exitStatus() == QProcess::NormalExit ? game.exitCode() : -1;
    run.output = QString::fromLocal8Bit(game.readAll());
    return run;
}

}  // namespace TestSupport
