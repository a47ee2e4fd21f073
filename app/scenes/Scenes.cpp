/*
 * Builds the game's screens. A builder adds the controllers a scene needs to its SceneContext,
 * joins them through callbacks and returns the view object, or null for the loading scene, which
 * has none. The shop, history and match code receive sound, analytics and navigation as structs of
 * functions filled in here. Scene changes requested here are reported to GameController before the
 * SceneManager loads, and the back handlers are registered with GameController under the same
 * scene names. Callbacks capture scene objects by reference and so hold only while the scene
 * lives, while several views are held through QPointer because a callback can outlast them.
 */
#include "scenes/Scenes.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>
#include <random>

#include "AppShell.h"
#include "GameController.h"
#include "ServicePorts.h"
#include "services/audio/Sound.h"
#include "data/Configs.h"
#include "data/LoadAndSaveDatabase.h"
#include "data/LoadData.h"
#include "data/MainMenuData.h"
#include "menus/Locale.h"
#include "menus/MainControler.h"
#include "menus/MenuServices.h"
#include "menus/ModeDisplay.h"
#include "menus/PopupController.h"
#include "menus/ProfileManager.h"
#include "menus/SellectModeAndLevelController.h"
#include "menus/SettingManager.h"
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

// GameController hears of the change before the load is requested, and is skipped when no instance
// exists. The name must be one the scene manager can load.
void RecordAndLoad(Platform::SceneManager& scenes, const std::string& name) {
    if (GameController::Instance) GameController::Instance->ChangeScene(name);
    scenes.LoadScene(name);
}

}  // namespace

// The cast selects the global overload that takes a GameMode. Passing the plain int would choose
// this function again and recurse without end. The number must be a valid GameMode value.
QString ModeTitle(int mode) {
    return QString::fromUtf8(::ModeTitle(static_cast<GameMode>(mode)));
}

// Picks a random strength inside the level's band, so repeated games at one level meet slightly
// different opponents. Level 1 has a fixed value instead of a band.
int DrawComputerElo(int level) {
    // Level L's band lies under the title thresholds: from threshold L-1 to one below threshold
    // L (level 1: 0 only; level 12: from "Grand Master" to the engine's top strength).
    constexpr int kTopComputerElo = 2600;
    const auto& thresholds = Configs::eloThresholds;
    // Levels outside 1..12 are pulled to the nearest end: 0 plays as level 1 and 20 as level 12.
    const int l = std::clamp(level, 1, 12);
    // Level 1 must return here, since the index l - 2 below would be -1.
    if (l == 1) return Configs::valueEloBasic;
    // Level 3 reads thresholds[1] as its lower end and thresholds[2] - 1 as upper. Level 12 reads
    // thresholds[10] and uses the constant for its top, so the table needs at least 11 entries.
    const int lower = thresholds[static_cast<std::size_t>(l - 2)];
    const int upper = l == 12 ? kTopComputerElo : thresholds[static_cast<std::size_t>(l - 1)] - 1;
    // Seeded once, on the first call that gets this far; later calls continue the same sequence.
    // The generator is shared and has no lock, so calls belong on one thread.
    static std::mt19937 rng(std::random_device{}());
    // The upper value itself is not drawn, so level 12 gives at most 2599. The distribution
    // requires lower <= upper - 1, which means neighbouring thresholds must lie at least 2 apart.
    return std::uniform_int_distribution<int>(lower, upper - 1)(rng);
}

// ---- title screen ---------------------------------------------------------------------------

void LoginController::Awake() {
    setName("LoginController");
    // Published for code that looks the controller up through the static pointer; OnDestroy takes
    // it back.
    instance = this;
}

void LoginController::OnDestroy() {
    // Cleared only if it still points here. A newer controller may already have put itself in
    // place, and its pointer must survive this one's end.
    if (instance == this) instance = nullptr;
}

void LoginController::OnClickPlayNow() {
    Sound::PlaySfx("sfx_playnow");
    RecordAndLoad(scenes_, "UI");
}

// Returns what main stored with setApplicationVersion, so the title screen and --version show the
// same text.
QString LoginView::version() const {
    return QCoreApplication::applicationVersion();
}

// ---- splash ---------------------------------------------------------------------------------

