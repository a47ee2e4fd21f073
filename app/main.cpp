// Pawnwick: the game window.
#include <QtQml/qqmlextensionplugin.h>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "AppShell.h"
#include "automation/AutoPlayer.h"
#include "automation/Automation.h"
#include "Accessibility.h"
#include "Boot.h"
#include "FrameStats.h"
#include "RenderBackend.h"
#include "Lifecycle.h"
#include "SceneRegistry.h"
#include "art/ArtProvider.h"
#include "data/LoadData.h"
#include "data/StaticData.h"
#include "history/PgnExport.h"
#include "match/GameAIManager.h"
#include "engine/connection/UciEngine.h"
#include "audio/QtAudioBackend.h"
#include "menus/Locale.h"
#include "menus/MainMenuView.h"
#include "menus/SellectModeAndLevelController.h"
#include "platform/DataFolderLock.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneManager.h"
#include "services/ServicesRuntime.h"

// Both QML modules are linked in statically. These lines refer to their plugin classes, so the
// linker keeps them and the modules' types are available when the engine loads a QML file.
Q_IMPORT_QML_PLUGIN(PawnwickPlugin)
Q_IMPORT_QML_PLUGIN(Pawnwick_MatchPlugin)

namespace {

// Atomic because Qt calls the message handler on whichever thread logs. main reads the count after
// the event loop has ended.
std::atomic<int> gQmlWarnings{0};
// The handler that was active before main installed ours. MessageHandler passes every message on
// to it, so counting swallows no output.
QtMessageHandler gPreviousHandler = nullptr;

// QML warnings are counted, so automated runs can fail on them.
void MessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Any one of three signs marks a message as QML's: the reporting source file, a ".qml:"
    // position inside the text, or a category starting with qt.qml. For example,
    // "qrc:/Pawnwick/Main.qml:12: ..." matches by its text alone, even when the context carries no
    // file name.
    const bool fromQml =
        (context.file && QString::fromLatin1(context.file).endsWith(QLatin1String(".qml"))) ||
        message.contains(QLatin1String(".qml:")) ||
        (context.category && QByteArray(context.category).startsWith("qt.qml"));
    // Debug and info messages are left out, so console.log in QML does not count. Warnings and
    // anything more severe do.
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml) ++gQmlWarnings;
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}

// Every stored game as one PGN file; 0 when written. Needs no window.
int ExportStoredGames(const std::string& file) {
    // The stored record is read through the same LoadData object that the splash scene adds.
    // StaticData is used right after Spawn returns, so the loading has to happen inside that call.
    auto& loop = Platform::FrameLoop::Instance();
    loop.Spawn<LoadData>();
    // The destructor empties the frame loop on each way out of this function, including the two
    // error returns, so no spawned object outlives the export.
    struct Reset {
        Platform::FrameLoop& loop;
        ~Reset() { loop.Reset(); }
    } reset{loop};
    if (!StaticData::userData) {
        std::cerr << "pawnwick: no player record to export\n";
        return 1;
    }
    // Stays empty when there is no metadata. The export then still runs, without the time
    // settings.
    std::optional<MetaData::TimeGame> times;
    if (StaticData::metaData) times = StaticData::metaData->data.gameConfig.timeGame;
    const auto pgn =
        PgnExport::GamesToPgn(PgnExport::AllGames(StaticData::userData->data.history), times);
    // One string carries the failure of either step: the builder's error, or the text WriteFile
    // returns, where empty means written. The file is not touched when building the PGN failed.
    std::string failure = pgn.ok ? PgnExport::WriteFile(file, pgn.text) : pgn.error;
    if (!failure.empty()) {
        std::cerr << "pawnwick: " << failure << "\n";
        return 1;
    }
    std::cout << pgn.games << " games, " << pgn.plies << " moves saved to " << file << std::endl;
    return 0;
}

// Prints the reason and gives status 2 for main to return. It covers bad options as well as a data
// folder or window that cannot be created.
int Fail(const QString& text) {
    std::cerr << "pawnwick: " << text.toStdString() << "\n";
    return 2;
}

