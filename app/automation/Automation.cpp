#include "automation/Automation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include "AppShell.h"
#include "automation/AccessibleAudit.h"
#include "platform/Log.h"

namespace {
QQuickItem* Find(QQuickItem* root, const QString& name) {
    if (!root || !root->isVisible()) return nullptr;
    if (root->objectName() == name && root->isEnabled()) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* hit = Find(child, name)) return hit;
    }
    return nullptr;
}
}  // namespace

Automation::Automation(QQuickWindow& window, AppShell& shell, Options options, QObject* parent)
    : QObject(parent), window_(window), options_(std::move(options)) {
    if (!options_.screenshot.isEmpty()) {
        QTimer::singleShot(static_cast<int>(options_.screenshotAfter * 1000), this, [this] {
            if (!SaveScreenshot(window_, options_.screenshot)) failed_ = true;
        });
    }
    if (options_.quitAfter >= 0) {
        QTimer::singleShot(static_cast<int>(options_.quitAfter * 1000), this,
                           [] { QCoreApplication::quit(); });
    }
    connect(&shell, &AppShell::sceneChanged, this, [this, &shell] { ListenToScene(shell.scene()); });
    connect(&shell, &AppShell::sceneReady, this, [this] { ListenToAnnouncer(); });
    if (!options_.presses.isEmpty()) {
        // Presses start once the first screen is up and has had a moment to settle.
        connect(&shell, &AppShell::sceneReady, this, [this] {
            if (pressing_) return;
            pressing_ = true;
            QTimer::singleShot(600, this, [this] { PressNext(); });
        });
    }
}

void Automation::ListenToScene(QObject* view) {
    if (!view) return;
    const QMetaObject* meta = view->metaObject();
    if (meta->indexOfSignal("cellTapRequested(int)") >= 0) {
        connect(
            view, SIGNAL(cellTapRequested(int)), this, SLOT(TapCellSlot(int)),
            Qt::QueuedConnection);
    }
    if (meta->indexOfSignal("buttonPressRequested(QString)") >= 0) {
        connect(view, SIGNAL(buttonPressRequested(QString)), this, SLOT(PressButtonSlot(QString)),
                Qt::QueuedConnection);
    }
}

void Automation::ListenToAnnouncer() {
    // The scene's alert for screen readers, shown or not: each name it takes is logged as the
    // accessibility tree reports it, so a run shows what a reader was told.
    QQuickItem* announcer = nullptr;
    QList<QQuickItem*> todo{window_.contentItem()};
    while (!todo.isEmpty() && announcer == nullptr) {
        QQuickItem* item = todo.takeFirst();
        if (item->objectName() == QLatin1String("announcer")) announcer = item;
        todo += item->childItems();
    }
    if (announcer == nullptr) return;
    for (QObject* child : announcer->children()) {
        if (child->inherits("QQuickAccessibleAttached")) {
            connect(child, SIGNAL(nameChanged()), this, SLOT(AnnouncerSlot()), Qt::UniqueConnection);
        }
    }
}

void Automation::AnnouncerSlot() {
    auto* announcer = qobject_cast<QQuickItem*>(sender() != nullptr ? sender()->parent() : nullptr);
    if (announcer == nullptr || announcer->property("said").toString().isEmpty()) return;
    Platform::Log::Info("screen reader told: " + AccessibleAudit::Describe(announcer).toStdString());
}

void Automation::TapCellSlot(int cell) {
    if (FindItem(window_, QStringLiteral("board"))) TapAt(window_, CellPoint(window_, cell));
}

void Automation::PressButtonSlot(const QString& name) {
    if (QQuickItem* item = FindItem(window_, name)) {
        Tap(window_, *item);
    } else {
        Platform::Log::Error("no button named \"" + name.toStdString() + "\" to press");
    }
}

QQuickItem* Automation::FocusItem() const {
    if (window_.isActive() && window_.activeFocusItem() != nullptr) return window_.activeFocusItem();
    // Not active: the item that holds the focus, as it will once the window is activated.
    QQuickItem* focus = window_.contentItem();
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (QQuickItem* child : focus->childItems()) {
            if (child->hasFocus()) {
                focus = child;
                deeper = true;
                break;
            }
        }
    }
    return focus;
}

