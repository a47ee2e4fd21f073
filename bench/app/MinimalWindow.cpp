// A window of the game's size showing one line of text, with the game's choice of renderer and
// its frame figures: the yardstick the game's own figures are divided by.
//   pawnwick_minimal_window [--animate] [--quit-after S] [--frame-stats]
// --animate turns a square for ever, the steady animation of the frame-pacing figures.
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include "FrameStats.h"
#include "RenderBackend.h"

namespace {

constexpr char kWindow[] = R"(
import QtQuick
Window {
    property bool animate: false
    width: 540; height: 960; visible: true; color: "#202830"
    Text { anchors.centerIn: parent; text: "Pawnwick"; color: "white"; font.pixelSize: 40 }
    Rectangle {
        visible: animate
        x: 220; y: 600; width: 100; height: 100; color: "#c09040"
        RotationAnimation on rotation {
            running: animate; from: 0; to: 360; duration: 4000; loops: Animation.Infinite
        }
    }
}
)";

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer startClock;
    startClock.start();
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption animate(QStringLiteral("animate"), QStringLiteral("Turn a square."));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"), QStringLiteral("Seconds."),
                                       QStringLiteral("S"), QStringLiteral("5"));
    // Accepted for the same command lines as the game; the figures are always printed.
    const QCommandLineOption frameStats(QStringLiteral("frame-stats"), QStringLiteral("Print figures."));
    parser.addOptions({animate, quitAfter, frameStats});
    parser.addHelpOption();
    parser.process(app);
    ChooseSceneGraphBackend();

    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("animate"), parser.isSet(animate)}});
    engine.loadData(QByteArray(kWindow));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) return 1;
    FrameStats stats(*window, startClock);
    QTimer::singleShot(static_cast<int>(parser.value(quitAfter).toDouble() * 1000), &app,
                       &QCoreApplication::quit);
    const int status = app.exec();
    stats.Print();
    return status;
}
