#pragma once
// What the main menu does with the stored data when it opens: seeding the quest and skin
// documents, copying quest progress, and the one-time first-login gift.

#include <functional>
#include <string>

class MainMenuData {
public:
    // Notice shown once with the gift.
    static constexpr const char* kGiftTitle = "LOGIN";
    static constexpr const char* kGiftText =
        "Welcome to Pawnwick\n The genius area, challenge with us !\n Reward <color=yellow>5000 "
        "Gold</color>";
    static constexpr int kGiftGold = 5000;
    static constexpr int kGiftElo = 1000;

    // Seeds "DATABASE_QUEST" from Quest.json when empty, copies quest progress, then seeds
    // "DATABASE_SKIN" from Skin.json when empty.
    static void SeedDocuments();

    // Copies the quest counters of the player record into the stored quest document
    // (quest IDs 0..9; other elements unchanged).
    static void SaveJsonFileFromStaticData();

    // The counter that drives quest ID id, or 0 for an ID outside 0..9.
    static int QuestProgress(int questId);

    // Grants the first-login gift unless "FIRST_LOGIN" is 1. The record and the key are
    // committed together, so the gift is granted exactly once even if the process dies. Returns
    // true when the caller is to show the welcome notice: the gift was granted now, or by a game
    // started before the menu ever opened.
    static bool CheckFirstLogin();
    // The gift for a game started at once (--mode/--level), before the menu: its rating starts
    // from the gift's; the menu's first visit shows the welcome notice.
    static void GrantFirstLoginBeforeMenu();
    static constexpr const char* kGiftNoticePending = "FIRST_LOGIN_NOTICE";

    // Runs after the gift is written and before it is committed; fault injection for the crash
    // tests.
    static inline std::function<void()> onGiftWritten;

    // Analytics of the gift (earned currency, then the current-level event), wired by the
    // analytics layer; called after the commit.
    static inline std::function<void(int gold)> onEarnVirtualCurrency;
    static inline std::function<void(int currentLevel, int highestLevel)> onCurrentLevel;

private:
    // Grants and commits the gift; true when it was granted now.
    static bool GrantGift();
};
