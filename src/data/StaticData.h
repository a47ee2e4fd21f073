#pragma once
// Records and selections that live across scenes for the run of the process. Nothing here is
// persisted by itself: the records are saved through Commons::SaveUserData / SaveGameSetting.

#include <cstdint>
#include <optional>
#include <string>

#include "data/GameSetting.h"
#include "data/GameTypes.h"
#include "data/JsonFields.h"
#include "data/MetaData.h"
#include "data/UserData.h"

class StaticData {
public:
    static inline StatusUI statusUI = StatusUI::None;
    // Empty until the start-up loader has run.
    static inline std::optional<GameSetting::GameSetting> gameSetting;
    static inline std::optional<UserData::UserData> userData;
    static inline std::optional<MetaData::MetaData> metaData;
    static inline GameMode gameMode = CLASSIC;
    // The language table; null until loaded.
    static inline DataJson::Json dataLanguage;
    static inline std::int32_t idLevelCOM = 1;
    static inline std::int32_t indexStreng = -500;
    static inline bool isMatchHeight = false;
    static inline float heightSafeArea = 0.0f;
    static inline float widthSafeArea = 0.0f;
    // Epoch milliseconds of the last online-time report; 0 = not started.
    static inline double LastCounterTime = 0.0;
    static inline bool winComBigger = false;
    static inline std::int32_t numberSelectStar = 0;
    static inline std::int32_t isAutoShowRate = 0;
    static inline std::int32_t loadData = 0;
    static inline ArenaMode arenaMode = ArenaMode::NORMAL;
    // Bearer token for server requests; nothing assigns it.
    static inline std::string token;
    static inline std::int32_t WatchVideoFromOpen = 0;
    static inline std::string EngineName = "stockfish";
    static inline std::optional<std::string> settingLanguage;

    // Puts every field back to its process-start default (tests, and a fresh reload).
    static void ResetToDefaults();
};