void SplashView::setProgress(double p) {
    // An unchanged value emits nothing, so bindings on the progress are evaluated again only when
    // it moves.
    if (p == progress_) return;
    progress_ = p;
    emit progressChanged();
}

// The shop screens' sound and analytics.
static Shop::ShopServices ShopScreenServices(std::function<void()> recordChanged) {
    // Translates the shop's generic calls into this game's sound and analytics functions.
    // recordChanged is the one part the caller decides.
    Shop::ShopServices s;
    s.playSfx = [](const std::string& name) { Sound::PlaySfx(name); };
    s.sendScreen = [](const std::string& screen) { AnalyticController::SendSetCurrentScene(screen); };
    s.sendClick = [](const std::string& button) { AnalyticController::SendEventClickButton(button); };
    s.sendEvent = [](const std::string& name, const Shop::ShopServices::Params& params) {
        // Only the first parameter's value is used, or an empty text when there are none. Further
        // parameters are ignored.
        const std::string value = params.empty() ? std::string() : params.begin()->second;
        if (name == "buy_background") {
            AnalyticController::SendEventBuyBackground(value);
        } else if (name == "buy_board") {
            AnalyticController::SendEventBuyBoard(value);
        } else if (name == "buy_chess") {
            AnalyticController::SendEventBuyChess(value);
        } else if (name == "SkinSelected" && !params.empty()) {
            // This event passes on the first parameter's name as well as its value. Without
            // parameters it is not matched here and ends in the warning below, so begin() is never
            // read on an empty set.
            AnalyticController::SendSkinSelected(params.begin()->first, value);
        } else {
            Platform::Log::Warning("[shop] no analytics event named " + name);
        }
    };
    // The second argument is dropped; only the amount is reported.
    s.spendVirtualCurrency = [](int amount, const std::string&) {
        AnalyticController::SendSpendVirtualCurrency(amount);
    };
    s.earnVirtualCurrency = [](int amount) { AnalyticController::SendEarnVirtualCurrency(amount); };
    s.recordChanged = std::move(recordChanged);
    return s;
}

// The shop, skin and quest screens in the hub: the hub's panels follow the screen that is open.
static void AttachShopScreens(Menus::PopupController& popups, Menus::MainControler& main,
                              Platform::SceneContext& scene, Menus::MainMenuView& view) {
    using Menus::HubScreen;
    // The callback gives the shop a way to make the menu refresh its record, for instance after
    // gold was spent.
    auto* screens = new Shop::ShopScreens(ShopScreenServices([&main] { main.RefreshRecord(); }), &view);
    scene.Add<Shop::ShopScreensObject>(*screens);
    view.AddScreen(QStringLiteral("shopScreens"), screens);
    // The three names are used again in the openChanged handler below and must match what
    // ShopScreens::open() reports, or a panel would not follow its screen.
    const std::pair<HubScreen, QString> entries[] = {{HubScreen::Shop, QStringLiteral("Shop")},
                                                     {HubScreen::Skin, QStringLiteral("Skins")},
                                                     {HubScreen::Quest, QStringLiteral("Quests")}};
    // name = name gives each callback its own copy of the text, which stays valid after the loop
    // and its array are gone.
    for (const auto& [hub, name] : entries) {
        popups.Attach(hub, {[screens, name = name] { screens->show(name); },
                            [screens, name = name] {
                                // Closes only when this callback's own screen is the open one. If
                                // Skins was opened over Shop, hiding Shop finds open() == "Skins"
                                // and leaves it alone.
                                if (screens->open() == name) screens->close();
                            },
                            [screens] { screens->BackDevice(); }});
    }
    // Carries changes the other way, from the screens to the hub's panels. If none of the three
    // names is open, all three panels become inactive. With the view as context object, the
    // connection ends when the view is destroyed.
    QObject::connect(screens, &Shop::ShopScreens::openChanged, &view, [&popups, screens] {
        popups.popShop->setActive(screens->open() == QLatin1String("Shop"));
        popups.popSkin->setActive(screens->open() == QLatin1String("Skins"));
        popups.popQuest->setActive(screens->open() == QLatin1String("Quests"));
    });
}

