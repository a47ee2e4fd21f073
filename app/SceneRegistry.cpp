#include "SceneRegistry.h"

#include "scenes/Scenes.h"
#ifdef PAWNWICK_HAS_GAME_SCENE
#include "AppShell.h"
#include "GameController.h"
#include "Sound.h"
#include "match/PlayAIScene.h"
#endif

void SceneRegistry::Register(const std::string& name, const QString& qmlFile, SceneBuilder build) {
    scenes_[name] = SceneDefinition{qmlFile, std::move(build)};
}

const SceneDefinition* SceneRegistry::Find(const std::string& name) const {
    const auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : scenes_) names.push_back(entry.first);
    return names;
}

void RegisterScenes(SceneRegistry& registry) {
    // The boot scene: the splash while the stored documents load, then the title screen.
    registry.Register("Splash", QStringLiteral("SplashScene.qml"), &BuildSplashScene);
    registry.Register("LoginScene", QStringLiteral("LoginScene.qml"), &BuildLoginScene);
    registry.Register("UI", QStringLiteral("UIScene.qml"), &BuildMainMenuScene);
#ifdef PAWNWICK_HAS_GAME_SCENE
    registry.Register("PlayAIScene", QStringLiteral("PlayAIScene.qml"), [](Platform::SceneContext& scene, AppShell& shell) -> QObject* {
        MatchServices services = DefaultMatchServices(shell.scenes());
        services.playSfx = [](const std::string& name) { Sound::PlaySfx(name); };
        services.playBgm = [](const std::string& name, bool) { Sound::PlayBgm(name); };
        services.loadScene = [&shell](const std::string& name) { if (GameController::Instance) GameController::Instance->ChangeScene(name); shell.scenes().LoadScene(name); };
        services.activatePreloadedScene = [activate = services.activatePreloadedScene] { if (GameController::Instance) GameController::Instance->ChangeScene("UI"); activate(); };
        PlayAISceneView* view = BuildPlayAIScene(scene, std::move(services));
        if (GameController::Instance) GameController::Instance->SetBackHandler("PlayAIScene", [guard = QPointer<PlayAISceneView>(view)] { if (guard) guard->press("back"); });
        return view;
    });
#else
    registry.Register("PlayAIScene", QStringLiteral("PlayPlaceholderScene.qml"), &BuildPlayPlaceholderScene);
#endif
    registry.Register("History", QStringLiteral("HistoryScene.qml"), &BuildHistoryScene);
    registry.Register("Loading", QStringLiteral("LoadingScene.qml"), &BuildLoadingScene);
}
