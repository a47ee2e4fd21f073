/*
 * Keeps a SQLite table mirrored in memory and layers unsaved edits over it. Open loads the table
 * into committed_, setters fill pending_ and clearAll_, reads consult those before committed_, and
 * Save writes them in one transaction before folding them into committed_. Damage found at open or
 * during a save sends the file through MoveAside and back into Open, which can rebuild it from the
 * backup. The backup is built in a scratch file, checked and renamed into place, and Save makes
 * any copy still owed before its first write. A null db_ means memory-only operation.
 */
#include "platform/PlayerPrefs.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/Device.h"
#include "platform/Log.h"

namespace Platform {
namespace {

// These numbers are stored in the type column, so changing one would make existing rows load as
// another type.
enum StoredType { kInt = 0, kFloat = 1, kString = 2 };

// Extended result codes carry the primary code in their low byte, so the mask lets one test cover
// the variants: 267 & 0xff is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Finalizes on every return path; sqlite3_finalize accepts null, so a failed prepare needs no
// special case.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Owns a connection for one scope. SQLite can hand back a handle even when opening fails, and that
// one has to be closed as well.
struct Database {
    sqlite3* db = nullptr;
    ~Database() {
        if (db) sqlite3_close_v2(db);
    }
};

// The single-row, single-column answer of a query, as text ("" on any failure).
std::string QueryText(sqlite3* db, const char* sql) {
    Statement s;
    if (sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr) != SQLITE_OK) return {};
    if (sqlite3_step(s.stmt) != SQLITE_ROW) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    return text ? text : "";
}

// A copy is sound when SQLite finds no damage and the table reads to its end.
bool IsSoundCopy(sqlite3* db) {
    if (QueryText(db, "PRAGMA quick_check") != "ok") return false;
    Statement s;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s.stmt, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    // The rows themselves are ignored; stepping through them makes SQLite read the whole table,
    // and an unreadable page ends the loop with something other than SQLITE_DONE.
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE;
}

// Copies every page of `from` into `to` with SQLite's online backup.
bool CopyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return false;
    // A page count of -1 copies everything in one call. The backup is finished before the step
    // result is judged, so it is released on failure too.
    const int step = sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup) == SQLITE_OK && step == SQLITE_DONE;
}

}  // namespace

PlayerPrefs::PlayerPrefs(const std::string& folder) : folder_(folder) {
    if (!Open()) {
        Log::Error(Log::Cat("preference store at '", filePath(),
                            "' could not be opened; values live in memory only"));
    }
}

// The owed copy must be made while the connection is still open. It holds committed values only;
// pending edits are reported and then lost.
PlayerPrefs::~PlayerPrefs() {
    if (HasUnsavedChanges()) Log::Warning("preference store closed with unsaved changes");
    BackupIfDue();
    CloseDb();
}

std::string PlayerPrefs::filePath() const {
    return (std::filesystem::path(folder_) / kFileName).string();
}

std::string PlayerPrefs::backupPath() const {
    return (std::filesystem::path(folder_) / kBackupFileName).string();
}

// True also when no copy is owed, so false means an attempt was made now and failed.
bool PlayerPrefs::BackupIfDue() {
    return !backupDue_ || Backup();
}

bool PlayerPrefs::Backup() {
    if (!db_) return false;
    backupDue_ = false;  // one attempt: a copy that cannot be made is logged, not retried
    namespace fs = std::filesystem;
    const std::string target = backupPath();
    const std::string temp = target + ".tmp";
    std::error_code ec;
    // A scratch file left by an interrupted run would otherwise be opened as an existing database.
    fs::remove(temp, ec);
    bool ok = false;
    {
        // This scope closes the copy before the file is flushed and renamed below. Copying pages
        // also brings over the WAL setting in the source's header, so the journal mode is set to
        // DELETE afterwards, leaving a single file that needs no log beside it.
        Database copy;
        // A scratch file until it is renamed: no journal, and one flush at the end, not many.
        ok = sqlite3_open_v2(temp.c_str(), &copy.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr) == SQLITE_OK &&
             sqlite3_exec(copy.db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF", nullptr,
                          nullptr, nullptr) == SQLITE_OK &&
             CopyDatabase(db_, copy.db) &&
             sqlite3_exec(copy.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) ==
                 SQLITE_OK &&
             IsSoundCopy(copy.db);
        if (ok) {
            // The copy must hold what the store holds.
            ok = QueryText(copy.db, "SELECT count(*) FROM prefs") ==
                 std::to_string(committed_.size());
        }
    }
    // The contents must be on disk before the rename gives them the backup's name; otherwise a
    // power cut could leave that name on an incomplete file. SQLite's own syncing was turned off
    // above, so this is the flush that counts.
    if (ok) {
        const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
    }
    if (ok) {
        // Renaming within one folder replaces the target in a single step, so the earlier copy
        // stays in place until the new one is complete.
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        Log::Warning(Log::Cat("preference store: no copy made at '", target, "'"));
    }
    return ok;
}

