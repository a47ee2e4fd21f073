/*
 * Puts the process-wide fields back to their starting values; each assignment repeats an
 * initialiser from the class, so a changed default or a new field has to be entered in both
 * places.
 */
#include "data/StaticData.h"

void StaticData::ResetToDefaults() {
    statusUI = StatusUI::None;
    gameSetting.reset();
    userData.reset();
    metaData.reset();
    gameMode = CLASSIC;
    dataLanguage = DataJson::Json();
    idLevelCOM = 1;
    indexStreng = -500;
    isMatchHeight = false;
    heightSafeArea = 0.0f;
    widthSafeArea = 0.0f;
    LastCounterTime = 0.0;
    winComBigger = false;
    numberSelectStar = 0;
    isAutoShowRate = 0;
    loadData = 0;
    arenaMode = ArenaMode::NORMAL;
    token.clear();
    WatchVideoFromOpen = 0;
    EngineName = "stockfish";
    settingLanguage.reset();
}
