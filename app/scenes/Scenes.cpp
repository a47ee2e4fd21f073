#include "scenes/Scenes.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>
#include <random>

#include "AppShell.h"
#include "GameController.h"
#include "ServicePorts.h"
#include "Sound.h"
#include "data/LoadAndSaveDatabase.h"
#include "data/LoadData.h"
#include "data/MainMenuData.h"
#include "data/StaticData.h"
#include "history/HistoryScreen.h"
#include "match/scene/PlayAIScene.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "services/analytics/AnalyticController.h"
#include "shop/Gold.h"
#include "shop/ShopViewModels.h"

namespace {

void RecordAndLoad(Platform::SceneManager& scenes, const std::string& name) {
    if (GameController::Instance) GameController::Instance->ChangeScene(name);
    scenes.LoadScene(name);
}

const UserData::Data* Record() {
    return StaticData::userData ? &StaticData::userData->data : nullptr;
}

}  // namespace

QString ModeTitle(int mode) {
    switch (mode) {
        case CLASSIC:
            return QStringLiteral("Basic");
        case QUICK:
            return QStringLiteral("Quick");
        case UNLIMITED:
            return QStringLiteral("Unlimited");
        case BLIZT:
            return QStringLiteral("Blitz");
        default:
            return {};
    }
}

int DrawComputerElo(int level) {
    struct Band {
        int lower, upper;
    };
    static constexpr Band bands[12] = {{0, 0},       {0, 99},      {100, 199},   {200, 349},
                                       {350, 499},   {500, 699},   {700, 899},   {900, 1149},
                                       {1150, 1399}, {1400, 1699}, {1700, 1999}, {2000, 2600}};
    const Band band = bands[std::clamp(level, 1, 12) - 1];
    if (band.upper <= band.lower) return band.lower;
    static std::mt19937 rng(std::random_device{}());
    return std::uniform_int_distribution<int>(band.lower, band.upper - 1)(rng);
}

// ---- title screen ---------------------------------------------------------------------------

void LoginController::Awake() {
    setName("LoginController");
    instance = this;
}

void LoginController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LoginController::OnClickPlayNow() {
    Sound::PlaySfx("sfx_playnow");
    RecordAndLoad(scenes_, "UI");
}

QString LoginView::version() const {
    return QCoreApplication::applicationVersion();
}

// ---- splash ---------------------------------------------------------------------------------

void SplashView::setProgress(double p) {
    if (p == progress_) return;
    progress_ = p;
    emit progressChanged();
}

// ---- main menu ------------------------------------------------------------------------------

QString MainMenuView::playerName() const {
    const auto* r = Record();
    return r ? QString::fromStdString(r->displayName) : QStringLiteral("Player");
}

QString MainMenuView::eloText() const {
    const auto* r = Record();
    return QStringLiteral("Elo  ") + QString::number(r ? r->elo : 0);
}

QString MainMenuView::gold() const {
    const auto* r = Record();
    return QString::fromStdString(Shop::FormatGold(r ? r->gold : 0));
}

int MainMenuView::background() const {
    return Record() ? Record()->background : 0;
}
int MainMenuView::board() const {
    return Record() ? Record()->board : 0;
}
int MainMenuView::pieceSet() const {
    return Record() ? Record()->chess : 0;
}
int MainMenuView::gameMode() const {
    return StaticData::gameMode;
}

void MainMenuView::play() {
    Sound::PlaySfx("sfx_playnow");
    StaticData::indexStreng = DrawComputerElo(StaticData::idLevelCOM);
    RecordAndLoad(scenes_, "PlayAIScene");
}

void MainMenuView::chooseMode(int mode) {
    Sound::PlaySfx("sfx_click");
    if (mode < CLASSIC || mode > BLIZT) return;
    StaticData::gameMode = static_cast<GameMode>(mode);
    emit modeChanged();
}

