// The scenes of the shell: their controllers, the objects their QML views bind to, and the
// builders the scene registry names.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <string>

#include "platform/SceneManager.h"
#include "platform/SceneObject.h"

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

// The main menu's stand-in: the player's bar, the Play button, the time modes and the dock.
class MainMenuView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString playerName READ playerName NOTIFY recordChanged)
    Q_PROPERTY(QString eloText READ eloText NOTIFY recordChanged)
    Q_PROPERTY(QString gold READ gold NOTIFY recordChanged)
    Q_PROPERTY(int background READ background NOTIFY recordChanged)
    Q_PROPERTY(int board READ board NOTIFY recordChanged)
    Q_PROPERTY(int pieceSet READ pieceSet NOTIFY recordChanged)
    Q_PROPERTY(int gameMode READ gameMode NOTIFY modeChanged)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY popupsChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY popupsChanged)
    Q_PROPERTY(bool noticeShown READ noticeShown NOTIFY popupsChanged)
    Q_PROPERTY(bool quitShown READ quitShown NOTIFY popupsChanged)
    Q_PROPERTY(QObject* shopScreens READ shopScreens CONSTANT)

public:
    explicit MainMenuView(Platform::SceneManager& scenes) : scenes_(scenes) {}

    QString playerName() const;
    QString eloText() const;
    QString gold() const;
    int background() const;
    int board() const;
    int pieceSet() const;
    int gameMode() const;
    QString noticeTitle() const { return noticeTitle_; }
    QString noticeText() const { return noticeText_; }
    bool noticeShown() const { return noticeShown_; }
    bool quitShown() const { return quitShown_; }
    // The shop, skin and quest screens opened from the menu.
    QObject* shopScreens() const { return shopScreens_; }
    void SetShopScreens(QObject* screens) { shopScreens_ = screens; }

    Q_INVOKABLE void play();
    Q_INVOKABLE void chooseMode(int mode);
    Q_INVOKABLE void pressMenuButton(const QString& name);
    Q_INVOKABLE void closeNotice();
    Q_INVOKABLE void quitGame();
    Q_INVOKABLE void cancelQuit();

    // The menu's Back key: closes the open popup, else asks whether to quit (never quits).
    void BackDevice();
    // The welcome notice of the first visit.
    void ShowGiftNotice();
    // The player record changed (gold, Elo, name).
    void RefreshRecord() { emit recordChanged(); }

signals:
    void recordChanged();
    void modeChanged();
    void popupsChanged();

private:
    void ShowNotice(const QString& title, const QString& text);
    Platform::SceneManager& scenes_;
    QString noticeTitle_, noticeText_;
    bool noticeShown_ = false;
    bool quitShown_ = false;
    QObject* shopScreens_ = nullptr;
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
