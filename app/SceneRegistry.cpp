/*
 * Maps scene names to their QML file and builder function; RegisterScenes fills the map and
 * lookups read it.
 */
#include "SceneRegistry.h"

#include "scenes/Scenes.h"

void SceneRegistry::Register(const std::string& name, const QString& qmlFile, SceneBuilder build) {
    // Registering a name again replaces its definition.
    scenes_[name] = SceneDefinition{qmlFile, std::move(build)};
}

// Null for an unknown name. The pointer stays valid as more scenes are added, because std::map
// does not move its entries.
const SceneDefinition* SceneRegistry::Find(const std::string& name) const {
    const auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

// Names come out in the map's sorted order, not in order of registration.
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
    registry.Register("PlayAIScene", QStringLiteral("PlayAIScene.qml"), &BuildGameScene);
    registry.Register("History", QStringLiteral("HistoryScene.qml"), &BuildHistoryScene);
    registry.Register("Loading", QStringLiteral("LoadingScene.qml"), &BuildLoadingScene);
}
