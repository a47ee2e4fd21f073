/*
 * Gives the data layer one route to the shared PlayerPrefs instance, and handles stored text that
 * cannot be read. Setters, deletes and backups leave their changes pending until Save commits them
 * together, so a caller can group several keys in one commit but has to call Save itself.
 * WriteUserData brings the in-memory player record into that same pending set, while ResourceText
 * supplies the packaged defaults.
 */
#include "data/DataStore.h"

#include <QDateTime>

#include "data/Params.h"
#include "data/StaticData.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"

using Platform::Log;
using Platform::PlayerPrefs;

namespace DataStore {

std::string GetString(const char* key, const std::string& defaultValue) {
    return PlayerPrefs::Instance().GetString(key, defaultValue);
}

void SetString(const char* key, const std::string& value) {
    PlayerPrefs::Instance().SetString(key, value);
}

int GetInt(const char* key, int defaultValue) {
    return PlayerPrefs::Instance().GetInt(key, defaultValue);
}

void SetInt(const char* key, int value) {
    PlayerPrefs::Instance().SetInt(key, value);
}

bool HasKey(const char* key) {
    return PlayerPrefs::Instance().HasKey(key);
}

void DeleteKey(const char* key) {
    PlayerPrefs::Instance().DeleteKey(key);
}

bool Save() {
    if (PlayerPrefs::Instance().Save()) return true;
    Log::Error("The preference store could not be saved; changes stay pending");
    return false;
}

bool WriteUserData() {
    // The record is optional, so this test has to come before the dereference below; on failure
    // the stored text stays untouched.
    if (!StaticData::userData) {
        Log::Warning("SaveUserData: the player record is not loaded");
        return false;
    }
    SetString(Params::DATABASE_USERDATA, UserData::Serialize(*StaticData::userData));
    return true;
}

void KeepUnreadable(const char* key, const std::string& text, std::string_view reason) {
    // There is one backup name per key, so a later unreadable text under the same key replaces the
    // earlier copy.
    std::string backupKey = std::string(Params::BACKUP_PREFIX) + key;
    PlayerPrefs::Instance().SetString(backupKey, text);
    Log::Error(Log::Cat("Stored document ", key, " ", reason, " (", text.size(),
                        " bytes kept under ", backupKey, ")"));
}

std::string ResourceText(std::string_view name) {
    std::string path(name);
    // "UserData.json" becomes "UserData", while a name without the ending passes unchanged. The
    // size test keeps the subtraction from wrapping around on names shorter than five characters.
    if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0)
        path.resize(path.size() - 5);
    auto text = Platform::Resources::LoadText(path);
    if (!text) {
        Log::Error(Log::Cat("Resource ", path, " is missing"));
        return {};
    }
    return *text;
}

std::string DataFolder() {
    return Platform::Device::PersistentDataPath();
}

std::optional<RecoveryNotice> TakeRecoveryNotice() {
    const auto recovery = PlayerPrefs::Instance().TakeRecovery();
    if (!recovery) return std::nullopt;
    if (recovery->restored) {
        // The backup time is given in local time. It goes first in the arguments and the file
        // second, the order the message text relies on.
        const QString when = QDateTime::fromMSecsSinceEpoch(recovery->backupTimeMs)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        return RecoveryNotice{"TXT_STORE_RESTORED", {when.toStdString(), recovery->damagedFile}};
    }
    return RecoveryNotice{"TXT_STORE_FRESH", {recovery->damagedFile}};
}

}  // namespace DataStore
