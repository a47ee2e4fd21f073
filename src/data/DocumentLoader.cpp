/*
 * Loads the stored documents into StaticData, falling back to packaged resources when a text is
 * absent or unreadable. Settings and the player record are parsed into typed records and saved
 * through Commons, whereas configuration and language keep their text as stored. Skin and quest
 * trees are read and written on request by key. ReloadSettingsWithVibration expects LoadSettings
 * to have run earlier, since it does no backup of its own.
 */
#include "data/DocumentLoader.h"

#include "data/Commons.h"
#include "data/DataStore.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "platform/Device.h"
#include "platform/Log.h"

using Platform::Log;

namespace DocumentLoader {

namespace {

// Names at most ten fields to keep the log line short: twelve issues give ten names followed by "
// and 2 more".
std::string JoinIssues(const DataJson::ReadIssues& issues) {
    constexpr std::size_t kShown = 10;
    std::string out;
    for (std::size_t i = 0; i < issues.fields.size() && i < kShown; ++i) {
        if (!out.empty()) out += ", ";
        out += issues.fields[i];
    }
    if (issues.fields.size() > kShown)
        out += " and " + std::to_string(issues.fields.size() - kShown) + " more";
    return out;
}

// Parses a stored record. Text that is not a record at all is backed up and reported as
// unusable; partly damaged text is backed up too, but its readable fields are kept.
template <class Record, class ParseFn>
bool ParseStored(const char* key, const std::string& text, Record& out, ParseFn parse) {
    DataJson::ReadIssues issues;
    // False tells the caller to take the default resource and ignore the record. In both damaged
    // cases the backup is only pending until a later Save.
    if (!parse(text, out, issues)) {
        DataStore::KeepUnreadable(key, text, "does not parse");
        return false;
    }
    if (!issues.Empty())
        DataStore::KeepUnreadable(key, text, "has unreadable fields: " + JoinIssues(issues));
    return true;
}

// A failed parse is logged but not returned as an error, so the caller can always fill its
// optional in StaticData. A missing resource arrives here as empty text.
template <class Record, class ParseFn>
Record ParseResource(const std::string& name, ParseFn parse) {
    Record record;
    DataJson::ReadIssues issues;
    if (!parse(DataStore::ResourceText(name), record, issues))
        Log::Error(Log::Cat("Default resource ", name, " does not parse; built-in defaults used"));
    else if (!issues.Empty())
        Log::Error(
            Log::Cat("Default resource ", name, " has unreadable fields: ", JoinIssues(issues)));
    return record;
}

// For the read-only documents: a stored text is kept as given when it parses.
DataJson::Json LoadReadOnlyTree(const char* key, const std::string& resourceName,
                                std::string& storedText) {
    storedText = DataStore::GetString(key);
    if (!storedText.empty()) {
        DataJson::Json tree = DataJson::ParseTree(storedText);
        // Only a JSON object counts as a document; valid JSON such as an array or a number is
        // backed up and replaced like broken text.
        if (tree.is_object()) return tree;
        DataStore::KeepUnreadable(key, storedText, "does not parse");
    }
    // Reached for both absent and unreadable text. The single Save commits the new text together
    // with any pending backup. If the resource is missing, an empty text is stored, which the next
    // load treats as absent.
    storedText = DataStore::ResourceText(resourceName);
    DataStore::SetString(key, storedText);
    DataStore::Save();
    return DataJson::ParseTree(storedText);
}

}  // namespace

void LoadSettings(const DefaultResources& resources) {
    std::string text = DataStore::GetString(Params::DATABASE_SETTING);
    if (!text.empty()) {
        GameSetting::GameSetting stored;
        if (ParseStored(Params::DATABASE_SETTING, text, stored, GameSetting::Parse)) {
            StaticData::gameSetting = std::move(stored);
            return;
        }
    }
    StaticData::gameSetting =
        ParseResource<GameSetting::GameSetting>(resources.settingJson, GameSetting::Parse);
    // Runs only when the default resource was used, so a language the player has already stored is
    // not overridden. For other device languages the resource's own choice stands.
    std::string language = Platform::Device::Language();
    if (language == "Vietnamese")
        StaticData::gameSetting->data.language = Params::SETTING_LANGUAGE_VN;
    else if (language == "English")
        StaticData::gameSetting->data.language = Params::SETTING_LANGUAGE_EN;
    Commons::SaveGameSetting();
}

void LoadMetaData(const DefaultResources& resources) {
    std::string text;
    // The returned tree is dropped: the call is made for its fallback handling and for the text it
    // leaves in the last argument, which is then parsed into the typed record.
    LoadReadOnlyTree(Params::DATABASE_METADATA, resources.metaDataJson, text);
    MetaData::MetaData record;
    DataJson::ReadIssues issues;
    if (!MetaData::Parse(text, record, issues))
        Log::Error("Game configuration unreadable; built-in defaults used");
    else if (!issues.Empty())
        Log::Warning("Game configuration has unreadable fields: " + JoinIssues(issues));
    StaticData::metaData = std::move(record);
}

void LoadUserData(const DefaultResources& resources, bool renameDefaultPlayer) {
    std::string text = DataStore::GetString(Params::DATABASE_USERDATA);
    bool loaded = false;
    if (!text.empty()) {
        UserData::UserData stored;
        if (ParseStored(Params::DATABASE_USERDATA, text, stored, UserData::Parse)) {
            StaticData::userData = std::move(stored);
            loaded = true;
        }
    }
    if (!loaded) {
        StaticData::userData =
            ParseResource<UserData::UserData>(resources.userDataJson, UserData::Parse);
        Commons::SaveUserData();
    }
    // Both paths above have filled the record, so the dereference is valid. The new name is saved
    // at once, so the next start no longer matches.
    if (renameDefaultPlayer && StaticData::userData->data.displayName == "UserChess") {
        StaticData::userData->data.displayName = "Player";
        Commons::SaveUserData();
    }
}

void LoadLanguage(const DefaultResources& resources) {
    std::string text;
    StaticData::dataLanguage =
        LoadReadOnlyTree(Params::DATABASE_LANGUAGE, resources.languageJson, text);
    if (!StaticData::dataLanguage.is_object()) {
        Log::Error("Language table unreadable; screens keep their designed texts");
        StaticData::dataLanguage = DataJson::Json();
    }
}

void ReloadSettingsWithVibration() {
    std::string text = DataStore::GetString(Params::DATABASE_SETTING);
    GameSetting::GameSetting stored;
    DataJson::ReadIssues issues;
    // The first step already recovered a damaged text; if the store still holds one (its save
    // failed) the record in memory stays.
    if (!text.empty() && GameSetting::Parse(text, stored, issues)) StaticData::gameSetting = stored;
    // Guarantees a record for the dereference below when nothing was stored or loaded before.
    if (!StaticData::gameSetting) StaticData::gameSetting.emplace();
    // The separate key overrides the switch inside the record: only 1 turns vibration on, and an
    // absent key reads as 0, which is off.
    StaticData::gameSetting->data.vibration = DataStore::GetInt(Params::SETTING_VIBRATION, 0) == 1;
}

DataJson::Json ReadTreeDocument(const char* key, const char* resourceName) {
    std::string text = DataStore::GetString(key);
    // Unlike LoadReadOnlyTree, absence stores no default; the null tree leaves that decision to
    // the caller.
    if (text.empty()) return DataJson::Json();
    DataJson::Json tree = DataJson::ParseTree(text);
    if (tree.is_object()) return tree;
    DataStore::KeepUnreadable(key, text, "does not parse; default resource stored instead");
    std::string fresh = DataStore::ResourceText(resourceName);
    // The resource is parsed before it is stored, so a missing or broken default never replaces
    // the text under the key.
    tree = DataJson::ParseTree(fresh);
    if (!tree.is_object()) return DataJson::Json();
    DataStore::SetString(key, fresh);
    DataStore::Save();
    return tree;
}

// The delete and the new text are committed by the same Save. False means the commit failed and
// the change is still pending.
bool WriteTreeDocument(const char* key, const DataJson::Json& document) {
    DataStore::DeleteKey(key);
    DataStore::SetString(key, DataJson::Dump(document));
    return DataStore::Save();
}

}  // namespace DocumentLoader
