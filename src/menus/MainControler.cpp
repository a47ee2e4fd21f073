/*
 * Fills the main menu from the player's record and the stored quests, and turns its button presses
 * into popups, scene loads and calls on the shared hooks. Awake claims the shared instance and
 * seeds the menu documents; Start shows the opening notice, applies the volumes and fills the
 * elements through RefreshRecord. A value left in StaticData::statusUI can make Start go straight
 * to the mode screen. The popups are held by reference and must outlive their use here, while the
 * mode screen is optional and is checked for null before each use.
 */
#include "menus/MainControler.h"

#include <QFile>

#include "data/Commons.h"
#include "data/DocumentLoader.h"
#include "data/MainMenuData.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "data/DataStore.h"
#include "data/TreeDocument.h"
#include "menus/MenuServices.h"
#include "menus/PopupController.h"
#include "menus/SellectModeAndLevelController.h"
#include "platform/SceneManager.h"
#include "shop/Gold.h"

namespace Menus {

using namespace Platform;

// The elements are children of root_, which deletes them when it goes, so the public pointers are
// valid only as long as this object. The quest mark stays hidden until Start has added up the
// rewards.
MainControler::MainControler(PopupController& popups, SellectModeAndLevelController* selectMode)
    : sellectModeAndLevelController(selectMode), popups_(popups) {
    menuPanel = new UiPanel(QStringLiteral("menuPanel"), &root_);
    txtGold = new UiText(QStringLiteral("txtGold"), &root_);
    txtName = new UiText(QStringLiteral("txtName"), &root_);
    txtElo = new Quenrix::QSDK::Localize(QStringLiteral("txtElo"), &root_);
    imgAvatar = new UiImage(QStringLiteral("imgAvatar"), &root_);
    notifyQuest = new UiElement(QStringLiteral("notifyQuest"), &root_);
    notifyQuest->setActive(false);
}

void MainControler::Awake() {
    setName("MainControler");
    if (!Instance) Instance = this;
    MainMenuData::SeedDocuments();
}

// Only the menu that holds the instance clears it, so the end of a second menu leaves the first
// one reachable.
void MainControler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MainControler::Start() {
    // Called before the recovery check, so the first-login step runs even when a recovery notice
    // takes the place of the welcome.
    const bool gift = MainMenuData::CheckFirstLogin();
    // A damaged store found at start is the player's first news; it outranks the welcome.
    if (auto recovery = DataStore::TakeRecoveryNotice()) {
        popups_.ShowNoti(PopupText::Key("TXT_SAVED_GAME"),
                         PopupText::Key(recovery->key, recovery->arguments));
    } else if (gift) {
        popups_.ShowNoti(PopupText::Key("TXT_LOGIN"), PopupText::Key("TXT_WELCOME"), true);
    }
    fistLogin = DataStore::GetInt(Params::FIRST_LOGIN, 0);
    Hooks().sendScene("MainScene");
    // The stored volumes are applied before the music starts; without loaded settings they are
    // left as they are.
    if (StaticData::gameSetting)
        SetVolumes(StaticData::gameSetting->data.bgVolume, StaticData::gameSetting->data.seVolume);
    PlayBgm("chessoffline_bgm_menu1_10");
    RefreshRecord();
    UpdateStatusNotifyQuest(UnclaimedQuestGold() > 0);
    ChangeStatusUI(StaticData::statusUI);
    Hooks().loadAllAds();
}

std::string MainControler::FormatGold(long long gold) { return Shop::FormatGold(gold); }

// Tries the stored picture without an extension first, then with ".png", and falls back to the
// default picture when neither file exists.
std::string MainControler::AvatarSprite() {
    for (const char* name : {"/MyAvatar", "/MyAvatar.png"}) {
        const std::string path = Commons::AvatarFolder() + name;
        if (QFile::exists(QString::fromStdString(path))) return path;
    }
    return "Avatar/Player";
}

// Without a loaded record the menu shows 0 gold, an empty name and Elo 0. The gold text also goes
// to the popups' own label, so both change together. The callback runs last and finds every
// element already updated.
void MainControler::RefreshRecord() {
    const auto* record = StaticData::userData ? &StaticData::userData->data : nullptr;
    const std::string gold = FormatGold(record ? record->gold : 0);
    txtGold->setText(gold);
    popups_.txtYourPoint->setText(gold);
    txtName->setText(record ? record->displayName : std::string());
    txtElo->SetKey("TXT_ELO_VALUE", {std::to_string(record ? record->elo : 0)});
    // A new picture at the same path: clear first so views reload it.
    imgAvatar->setSprite(QString());
    imgAvatar->setSprite(AvatarSprite());
    if (onRecordRefreshed) onRecordRefreshed();
}

// A quest counts when its progress has reached the target and the store does not hold 1 under the
// quest's own key. With one unclaimed quest at 3 of 3 with gift 50 and another at 1 of 5 with gift
// 100, the sum is 50. A document without a "Quest" array gives 0, and entries that are not objects
// are skipped.
int MainControler::UnclaimedQuestGold() {
    const DataJson::Json document =
        DocumentLoader::ReadTreeDocument(Params::DATABASE_QUEST, "Quest.json");
    if (!document.is_object()) return 0;
    const auto quests = document.find("Quest");
    if (quests == document.end() || !quests->is_array()) return 0;
    int sum = 0;
    for (const DataJson::Json& quest : *quests) {
        if (!quest.is_object()) continue;
        const std::string key = TreeDocument::GetString(quest, "key");
        const bool done = TreeDocument::GetInt(quest, "currentProgress") >=
                          TreeDocument::GetInt(quest, "targetProgress");
        if (done && DataStore::GetInt(key.c_str(), 0) != 1)
            sum += static_cast<int>(TreeDocument::GetInt(quest, "gift"));
    }
    return sum;
}

void MainControler::OnClickPlayBtn() {
    Hooks().sendClick("PlayBtn");
    PlaySfx("sfx_playnow");
    if (sellectModeAndLevelController) sellectModeAndLevelController->Show();
    menuPanel->setActive(false);
}

void MainControler::OnClickHistoryBtn() {
    Hooks().sendClick("HistoryBtn");
    if (!popups_.IsAttached(HubScreen::History)) {
        // Until the history popup is part of the menu, the History scene shows the games.
        PlaySfx("sfx_click");
        Hooks().recordScene("History");
        SceneManager::Instance().LoadScene("History");
        return;
    }
    popups_.ShowHistoryPopup();
}

void MainControler::OnClickMoreGame() {
    Hooks().sendClick("MoreGameBtn");
    PlaySfx("sfx_click");
    // The hook is looked up when the delay ends, so the function wired at that moment is the one
    // that runs.
    Invoke([] { Hooks().showMoreApp(); }, 0.7);
}

void MainControler::OnClickRateGame() {
    popups_.HidePopupRateUs();
    Invoke([] { Hooks().openStorePage(); }, 0.7);
    Hooks().sendEvent("show_rate_ev", {{"action", "3"}});
    Hooks().sendClick("RateGameBtn");
}

void MainControler::BackDevice() {
    Hooks().sendClick("BackdeviceBtn");
    if (!popups_.BackDevice()) popups_.ShowQuitGame();
    if (sellectModeAndLevelController && sellectModeAndLevelController->IsShown())
        sellectModeAndLevelController->BackDevice();
}

// Quitting happens only through the function handed to the dialog; this call itself just asks.
void MainControler::OnClickQuitGameSetting() {
    popups_.ShowComfirm(PopupText::Key("TXT_QUIT_GAME"), PopupText::Key("TXT_CONFIRM_QUIT"), nullptr,
                        [] { QuitApplication(); });
}

void MainControler::OnClickOkQuitGame() {
    PlaySfx("sfx_click");
    QuitApplication();
}

void MainControler::OnClickCancelQuitGame() { popups_.CancelQuitGame(); }

void MainControler::UpdateStatusNotifyQuest(bool show) { notifyQuest->setActive(show); }

// Acts only on SelectMode and then resets the shared status to None, so the request is used once
// and the next menu start stays on the main panel.
void MainControler::ChangeStatusUI(StatusUI status) {
    if (status != StatusUI::SelectMode) return;
    if (sellectModeAndLevelController) sellectModeAndLevelController->Show();
    menuPanel->setActive(false);
    StaticData::statusUI = StatusUI::None;
}

}  // namespace Menus
