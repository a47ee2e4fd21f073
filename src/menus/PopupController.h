#pragma once
// The popup hub of the main menu: settings, shop, skins, quests, history, profile, the rating
// prompt and its feedback, the confirmation and notice popups and the quit question, with the
// Back-key order over them.
//
// A screen built elsewhere joins the hub with Attach(): its panel is then shown and hidden by the
// hub, and the hooks run on the way. A hub screen nobody attached yet answers its button with a
// notice instead.

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "menus/Locale.h"
#include "platform/SceneObject.h"
#include "platform/UiModels.h"

namespace Menus {

enum class HubScreen { Setting, Shop, Skin, Quest, History, Profile, RateUs, ConfirmRateUs };

struct HubHooks {
    std::function<void()> show;  // after the panel is shown
    std::function<void()> hide;  // after the panel is hidden
    // The screen's own Back handling while it is shown; without one Back hides the panel.
    std::function<void()> back;
};

// A text for a popup: a locale key with its arguments, or plain text.
struct PopupText {
    std::string key;
    std::vector<std::string> arguments;
    std::string literal;
    static PopupText Key(std::string k, std::vector<std::string> args = {}) {
        return {std::move(k), std::move(args), {}};
    }
    static PopupText Plain(std::string text) { return {{}, {}, std::move(text)}; }
};

class PopupController : public Platform::SceneObject {
public:
    static inline PopupController* Instance = nullptr;

    PopupController();
    ~PopupController() override;
    void Awake() override;
    void OnDestroy() override;

    // Panels (shown = active).
    Platform::UiPanel* popSetting;
    Platform::UiPanel* popShop;
    Platform::UiPanel* popSkin;
    Platform::UiPanel* popQuest;
    Platform::UiPanel* popConfirm;  // Board/Title, Board/Content, Board/Cancel, Board/Ok
    Platform::UiPanel* popNoti;     // LightRotate, Board/TextTitle, Board/TextContent, Board/Ok
    Platform::UiPanel* popRateUs;
    Platform::UiPanel* popConfirmRateUs;
    Platform::UiPanel* popHistory;
    Platform::UiPanel* popProfile;
    Platform::UiPanel* popQuitGame;  // Layout0, Layout1 (tall screens)
    Platform::UiText* txtYourPoint;

    Platform::UiPanel* Panel(HubScreen screen) const;
    void Attach(HubScreen screen, HubHooks hooks);
    bool IsAttached(HubScreen screen) const { return hooks_.count(screen) > 0; }

    void ShowSetting();
    void QuitSetting();
    void ShowShop();
    void QuitShop();
    void ShowSkin();
    void QuitSkin();
    void ShowQuest();
    void QuitQuest();
    void ShowHistoryPopup();
    void HideHistoryPopup();
    void ShowProfile();
    void HideProfile();
    // Without sound: counts the showing in the player record, saves it and shows the prompt.
    void ShowPopupRateUs();
    void OnClickShowPopupRate();
    void HidePopupRateUs();
    bool IsPopupRateActive() const { return popRateUs->active(); }

    void ShowComfirm(const PopupText& title, const PopupText& content, std::function<void()> cancel,
                     std::function<void()> ok);
    void QuitConfirm();
    void ShowNoti(const PopupText& title, const PopupText& content, bool showEffect = false);
    void QuitNoti();
    void ShowQuitGame();
    void CancelQuitGame();
    // Closes the topmost popup; true when one was closed.
    bool BackDevice();
    // Back while a hub screen is shown: its own handling, else the panel is hidden.
    void BackFrom(HubScreen screen);

    // The quit question's layout for a screen: 1 when height / width (whole numbers) is above
    // 1, that is a screen at least twice as tall as wide; else 0.
    static int QuitLayoutFor(int screenWidth, int screenHeight);

    // The root of every element above (the view exposes it to QML).
    QObject& elements() { return root_; }

private:
    void Open(HubScreen screen, const char* click, const char* titleKey);
    void Close(HubScreen screen, const char* click, bool sound = true);

    QObject root_;
    std::map<HubScreen, HubHooks> hooks_;
    std::uint64_t confirmCancel_ = 0, confirmOk_ = 0;
};

}  // namespace Menus
