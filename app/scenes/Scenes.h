// The scenes of the shell: their controllers, the objects their QML views bind to, and the
// builders the scene registry names.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <string>

#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "menus/MainMenuView.h"

using Menus::MainMenuView;

class AppShell;

// Title screen controller.
class LoginController : public Platform::SceneObject {
public:
    static inline LoginController* instance = nullptr;

    explicit LoginController(Platform::SceneManager& scenes) : scenes_(scenes) {}
    void Awake() override;
    void OnDestroy() override;

    // Plays "sfx_playnow", records the change to "UI" and loads it.
    void OnClickPlayNow();

private:
    Platform::SceneManager& scenes_;
};

class LoginView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    explicit LoginView(LoginController& controller) : controller_(controller) {}
    QString version() const;
    Q_INVOKABLE void playNow() { controller_.OnClickPlayNow(); }

private:
    LoginController& controller_;
};

// The splash bar.
class SplashView : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
public:
    double progress() const { return progress_; }
    void setProgress(double p);
signals:
    void progressChanged();

private:
    double progress_ = 0.0;
};

// Title shown for a time mode ("Basic", "Quick", "Unlimited", "Blitz"; empty for the others).
QString ModeTitle(int mode);
// A computer strength drawn uniformly from the Elo band of level 1..12 (lower bound inclusive,
// upper exclusive; a band whose bounds are equal gives that bound).
int DrawComputerElo(int level);

QObject* BuildSplashScene(Platform::SceneContext& scene, AppShell& shell);
QObject* BuildLoginScene(Platform::SceneContext& scene, AppShell& shell);
QObject* BuildMainMenuScene(Platform::SceneContext& scene, AppShell& shell);
QObject* BuildGameScene(Platform::SceneContext& scene, AppShell& shell);
QObject* BuildHistoryScene(Platform::SceneContext& scene, AppShell& shell);
QObject* BuildLoadingScene(Platform::SceneContext& scene, AppShell& shell);
