#pragma once
// The data layer's access to the preference store, the packaged text resources and the data
// folder, plus the rules for stored documents that cannot be read.

#include <string>
#include <string_view>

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

}  // namespace DataStore
