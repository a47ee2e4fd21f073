#pragma once
// The reload scene ("Loading"): reads the stored documents afresh while the main menu loads in
// the background, then opens it.

#include <functional>
#include <memory>
#include <string>

#include "data/DocumentLoader.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"

class LoadAndSaveDatabase : public Platform::SceneObject {
public:
    DocumentLoader::DefaultResources resources;
    std::shared_ptr<Platform::AsyncOperation> asyncLoad;

    // Records a scene change in the scene-history holder (the game controller wires it).
    static inline std::function<void(const std::string&)> recordSceneChange;

    void Start() override;

private:
    Platform::Routine Reload();
};

// The splash: shows progress while the next scene loads in the background and opens it no
// sooner than waitTime seconds after the splash started.
class LoadScene : public Platform::SceneObject {
public:
    std::string sceneToLoad = "LoginScene";
    float waitTime = 2.0f;
    // The progress slider, if the view has one.
    std::function<void(float)> progress;

    std::shared_ptr<Platform::AsyncOperation> asyncLoad;

    void Awake() override;
    void Start() override;

private:
    Platform::Routine Splash();
};