// The history and profile popup of the menu: the history screen, opened on its User tab.
static void AttachHistoryScreen(Menus::PopupController& popups, Menus::MainControler& main,
                                Platform::SceneContext& scene, Menus::MainMenuView& view,
                                AppShell& shell) {
    HistoryServices services;
    services.playSfx = [](const std::string& name) { Sound::PlaySfx(name); };
    services.reportScene = [](const std::string& name) {
        AnalyticController::SendSetCurrentScene(name);
    };
    // Back closes the popup; the menu shows the player's name and avatar afresh.
    services.leave = [&popups, &main] {
        popups.HideHistoryPopup();
        main.RefreshRecord();
    };
    // Only the avatar function is taken from the match services; the rest of that temporary struct
    // is discarded.
    services.playerAvatar = DefaultMatchServices(shell.scenes()).playerAvatar;
    HistoryView* history = BuildHistoryScreen(scene, std::move(services), HistoryScreenKind::Popup);
    // Makes the menu's view the parent, so the history view is deleted together with it.
    history->setParent(&view);
    view.AddScreen(QStringLiteral("historyScreen"), history);
    // The popup callbacks below check this pointer, so a call that comes after the view's deletion
    // does nothing.
    QPointer<HistoryView> guard(history);
    popups.Attach(Menus::HubScreen::History, {[guard] { if (guard) guard->Open(); },
                                              [guard] { if (guard) guard->Close(); },
                                              [guard] { if (guard) guard->BackDevice(); }});
}

// ---- builders -------------------------------------------------------------------------------

QObject* BuildSplashScene(Platform::SceneContext& scene, AppShell& shell) {
    // LoadData is added ahead of the LoadScene object that moves on to the title screen, so the
    // stored data is requested first.
    scene.Add<LoadData>();
    auto* view = new SplashView;
    // The progress callback is stored in the LoadScene object, which may still report after the
    // view is deleted. QPointer then reads as null and the report is dropped.
    QPointer<SplashView> guard(view);
    auto& splash = scene.Add<LoadScene>();
    splash.sceneToLoad = "LoginScene";
    // Ready by the end of the splash's wait rather than made after it.
    shell.PrepareScene(splash.sceneToLoad);
    splash.waitTime = 1.0f;
    // LoadScene reports its progress through this callback, and setProgress passes it on to QML
    // only when the value differs.
    splash.progress = [guard](float value) {
        if (guard) guard->setProgress(value);
    };
    return view;
}

QObject* BuildLoginScene(Platform::SceneContext& scene, AppShell& shell) {
    // The scene owns the controller, and the view receives it by reference, so the scene has to
    // keep it for as long as the view uses it.
    auto& controller = scene.Add<LoginController>(shell.scenes());
    return new LoginView(controller);
}

