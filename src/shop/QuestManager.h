// The quest panel: every quest with its progress, sorted waiting rewards first, then open quests
// by target, then claimed ones; one Claim button that collects every waiting reward at once; and
// the badge check of the main menu.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shop/ShopServices.h"

namespace Shop {

class QuestManager {
public:
    static inline QuestManager* Instance = nullptr;

    struct Quest {
        int ID = 0;
        std::string content;
        int gift = 0;
        int currentProgress = 0;
        int targetProgress = 0;
        std::string key;
    };
    // One row of the panel.
    struct ItemQuest {
        Quest quest;
        bool isDone = false;        // progress reached the target
        bool doneMark = false;      // shown exactly when the reward was claimed
        int Received = 1;           // 2 reward waiting, 1 in progress, 0 reward taken
        float fill = 0.0f;          // progress bar, 0..1
        bool progressBarShown = true;
        bool completedBarShown = false;
        std::string contentText;    // the quest text in the current language
        std::string giftText;       // "Receive 300 Gold"
        std::string progressText;   // "2/3"
        std::string contentColor;
        std::string progressColor;
    };

    static constexpr const char* colorReward = "#FFFFC93C";
    static constexpr const char* colorQuestNormal = "#FFFFFFFF";
    static constexpr const char* colorComplete = "#FF7DE07D";
    static constexpr const char* kNoticeTitle = "Notification";
    static constexpr const char* kNoticeText =
        "You can't claim anymore !\nFinish another quest to claim";

    explicit QuestManager(ShopServices services);
    ~QuestManager();
    QuestManager(const QuestManager&) = delete;
    QuestManager& operator=(const QuestManager&) = delete;

    // The panel became visible: reports "Quest"; the first time it builds the rows.
    void OnShown();
    // Claim all.
    void CheckQuest();
    void OnClickOkReward();
    void OnClickOkNotice();
    // The device Back key: closes the reward popup or the notice. Returns false when neither
    // was open (the caller then hides the panel).
    bool BackDevice();

    // Gold waiting in the stored quest document: finished quests whose reward was not claimed.
    // The main menu shows its badge while it is above 0.
    static int CheckDataQuest();
    // 1 once the reward of a quest key was claimed.
    static bool IsClaimed(const std::string& key);

    const std::vector<ItemQuest>& lstQuest() const { return rows_; }
    bool built() const { return built_; }
    int totalPointGift = 0;
    bool claimEnabled = true;  // as configured until the rows are built
    bool rewardShown = false;
    std::string rewardText;  // "You get 500 <color=yellow>Gold</color>"
    bool noticeShown = false;
    std::string noticeTitle, noticeText;
    std::string noticeTitleKey, noticeTextKey;  // their locale keys

    std::function<void()> onChanged;

private:
    void LoadJson();
    void LoadItem();
    void Place();
    void Changed() {
        if (onChanged) onChanged();
    }

    ShopServices services_;
    std::vector<Quest> quests_;
    std::vector<ItemQuest> rows_;
    bool built_ = false;
};

}  // namespace Shop
