// Runs the game's executable in the real window, offscreen, on a data folder of the test's own,
// and hands back how it ended and what it printed.
#pragma once

#include <QHash>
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
    // The window system; empty: whatever the environment says (a real X server under xvfb-run).
    QString platform = QStringLiteral("offscreen");
    // Set in the game's environment on top of the test's (e.g. LANG for the device language).
    QHash<QString, QString> environment{};
    // A command the game runs under, e.g. {"xvfb-run", "-a"} for an X server of its own.
    QStringList launcher{};
};

// The walk tests run the game under an X server of its own unless PAWNWICK_WALK_PLATFORM says
// offscreen.
inline bool WalkUnderXvfb() {
    return qEnvironmentVariable("PAWNWICK_WALK_PLATFORM") != QLatin1String("offscreen");
}

// Runs the game through xvfb-run on a free display, with the X authority in authFile (so
// xvfb-run leaves no folder of its own behind to clean up).
inline void UseXvfb(GameOptions& options, const QString& authFile) {
    options.platform = QStringLiteral("xcb");
    options.launcher = {QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-f"), authFile,
                        QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24")};
}

inline GameRun RunGame(const QString& executable, const QString& dataDir, const QStringList& args,
                       GameOptions options = {}) {
    QProcess game;
    game.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!options.platform.isEmpty()) env.insert(QStringLiteral("QT_QPA_PLATFORM"), options.platform);
    for (auto it = options.environment.cbegin(); it != options.environment.cend(); ++it)
        env.insert(it.key(), it.value());
    game.setProcessEnvironment(env);
    QStringList all{QStringLiteral("--data-dir"), dataDir, QStringLiteral("--silent")};
    if (options.failOnQmlWarning) all << QStringLiteral("--fail-on-qml-warning");
    if (options.launcher.isEmpty())
        game.start(executable, all + args);
    else
        game.start(options.launcher.first(), options.launcher.mid(1) + QStringList{executable} + all + args);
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
