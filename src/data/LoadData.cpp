/*
 * Brings the stored documents into memory at start-up and moves the player's skins to a new
 * catalogue when the application version changes. The first loader to wake runs the sequence, and
 * a flag in StaticData keeps later ones from repeating it. The documents are loaded first because
 * the migration edits the player record they provide. "UpdateVersion" carries the decision: 1
 * means a migration is due, and it returns to 0 in the save that stores the result.
 */
#include "data/LoadData.h"

#include <cstdlib>

#include "data/Commons.h"
#include "data/Configs.h"
#include "data/DataStore.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "data/TreeDocument.h"
#include "platform/Device.h"
#include "platform/Log.h"

using Platform::Log;

void LoadData::Awake() {
    if (!KeepFirstInstance(instance)) return;
    // The flag outlives this object: once the first loader is destroyed and instance is null
    // again, a new loader passes the check above but must not reload over the data in use.
    if (StaticData::loadData != 1) {
        LoadDatas();
        StaticData::loadData = 1;
    }
}

void LoadData::OnDestroy() {
    // A duplicate that is destroyed must not clear the pointer to the surviving loader.
    if (instance == this) instance = nullptr;
}

void LoadData::LoadDatas() {
    // The environment variable is only a fallback; a URL that is already configured wins.
    if (Configs::BASE_URL.empty()) {
        if (const char* url = std::getenv("PAWNWICK_SERVER_URL")) Configs::BASE_URL = url;
    }
    DocumentLoader::LoadSettings(resources);
    DocumentLoader::LoadMetaData(resources);
    DocumentLoader::LoadUserData(resources, true);
    DocumentLoader::LoadLanguage(resources);
    DocumentLoader::ReloadSettingsWithVibration();

    std::string version =
        applicationVersion.empty() ? Platform::Device::ApplicationVersion() : applicationVersion;
    // A missing key counts as a version change, so a first run raises the flag too; the check for
    // an empty skin document below lowers it again when there is nothing to migrate.
    if (!DataStore::HasKey(Params::VersionBundle) ||
        DataStore::GetString(Params::VersionBundle) != version) {
        DataStore::SetInt(Params::UpdateVersion, 1);
        DataStore::SetString(Params::VersionBundle, version);
    }
    if (DataStore::GetString(Params::DATABASE_SKIN).empty())
        DataStore::SetInt(Params::UpdateVersion, 0);
    // A 1 left in the store by an earlier start leads here as well, even though the version
    // already matches by then. The migration does its own save, so only the other branch needs
    // one.
    if (DataStore::GetInt(Params::UpdateVersion) == 1) {
        UpdateDataForNewVersion(DataStore::GetString(Params::DATABASE_SKIN));
    } else {
        DataStore::Save();
    }
}

namespace {

// Path of the element at a position, "" when there is none.
std::string PathAt(const DataJson::Json& items, std::int64_t position) {
    // The negative test must come first: cast to unsigned, -1 would become a huge number, and the
    // size check alone would be hiding that case.
    if (position < 0 || static_cast<std::uint64_t>(position) >= items.size()) return {};
    return TreeDocument::GetString(items[static_cast<std::size_t>(position)], "path");
}

}  // namespace

// Works in two passes over the three skin kinds. The first notes the path of each selected skin
// and copies "on" statuses into the new catalogue; the second looks the noted paths up there and
// rewrites the selection in the player record. Paths link the two documents because positions may
// differ: a skin at position 3 in the old array and 5 in the new one ends with position 5 in the
// record.
void LoadData::UpdateDataForNewVersion(const std::string& oldDocumentText) {
    std::string newText = DataStore::ResourceText("Skin.json");
    DataJson::Json fresh = DataJson::ParseTree(newText);
    if (!fresh.is_object()) {
        // Without a readable new catalogue the old document stays; try again next start.
        Log::Error("Skin.json unreadable: skin migration skipped");
        return;
    }
    DataJson::Json old = DataJson::ParseTree(oldDocumentText);
    if (!old.is_object()) {
        DataStore::KeepUnreadable(Params::DATABASE_SKIN, oldDocumentText,
                                  "does not parse; skins migrated without ownership");
        old = DataJson::Json::object();
    }

    UserData::Data* record = StaticData::userData ? &StaticData::userData->data : nullptr;
    // Pointers to members let one loop body serve all three kinds while reading and writing
    // different fields of the record.
    struct Kind {
        const char* array;
        std::string* selected;
        std::int32_t UserData::Data::*idField;
        std::int32_t UserData::Data::*positionField;
    };
    const Kind chess{TreeDocument::kPieceSets, &ChessSelected, &UserData::Data::chess,
                     &UserData::Data::idChessSelected};
    const Kind bg{TreeDocument::kBackgrounds, &BGSelected, &UserData::Data::background,
                  &UserData::Data::idBackgroundSelected};
    const Kind board{TreeDocument::kBoards, &BoardSelected, &UserData::Data::board,
                     &UserData::Data::idBoardSelected};

    for (const Kind& kind : {chess, bg, board}) {
        const DataJson::Json& oldItems = TreeDocument::GetArray(old, kind.array);
        *kind.selected = record ? PathAt(oldItems, record->*kind.idField) : std::string();
        // An array missing from the new catalogue skips the ownership copy for this kind only; the
        // others still go through.
        auto target = fresh.find(kind.array);
        if (target == fresh.end() || !target->is_array()) continue;
        // Both ownership loops start at 1, so element 0 keeps the status the new catalogue gives
        // it. The selection pass below does start at 0.
        for (std::size_t i = 1; i < oldItems.size(); ++i) {
            if (TreeDocument::GetString(oldItems[i], "status") != "on") continue;
            std::string path = TreeDocument::GetString(oldItems[i], "path");
            for (std::size_t j = 1; j < target->size(); ++j) {
                DataJson::Json& element = (*target)[j];
                if (element.is_object() && TreeDocument::GetString(element, "path") == path) {
                    element["status"] = "on";
                    break;
                }
            }
        }
    }
    // A selected path that the new catalogue lacks matches nothing, and the record keeps its old
    // id and position.
    for (const Kind& kind : {bg, board, chess}) {
        if (!record || kind.selected->empty()) continue;
        const DataJson::Json& items = TreeDocument::GetArray(fresh, kind.array);
        for (std::size_t j = 0; j < items.size(); ++j) {
            if (TreeDocument::GetString(items[j], "path") != *kind.selected) continue;
            record->*kind.idField = static_cast<std::int32_t>(TreeDocument::GetInt(items[j], "ID"));
            record->*kind.positionField = static_cast<std::int32_t>(j);
            break;
        }
    }

    DataStore::DeleteKey(Params::DATABASE_SKIN);
    DataStore::SetString(Params::DATABASE_SKIN, DataJson::Dump(fresh));
    // The record goes out with the new skin document and the cleared flag, all ahead of the single
    // Save, because its positions are valid only for that document.
    DataStore::WriteUserData();
    DataStore::SetInt(Params::UpdateVersion, 0);
    DataStore::Save();
}