// Rebuilds the store file from the backup through two connections of its own, leaving db_ alone.
// The caller must have closed db_ and moved the damaged file away first, and must open the result
// afterwards.
bool PlayerPrefs::RestoreFromBackup() {
    const std::string source = backupPath();
    if (!std::filesystem::exists(source)) return false;
    Database copy;
    // Opened read-only, so checking and restoring leave the backup as it was.
    if (sqlite3_open_v2(source.c_str(), &copy.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        !IsSoundCopy(copy.db)) {
        Log::Error(Log::Cat("preference store: the copy '", source, "' is damaged too"));
        return false;
    }
    Database store;
    if (sqlite3_open_v2(filePath().c_str(), &store.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        !CopyDatabase(copy.db, store.db)) {
        Log::Error(Log::Cat("preference store: the copy '", source, "' could not be restored"));
        return false;
    }
    Log::Warning(Log::Cat("preference store restored from '", source, "'"));
    return true;
}

// Clearing the pointer matters as much as closing: Backup and Save take null to mean there is no
// database.
void PlayerPrefs::CloseDb() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Frees the store's file name for a new database. The connection is closed first so that SQLite no
// longer uses the files being renamed, and the millisecond stamp keeps successive damaged files
// apart.
void PlayerPrefs::MoveAside(const std::string& reason) {
    CloseDb();
    namespace fs = std::filesystem;
    const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    const std::string path = filePath();
    const std::string aside = path + ".damaged-" + std::to_string(stamp);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error(Log::Cat("preference store: cannot move damaged file aside: ", ec.message()));
        // If it cannot be renamed the file is deleted, since leaving it would make the next
        // attempt open the same damage again.
        fs::remove(path, ec);
    }
    // The write-ahead log belongs to the damaged file; keep it beside it.
    fs::rename(path + "-wal", aside + "-wal", ec);
    // The shared-memory index can be rebuilt by SQLite from the log, so it is dropped, not kept.
    fs::remove(path + "-shm", ec);
    // Open dereferences this when it fills in recovery_, so it has to be set before returning.
    movedAside_ = aside;
    Log::Error(Log::Cat("preference store '", path, "' is damaged (", reason, "); moved to '",
                        aside, "'"));
}

// Gets a loaded database in at most three attempts. With a damaged file and a copy that restores
// but then fails to load, attempt 0 moves the original aside and restores, attempt 1 moves the
// restored file aside, and attempt 2 creates an empty store. With no usable copy, attempt 1 is
// already the empty one. Errors other than damage end the loop at once and leave the file where it
// is.
bool PlayerPrefs::Open() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    // The file as found, then the restored copy, then a fresh file.
    bool triedCopy = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int rc = sqlite3_open_v2(filePath().c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            Log::Error(Log::Cat("preference store: ", db_ ? sqlite3_errmsg(db_) : "open failed"));
            CloseDb();
            return false;
        }
        // Waits up to 2000 ms for a lock held by another connection before reporting the database
        // as busy.
        sqlite3_busy_timeout(db_, 2000);
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=FULL;"
            "CREATE TABLE IF NOT EXISTS prefs("
            " key TEXT PRIMARY KEY NOT NULL,"
            " type INTEGER NOT NULL,"
            " value);";
        // SQLite reads the file lazily, so a file that is not a database usually passes the open
        // call and fails here.
        rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && LoadAll()) {
            // A store that opened as it was found is copied (soon, and before anything is
            // committed); a restored one already has its copy.
            backupDue_ = !recovery_ || !recovery_->restored;
            return true;
        }
        // Code and message are read before MoveAside closes the connection they belong to.
        rc = sqlite3_extended_errcode(db_);
        std::string message = sqlite3_errmsg(db_);
        if (!IsDamage(rc) && rc != SQLITE_OK) {
            Log::Error(Log::Cat("preference store: ", message));
            CloseDb();
            return false;
        }
        // An OK code here means quick_check ran but reported problems as text, so LoadAll failed
        // without any SQLite error.
        MoveAside(rc == SQLITE_OK ? "integrity check failed" : message);
        committed_.clear();
        // Filled in once, so after a second failure it still names the file that was damaged
        // first.
        if (!recovery_) recovery_ = Recovery{false, *movedAside_, 0};
        if (!triedCopy) {
            triedCopy = true;
            struct stat info {};
            // The modification time of the backup tells when the copy was made. In milliseconds, 5
            // s and 250000000 ns give 5250.
            const bool dated = ::stat(backupPath().c_str(), &info) == 0;
            if (RestoreFromBackup()) {
                recovery_->restored = true;
                if (dated) {
                    recovery_->backupTimeMs = static_cast<long long>(info.st_mtim.tv_sec) * 1000 +
                                              info.st_mtim.tv_nsec / 1000000;
                }
                continue;
            }
        }
        recovery_->restored = false;
    }
    return false;
}

