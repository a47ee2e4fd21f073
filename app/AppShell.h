// The window's side of the game: drives the frame loop, registers the scenes with the platform
// scene manager and shows the active scene's QML view bound to its view object.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "FixResolutionCanvas.h"
#include "SceneRegistry.h"

namespace Platform {
class FrameDriver;
class FrameLoop;
class SceneManager;
}  // namespace Platform

class QQmlEngine;
class QJSEngine;

// Seen from QML as the singleton Shell.
class AppShell : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Shell)
    QML_SINGLETON
    Q_PROPERTY(QString sceneName READ sceneName NOTIFY sceneChanged)
    Q_PROPERTY(QUrl sceneSource READ sceneSource NOTIFY sceneChanged)
    Q_PROPERTY(QObject* scene READ scene NOTIFY sceneChanged)
    Q_PROPERTY(FixResolutionCanvas* canvas READ canvas CONSTANT)
    // The settings' 3D-animation switch: decorative motion (turning lights, stars, bobbing
    // pieces) runs only while it is on.
    Q_PROPERTY(bool decorations READ decorations NOTIFY decorationsChanged)
    // The QML of a scene about to open, made out of sight beforehand (see PrepareScene); empty
    // when there is none.
    Q_PROPERTY(QUrl preparedSource READ preparedSource NOTIFY preparedSourceChanged)

public:
    // qmlBase is the folder URL of the QML module, e.g. "qrc:/Pawnwick/".
    AppShell(Platform::SceneManager& scenes, const SceneRegistry& registry, QString qmlBase,
             QObject* parent = nullptr);
    ~AppShell() override;

    static AppShell* Instance();
    // The QML engine's access to the singleton: the shell the program created.
    static AppShell* create(QQmlEngine* qml, QJSEngine* js);

    Platform::SceneManager& scenes() const { return scenes_; }
    Platform::FrameLoop& loop() const;

    QString sceneName() const { return QString::fromStdString(active_); }
    QUrl sceneSource() const { return source_; }
    QObject* scene() const { return view_; }
    FixResolutionCanvas* canvas() { return &canvas_; }
    bool decorations() const { return decorations_; }
    QUrl preparedSource() const { return prepared_; }
    // The scene `name` opens next (the splash's title): once the current scene is on screen, its
    // QML is made out of sight, so its pictures are drawn and its types compiled before it opens;
    // the copy goes when the scene itself is shown.
    void PrepareScene(const std::string& name);

    // One frame of the game loop.
    Q_INVOKABLE void tick(double seconds);
    // Runs the frame loop at 60 Hz of real time, and sooner when a frame is requested (see
    // Platform::FrameDriver), so the window draws only when something on it changes.
    void startFrameDriver();
    // In the background the game's frames stop, as a paused application's do: no clock runs down
    // and no move is played while the player is away.
    void pauseFrames(bool paused);
    // The device Back key (Escape or Backspace) went down.
    Q_INVOKABLE void deviceBack();
    // The QML view of a scene finished loading.
    Q_INVOKABLE void sceneShown(const QString& name);
    Q_INVOKABLE void playSfx(const QString& name);

signals:
    void sceneChanged();
    void decorationsChanged();
    void preparedSourceChanged();
    // A scene's view is on screen (its QML loaded).
    void sceneReady(const QString& name);

private:
    void Show(const std::string& name, const QString& qmlFile, QObject* view);

    Platform::SceneManager& scenes_;
    QString qmlBase_;
    FixResolutionCanvas canvas_;
    std::string active_;
    QUrl source_;
    QPointer<QObject> view_;
    void ReadDecorationsSetting();

    std::map<std::string, QString> qmlFiles_;
    std::string toPrepare_;
    std::string preparedName_;
    QUrl prepared_;
    void SetPrepared(const std::string& name);

    bool decorations_ = true;
    double sinceSettingRead_ = 0.5;  // read at the first frame
    std::unique_ptr<Platform::FrameDriver> frameDriver_;
};