void MainMenuView::pressMenuButton(const QString& name) {
    Sound::PlaySfx("sfx_click");
    if (name == QLatin1String("HistoryBtn")) {
        RecordAndLoad(scenes_, "History");
        return;
    }
    if (auto* screens = qobject_cast<Shop::ShopScreens*>(shopScreens_)) {
        static const QMap<QString, QString> shopScreens = {{QStringLiteral("ShopBtn"), QStringLiteral("Shop")},
                                                           {QStringLiteral("SkinBtn"), QStringLiteral("Skins")},
                                                           {QStringLiteral("QuestBtn"), QStringLiteral("Quests")}};
        if (shopScreens.contains(name)) {
            screens->show(shopScreens.value(name));
            return;
        }
    }
    static const QMap<QString, QString> titles = {
        {QStringLiteral("ShopBtn"), QStringLiteral("Shop")},
        {QStringLiteral("SkinBtn"), QStringLiteral("Skins")},
        {QStringLiteral("QuestBtn"), QStringLiteral("Quests")},
        {QStringLiteral("SettingBtn"), QStringLiteral("Settings")}};
    ShowNotice(titles.value(name, name), QStringLiteral("Opening soon."));
}

void MainMenuView::ShowGiftNotice() {
    // The gift text marks lines with \n and colours with <color=...>; the popup shows styled text.
    QString text = QString::fromUtf8(MainMenuData::kGiftText).toHtmlEscaped();
    text.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    text.replace(QStringLiteral("&lt;color=yellow&gt;"),
                 QStringLiteral("<font color=\"#ffc93c\">"));
    text.replace(QStringLiteral("&lt;/color&gt;"), QStringLiteral("</font>"));
    ShowNotice(QString::fromUtf8(MainMenuData::kGiftTitle), text);
}

void MainMenuView::ShowNotice(const QString& title, const QString& text) {
    noticeTitle_ = title;
    noticeText_ = text;
    noticeShown_ = true;
    emit popupsChanged();
}

void MainMenuView::closeNotice() {
    Sound::PlaySfx("sfx_click");
    noticeShown_ = false;
    emit popupsChanged();
}

void MainMenuView::quitGame() {
    Sound::PlaySfx("sfx_click");
    Platform::Device::Quit();
}

void MainMenuView::cancelQuit() {
    Sound::PlaySfx("sfx_click");
    quitShown_ = false;
    emit popupsChanged();
}

void MainMenuView::BackDevice() {
    if (auto* screens = qobject_cast<Shop::ShopScreens*>(shopScreens_);
        screens && screens->BackDevice())
        return;
    if (noticeShown_) {
        closeNotice();
    } else if (quitShown_) {
        cancelQuit();
    } else {
        Sound::PlaySfx("sfx_click");
        quitShown_ = true;
        emit popupsChanged();
    }
}

namespace {
// Starts the menu music at the stored volumes when the menu opens.
class MenuOpening : public Platform::SceneObject {
public:
    explicit MenuOpening(MainMenuView& view) : view_(&view) {}
    // First frame of the menu: the one-time welcome gift, then the music at the stored volumes.
    void Start() override {
        if (MainMenuData::CheckFirstLogin() && view_) {
            view_->ShowGiftNotice();
        }
        if (view_) view_->RefreshRecord();
        if (StaticData::gameSetting) {
            Sound::SetVolumes(StaticData::gameSetting->data.bgVolume,
                              StaticData::gameSetting->data.seVolume);
        }
        Sound::PlayBgm("chessoffline_bgm_menu1_10");
    }

private:
    QPointer<MainMenuView> view_;
};
}  // namespace

// The shop screens' sound and analytics.
static Shop::ShopServices ShopScreenServices(MainMenuView* view) {
    Shop::ShopServices s;
    s.playSfx = [](const std::string& name) { Sound::PlaySfx(name); };
    s.sendScreen = [](const std::string& screen) { AnalyticController::SendSetCurrentScene(screen); };
    s.sendClick = [](const std::string& button) { AnalyticController::SendEventClickButton(button); };
    s.sendEvent = [](const std::string& name, const Shop::ShopServices::Params& params) {
        const std::string value = params.empty() ? std::string() : params.begin()->second;
        if (name == "buy_background") {
            AnalyticController::SendEventBuyBackground(value);
        } else if (name == "buy_board") {
            AnalyticController::SendEventBuyBoard(value);
        } else if (name == "buy_chess") {
            AnalyticController::SendEventBuyChess(value);
        } else if (name == "SkinSelected" && !params.empty()) {
            AnalyticController::SendSkinSelected(params.begin()->first, value);
        } else {
            Platform::Log::Warning("[shop] no analytics event named " + name);
        }
    };
    s.spendVirtualCurrency = [](int amount, const std::string&) {
        AnalyticController::SendSpendVirtualCurrency(amount);
    };
    s.earnVirtualCurrency = [](int amount) { AnalyticController::SendEarnVirtualCurrency(amount); };
    QPointer<MainMenuView> guard(view);
    s.recordChanged = [guard] {
        if (guard) guard->RefreshRecord();
    };
    return s;
}