// Checks the file, then reads all rows into a local map that replaces committed_ only after the
// last row, so a failure midway leaves committed_ unchanged.
bool PlayerPrefs::LoadAll() {
    {
        Statement check;
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.stmt, nullptr) != SQLITE_OK) {
            return false;
        }
        int rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return false;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!text || std::string(text) != "ok") {
            sqlite3_reset(check.stmt);
            return false;  // errcode is OK here: treated as damage by the caller
        }
    }
    Statement select;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select.stmt, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    std::map<std::string, Value> loaded;
    int rc;
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 0));
        // The byte count is passed explicitly so that text containing NUL characters keeps its
        // full length.
        std::string key(k ? k : "", sqlite3_column_bytes(select.stmt, 0));
        switch (sqlite3_column_int(select.stmt, 1)) {
            case kInt:
                loaded[key] = static_cast<int>(sqlite3_column_int64(select.stmt, 2));
                break;
            case kFloat:
                loaded[key] = static_cast<float>(sqlite3_column_double(select.stmt, 2));
                break;
            case kString: {
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 2));
                loaded[key] = std::string(v ? v : "", sqlite3_column_bytes(select.stmt, 2));
                break;
            }
            default:
                // Such a row stays out of the map, so its key reads as absent.
                Log::Warning(Log::Cat("preference store: key '", key, "' has an unknown type"));
        }
    }
    if (rc != SQLITE_DONE) return false;
    committed_ = std::move(loaded);
    return true;
}

// A pending entry wins, and an empty one means deleted. Next, clearAll_ hides all committed
// values. After DeleteAll and SetInt("a", 1), "a" gives 1 while any other key is absent. The
// pointer refers into the maps, so it must not be kept across a change to them.
const PlayerPrefs::Value* PlayerPrefs::Find(const std::string& key) const {
    if (auto p = pending_.find(key); p != pending_.end()) {
        return p->second ? &*p->second : nullptr;
    }
    if (clearAll_) return nullptr;
    auto c = committed_.find(key);
    return c == committed_.end() ? nullptr : &c->second;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Put(key, Value(value));
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Put(key, Value(value));
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Put(key, Value(value));
}

// Equality covers the type as well: int 1 and float 1.0 differ, so switching type is a change to
// save.
void PlayerPrefs::Put(const std::string& key, Value value) {
    // Storing what is already stored leaves nothing to save (and no commit to make).
    if (!clearAll_) {
        auto it = committed_.find(key);
        if (it != committed_.end() && it->second == value) {
            // Drops an earlier edit that this call undoes: with 5 committed, setting 7 and then 5
            // leaves nothing pending. This is skipped under clearAll_, because the committed row
            // is about to be deleted and the value must be written again.
            pending_.erase(key);
            return;
        }
    }
    pending_[key] = std::move(value);
}

bool PlayerPrefs::HasKey(const std::string& key) const {
    return Find(key) != nullptr;
}

// Recorded even when the key is not stored; the DELETE then matches no row and still succeeds.
void PlayerPrefs::DeleteKey(const std::string& key) {
    pending_[key] = std::nullopt;
}

// Edits made before this call are discarded, while later ones land in pending_ and are written
// after the table is emptied.
void PlayerPrefs::DeleteAll() {
    pending_.clear();
    clearAll_ = true;
}

