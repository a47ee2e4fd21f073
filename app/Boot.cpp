/*
 * Turns start options into running state: the mode text is parsed, the objects that outlive the
 * scenes are spawned, and the first scene is chosen. Hooks let the audio, data and menu code store
 * volumes and record scene changes through functions installed here. SpawnLongLivedObjects has to
 * run before FirstScene, which records its choice through the controller spawned there.
 */
#include "Boot.h"

#include <algorithm>

#include "GameController.h"
#include "ServicePorts.h"
#include "data/Commons.h"
#include "data/LoadAndSaveDatabase.h"
#include "data/LoadData.h"
#include "data/MainMenuData.h"
#include "data/StaticData.h"
#include "engine/connection/StockFishBridge.h"
#include "menus/MenuServices.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "scenes/Scenes.h"
#include "services/ServicesRuntime.h"
#include "services/audio/AudioController.h"

// Case is folded first, so "Blitz" and "BLITZ" both give BLIZT. The unsigned char parameter
// matters because std::tolower is undefined for negative values. Unknown or empty text gives
// nullopt.
std::optional<int> ParseGameMode(const std::string& text) {
    std::string t = text;
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    if (t == "basic" || t == "classic") return CLASSIC;
    if (t == "quick") return QUICK;
    if (t == "blitz") return BLIZT;
    if (t == "unlimited") return UNLIMITED;
    return std::nullopt;
}

void SpawnLongLivedObjects(Platform::FrameLoop& loop, Platform::SceneManager& scenes,
                           std::shared_ptr<IAudioBackend> audioBackend) {
    loop.setTargetFrameRate(60);
    loop.Spawn<GameController>(scenes);
    loop.Spawn<AudioController>(std::move(audioBackend));
    AudioController::ForwardRulesSounds();
    AudioController::storeSfxVolume = [](float v) {
        // Without a settings document the new volume is not stored, and nothing is dereferenced.
        if (!StaticData::gameSetting) return;
        StaticData::gameSetting->data.seVolume = v;
        Commons::SaveGameSetting();
    };
    AudioController::storeBgmVolume = [](float v) {
        if (!StaticData::gameSetting) return;
        StaticData::gameSetting->data.bgVolume = v;
        Commons::SaveGameSetting();
    };
    loop.Spawn<StockFishBridge>();
    // Instance is looked up at each call, not captured, because the controller clears it when
    // destroyed.
    LoadAndSaveDatabase::recordSceneChange = [](const std::string& name) {
        if (GameController::Instance) GameController::Instance->ChangeScene(name);
    };
    Menus::Hooks().recordScene = [](const std::string& name) {
        if (GameController::Instance) GameController::Instance->ChangeScene(name);
    };
    // The stored documents are read before any screen shows them.
    loop.Spawn<LoadData>();
    Services::StartServices(loop);
    MirrorMatchRatingPrompt();
    ConnectMenuServices();
}

std::string FirstScene(const BootOptions& options) {
    std::string scene = options.firstScene;
    // Either option alone starts a game and overrides firstScene; the one left out keeps its
    // StaticData value. Levels are clamped, so 0 becomes 1 and 20 becomes 12, and the rating is
    // drawn only after that.
    if (options.gameMode || options.level) {
        if (options.gameMode) StaticData::gameMode = static_cast<GameMode>(*options.gameMode);
        if (options.level) StaticData::idLevelCOM = std::clamp(*options.level, 1, 12);
        StaticData::indexStreng = DrawComputerElo(StaticData::idLevelCOM);
        // The start-up the menu runs: a first game is rated from the welcome gift, not from 0.
        if (StaticData::userData) {
            MainMenuData::SeedDocuments();
            MainMenuData::GrantFirstLoginBeforeMenu();
        }
        scene = "PlayAIScene";
    }
    if (GameController::Instance) GameController::Instance->ChangeScene(scene);
    return scene;
}