// Exit status of a copy that did not start because another one holds the data folder.
constexpr int kAlreadyRunningStatus = 5;

// Tells the player that the game already runs on this data folder, in the device's language,
// without reading the store; ends when the player presses OK (or after quitAfter seconds).
int ShowAlreadyRunning(int argc, char** argv, double quitAfter) {
    using Quenrix::QSDK::LocalizeBase;
    // Only one application object may exist at a time, so the caller must have destroyed its
    // QCoreApplication before calling this.
    QGuiApplication gui(argc, argv);
    Quenrix::QSDK::Locale::SetCurrentLanguage(
        Quenrix::QSDK::LanguageHelper::FromName(Platform::Device::Language()));
    // Chosen here, so nothing on this window (its font, its texts) reads the stored language.
    Quenrix::QSDK::Locale::currentLanguageHasBeenSet = true;
    // Looks up a localized text and falls back to the given English when the lookup comes back
    // empty, so the window never shows a blank message or button.
    auto text = [](const char* key, const char* english) {
        const std::string t = LocalizeBase::GetLocalizedString(key);
        return QString::fromStdString(t.empty() ? english : t);
    };
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Initial properties apply to root objects created afterwards, so they have to be set before
    // load().
    engine.setInitialProperties(
        {{QStringLiteral("message"),
          text("TXT_ALREADY_RUNNING", "Pawnwick is already running. Switch to the open game.")},
         {QStringLiteral("okText"), text("TXT_OK", "OK")}});
    engine.load(QUrl(QStringLiteral("qrc:/Pawnwick/AlreadyRunning.qml")));
    // A negative value sets no timer and the window waits for the player. A value of 1.5 quits
    // after 1500 ms.
    if (quitAfter >= 0) {
        QTimer::singleShot(static_cast<int>(quitAfter * 1000), &gui, &QGuiApplication::quit);
    }
    // If the QML did not load there is no window to dismiss, and exec() could wait for ever. The
    // status is returned at once instead.
    if (!engine.rootObjects().isEmpty()) gui.exec();
    return kAlreadyRunningStatus;
}

}  // namespace