bool PlayerPrefs::Save() {
    if (!HasUnsavedChanges()) return true;
    if (!db_) {
        Log::Error("preference store: no database; changes kept in memory only");
        return false;
    }
    BackupIfDue();  // the copy holds the store as it opened
    // Runs one whole transaction and returns a SQLite code. With everything set, it also rewrites
    // the committed values, as a replacement file needs.
    auto write = [this](bool everything) -> int {
        // Takes the write lock up front, so a competing writer is met here and not halfway through
        // the changes.
        int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
        Statement upsert, remove;
        rc = sqlite3_prepare_v2(db_,
                                "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                                "value = excluded.value",
                                -1, &upsert.stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove.stmt,
                                    nullptr);
        }
        if (rc == SQLITE_OK && (clearAll_ || everything)) {
            // Emptying comes before any insert, or it would delete the rows written by this same
            // transaction.
            rc = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr);
        }
        auto put = [&](const std::string& key, const Value& value) {
            // A statement must be reset before its parameters can be bound again. SQLITE_STATIC
            // makes SQLite use the caller's bytes without copying; the strings live in the maps
            // and stay unchanged until the step is done.
            sqlite3_reset(upsert.stmt);
            sqlite3_bind_text(upsert.stmt, 1, key.data(), static_cast<int>(key.size()),
                              SQLITE_STATIC);
            if (const int* i = std::get_if<int>(&value)) {
                sqlite3_bind_int(upsert.stmt, 2, kInt);
                sqlite3_bind_int64(upsert.stmt, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                sqlite3_bind_int(upsert.stmt, 2, kFloat);
                sqlite3_bind_double(upsert.stmt, 3, *f);
            } else {
                const std::string& s = std::get<std::string>(value);
                sqlite3_bind_int(upsert.stmt, 2, kString);
                sqlite3_bind_text64(upsert.stmt, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
            int r = sqlite3_step(upsert.stmt);
            return r == SQLITE_DONE ? SQLITE_OK : r;
        };
        if (everything && !clearAll_ && rc == SQLITE_OK) {
            for (const auto& [key, value] : committed_) {
                // The pending loop below writes or deletes this key, so its old value is not
                // needed.
                if (pending_.count(key)) continue;
                if ((rc = put(key, value)) != SQLITE_OK) break;
            }
        }
        for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
            if (it->second) {
                rc = put(it->first, *it->second);
            } else {
                sqlite3_reset(remove.stmt);
                sqlite3_bind_text(remove.stmt, 1, it->first.data(),
                                  static_cast<int>(it->first.size()), SQLITE_STATIC);
                int r = sqlite3_step(remove.stmt);
                rc = r == SQLITE_DONE ? SQLITE_OK : r;
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // Read before the rollback, which would replace the connection's last error.
            rc = sqlite3_extended_errcode(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return rc;
    };

    int rc = write(false);
    if (rc != SQLITE_OK && IsDamage(rc)) {
        // The file went bad under us: start a fresh one holding everything we know.
        MoveAside(sqlite3_errstr(rc));
        // Open reloads committed_ from the new file, so the known values are set aside and put
        // back for the full rewrite.
        auto known = committed_;
        if (Open()) {
            committed_ = std::move(known);
            rc = write(true);
        }
    }
    // If reopening failed, db_ is null and rc still holds the original damage code, hence the two
    // sources for the message.
    if (rc != SQLITE_OK) {
        Log::Error(Log::Cat("preference store: save failed: ",
                            db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        return false;
    }
    // Memory follows only after the commit succeeded, in the same order as the transaction: clear
    // first, then apply the edits.
    if (clearAll_) committed_.clear();
    for (auto& [key, value] : pending_) {
        if (value) {
            committed_[key] = std::move(*value);
        } else {
            committed_.erase(key);
        }
    }
    pending_.clear();
    clearAll_ = false;
    return true;
}

namespace {
std::unique_ptr<PlayerPrefs>& GlobalPrefs() {
    static std::unique_ptr<PlayerPrefs> prefs;
    return prefs;
}
}  // namespace

// The returned reference is valid only until the folder changes or CloseInstance runs, so callers
// should fetch it again and not store it.
PlayerPrefs& PlayerPrefs::Instance() {
    auto& prefs = GlobalPrefs();
    const std::string folder = Device::PersistentDataPath();
    if (!prefs || prefs->folder() != folder) {
        if (prefs && prefs->HasUnsavedChanges()) {
            Log::Warning("preference store: data folder changed; unsaved changes dropped");
        }
        // The old store closes, making any copy it still owes, before the new one opens.
        prefs.reset();
        prefs = std::make_unique<PlayerPrefs>(folder);
    }
    return *prefs;
}

void PlayerPrefs::CloseInstance() {
    GlobalPrefs().reset();
}

}  // namespace Platform
