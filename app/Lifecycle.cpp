/*
 * Merges window visibility and application state into one background flag and calls the pause
 * callback only when that flag flips. Termination signals travel through a socket pair into the
 * event loop, which then quits. Leave() is the final step: it pauses once if needed and shuts out
 * later changes.
 */
#include "Lifecycle.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>

#include "platform/Log.h"

namespace {
// At file level because a signal handler receives no object pointer; -1 means no pair is open.
int gSignalPipe[2] = {-1, -1};

void OnSignal(int signal) {
    const char byte = static_cast<char>(signal);
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const auto written = ::write(gSignalPipe[1], &byte, 1);
}
}  // namespace

Lifecycle::Lifecycle(std::function<void(bool)> pauseObjects, QObject* parent)
    : QObject(parent), pause(std::move(pauseObjects)) {}

Lifecycle::~Lifecycle() {
    if (notifier) {
        // Default handling returns before the sockets close, so a late signal cannot write to a
        // closed or reused descriptor.
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, SIG_DFL);
        ::close(gSignalPipe[0]);
        ::close(gSignalPipe[1]);
        gSignalPipe[0] = gSignalPipe[1] = -1;
    }
}

void Lifecycle::Watch(QWindow& window) {
    connect(&window, &QWindow::visibilityChanged, this, &Lifecycle::OnVisibility);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &Lifecycle::OnApplicationState);
}

void Lifecycle::HandleTerminationSignals() {
    // A repeated call, or a failure to create the pair, leaves the signal handling as it was.
    if (notifier || ::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
    notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &Lifecycle::ReadSignal);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets interrupted system calls that support it resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

void Lifecycle::ReadSignal() {
    char byte = 0;
    if (::read(gSignalPipe[0], &byte, 1) != 1) return;
    Platform::Log::Info("signal " + std::to_string(static_cast<int>(byte)) + ": quitting");
    QCoreApplication::quit();
}

void Lifecycle::OnApplicationState(Qt::ApplicationState state) {
    // Inactive is only the loss of focus.
    applicationAway = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
    Update();
}

void Lifecycle::OnVisibility(QWindow::Visibility visibility) {
    windowAway = visibility == QWindow::Minimized || visibility == QWindow::Hidden;
    Update();
}

void Lifecycle::Update() {
    // After Leave(), windows hiding or showing during shutdown must not report a return.
    if (left) return;
    // One reason is enough to be away, but both must clear to come back: restoring a minimised
    // window sends nothing while the application is still hidden.
    const bool away = windowAway || applicationAway;
    if (away == background) return;
    background = away;
    Platform::Log::Info(away ? "the game went to the background" : "the game came back");
    if (pause) pause(away);
}

void Lifecycle::Leave() {
    if (left) return;
    // If the game is already in the background, pause(true) has been sent and is not repeated.
    if (!background && pause) {
        Platform::Log::Info("the game is closing");
        pause(true);
    }
    background = true;
    left = true;
}