void Automation::DeliverKey(Qt::Key code) {
    QObject* target = &window_;
    if (!window_.isActive()) {
        target = FocusItem();
        Platform::Log::Warning("the window is not active: the key goes to its focus item");
    }
    QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &up);
}

QPointF Automation::CellPoint(QQuickWindow& window, int cell) {
    // The cell layer may be moved and stretched over the board to fit the board's picture.
    QQuickItem* board = FindItem(window, QStringLiteral("tilesLayer"));
    if (!board) board = FindItem(window, QStringLiteral("board"));
    if (!board || cell < 0 || cell > 63) return {};
    const double w = board->width() / 8;
    const double h = board->height() / 8;
    return board->mapToScene(QPointF((cell % 8 + 0.5) * w, (7 - cell / 8 + 0.5) * h));
}
QQuickItem* Automation::FindItem(QQuickWindow& window, const QString& name) {
    return Find(window.contentItem(), name);
}

void Automation::Tap(QQuickWindow& window, QQuickItem& item) {
    TapAt(window, item.mapToScene(QPointF(item.width() / 2, item.height() / 2)));
}

void Automation::TapAt(QQuickWindow& window, const QPointF& scene) {
    const QPointF global = window.mapToGlobal(scene);
    QMouseEvent press(QEvent::MouseButtonPress, scene, scene, global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, scene, scene, global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
}

bool Automation::SaveScreenshot(QQuickWindow& window, const QString& file) {
    const QImage shot = window.grabWindow();
    if (shot.isNull() || !shot.save(file)) {
        Platform::Log::Error("could not save the screenshot to " + file.toStdString());
        return false;
    }
    Platform::Log::Info("screenshot saved to " + file.toStdString());
    return true;
}

void Automation::StepOn(int delayMs) {
    ++nextPress_;
    QTimer::singleShot(delayMs, this, [this] { PressNext(); });
}

bool Automation::WindowActiveOrRetry() {
    if (!waiting_.isValid()) waiting_.start();
    if (!window_.isActive() && waiting_.elapsed() < 2000) {
        window_.requestActivate();
        QTimer::singleShot(50, this, [this] { PressNext(); });
        return false;
    }
    waiting_.invalidate();
    return true;
}

void Automation::PressNext() {
    if (nextPress_ >= options_.presses.size()) return;
    const QString name = options_.presses[nextPress_];
    if (name == QLatin1String("check:accessible")) {
        // Every shown control has a screen-reader name and role; each one without fails the run.
        const AccessibleAudit::Report report = AccessibleAudit::Audit(window_.contentItem());
        for (const QString& line : report.faults) Platform::Log::Error(line.toStdString());
        if (!report.faults.isEmpty()) failed_ = true;
        Platform::Log::Info("accessible check: " + std::to_string(report.controls) + " controls, " +
                            std::to_string(report.faults.size()) + " faults");
        StepOn();
        return;
    }
    if (name == QLatin1String("check:focus") || name.startsWith(QLatin1String("check:focus:"))) {
        // Where the keyboard is: the named item that holds the focus. check:focus:NAME fails
        // the run unless it is NAME; check:focus unless it is a shown control. The window is
        // activated first, as a key would be, since an inactive window holds no active focus.
        if (!WindowActiveOrRetry()) return;
        QQuickItem* focus = FocusItem();
        QQuickItem* named = focus;
        while (named != nullptr && named->objectName().isEmpty()) named = named->parentItem();
        const QString where = named != nullptr ? named->objectName() : QString();
        Platform::Log::Info("focus on " + where.toStdString() + ": " +
                            AccessibleAudit::Describe(focus).toStdString());
        const QString want = name.mid(12);
        const bool shownControl = focus != nullptr && focus->isVisible() && focus != window_.contentItem() &&
                                  AccessibleAudit::AccessibleNode(focus) != nullptr;
        if (want.isEmpty() ? !shownControl : where != want) {
            Platform::Log::Error("the focus is not on " +
                                 (want.isEmpty() ? std::string("a shown control") : want.toStdString()));
            failed_ = true;
        }
        StepOn();
        return;
    }
    if (name.startsWith(QLatin1String("rect:"))) {
        // Reports where the named item is drawn, in the pixels of a screenshot, so a test can
        // read that part of the picture: "rect NAME x y width height".
        const QString target = name.mid(5);
        if (QQuickItem* item = FindItem(window_, target)) {
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            const qreal dpr = window_.effectiveDevicePixelRatio();
            Platform::Log::Info(QStringLiteral("rect %1 %2 %3 %4 %5")
                                    .arg(target)
                                    .arg(qRound(box.x() * dpr))
                                    .arg(qRound(box.y() * dpr))
                                    .arg(qRound(box.width() * dpr))
                                    .arg(qRound(box.height() * dpr))
                                    .toStdString());
        } else {
            Platform::Log::Error("no item named \"" + target.toStdString() + "\" to report");
            failed_ = true;
        }
        StepOn();
        return;
    }
    if (name.startsWith(QLatin1String("shot:"))) {
        // A screenshot at this point of the sequence, e.g. shot:shop.png.
        if (!SaveScreenshot(window_, name.mid(5))) failed_ = true;
        StepOn();
        return;
    }
    if (name.startsWith(QLatin1String("wait:"))) {
        // A pause in the sequence, e.g. wait:1.5 (seconds).
        bool ok = false;
        const double seconds = name.mid(5).toDouble(&ok);
        if (!ok || seconds < 0) failed_ = true;
        StepOn(ok ? static_cast<int>(seconds * 1000) : 0);
        return;
    }
    if (name.startsWith(QLatin1String("type:"))) {
        // Text typed into the focused field, one key per character; like a key, it waits for
        // the window to be activated first, or the window would drop it.
        if (!WindowActiveOrRetry()) return;
        for (const QChar c : name.mid(5)) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&window_, &down);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&window_, &up);
        }
        StepOn(400);
        return;
    }
    if (name.startsWith(QLatin1String("until:"))) {
        // Waits until the named item is on screen, without pressing it: until:NAME waits up to
        // five minutes (a game played to its end), until:NAME:SECONDS as long as asked.
        const QStringList parts = name.mid(6).split(QLatin1Char(':'));
        const QString target = parts.value(0);
        bool ok = false;
        const double limit = parts.size() > 1 ? parts[1].toDouble(&ok) : 300.0;
        if (!waiting_.isValid()) waiting_.start();
        if (!FindItem(window_, target)) {
            if (waiting_.elapsed() < static_cast<qint64>((parts.size() > 1 && !ok ? 0 : limit) * 1000)) {
                QTimer::singleShot(200, this, [this] { PressNext(); });
                return;
            }
            Platform::Log::Error("\"" + target.toStdString() + "\" never appeared");
            failed_ = true;
        }
        waiting_.invalidate();
        StepOn(300);
        return;
    }
    if (name.startsWith(QLatin1String("key:"))) {
        // A key of the keyboard, e.g. key:Escape (the device Back key).
        const QKeySequence key(name.mid(4));
        if (key.isEmpty()) {
            Platform::Log::Error("no key named \"" + name.mid(4).toStdString() + "\"");
            failed_ = true;
        } else {
            // A real key reaches the focus item of the active window. A window nobody has
            // activated yet (no window manager) is activated first, as a click on it would, and
            // the key waits until the previous press has been drawn.
            if (!WindowActiveOrRetry()) return;
            const auto code = static_cast<Qt::Key>(key[0].key());
            connect(&window_, &QQuickWindow::frameSwapped, this, [this, code] {
                disconnect(&window_, &QQuickWindow::frameSwapped, this, nullptr);
                DeliverKey(code);
                StepOn(800);
            });
            window_.update();
            return;
        }
        StepOn(800);
        return;
    }
    if (name.startsWith(QLatin1String("window:"))) {
        // The window minimised or shown again, as a window manager would.
        const QString what = name.mid(7);
        if (what == QLatin1String("minimize")) {
            window_.showMinimized();
        } else if (what == QLatin1String("restore")) {
            window_.showNormal();
        } else {
            Platform::Log::Error("no window action \"" + what.toStdString() + "\"");
            failed_ = true;
        }
        StepOn(800);
        return;
    }
    if (!waiting_.isValid()) waiting_.start();
    QQuickItem* item = FindItem(window_, name);
    if (!item) {
        // The button may belong to a screen that is still on its way.
        if (waiting_.elapsed() < 10000) {
            QTimer::singleShot(100, this, [this] { PressNext(); });
            return;
        }
        Platform::Log::Error("no button named \"" + name.toStdString() + "\" to press");
        failed_ = true;
    } else {
        Tap(window_, *item);
    }
    waiting_.invalidate();
    StepOn(800);
}
