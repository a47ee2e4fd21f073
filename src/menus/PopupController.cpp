/*
 * Shows and hides the menu's popups and decides which of them takes a Back key press. A hub screen
 * is a panel plus optional hooks kept in a map; Open and Close switch the panel first and run the
 * hook afterwards, and Open answers with a notice when the map has no entry. The confirmation,
 * notice and quit popups use no hooks and are switched directly. Instance points to the live
 * controller from Awake until OnDestroy.
 */
#include "menus/PopupController.h"

#include "data/Commons.h"
#include "data/StaticData.h"
#include "menus/MenuServices.h"
#include "platform/Device.h"

namespace Menus {

using namespace Platform;
using Quenrix::QSDK::Localize;

namespace {

UiPanel* MakePopup(QObject* parent, const char* name) {
    return MakeElement<UiPanel>(parent, name, false);
}

// A key wins over a literal when both are set; with both empty the label gets an empty literal. A
// null label is skipped.
void Put(Localize* text, const PopupText& value) {
    if (!text) return;
    if (value.key.empty())
        text->SetLiteral(value.literal);
    else
        text->SetKey(value.key, value.arguments);
}

}  // namespace

PopupController::PopupController() {
    popSetting = MakePopup(&root_, "popSetting");
    popShop = MakePopup(&root_, "popShop");
    popSkin = MakePopup(&root_, "popSkin");
    popQuest = MakePopup(&root_, "popQuest");
    popConfirm = MakePopup(&root_, "popConfirm");
    {
        // The names given here are the paths that ShowComfirm looks up, such as Board/Title, so
        // the two must change together.
        auto* board = MakeElement<UiPanel>(popConfirm, "Board");
        MakeElement<Localize>(board, "Title");
        MakeElement<Localize>(board, "Content");
        MakeElement<UiButton>(board, "Cancel");
        MakeElement<UiButton>(board, "Ok");
    }
    popNoti = MakePopup(&root_, "popNoti");
    {
        MakeElement<UiElement>(popNoti, "LightRotate", false);
        auto* board = MakeElement<UiPanel>(popNoti, "Board");
        MakeElement<Localize>(board, "TextTitle");
        MakeElement<Localize>(board, "TextContent");
        MakeElement<UiButton>(board, "Ok");
    }
    popRateUs = MakePopup(&root_, "popRateUs");
    popConfirmRateUs = MakePopup(&root_, "popConfirmRateUs");
    popHistory = MakePopup(&root_, "popHistory");
    popProfile = MakePopup(&root_, "popProfile");
    popQuitGame = MakePopup(&root_, "popQuitGame");
    MakeElement<UiPanel>(popQuitGame, "Layout0", false);
    MakeElement<UiPanel>(popQuitGame, "Layout1", false);
    txtYourPoint = MakeElement<UiText>(&root_, "txtYourPoint");

    popNoti->child<UiButton>("Board/Ok")->onClick.AddListener([this] { QuitNoti(); });
}

PopupController::~PopupController() = default;

void PopupController::Awake() {
    setName("PopupController");
    Instance = this;
}

void PopupController::OnDestroy() {
    // Cleared only while it still points here, so a controller destroyed after another one's Awake
    // does not wipe the newer entry.
    if (Instance == this) Instance = nullptr;
}

UiPanel* PopupController::Panel(HubScreen screen) const {
    switch (screen) {
        case HubScreen::Setting: return popSetting;
        case HubScreen::Shop: return popShop;
        case HubScreen::Skin: return popSkin;
        case HubScreen::Quest: return popQuest;
        case HubScreen::History: return popHistory;
        case HubScreen::Profile: return popProfile;
        case HubScreen::RateUs: return popRateUs;
        case HubScreen::ConfirmRateUs: return popConfirmRateUs;
    }
    return nullptr;
}

// Attaching a screen again replaces all its hooks. An entry whose hooks are all empty still counts
// as attached, so Open then shows the bare panel.
void PopupController::Attach(HubScreen screen, HubHooks hooks) { hooks_[screen] = std::move(hooks); }

// A null click skips the report; otherwise it is sent even for a screen that is not attached.
// ShowNoti plays the click sound itself, which is why the early return comes before PlaySfx.
void PopupController::Open(HubScreen screen, const char* click, const char* titleKey) {
    if (click) Hooks().sendClick(click);
    const auto it = hooks_.find(screen);
    if (it == hooks_.end()) {
        // The screen is not part of this build yet: say so rather than do nothing.
        ShowNoti(PopupText::Key(titleKey), PopupText::Key("TXT_COMING_SOON"));
        return;
    }
    PlaySfx("sfx_click");
    Panel(screen)->setActive(true);
    if (it->second.show) it->second.show();
}

void PopupController::Close(HubScreen screen, const char* click, bool sound) {
    if (click) Hooks().sendClick(click);
    if (sound) PlaySfx("sfx_click");
    UiPanel* panel = Panel(screen);
    // The click report and the sound have gone out by now even for a hidden panel; this test keeps
    // the hide hook from running without a matching show.
    if (!panel->active()) return;
    panel->setActive(false);
    const auto it = hooks_.find(screen);
    if (it != hooks_.end() && it->second.hide) it->second.hide();
}

void PopupController::ShowSetting() { Open(HubScreen::Setting, "SettingBtn", "TXT_SETTING"); }
void PopupController::QuitSetting() { Close(HubScreen::Setting, "QuitSettingBtn"); }
void PopupController::ShowShop() { Open(HubScreen::Shop, "ShopBtn", "TXT_SHOP"); }
void PopupController::QuitShop() { Close(HubScreen::Shop, "QuitShopBtn"); }
void PopupController::ShowSkin() { Open(HubScreen::Skin, nullptr, "TXT_SKIN"); }
// The skin screen's hide hook returns it to its first tab.
void PopupController::QuitSkin() { Close(HubScreen::Skin, nullptr, false); }
void PopupController::ShowQuest() { Open(HubScreen::Quest, "QuestBtn", "TXT_QUEST"); }
void PopupController::QuitQuest() { Close(HubScreen::Quest, "QuitQuestBtn"); }
void PopupController::ShowHistoryPopup() { Open(HubScreen::History, nullptr, "TXT_HISTORY"); }
void PopupController::HideHistoryPopup() { Close(HubScreen::History, nullptr); }
void PopupController::ShowProfile() { Open(HubScreen::Profile, "ProfileBtn", "TXT_PROFILE"); }
void PopupController::HideProfile() { Close(HubScreen::Profile, nullptr); }

// Bypasses Open, so no click is reported and the panel appears even when no hooks are attached.
// Without a player record nothing is counted, but the prompt still shows.
void PopupController::ShowPopupRateUs() {
    if (StaticData::userData) {
        StaticData::userData->data.countShowRateUs += 1;
        Commons::SaveUserData();
    }
    popRateUs->setActive(true);
    const auto it = hooks_.find(HubScreen::RateUs);
    if (it != hooks_.end() && it->second.show) it->second.show();
}

void PopupController::OnClickShowPopupRate() { Open(HubScreen::RateUs, nullptr, "TXT_RATE_US"); }

void PopupController::HidePopupRateUs() {
    Close(HubScreen::RateUs, "LaterRateUsBtn");
    Hooks().sendEvent("show_rate_ev", {{"action", "2"}});
}

void PopupController::ShowComfirm(const PopupText& title, const PopupText& content,
                                  std::function<void()> cancel, std::function<void()> ok) {
    PlaySfx("sfx_click");
    popConfirm->setActive(true);
    Put(popConfirm->child<Localize>("Board/Title"), title);
    Put(popConfirm->child<Localize>("Board/Content"), content);
    auto* cancelButton = popConfirm->child<UiButton>("Board/Cancel");
    auto* okButton = popConfirm->child<UiButton>("Board/Ok");
    // Handlers of earlier calls go; the buttons also close the popup, as designed.
    cancelButton->onClick.RemoveAllListeners();
    okButton->onClick.RemoveAllListeners();
    // The callbacks are captured by copy because the buttons fire after this call has returned. An
    // empty callback leaves a button that just closes the popup. A callback runs before
    // QuitConfirm, so it must not count on the popup being hidden already.
    cancelButton->onClick.AddListener([this, cancel] {
        if (cancel) cancel();
        QuitConfirm();
    });
    okButton->onClick.AddListener([this, ok] {
        if (ok) ok();
        QuitConfirm();
    });
}

void PopupController::QuitConfirm() { popConfirm->setActive(false); }

void PopupController::ShowNoti(const PopupText& title, const PopupText& content, bool showEffect) {
    PlaySfx("sfx_click");
    popNoti->setActive(true);
    // Set on each call, so a plain notice does not inherit the light from an earlier one.
    popNoti->child("LightRotate")->setActive(showEffect);
    Put(popNoti->child<Localize>("Board/TextTitle"), title);
    Put(popNoti->child<Localize>("Board/TextContent"), content);
}

void PopupController::QuitNoti() { popNoti->setActive(false); }

int PopupController::QuitLayoutFor(int screenWidth, int screenHeight) {
    if (screenWidth <= 0) return 0;
    // Integer division drops the fraction: 1080 by 1920 gives 1 and picks layout 0, while 1080 by
    // 2400 gives 2 and picks layout 1.
    return screenHeight / screenWidth > 1 ? 1 : 0;
}

void PopupController::ShowQuitGame() {
    PlaySfx("sfx_click");
    popQuitGame->setActive(true);
    const int layout = QuitLayoutFor(Device::ScreenWidth(), Device::ScreenHeight());
    popQuitGame->child("Layout0")->setActive(layout == 0);
    popQuitGame->child("Layout1")->setActive(layout == 1);
}

void PopupController::CancelQuitGame() {
    PlaySfx("sfx_click");
    popQuitGame->setActive(false);
}

// With a back hook, hiding the panel is left to that hook. Without one, Close plays the click,
// hides the panel and runs the hide hook.
void PopupController::BackFrom(HubScreen screen) {
    const auto it = hooks_.find(screen);
    if (it != hooks_.end() && it->second.back)
        it->second.back();
    else
        Close(screen, nullptr);
}

// The tests run in order of priority and the first active popup takes the key, so reordering them
// changes what Back closes when several are open. The notice and the confirmation go together in
// one press, and the confirmation's callbacks do not run.
bool PopupController::BackDevice() {
    if (popNoti->active() || popConfirm->active()) {
        PlaySfx("sfx_click");
        popNoti->setActive(false);
        popConfirm->setActive(false);
        return true;
    }
    auto simple = [this](HubScreen screen) {
        UiPanel* panel = Panel(screen);
        if (!panel->active()) return false;
        Close(screen, nullptr);
        return true;
    };
    // The key counts as handled even if the back hook leaves the panel open. The sound flag adds a
    // click before the hook; in the other branch Close plays its own.
    auto own = [this](HubScreen screen, bool sound) {
        UiPanel* panel = Panel(screen);
        if (!panel->active()) return false;
        const auto it = hooks_.find(screen);
        if (it != hooks_.end() && it->second.back) {
            if (sound) PlaySfx("sfx_click");
            it->second.back();
        } else {
            Close(screen, nullptr);
        }
        return true;
    };
    if (simple(HubScreen::Setting)) return true;
    if (simple(HubScreen::RateUs)) return true;
    if (simple(HubScreen::ConfirmRateUs)) return true;
    if (own(HubScreen::Quest, false)) return true;
    if (own(HubScreen::Shop, true)) return true;
    // A back hook of the skin screen is not consulted here: QuitSkin closes it silently, and the
    // hide hook still runs.
    if (popSkin->active()) {
        QuitSkin();
        return true;
    }
    if (popQuitGame->active()) {
        CancelQuitGame();
        return true;
    }
    // The history and profile popups take the key before the hub (see the scene's Back order).
    return false;
}

}  // namespace Menus
