#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace Platform {

// The key-value preference store: 32-bit integers, floats and strings by key, kept in one
// SQLite table (key, type, value) with WAL and synchronous=FULL.
//
// Writes (Set*, DeleteKey) are buffered in memory and visible to reads at once; Save() commits
// every pending change in one transaction, so values saved together land together or not at
// all. Unsaved changes are lost when the store is closed. Reading an absent key, or a key
// stored with another type, yields the caller's default.
//
// A store file that is not a database or is damaged is moved aside (renamed, kept), logged, and
// a fresh store is started.
//
// Used from the frame-loop thread only.
class PlayerPrefs {
public:
    // Opens (creating if needed) the store file inside the folder.
    explicit PlayerPrefs(const std::string& folder);
    ~PlayerPrefs();
    PlayerPrefs(const PlayerPrefs&) = delete;
    PlayerPrefs& operator=(const PlayerPrefs&) = delete;

    // The process-wide store in Device::PersistentDataPath(). It is reopened when that folder
    // changes (pending unsaved writes of the old one are dropped, with a log line).
    static PlayerPrefs& Instance();
    // Closes the process-wide store (e.g. before a test deletes its folder).
    static void CloseInstance();

    static constexpr const char* kFileName = "prefs.sqlite";

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits pending changes in one transaction. On failure nothing is written, the changes
    // stay pending and false is returned.
    bool Save();
    bool HasUnsavedChanges() const { return !pending_.empty() || clearAll_; }

    const std::string& folder() const { return folder_; }
    std::string filePath() const;
    // Where a damaged file was moved at open, if that happened.
    const std::optional<std::string>& recoveredFrom() const { return movedAside_; }

private:
    using Value = std::variant<int, float, std::string>;
    const Value* Find(const std::string& key) const;
    bool Open();
    bool LoadAll();
    void CloseDb();
    void MoveAside(const std::string& reason);

    std::string folder_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> committed_;
    std::map<std::string, std::optional<Value>> pending_;  // nullopt = deleted
    bool clearAll_ = false;
    std::optional<std::string> movedAside_;
};

}  // namespace Platform
