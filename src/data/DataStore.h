#pragma once
// The data layer's access to the preference store, the packaged text resources and the data
// folder, plus the rules for stored documents that cannot be read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DataStore {

std::string GetString(const char* key, const std::string& defaultValue = {});
void SetString(const char* key, const std::string& value);
int GetInt(const char* key, int defaultValue = 0);
void SetInt(const char* key, int value);
bool HasKey(const char* key);
void DeleteKey(const char* key);
// The explicit save: every pending change in one commit. Logs a failure.
bool Save();

// Writes StaticData::userData to its key without saving, so a caller can commit it together
// with other keys. False (logged) while the record is not loaded.
bool WriteUserData();

// Keeps a stored text that could not be read under "BACKUP_<key>" (not saved here) and logs it.
void KeepUnreadable(const char* key, const std::string& text, std::string_view reason);

// Text of a packaged resource by name; a trailing ".json" is dropped before the lookup.
// Empty (and logged) when missing.
std::string ResourceText(std::string_view name);

// The application's persistent data folder.
std::string DataFolder();

// What the player is told once when the store was found damaged at start: a text key of the
// language table and its arguments ("TXT_STORE_RESTORED": when the copy was made, where the
// damaged file is; "TXT_STORE_FRESH": where the damaged file is). None when nothing happened
// or it was told already.
struct RecoveryNotice {
    std::string key;
    std::vector<std::string> arguments;
};
std::optional<RecoveryNotice> TakeRecoveryNotice();

}  // namespace DataStore