// Works in stages: options, data folder lock, optional export, then window and scenes, the event
// loop, and a shutdown in fixed order. The exit status tells what happened: 1 for a failed export,
// 2 for a bad option or failed start, 3 for QML warnings when asked, 4 for failed automation, 5
// when the folder is already held, otherwise the event loop's own result.
int main(int argc, char** argv) {
    // Started before anything else, so the time to the first frame includes option parsing and
    // loading.
    QElapsedTimer startClock;
    startClock.start();
    // Installed this early so that QML warnings are counted from the first loaded file on.
    gPreviousHandler = qInstallMessageHandler(MessageHandler);
    // Qt accepts the rounding policy only before the QGuiApplication exists. PassThrough keeps
    // fractional scales, so 1.5 stays 1.5 instead of being rounded.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // Options are read before the window system is touched, so --help and a bad option work
    // without a display.
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    // These setters are static, so the values survive the change from this QCoreApplication to the
    // QGuiApplication made later.
    QGuiApplication::setApplicationName(QStringLiteral("Pawnwick"));
    QGuiApplication::setOrganizationName(QStringLiteral("Pawnwick"));
    QGuiApplication::setApplicationVersion(
        QString::fromStdString(Platform::Device::ApplicationVersion()));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pawnwick: chess against the computer."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder for the saved game."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window to FILE."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption screenshotAfter(
        QStringLiteral("screenshot-after"),
        QStringLiteral("Seconds before the screenshot (default 3)."), QStringLiteral("SECONDS"),
        QStringLiteral("3"));
    const QCommandLineOption press(
        QStringLiteral("press"),
        QStringLiteral("Press the named button once the screen is ready (repeatable, in order); "
                       "key:NAME presses a key, e.g. key:Escape; type:TEXT types TEXT; wait:SECONDS "
                       "pauses; until:NAME waits until NAME is on screen; shot:FILE.png saves a picture; "
                       "window:minimize and window:restore."),
        QStringLiteral("NAME"));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"),
                                       QStringLiteral("Quit after SECONDS."),
                                       QStringLiteral("SECONDS"));
    const QCommandLineOption scene(QStringLiteral("scene"),
                                   QStringLiteral("Start in the scene NAME."),
                                   QStringLiteral("NAME"));
    const QCommandLineOption mode(
        QStringLiteral("mode"),
        QStringLiteral("Start a game at once in this time mode: basic, quick, blitz or unlimited."),
        QStringLiteral("MODE"));
    const QCommandLineOption level(
        QStringLiteral("level"), QStringLiteral("Computer level 1..12 for a game started at once."),
        QStringLiteral("LEVEL"));
    const QCommandLineOption failOnWarning(
        QStringLiteral("fail-on-qml-warning"),
        QStringLiteral("Exit with status 3 when QML reported any warning."));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Play no sound."));
    const QCommandLineOption engineExe(
        QStringLiteral("engine"),
        QStringLiteral("Play against the UCI engine executable at PATH instead of pawnwick-engine."),
        QStringLiteral("PATH"));
    const QCommandLineOption frameStats(
        QStringLiteral("frame-stats"),
        QStringLiteral("Print the time to the first frame and frame-time percentiles at exit."));
    const QCommandLineOption windowSize(QStringLiteral("window-size"),
                                        QStringLiteral("Open the window at WIDTHxHEIGHT."),
                                        QStringLiteral("WxH"));
    const QCommandLineOption chooseFile(
        QStringLiteral("choose-file"),
        QStringLiteral("Answer the game's file dialogs with FILE instead of opening them."),
        QStringLiteral("FILE"));
    const QCommandLineOption developer(
        QStringLiteral("developer"),
        QStringLiteral("Show the developer controls (engine choice, direct computer Elo)."));
    const QCommandLineOption exportPgn(
        QStringLiteral("export-pgn"),
        QStringLiteral("Save every stored game as PGN to FILE and exit."), QStringLiteral("FILE"));
    parser.addOption(exportPgn);
    const QCommandLineOption playerColour(
        QStringLiteral("player-colour"),
        QStringLiteral("For unattended runs: the player plays COLOUR (white or black) in every game."),
        QStringLiteral("COLOUR"));
    parser.addOption(playerColour);
    parser.addOptions({dataDir, screenshot, screenshotAfter, press, quitAfter, scene, mode, level,
                       failOnWarning, silent, frameStats, engineExe, developer, windowSize,
                       chooseFile});
    // Ends the process itself for --help, --version and unknown options, so the code below only
    // sees a command line that parsed.
    parser.process(*app);

    Menus::SellectModeAndLevelController::developerControls = parser.isSet(developer);
    if (parser.isSet(chooseFile))
        Menus::MainMenuView::automationFile =
            QUrl::fromLocalFile(QFileInfo(parser.value(chooseFile)).absoluteFilePath()).toString();
    AutoPlayer::InstallFromEnvironment();
    Automation::Options automation;
    BootOptions boot;
    bool ok = true;
    automation.screenshot = parser.value(screenshot);
    // Without the option the parser supplies its default "3", so this conversion also succeeds
    // when nothing was given.
    automation.screenshotAfter = parser.value(screenshotAfter).toDouble(&ok);
    if (!ok || automation.screenshotAfter < 0)
        return Fail(QStringLiteral("--screenshot-after needs a number of seconds"));
    // values() keeps repeated --press options in command-line order, which is the order they are
    // pressed in.
    automation.presses = parser.values(press);
    // When the option is absent, quitAfter keeps its default of -1, meaning never. A negative
    // number typed by the user is refused rather than read as never.
    if (parser.isSet(quitAfter)) {
        automation.quitAfter = parser.value(quitAfter).toDouble(&ok);
        if (!ok || automation.quitAfter < 0)
            return Fail(QStringLiteral("--quit-after needs a number of seconds"));
    }
    if (parser.isSet(mode)) {
        boot.gameMode = ParseGameMode(parser.value(mode).toStdString());
        if (!boot.gameMode)
            return Fail(QStringLiteral("--mode must be basic, quick, blitz or unlimited"));
    }
    // The comparison is case-sensitive, so "White" is refused. Without the option fixedPlayerWhite
    // is left alone.
    if (parser.isSet(playerColour)) {
        const QString colour = parser.value(playerColour);
        if (colour != QLatin1String("white") && colour != QLatin1String("black"))
            return Fail(QStringLiteral("--player-colour must be white or black"));
        GameAIManager::fixedPlayerWhite = colour == QLatin1String("white");
    }
    if (parser.isSet(level)) {
        const int l = parser.value(level).toInt(&ok);
        if (!ok || l < 1 || l > 12)
            return Fail(QStringLiteral("--level must be a whole number from 1 to 12"));
        boot.level = l;
    }
    // mkpath also succeeds for a folder that already exists. The path must be set before the lock
    // below, which is taken on PersistentDataPath().
    if (parser.isSet(dataDir)) {
        const QString dir = QDir(parser.value(dataDir)).absolutePath();
        if (!QDir().mkpath(dir))
            return Fail(QStringLiteral("cannot create the data folder ") + dir);
        Platform::Device::SetPersistentDataPath(dir.toStdString());
    }

    if (parser.isSet(engineExe)) {
        ChessEngine::UciEngine::SetEnginePath(
            "texel", QFileInfo(parser.value(engineExe)).absoluteFilePath().toStdString());
    }

    // Before anything reads or writes the store: a second copy on the same folder would keep
    // its own copy of the record and overwrite this one's results.
    Platform::DataFolderLock folderLock(Platform::Device::PersistentDataPath());
    // folderLock is a local of main, so it stays alive through the whole shutdown sequence and is
    // released only when main returns.
    if (!folderLock.Acquire()) {
        Platform::Log::Warning("the game already runs on the data folder " +
                               Platform::Device::PersistentDataPath() + " (process " +
                               std::to_string(folderLock.HolderPid()) + "); not starting");
        // ShowAlreadyRunning creates its own QGuiApplication, so this application object has to go
        // first.
        app.reset();
        return ShowAlreadyRunning(argc, argv, automation.quitAfter);
    }

    // Placed after the lock, so the export never reads a folder another copy is using, and before
    // the QGuiApplication, so it works without a display.
    if (parser.isSet(exportPgn)) return ExportStoredGames(parser.value(exportPgn).toStdString());

    // The registry is filled before the window system starts, so an unknown --scene name is
    // reported even without a display.
    SceneRegistry registry;
    RegisterScenes(registry);
    if (parser.isSet(scene)) {
        boot.firstScene = parser.value(scene).toStdString();
        if (!registry.Find(boot.firstScene))
            return Fail(QStringLiteral("no scene named ") + parser.value(scene));
    }

    // The QCoreApplication must be gone before the QGuiApplication is constructed, since Qt allows
    // one application object at a time.
    app.reset();
    QGuiApplication gui(argc, argv);
    StartAccessibility(gui);
    // Has to come before the engine creates the window, because Qt fixes the scene graph backend
    // with the first window.
    ChooseSceneGraphBackend();

    // The texts of the chosen language are ready before the first screen binds to them.
    Quenrix::QSDK::LocalizeBase::EnsureLanguageSet();
    // Quitting through the event loop, rather than ending the process, lets exec() return and the
    // shutdown steps below run.
    Platform::Device::SetQuitHandler([] { QCoreApplication::quit(); });
    // Store pages go to whatever the desktop has for them; without a handler nothing happens.
    Platform::Device::SetOpenUrlHandler([](const std::string& url) {
        Platform::Log::Info("open " + url);
        if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url))))
            Platform::Log::Info("nothing on this desktop opens " + url);
    });
    Art::RegisterPictureProviders();

    auto& loop = Platform::FrameLoop::Instance();
    auto& scenes = Platform::SceneManager::Instance();
    // Locals are destroyed in reverse order, so the QML engine and its window, declared further
    // down, go before the shell, and the shell goes before gui.
    AppShell shell(scenes, registry, QStringLiteral("qrc:/Pawnwick/"));

    // Never null after this block: --silent, or a machine without an output device, gets the
    // silent backend, so the objects spawned below need no separate case.
    std::shared_ptr<IAudioBackend> audio;
    if (!parser.isSet(silent) && QtAudioBackend::HasOutputDevice()) {
        audio = std::make_shared<QtAudioBackend>(QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/sounds"));
    } else {
        audio = std::make_shared<SilentAudioBackend>();
    }
    SpawnLongLivedObjects(loop, scenes, audio);
    QObject::connect(&shell, &AppShell::sceneReady, [](const QString& name) {
        Platform::Log::Info("scene " + name.toStdString() + " shown");
        // The store's copy is made once the first screen is up, not on the way to it (a save
        // before then makes it first).
        QTimer::singleShot(100, [] { Platform::PlayerPrefs::Instance().BackupIfDue(); });
    });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QStringLiteral("pawnwick"), new Art::ImageProvider);
    engine.load(QUrl(QStringLiteral("qrc:/Pawnwick/Main.qml")));
    // Null both when Main.qml failed to load and when its root object is not a window.
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return Fail(QStringLiteral("the window could not be created"));
    // Checked only now because the lower limits come from the loaded window. "800x600" splits into
    // two numbers; "800" or "800x600x2" leaves okW and okH false and is refused.
    if (parser.isSet(windowSize)) {
        const QStringList parts = parser.value(windowSize).split(QLatin1Char('x'));
        bool okW = false, okH = false;
        const int w = parts.size() == 2 ? parts[0].toInt(&okW) : 0;
        const int h = parts.size() == 2 ? parts[1].toInt(&okH) : 0;
        if (!okW || !okH || w < window->minimumWidth() || h < window->minimumHeight() ||
            w > 8192 || h > 8192)
            return Fail(QStringLiteral("--window-size must be WIDTHxHEIGHT, at least 270x400"));
        window->resize(w, h);
    }

    // Frame timing for the benchmarks.
    std::unique_ptr<FrameStats> frameStatsReport;
    if (parser.isSet(frameStats)) frameStatsReport = std::make_unique<FrameStats>(*window, startClock);

    // Minimise, hide, close and termination signals reach the game as its trip to the background.
    Lifecycle lifecycle([&loop, &shell](bool paused) {
        // Runs in both directions: with true on leaving and false on returning. In either case the
        // loop's objects are told before the shell's frames are switched.
        loop.BroadcastPause(paused);
        shell.pauseFrames(paused);
    });
    lifecycle.Watch(*window);
    lifecycle.HandleTerminationSignals();

    // Automation listens before the first screen appears.
    Automation automate(*window, shell, automation);
    // The first scene loads only after the window, the long-lived objects, the sceneReady
    // connection and the automation exist, so none of them misses it.
    scenes.LoadSceneImmediately(FirstScene(boot));
    shell.startFrameDriver();

    const int status = gui.exec();
    // The game in progress is filed before the services stop, so its events go out too.
    lifecycle.Leave();
    Services::StopServices();
    if (frameStatsReport) frameStatsReport->Print();
    // Objects hear of the quit while they still exist; the Reset below destroys them.
    loop.BroadcastQuit();
    // Scene objects go while the window, the audio and the scene manager still exist.
    loop.Reset();
    scenes.Reset();
    // Asked after the event loop has ended, because failed() also counts presses still waiting. It
    // is checked before the QML warnings, so a run with both problems exits with 4.
    if (automate.failed()) return 4;
    if (parser.isSet(failOnWarning) && gQmlWarnings > 0) {
        std::cerr << "pawnwick: " << gQmlWarnings << " QML warning(s)\n";
        return 3;
    }
    return status;
}
