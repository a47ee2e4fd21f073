// Automation for tests, benchmarks and the README: press named buttons, take a screenshot, quit.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

class QQuickItem;
class QQuickWindow;
class AppShell;

class Automation : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString screenshot;            // PNG file; empty: none
        double screenshotAfter = 3.0;  // seconds after start
        QStringList presses;           // objectNames, pressed in order once the screen is ready
        double quitAfter = -1.0;       // seconds after start; negative: never
    };

    Automation(QQuickWindow& window, AppShell& shell, Options options, QObject* parent = nullptr);

    // The visible item with this objectName in the window, or nullptr.
    static QQuickItem* FindItem(QQuickWindow& window, const QString& name);
    // Presses and releases the left button over the item's centre, as a player's tap.
    static void Tap(QQuickWindow& window, QQuickItem& item);
    // Presses and releases the left button at a point of the window's scene.
    static void TapAt(QQuickWindow& window, const QPointF& scenePoint);
    static bool SaveScreenshot(QQuickWindow& window, const QString& file);

    // Set when a press could not find its button or the screenshot failed; a press still
    // waiting when the program quits counts as failed too.
    bool failed() const { return failed_ || nextPress_ < options_.presses.size(); }

    // Where the window shows a board cell (from the player's side), in scene coordinates.
    static QPointF CellPoint(QQuickWindow& window, int cell);

private slots:
    void TapCellSlot(int cell);
    void PressButtonSlot(const QString& name);
    void AnnouncerSlot();

private:
    void PressNext();
    // Moves on to the next press after `delayMs`.
    void StepOn(int delayMs = 100);
    // False while the window is not yet active (for up to 2 s): it has been asked to become
    // active and this press runs again shortly, since an inactive window drops keys and holds
    // no active focus.
    bool WindowActiveOrRetry();
    // The item that holds the keyboard focus (or will, once the window is active).
    QQuickItem* FocusItem() const;
    // A key press and release, where a real key would arrive.
    void DeliverKey(Qt::Key code);
    // A scene's view may ask for taps (the autoplayer); they arrive as real mouse events.
    void ListenToScene(QObject* view);
    void ListenToAnnouncer();

    QQuickWindow& window_;
    Options options_;
    int nextPress_ = 0;
    bool pressing_ = false;
    bool failed_ = false;
    QElapsedTimer waiting_;
};
