#pragma once

// Builds the game's analytics events from the player record and sends them through
// AnalyticsHelper. One instance lives across all scenes (the first spawned; later ones are
// destroyed at once); creating it runs AnalyticsHelper::Init.
//
// Every operation is static, so any screen can report without holding the object:
//   AnalyticController::SendEventClickButton("PlayBtn");
//   AnalyticController::SendSetCurrentScene("Shop");
//   AnalyticController::SendEventLevelUp({.result = "Win", .comLevel = 3, ...});
// The player level is computed from the record's Elo at the time of the call (1 without a
// record).

#include <cstdint>
#include <string>

#include "data/GameTypes.h"
#include "platform/SceneObject.h"

class AnalyticController : public Platform::SceneObject {
public:
    static inline AnalyticController* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Level 1..12 of the Elo bands; 0 below 0.
    static std::int32_t GetLevelPlayerByElo(std::int32_t elo);
    static std::int32_t PlayerLevel();

    static void SendEventClickButton(const std::string& buttonName);
    static void SendSetCurrentScene(const std::string& sceneName);
    static void SendEventCurrentLevel(std::int32_t currentLevel, std::int32_t highestLevel);
    static void SendEarnVirtualCurrency(std::int64_t gold);
    static void SendSpendVirtualCurrency(std::int64_t gold);
    // "history_<mode>": writes <mode>_match_id (finished games of the mode) into the record's
    // statistics, then sends it with the mode's started and won counters per level 1..6.
    static void SendEventBasicStartGame();
    static void SendEventQuickStartGame();
    static void SendEventBlitzStartGame();
    static void SendEventUnlimitedStartGame();
    static void SendEventStartGame(GameMode mode);  // one of the four above; others: nothing
    static void SendEventBuyBoard(const std::string& itemPath);
    static void SendEventBuyChess(const std::string& itemPath);
    static void SendEventBuyBackground(const std::string& itemPath);
    static void SendEventFinishQuest(std::int32_t questIndex);
    // Refreshes the stored quests' progress from the statistics and reports each newly completed
    // quest once per player record (lstQuestSended), then saves the record.
    static void CheckStatusQuest();
    // Rating answer: reason 0 five stars, 1 gameplay, 2 graphics, 3 controls, 4 free text.
    static void SendEventRate(std::int32_t reason);
    // Prompt action: 2 closed, 3 going to the store page.
    static void SendEventShowRate(std::int32_t action);

    // Events the other screens send through Event.Log, built in one place.
    struct LevelUpInfo {
        std::string result;  // "Win", "Lose" or "Draw"
        GameMode mode = CLASSIC;
        std::int32_t comLevel = 1;
        std::int32_t numberMoves = 0;
        std::int32_t numberUndo = 0;
    };
    static void SendEventLevelUp(const LevelUpInfo& info);
    // "MainMenu", "Replay", "Surrender" or "WatchVideo".
    static void SendActionAfterFinish(const std::string& action);
    static void SendChooseMode(GameMode mode);
    // kind: "SkinChessSelected", "SkinBoardSelected" or "SkinBackgroundSelected".
    static void SendSkinSelected(const std::string& kind, const std::string& itemPath);

    // The declared name of a mode ("CLASSIC", "QUICK", "UNLIMITED", "BLIZT"; others too).
    static std::string ModeName(GameMode mode);
};