QObject* BuildMainMenuScene(Platform::SceneContext& scene, AppShell& shell) {
    using namespace Menus;
    // The language is settled before any controller below is created, so texts they look up are
    // already in the player's language.
    Quenrix::QSDK::LocalizeBase::EnsureLanguageSet();
    auto* view = new MainMenuView;
    // The order of these additions follows the constructors: popups and carousel come first
    // because later controllers take references to them.
    auto& popups = scene.Add<PopupController>();
    auto& carousel = scene.Add<DragSwitchMode>();
    auto& select = scene.Add<SellectModeAndLevelController>(shell.scenes(), carousel);
    auto& main = scene.Add<MainControler>(popups, &select);
    auto& levelFrame = scene.Add<ModeChessController>();
    // Joined by pointer after construction, since the level frame is created later than the select
    // screen that uses it.
    select.levelFrame = &levelFrame;
    auto& modeDisplay = scene.Add<ButtonModeDisplay>();
    auto& settings = scene.Add<SettingManager>(popups);
    auto& profile = scene.Add<ProfileManager>(popups);
    // A change of profile travels in steps: the profile tells MainControler to refresh, and its
    // onRecordRefreshed then makes the view read the record again.
    profile.onRecordChanged = [&main] { main.RefreshRecord(); };
    // Back on the mode and level screen brings the menu panel up again; the select screen itself
    // knows nothing of the menu.
    select.onBack = [&main] { main.menuPanel->setActive(true); };
    main.onRecordRefreshed = [view] { view->RefreshRecord(); };
    // Hands the elements of seven controllers to the view in one pass. A new controller with
    // elements of its own has to be added to this list to be reached through the view.
    for (QObject* root : {&popups.elements(), &carousel.elements(), &select.elements(),
                          &main.elements(), &settings.elements(), &levelFrame.elements(),
                          &modeDisplay.elements()})
        view->AddElements(*root);
    view->AddElements(profile.elements(), QStringLiteral("profile"));

    // Button names mapped to what they do; the names are the contract with the QML side.
    // popConfirmOk and popConfirmCancel click the popup's own button object, so whatever is
    // connected to that button at the moment runs. The lambdas hold references to objects of this
    // scene and must not be called after it is gone.
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"PlayBtn", [&main] { main.OnClickPlayBtn(); }},
        {"HistoryBtn", [&main] { main.OnClickHistoryBtn(); }},
        {"MoreGameBtn", [&main] { main.OnClickMoreGame(); }},
        {"RateBtn", [&popups] { popups.OnClickShowPopupRate(); }},
        {"ShopBtn", [&popups] { popups.ShowShop(); }},
        {"SkinBtn", [&popups] { popups.ShowSkin(); }},
        {"QuestBtn", [&popups] { popups.ShowQuest(); }},
        {"SettingBtn", [&popups] { popups.ShowSetting(); }},
        {"ProfileBtn", [&popups] { popups.ShowProfile(); }},
        {"popNotiOk", [&popups] { Menus::PlaySfx("sfx_click"); popups.QuitNoti(); }},
        {"popConfirmOk", [&popups] { popups.popConfirm->child<Platform::UiButton>("Board/Ok")->click(); }},
        {"popConfirmCancel", [&popups] { popups.popConfirm->child<Platform::UiButton>("Board/Cancel")->click(); }},
        {"popQuitGameOk", [&main] { main.OnClickOkQuitGame(); }},
        {"popQuitGameCancel", [&main] { main.OnClickCancelQuitGame(); }},
        {"QuitSettingBtn", [&settings] { settings.OnClickQuitSetting(); }},
        {"QuitShopBtn", [&popups] { popups.QuitShop(); }},
        {"QuitSkinBtn", [&popups] { popups.QuitSkin(); }},
        {"QuitQuestBtn", [&popups] { popups.QuitQuest(); }},
        {"SettingQuitGameBtn", [&settings] { settings.OnClickQuitGame(); }},
        {"ProfileCloseBtn", [&popups] { popups.HideProfile(); }},
        {"ProfileInfoBtn", [&profile] { profile.OnClickInfoBoard(); }},
        {"ProfileCloseInfoBtn", [&profile] { profile.OnCloseInfoBoard(); }},
        {"ChangeNameOkBtn", [&profile] { profile.namePopup.OnClickChangeDisplayName(); }},
        {"ChangeNameCancelBtn", [&profile] { profile.namePopup.OnClickCancelPopupChangeName(); }},
        {"ChangeNameNotiOkBtn", [&profile] { profile.namePopup.OnClickCancelPopupNoti(); }},
        {"BackSelectModeBtn", [&select] { select.OnClickBackBtn(); }},
        {"SelectModePlayBtn", [&select] { select.OnClickPlay(); }},
        {"SelectModeHistoryBtn", [&select] { select.OnClickHistory(); }},
        {"SelectModeInfoBtn", [&select] { select.btInfomationModeClick(); }},
        {"SelectModeCloseInfoBtn", [&select] { select.btCloseInfomation(); }},
    };
    for (const auto& [name, action] : actions) view->AddAction(QString::fromLatin1(name), action);
    // Takes the drag distance from the view, where numbers are doubles, and narrows it to the
    // float the carousel expects.
    view->AddValueAction(QStringLiteral("carouselDrop"),
                         [&carousel](double distance) { carousel.OnDrop(static_cast<float>(distance)); });

    view->AddTextAction(QStringLiteral("avatarFile"), [&profile](const QString& url) {
        const QString path = QUrl(url).isLocalFile() ? QUrl(url).toLocalFile() : url;
        // An empty path is passed on as nullopt, so GetImage can tell "no file" from a file name.
        profile.GetImage(path.isEmpty() ? std::nullopt : std::optional<std::string>(path.toStdString()));
    });

    // Screens of other parts join the hub here (PopupController::Attach, view->AddScreen).
    AttachShopScreens(popups, main, scene, *view);
    AttachRatingPrompt(popups);
    AttachHistoryScreen(popups, main, scene, *view, shell);

    if (GameController::Instance) {
        // Registered under "UI", the name used when the title screen and the history scene load
        // this menu.
        GameController::Instance->SetBackHandler("UI", [&popups, &select, &main] {
            // The history and profile popups first, then the mode and level screen, then the menu.
            for (HubScreen screen : {HubScreen::Profile, HubScreen::History}) {
                // The first active popup takes the press and the handler returns, so one press
                // goes back by one step only.
                if (popups.Panel(screen)->active()) {
                    popups.BackFrom(screen);
                    return;
                }
            }
            // When neither the select screen nor the menu panel is showing, the press has no
            // effect here.
            if (select.IsShown())
                select.BackDevice();
            else if (main.menuPanel->active())
                main.BackDevice();
        });
    }
    return view;
}

