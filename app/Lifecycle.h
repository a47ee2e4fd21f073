// When the game leaves the screen. The window minimised or hidden, or the application hidden or
// suspended, is "the background" (the game files a provisional loss); coming back withdraws it.
// Losing focus to another window is not the background. Closing the window, logging out or a
// termination signal during a game is a last trip to the background without a return, so a
// game in progress stays filed as lost.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <functional>

class QSocketNotifier;

class Lifecycle : public QObject {
    Q_OBJECT
public:
    // `pause` tells the scene objects (FrameLoop::BroadcastPause).
    explicit Lifecycle(std::function<void(bool paused)> pause, QObject* parent = nullptr);
    ~Lifecycle() override;

    // Follows the window's visibility and the application's state from now on.
    void Watch(QWindow& window);
    // SIGTERM, SIGINT and SIGHUP quit the event loop in an orderly way (once Watch-ed, main's
    // exit path runs Leave()).
    void HandleTerminationSignals();

    // The process is on its way out: the background step, unless it was taken already.
    void Leave();

    bool InBackground() const { return background; }

    void OnApplicationState(Qt::ApplicationState state);
    void OnVisibility(QWindow::Visibility visibility);

private:
    void Update();
    void ReadSignal();

    std::function<void(bool)> pause;
    bool background = false;
    bool windowAway = false;
    bool applicationAway = false;
    bool left = false;
    QSocketNotifier* notifier = nullptr;
};
