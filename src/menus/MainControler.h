#pragma once
// The main menu panel: the player's gold, avatar, name and Elo, the quest mark, the Play button
// that opens the mode and level screen, and the menu's Back key.

#include <QObject>
#include <functional>
#include <string>

#include "data/GameTypes.h"
#include "menus/Locale.h"
#include "platform/SceneObject.h"
#include "platform/UiModels.h"

namespace Menus {

class PopupController;
class SellectModeAndLevelController;

class MainControler : public Platform::SceneObject {
public:
    // The first menu created keeps the instance until it goes.
    static inline MainControler* Instance = nullptr;

    MainControler(PopupController& popups, SellectModeAndLevelController* selectMode);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    Platform::UiPanel* menuPanel;
    Platform::UiText* txtGold;
    Platform::UiText* txtName;
    Quenrix::QSDK::Localize* txtElo;
    Platform::UiImage* imgAvatar;
    Platform::UiElement* notifyQuest;
    SellectModeAndLevelController* sellectModeAndLevelController;
    int fistLogin = 0;

    void OnClickPlayBtn();
    void OnClickHistoryBtn();
    void OnClickMoreGame();
    void OnClickRateGame();
    void BackDevice();
    void OnClickQuitGameSetting();
    void OnClickOkQuitGame();
    void OnClickCancelQuitGame();
    void UpdateStatusNotifyQuest(bool show);
    void ChangeStatusUI(StatusUI status);

    // Gold, avatar, name and Elo from the player record.
    void RefreshRecord();
    std::function<void()> onRecordRefreshed;
    // The quest mark: the gift of completed quests whose reward is not yet taken, added up.
    static int UnclaimedQuestGold();
    // 5000 -> "5,000".
    static std::string FormatGold(long long gold);
    // The avatar to show: the stored picture's file, or the default picture's path.
    static std::string AvatarSprite();

    QObject& elements() { return root_; }

private:
    QObject root_;
    PopupController& popups_;
};

}  // namespace Menus
