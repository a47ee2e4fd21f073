#pragma once
// The start-up loader: reads the stored documents into StaticData once per process, creating
// them from the default resources on the first run, and migrates the skin document when the
// application version changed.

#include <string>

#include "data/DocumentLoader.h"
#include "data/JsonFields.h"
#include "platform/SceneObject.h"

class LoadData : public Platform::SceneObject {
public:
    // The first live loader; it survives scene changes.
    static inline LoadData* instance = nullptr;

    // Configuration set with the scene.
    DocumentLoader::DefaultResources resources;
    // The running application's version; the device's by default (tests set others).
    std::string applicationVersion;

    // Paths of the selected skins during a migration.
    std::string BGSelected;
    std::string BoardSelected;
    std::string ChessSelected;

    void Awake() override;
    void OnDestroy() override;

    // The full start-up sequence.
    void LoadDatas();
    // Carries ownership and selection from the old skin document over to the stored one by
    // "path". Everything it changes (skin document, player record) lands in one commit together
    // with clearing "UpdateVersion", so an interrupted migration simply runs again.
    void UpdateDataForNewVersion(const std::string& oldDocumentText);
};