// ---- builders -------------------------------------------------------------------------------

QObject* BuildSplashScene(Platform::SceneContext& scene, AppShell& shell) {
    (void)shell;
    scene.Add<LoadData>();
    auto* view = new SplashView;
    QPointer<SplashView> guard(view);
    auto& splash = scene.Add<LoadScene>();
    splash.sceneToLoad = "LoginScene";
    splash.waitTime = 1.0f;
    splash.progress = [guard](float value) {
        if (guard) guard->setProgress(value);
    };
    return view;
}

QObject* BuildLoginScene(Platform::SceneContext& scene, AppShell& shell) {
    auto& controller = scene.Add<LoginController>(shell.scenes());
    return new LoginView(controller);
}

QObject* BuildMainMenuScene(Platform::SceneContext& scene, AppShell& shell) {
    // The stored quest and skin documents exist before anything on the menu reads them.
    MainMenuData::SeedDocuments();
    auto* view = new MainMenuView(shell.scenes());
    scene.Add<MenuOpening>(*view);
    auto* screens = new Shop::ShopScreens(ShopScreenServices(view), view);
    view->SetShopScreens(screens);
    scene.Add<Shop::ShopScreensObject>(*screens);
    if (GameController::Instance) {
        QPointer<MainMenuView> guard(view);
        GameController::Instance->SetBackHandler("UI", [guard] {
            if (guard) guard->BackDevice();
        });
    }
    return view;
}

QObject* BuildGameScene(Platform::SceneContext& scene, AppShell& shell) {
    MatchServices services = DefaultMatchServices(shell.scenes());
    ConnectMatchAnalytics(services);
    services.playSfx = [](const std::string& name) { Sound::PlaySfx(name); };
    services.playBgm = [](const std::string& name, bool) { Sound::PlayBgm(name); };
    services.loadScene = [&shell](const std::string& name) {
        if (GameController::Instance) GameController::Instance->ChangeScene(name);
        shell.scenes().LoadScene(name);
    };
    services.activatePreloadedScene = [activate = services.activatePreloadedScene] {
        if (GameController::Instance) GameController::Instance->ChangeScene("UI");
        activate();
    };
    PlayAISceneView* view = BuildPlayAIScene(scene, std::move(services));
    if (GameController::Instance) {
        QPointer<PlayAISceneView> guard(view);
        GameController::Instance->SetBackHandler("PlayAIScene", [guard] {
            if (guard) guard->back();
        });
    }
    return view;
}

QObject* BuildHistoryScene(Platform::SceneContext& scene, AppShell& shell) {
    HistoryServices services;
    services.playSfx = [](const std::string& name) { Sound::PlaySfx(name); };
    services.reportScene = [](const std::string& name) {
        Platform::Log::Debug("[history] scene " + name);
    };
    services.leave = [&shell] { RecordAndLoad(shell.scenes(), "UI"); };
    services.playerAvatar = DefaultMatchServices(shell.scenes()).playerAvatar;
    HistoryView* view = BuildHistoryScreen(scene, std::move(services), true);
    if (GameController::Instance) {
        QPointer<HistoryView> guard(view);
        GameController::Instance->SetBackHandler("History", [guard] {
            if (guard) guard->BackDevice();
        });
    }
    return view;
}

QObject* BuildLoadingScene(Platform::SceneContext& scene, AppShell& shell) {
    (void)shell;
    scene.Add<LoadAndSaveDatabase>();
    return nullptr;
}
