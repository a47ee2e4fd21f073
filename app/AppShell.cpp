#include "AppShell.h"

#include <QJSEngine>
#include <algorithm>
#include <utility>

#include "GameController.h"
#include "data/Params.h"
#include "platform/FrameDriver.h"
#include "platform/FrameLoop.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneManager.h"
#include "services/audio/Sound.h"

namespace {
AppShell* gShell = nullptr;
}

AppShell::AppShell(Platform::SceneManager& scenes, const SceneRegistry& registry, QString qmlBase,
                   QObject* parent)
    : QObject(parent), scenes_(scenes), qmlBase_(std::move(qmlBase)) {
    gShell = this;
    for (const std::string& name : registry.Names()) {
        const SceneDefinition def = *registry.Find(name);
        qmlFiles_[name] = def.qmlFile;
        scenes_.RegisterScene(name, [this, name, def](Platform::SceneContext& context) {
            QObject* view = def.build ? def.build(context, *this) : nullptr;
            Show(name, def.qmlFile, view);
        });
    }
}

AppShell::~AppShell() {
    if (gShell == this) gShell = nullptr;
}

AppShell* AppShell::Instance() {
    return gShell;
}

AppShell* AppShell::create(QQmlEngine*, QJSEngine*) {
    // Owned by main(), never by the QML engine.
    if (gShell) QJSEngine::setObjectOwnership(gShell, QJSEngine::CppOwnership);
    return gShell;
}

Platform::FrameLoop& AppShell::loop() const {
    return scenes_.loop();
}

void AppShell::Show(const std::string& name, const QString& qmlFile, QObject* view) {
    // The old view goes once QML has let go of it.
    if (view_) view_->deleteLater();
    if (view) view->setParent(this);
    view_ = view;
    active_ = name;
    source_ = QUrl(qmlBase_ + qmlFile);
    emit sceneChanged();
}

void AppShell::tick(double seconds) {
    // A long stall (window dragged, machine asleep) must not replay seconds of game time at once.
    loop().Step(std::clamp(seconds, 0.0, 0.25));
    // The switch is stored by the settings screen; a look twice a second follows it closely
    // enough without coupling the screens to the window.
    sinceSettingRead_ += seconds;
    if (sinceSettingRead_ >= 0.5) {
        sinceSettingRead_ = 0;
        ReadDecorationsSetting();
    }
}

void AppShell::ReadDecorationsSetting() {
    const bool on = Platform::PlayerPrefs::Instance().GetInt(Params::SETTING_3D_ANIMATION, 1) != 0;
    if (on == decorations_) return;
    decorations_ = on;
    emit decorationsChanged();
}

void AppShell::startFrameDriver() {
    if (!frameDriver_) {
        frameDriver_ = std::make_unique<Platform::FrameDriver>(
            loop(), [this](double seconds) { tick(seconds); });
    }
    frameDriver_->start();
}

void AppShell::pauseFrames(bool paused) {
    if (frameDriver_) frameDriver_->setPaused(paused);
}

void AppShell::deviceBack() {
    if (GameController::Instance) GameController::Instance->PressBackKey();
}

void AppShell::PrepareScene(const std::string& name) {
    if (qmlFiles_.count(name) == 0) return;
    toPrepare_ = name;
}

void AppShell::SetPrepared(const std::string& name) {
    preparedName_ = name;
    const QUrl url = name.empty() ? QUrl() : QUrl(qmlBase_ + qmlFiles_[name]);
    if (url == prepared_) return;
    prepared_ = url;
    emit preparedSourceChanged();
}

void AppShell::sceneShown(const QString& name) {
    const std::string shown = name.toStdString();
    if (!preparedName_.empty() && preparedName_ == shown) SetPrepared({});
    // The scene's own pictures come first; the next one is made after.
    if (!toPrepare_.empty() && shown != toPrepare_) SetPrepared(std::exchange(toPrepare_, {}));
    emit sceneReady(name);
}

void AppShell::playSfx(const QString& name) {
    Sound::PlaySfx(name.toStdString());
}
