/*
 * Prepares stored data for the main menu and hands out the welcome gift. Quest counters flow from
 * the player record in StaticData into the quest document, while the gift changes that record and
 * is saved along with the key that marks it as given. Both gift entry points go through GrantGift,
 * and differ in whether the welcome is shown now or left pending for the menu.
 */
#include "data/MainMenuData.h"

#include <limits>

#include "data/DataStore.h"
#include "data/DocumentLoader.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "data/TreeDocument.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

using Platform::Log;

namespace {

// Only an empty entry is filled: text that is present but damaged is left for the readers to deal
// with.
void SeedIfEmpty(const char* key, const char* resourceName) {
    if (!DataStore::GetString(key).empty()) return;
    std::string text = DataStore::ResourceText(resourceName);
    if (text.empty()) return;  // missing resource already logged; nothing to seed
    DataStore::SetString(key, text);
    DataStore::Save();
}

// Adds in 64 bits and clamps, so a nearly full balance cannot wrap to a negative one: 2147483000 +
// 5000 gives 2147483647.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace

// The quest document is seeded before the progress copy, so a first visit already has elements to
// receive the counters.
void MainMenuData::SeedDocuments() {
    SeedIfEmpty(Params::DATABASE_QUEST, "Quest.json");
    SaveJsonFileFromStaticData();
    SeedIfEmpty(Params::DATABASE_SKIN, "Skin.json");
}

int MainMenuData::QuestProgress(int questId) {
    if (!StaticData::userData) return 0;
    const UserData::Statistic& s = StaticData::userData->data.statistic;
    switch (questId) {
        case 0:
            return s.winRandom;
        case 1:
            return s.winBasic;
        case 2:
            return s.winQuick;
        case 3:
            return s.winBlitz;
        case 4:
            return s.winComLevel1;
        case 5:
            return s.winComLevel2;
        case 6:
            return s.winComLevel3;
        case 7:
            return s.winComLevel4;
        case 8:
            return s.winComLevel5;
        case 9:
            return s.winComLevel6;
        default:
            return 0;
    }
}

void MainMenuData::SaveJsonFileFromStaticData() {
    if (!StaticData::userData) return;
    DataJson::Json document =
        DocumentLoader::ReadTreeDocument(Params::DATABASE_QUEST, "Quest.json");
    // Returning here leaves the stored text as it is; nothing is written unless a "Quest" array
    // was found.
    if (!document.is_object()) return;
    auto quests = document.find("Quest");
    if (quests == document.end() || !quests->is_array()) return;
    for (DataJson::Json& element : *quests) {
        if (!element.is_object()) continue;
        std::int64_t id = TreeDocument::GetInt(element, "ID");
        // Checked on the 64-bit value before narrowing. Without it, QuestProgress would return 0
        // for an unknown ID and overwrite that element's progress.
        if (id < 0 || id > 9) continue;
        element["currentProgress"] = QuestProgress(static_cast<int>(id));
    }
    DocumentLoader::WriteTreeDocument(Params::DATABASE_QUEST, document);
}

// Once the gift is given, the pending notice alone decides the result, and removing its key makes
// the next call return false. Otherwise the result is that of GrantGift.
bool MainMenuData::CheckFirstLogin() {
    if (DataStore::GetInt(Params::FIRST_LOGIN, 0) == 1) {
        // Granted by a game started at once: the menu still shows the welcome, once.
        if (DataStore::GetInt(kGiftNoticePending, 0) != 1) return false;
        DataStore::DeleteKey(kGiftNoticePending);
        DataStore::Save();
        return true;
    }
    return GrantGift();
}

void MainMenuData::GrantFirstLoginBeforeMenu() {
    if (!GrantGift()) return;
    // A second save, after the gift's own: this key affects only the notice, not whether the gift
    // counts as given.
    DataStore::SetInt(kGiftNoticePending, 1);
    DataStore::Save();
}

// Changes the record in memory, writes it and the key, then saves both at once. A missing record
// leaves the key unset, so a later call can still grant the gift.
bool MainMenuData::GrantGift() {
    if (DataStore::GetInt(Params::FIRST_LOGIN, 0) == 1) return false;
    if (!StaticData::userData) {
        Log::Warning("First-login gift postponed: the player record is not loaded");
        return false;
    }
    UserData::Data& data = StaticData::userData->data;
    // A full copy, since the level statistics are reset as well as gold and rating being raised;
    // subtracting the gift could not undo that, nor an addition that was clamped.
    const UserData::Data before = data;
    data.gold = SaturatingAdd(data.gold, kGiftGold);
    data.elo = SaturatingAdd(data.elo, kGiftElo);
    data.statistic.highest_level = 0;
    data.statistic.current_level = 0;
    DataStore::WriteUserData();
    DataStore::SetInt(Params::FIRST_LOGIN, 1);
    if (onGiftWritten) onGiftWritten();
    if (!DataStore::Save()) {
        // Nothing landed: take the gift back in memory so a later save cannot store it without
        // the key.
        data = before;
        // The failed save leaves the gift in the store's pending values, so the restored record
        // must be written over it and the key removed.
        DataStore::WriteUserData();
        DataStore::DeleteKey(Params::FIRST_LOGIN);
        return false;
    }
    // The store's copy shows the gift from now on, so a damaged store restored from it never
    // grants the gift again.
    Platform::PlayerPrefs::Instance().Backup();
    if (onEarnVirtualCurrency) onEarnVirtualCurrency(kGiftGold);
    if (onCurrentLevel) onCurrentLevel(0, 0);
    return true;
}
