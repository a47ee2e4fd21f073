#pragma once
// The document steps shared by the start-up loader and the reload scene. Every step recovers
// from a stored text that cannot be read: the text is kept under "BACKUP_<key>", the default
// resource takes its place, and loading goes on. A document that is only partly damaged keeps
// every field that can still be read.

#include <string>

#include "data/JsonFields.h"

namespace DocumentLoader {

// Names of the four default resources (configured with the loaders).
struct DefaultResources {
    std::string languageJson = "Language.json";
    std::string metaDataJson = "MetaData.json";
    std::string userDataJson = "UserData.json";
    std::string settingJson = "GameSetting.json";
};

// Settings into StaticData::gameSetting; on a first run the default resource, with the
// language chosen from the device language, is saved.
void LoadSettings(const DefaultResources& resources);
// Configuration into StaticData::metaData; on a first run the resource text is stored.
void LoadMetaData(const DefaultResources& resources);
// Player record into StaticData::userData; on a first run the default record is saved. With
// renameDefaultPlayer the name "UserChess" becomes "Player".
void LoadUserData(const DefaultResources& resources, bool renameDefaultPlayer);
// Language table into StaticData::dataLanguage; on a first run the resource text is stored.
void LoadLanguage(const DefaultResources& resources);
// Re-reads the stored settings and takes the vibration switch from "SETTING_VIBRATION".
void ReloadSettingsWithVibration();

// Reads a tree document (skin or quest) from its key. Empty or absent gives a null tree; text
// that does not parse is backed up, replaced by the resource text (stored and saved), and the
// resource's tree is returned.
DataJson::Json ReadTreeDocument(const char* key, const char* resourceName);
// Writes a tree document back whole: delete the key, store the compact text, save.
bool WriteTreeDocument(const char* key, const DataJson::Json& document);

}  // namespace DocumentLoader
