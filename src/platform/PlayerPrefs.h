#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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
// Each time the store opens sound, a verified copy of it as it opened is kept beside it (SQLite's
// online backup, checked, then renamed into place): made when the program asks (BackupIfDue, once
// its first screen is up), and in any case before the first Save commits anything and at close. A store file that is not a database or is damaged
// is moved aside (renamed, kept) and logged; the store is then restored from that copy, or, when
// there is no sound copy, started fresh. recovery() says which, so the player can be told.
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
    static constexpr const char* kBackupFileName = "prefs.sqlite.backup";

    // What happened at open when the store file was damaged.
    struct Recovery {
        bool restored = false;        // from the copy; else a fresh store was started
        std::string damagedFile;      // where the damaged file was kept
        long long backupTimeMs = 0;   // when the copy was made (ms since the Unix epoch)
    };
    const std::optional<Recovery>& recovery() const { return recovery_; }
    // The recovery, once: later calls give none (the player is told once).
    std::optional<Recovery> TakeRecovery() { return std::exchange(recovery_, std::nullopt); }

    // Makes the verified copy of the store as it is now (committed values). False (logged) when
    // it cannot be made; the previous copy then stays.
    bool Backup();
    // Makes the copy owed since the store opened, if it has not been made yet.
    bool BackupIfDue();
    bool BackupDue() const { return backupDue_; }
    std::string backupPath() const;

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
    void Put(const std::string& key, Value value);
    bool Open();
    bool LoadAll();
    void CloseDb();
    void MoveAside(const std::string& reason);
    bool RestoreFromBackup();

    std::string folder_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> committed_;
    std::map<std::string, std::optional<Value>> pending_;  // nullopt = deleted
    bool clearAll_ = false;
    std::optional<std::string> movedAside_;
    std::optional<Recovery> recovery_;
    bool backupDue_ = false;  // opened sound, copy not made yet
};

}  // namespace Platform