QObject* BuildGameScene(Platform::SceneContext& scene, AppShell& shell) {
    // Starts from the default services, lets analytics and ads attach themselves, then sets
    // individual functions. An assignment below replaces what was in that field before, so the
    // order matters.
    MatchServices services = DefaultMatchServices(shell.scenes());
    ConnectMatchAnalytics(services);
    ConnectMatchAds(services);
    services.playSfx = [](const std::string& name) { Sound::PlaySfx(name); };
    // The second argument is not used; only the track's name reaches Sound.
    services.playBgm = [](const std::string& name, bool) { Sound::PlayBgm(name); };
    // Captures the shell, which main keeps until after the scenes are reset, and looks up
    // GameController at the time of the call.
    services.loadScene = [&shell](const std::string& name) {
        if (GameController::Instance) GameController::Instance->ChangeScene(name);
        shell.scenes().LoadScene(name);
    };
    // The init-capture takes the existing function before the assignment replaces it; calling the
    // field by name inside would call this lambda again. The field must already hold a function
    // here, because activate() is called unchecked. The change is recorded as "UI", since no scene
    // name is passed in.
    services.activatePreloadedScene = [activate = services.activatePreloadedScene] {
        if (GameController::Instance) GameController::Instance->ChangeScene("UI");
        activate();
    };
    services.levelUp = [] { Menus::SellectModeAndLevelController::LevelUp(); };
    services.localeText = [](const std::string& key) {
        return Quenrix::QSDK::LocalizeBase::GetLocalizedString(key);
    };
    // services is moved from here, so every field has to be set before this call.
    PlayAISceneView* view = BuildPlayAIScene(scene, std::move(services));
    view->SetOptions(new Menus::OptionPopup(view));
    view->SetModeDisplay(scene.Add<Menus::ButtonModeDisplay>(view).images());
    if (GameController::Instance) {
        // GameController holds the handler and can still have it after this scene's view is
        // deleted. The guard turns such a late back press into nothing.
        QPointer<PlayAISceneView> guard(view);
        GameController::Instance->SetBackHandler("PlayAIScene", [guard] {
            if (guard) guard->back();
        });
    }
    return view;
}

// Shows the same history screen as the menu's popup, but as a scene of its own: leaving it loads
// "UI" instead of hiding a popup.
QObject* BuildHistoryScene(Platform::SceneContext& scene, AppShell& shell) {
    HistoryServices services;
    services.playSfx = [](const std::string& name) { Sound::PlaySfx(name); };
    services.reportScene = [](const std::string& name) {
        AnalyticController::SendSetCurrentScene(name);
    };
    services.leave = [&shell] { RecordAndLoad(shell.scenes(), "UI"); };
    // As for the popup, only the avatar function is kept from the default match services.
    services.playerAvatar = DefaultMatchServices(shell.scenes()).playerAvatar;
    HistoryView* view = BuildHistoryScreen(scene, std::move(services), HistoryScreenKind::Scene);
    if (GameController::Instance) {
        QPointer<HistoryView> guard(view);
        GameController::Instance->SetBackHandler("History", [guard] {
            if (guard) guard->BackDevice();
        });
    }
    return view;
}

// Has no view of its own and returns null, so callers must accept a scene without one. Its work is
// done by the LoadAndSaveDatabase object.
QObject* BuildLoadingScene(Platform::SceneContext& scene, AppShell& shell) {
    (void)shell;
    scene.Add<LoadAndSaveDatabase>();
    return nullptr;
}
