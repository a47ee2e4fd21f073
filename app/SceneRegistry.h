// The game's scenes by name: the QML view each shows and the function that builds its controllers.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/SceneManager.h"

class AppShell;

// Spawns the scene's controllers through scene.Add and returns the object its QML binds to as
// `shell.scene` (deleted when the scene unloads), or nullptr when the view needs none.
using SceneBuilder = std::function<QObject*(Platform::SceneContext& scene, AppShell& shell)>;

struct SceneDefinition {
    QString qmlFile;  // file of the app's QML module, e.g. "LoginScene.qml"
    SceneBuilder build;
};

class SceneRegistry {
public:
    void Register(const std::string& name, const QString& qmlFile, SceneBuilder build);
    const SceneDefinition* Find(const std::string& name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, SceneDefinition> scenes_;
};

// Registers every scene of the game.
void RegisterScenes(SceneRegistry& registry);
