/*
 * Two routines that open a scene the same way: start loading it in the background with activation
 * held back, do their own work, then allow activation. One rereads the stored documents in that
 * gap, the other reports progress and keeps the splash up for a minimum time. Both log an error
 * and stop if the scene cannot be loaded.
 */
#include "data/LoadAndSaveDatabase.h"

#include "platform/FrameLoop.h"
#include "platform/Log.h"

using Platform::Log;

void LoadAndSaveDatabase::Start() {
    StartRoutine(Reload(), "reload");
}

Platform::Routine LoadAndSaveDatabase::Reload() {
    asyncLoad = Platform::SceneManager::Instance().LoadSceneAsync("UI");
    // Held back before the documents are read, so the menu cannot open on the old data however
    // fast it loads.
    if (asyncLoad) asyncLoad->setAllowSceneActivation(false);

    DocumentLoader::LoadSettings(resources);
    DocumentLoader::LoadMetaData(resources);
    DocumentLoader::LoadUserData(resources, false);
    DocumentLoader::LoadLanguage(resources);
    DocumentLoader::ReloadSettingsWithVibration();

    // Checked only after the loads, so the documents are refreshed even when the scene is missing.
    if (!asyncLoad) {
        Log::Error("Scene UI is not registered: the reload cannot continue");
        co_return;
    }
    // Awaitables are named locals capturing only this: GCC 12 destroys captures of a temporary
    // inside a co_await expression twice.
    Platform::WaitUntil loaded([this] { return asyncLoad->progress() >= 0.9f; });
    co_await loaded;
    co_await Platform::WaitForSeconds(0.01);
    if (recordSceneChange) recordSceneChange("UI");
    asyncLoad->setAllowSceneActivation(true);
}

void LoadScene::Awake() {
    loop().setTargetFrameRate(60);
}

void LoadScene::Start() {
    StartRoutine(Splash(), "splash");
}

Platform::Routine LoadScene::Splash() {
    double startTime = loop().clock().time();
    co_await Platform::WaitForSeconds(1.0);
    asyncLoad = Platform::SceneManager::Instance().LoadSceneAsync(sceneToLoad);
    if (!asyncLoad) {
        Log::Error(Log::Cat("Splash: scene ", sceneToLoad, " is not registered"));
        co_return;
    }
    asyncLoad->setAllowSceneActivation(false);
    while (asyncLoad->progress() < 0.9f) {
        if (progress) progress(1.0f - asyncLoad->progress());
        co_await Platform::NextFrame();
    }
    if (progress) progress(1.0f);
    // Measured from startTime, so loading counts towards waitTime: with 2.0, a scene ready after
    // 1.5 s waits about 0.5 s more.
    Platform::WaitUntil waited(
        [this, startTime] { return loop().clock().time() - startTime > waitTime; });
    co_await waited;
    asyncLoad->setAllowSceneActivation(true);
}
