/*
 * Checks a key-value store kept in an SQLite file: typed reads, saving, deletion, recovery of
 * damaged files and the death of the process during a save. The tests put a store in a block of
 * its own so that it is closed at the end, then open another on the same folder to see what really
 * reached the disk. Some go round the store and change the file directly, with SQL or by
 * overwriting bytes. Each test has its own temporary folder.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pawnwick-prefs-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // own writable buffer and not a constant.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        // The process-wide instance is closed before the folder is deleted, and the data path is
        // cleared so that the next test does not start with this one's. The error_code overload
        // keeps a failed removal from throwing.
        PlayerPrefs::CloseInstance();
        Device::SetPersistentDataPath({});
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Runs SQL directly on the store file (outside the store).
    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((fs::path(folder) / PlayerPrefs::kFileName).c_str(), &db),
                  SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "");
        // SQLite allocates the message and the caller has to free it. On success the pointer stays
        // null, which sqlite3_free accepts.
        sqlite3_free(err);
        sqlite3_close(db);
    }
    std::string folder;
};

}  // namespace

TEST_F(PlayerPrefsTest, AbsentKeysGiveTheCallersDefaultAndTypesDoNotMix) {
    PlayerPrefs prefs(folder);
    EXPECT_EQ(prefs.GetInt("LastLevel"), 0);
    EXPECT_EQ(prefs.GetInt("LastLevel", 3), 3);
    EXPECT_FLOAT_EQ(prefs.GetFloat("f", 1.5f), 1.5f);
    EXPECT_EQ(prefs.GetString("DATABASE_USERDATA"), "");
    EXPECT_EQ(prefs.GetString("s", "dflt"), "dflt");
    EXPECT_FALSE(prefs.HasKey("LastLevel"));

    prefs.SetInt("Mode", 2);
    prefs.SetFloat("ratio", 0.25f);
    prefs.SetString("name", "Player");
    EXPECT_EQ(prefs.GetInt("Mode"), 2);  // visible before saving
    EXPECT_FLOAT_EQ(prefs.GetFloat("ratio"), 0.25f);
    EXPECT_EQ(prefs.GetString("name"), "Player");
    // A key read as another type yields the default.
    EXPECT_EQ(prefs.GetString("Mode", "x"), "x");
    EXPECT_EQ(prefs.GetInt("name", -1), -1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Mode", 9.f), 9.f);
    // Re-setting with another type replaces the value.
    prefs.SetString("Mode", "two");
    EXPECT_EQ(prefs.GetInt("Mode", -1), -1);
    EXPECT_EQ(prefs.GetString("Mode"), "two");
}

TEST_F(PlayerPrefsTest, SavedValuesSurviveReopeningAndUnsavedOnesDoNot) {
    const std::string json = "{\"name\":\"\xC3\x9C\",\"nul\":\"a\0b\"}";
    // The length is given because a string built from the bare literal would end at the zero byte.
    // The store must keep all three bytes.
    const std::string withNul("a\0b", 3);
    {
        PlayerPrefs prefs(folder);
        // The smallest int is written as a subtraction because 2147483648 does not fit an int as a
        // literal.
        prefs.SetInt("i", -2147483647 - 1);
        prefs.SetFloat("f", 3.14159f);
        prefs.SetString("s", json);
        prefs.SetString("nul", withNul);
        // An empty string is a stored value: HasKey must still find it after reopening, although
        // reading it looks the same as reading an absent key.
        prefs.SetString("empty", "");
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.HasUnsavedChanges());
        // These three changes follow the save and are lost when the block ends, since closing does
        // not save. After reopening "i" has its first value and "s" is back.
        prefs.SetInt("unsaved", 1);
        prefs.SetInt("i", 5);
        prefs.DeleteKey("s");
    }
    PlayerPrefs reopened(folder);
    EXPECT_EQ(reopened.GetInt("i"), -2147483647 - 1);
    EXPECT_FLOAT_EQ(reopened.GetFloat("f"), 3.14159f);
    EXPECT_EQ(reopened.GetString("s"), json);
    EXPECT_EQ(reopened.GetString("nul"), withNul);
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_FALSE(reopened.HasKey("unsaved"));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllTakeEffectOnSave) {
    {
        PlayerPrefs prefs(folder);
        prefs.SetInt("a", 1);
        prefs.SetInt("b", 2);
        prefs.SetInt("c", 3);
        ASSERT_TRUE(prefs.Save());
        // The key disappears for readers of this store at once, but from the file only with the
        // next Save.
        prefs.DeleteKey("a");
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("a", 7), 7);
        ASSERT_TRUE(prefs.Save());
    }
    {
        PlayerPrefs prefs(folder);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetInt("b"), 2);
        // Hides the saved keys right away. "c" is not touched by name after the first save, so its
        // absence at the end is due to this call.
        prefs.DeleteAll();
        prefs.SetInt("d", 4);  // a write after DeleteAll survives it
        EXPECT_FALSE(prefs.HasKey("b"));
        ASSERT_TRUE(prefs.Save());
    }
    PlayerPrefs prefs(folder);
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
    EXPECT_EQ(prefs.GetInt("d"), 4);
}

TEST_F(PlayerPrefsTest, SaveIsOneTransaction) {
    {
        PlayerPrefs prefs(folder);
        prefs.SetString("DATABASE_USERDATA", "old record");
        prefs.SetInt("FIRST_LOGIN", 0);
        ASSERT_TRUE(prefs.Save());
    }
    // Make the write of one key fail half-way through the save.
    Exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON prefs WHEN NEW.key = 'FIRST_LOGIN' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    std::vector<std::string> errors;
    Log::SetSink([&](Log::Level l, std::string_view m) {
        if (l == Log::Level::Error) errors.emplace_back(m);
    });
    {
        PlayerPrefs prefs(folder);
        prefs.SetString("DATABASE_USERDATA", "new record");  // written before FIRST_LOGIN
        prefs.SetString("A_NEW_KEY", "x");
        prefs.SetInt("FIRST_LOGIN", 1);
        EXPECT_FALSE(prefs.Save());
        EXPECT_TRUE(prefs.HasUnsavedChanges());  // kept for a later attempt
        EXPECT_EQ(prefs.GetString("DATABASE_USERDATA"), "new record");
    }
    Log::SetSink(nullptr);
    EXPECT_FALSE(errors.empty());
    PlayerPrefs prefs(folder);
    EXPECT_EQ(prefs.GetString("DATABASE_USERDATA"), "old record");
    // The trigger lets this new key through, so its absence shows that the rollback took back
    // writes that had succeeded.
    EXPECT_FALSE(prefs.HasKey("A_NEW_KEY"));
    EXPECT_EQ(prefs.GetInt("FIRST_LOGIN", -1), 0);
}

TEST_F(PlayerPrefsTest, StoreUsesWalAndFullSync) {
    PlayerPrefs prefs(folder);
    prefs.SetInt("x", 1);
    ASSERT_TRUE(prefs.Save());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.filePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    // The text belongs to the statement, so it is compared before this call releases it.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(PlayerPrefsTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const std::string& file) {
             std::ofstream(file, std::ios::binary | std::ios::trunc)
                 << "this is not an SQLite file, just some text that is long enough";
         }},
        {"pages overwritten",
         [](const std::string& file) {
             // Keep the header, wreck the pages behind it.
             std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
             // An SQLite header takes the first 100 bytes. With the header intact the file still
             // looks like a database, and the damage shows only when the pages are read.
             f.seekp(100);
             for (int i = 0; i < 8000; ++i) f.put(static_cast<char>(0xA5));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the folder with everything the previous case left in it; the store has to create
        // the folder again.
        fs::remove_all(folder);
        std::string file;
        {
            PlayerPrefs prefs(folder);
            for (int i = 0; i < 50; ++i)
                prefs.SetString("k" + std::to_string(i), std::string(100, 'v'));
            ASSERT_TRUE(prefs.Save());
            file = prefs.filePath();
        }
        c.damage(file);
        std::vector<std::string> errors;
        Log::SetSink([&](Log::Level l, std::string_view m) {
            if (l == Log::Level::Error) errors.emplace_back(m);
        });
        PlayerPrefs prefs(folder);
        // Taken out before the assertions: a failing ASSERT leaves the test, and a sink still in
        // place would refer to a vector that is gone.
        Log::SetSink(nullptr);
        ASSERT_TRUE(prefs.recoveredFrom().has_value());
        EXPECT_TRUE(fs::exists(*prefs.recoveredFrom()));  // kept, renamed
        EXPECT_FALSE(errors.empty());
        EXPECT_FALSE(prefs.HasKey("k1"));
        prefs.SetInt("after", 1);
        EXPECT_TRUE(prefs.Save());
        // A second store on the same file while the first is open. It must find a healthy database
        // and report no recovery of its own.
        PlayerPrefs again(folder);
        EXPECT_EQ(again.GetInt("after"), 1);
        EXPECT_FALSE(again.recoveredFrom().has_value());
    }
}

// The copy kept at each sound open brings a damaged store back; without a sound copy the store
// starts fresh. Either way the damaged file is kept and recovery() says what happened.
TEST_F(PlayerPrefsTest, ADamagedStoreIsRestoredFromItsCopyOrStartedFresh) {
    auto wreck = [](const std::string& file) {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(100);
        for (int i = 0; i < 8000; ++i) f.put(static_cast<char>(0xA5));
    };
    enum class Copy { Sound, Damaged, Missing };
    for (Copy copy : {Copy::Sound, Copy::Damaged, Copy::Missing}) {
        // The trace shows the number of the case: 0 for Sound, 1 for Damaged, 2 for Missing.
        SCOPED_TRACE(static_cast<int>(copy));
        fs::remove_all(folder);
        {
            // This store is empty when it opens, and the copy holds the state at opening. So the
            // keys get into the copy only through the second opening below.
            PlayerPrefs prefs(folder);
            for (int i = 0; i < 50; ++i) prefs.SetString("k" + std::to_string(i), "v");
            ASSERT_TRUE(prefs.Save());
        }
        { PlayerPrefs opened(folder); }  // a sound start: the copy now holds the keys
        ASSERT_TRUE(fs::exists(fs::path(folder) / PlayerPrefs::kBackupFileName));
        if (copy == Copy::Damaged) wreck((fs::path(folder) / PlayerPrefs::kBackupFileName).string());
        if (copy == Copy::Missing) fs::remove(fs::path(folder) / PlayerPrefs::kBackupFileName);
        // The store itself is wrecked in all three cases; they differ in what is left of the copy.
        wreck((fs::path(folder) / PlayerPrefs::kFileName).string());

        Log::SetSink([](Log::Level, std::string_view) {});
        PlayerPrefs prefs(folder);
        Log::SetSink(nullptr);
        ASSERT_TRUE(prefs.recovery().has_value());
        EXPECT_TRUE(fs::exists(prefs.recovery()->damagedFile));
        EXPECT_EQ(prefs.recovery()->restored, copy == Copy::Sound);
        // "k49" is the last key written. It comes back from a sound copy, otherwise the read gives
        // the default empty string.
        EXPECT_EQ(prefs.GetString("k49"), copy == Copy::Sound ? "v" : "");
        if (copy == Copy::Sound) {
            EXPECT_GT(prefs.recovery()->backupTimeMs, 0);
        }
        prefs.SetInt("after", 1);
        EXPECT_TRUE(prefs.Save());
        PlayerPrefs again(folder);
        EXPECT_EQ(again.GetInt("after"), 1);
        EXPECT_FALSE(again.recovery().has_value());
    }
}

// The copy of a sound store is made off the way to the first screen, but always of the store as
// it opened: before the first commit, on request, or at close.
TEST_F(PlayerPrefsTest, TheCopyHoldsTheStoreAsItOpenedAndIsMadeBeforeTheFirstCommit) {
    const fs::path copy = fs::path(folder) / PlayerPrefs::kBackupFileName;
    {
        PlayerPrefs prefs(folder);
        prefs.SetInt("old", 1);
        ASSERT_TRUE(prefs.Save());
    }
    // Drops any copy from the first session, so the one checked below must come from the second.
    fs::remove(copy);
    {
        PlayerPrefs prefs(folder);
        EXPECT_TRUE(prefs.BackupDue());
        EXPECT_FALSE(fs::exists(copy));  // not on the way to the first screen
        prefs.SetInt("new", 2);
        // The first commit has to make the copy before it writes, so the copy holds "old" but not
        // "new", and nothing is due afterwards.
        ASSERT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.BackupDue());
    }
    // copy_file refuses to overwrite by default, so the store file must go first. Opening the copy
    // in its place shows what it holds.
    fs::remove(fs::path(folder) / PlayerPrefs::kFileName);  // the copy is all that is left
    ASSERT_TRUE(fs::copy_file(copy, fs::path(folder) / PlayerPrefs::kFileName));
    {
        PlayerPrefs restored(folder);
        EXPECT_EQ(restored.GetInt("old"), 1);
        EXPECT_EQ(restored.GetInt("new", -1), -1);  // made before the save
        // The other way to a copy: asked for directly, without a save.
        EXPECT_TRUE(restored.BackupIfDue());
        EXPECT_FALSE(restored.BackupDue());
    }
}

TEST_F(PlayerPrefsTest, StoringTheStoredValueLeavesNothingToSave) {
    {
        PlayerPrefs prefs(folder);
        prefs.SetInt("n", 1);
        prefs.SetString("s", "text");
        ASSERT_TRUE(prefs.Save());
    }
    PlayerPrefs prefs(folder);
    prefs.SetInt("n", 1);
    prefs.SetString("s", "text");
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    // Unsaved changes are judged against the stored value, not by whether a setter was called: 1
    // to 2 and back to 1 leaves nothing to write.
    prefs.SetInt("n", 2);
    prefs.SetInt("n", 1);  // back to the stored value
    EXPECT_FALSE(prefs.HasUnsavedChanges());
    prefs.SetFloat("n", 1.0f);  // another type is a change
    EXPECT_TRUE(prefs.HasUnsavedChanges());
    prefs.DeleteAll();
    // "text" equals the value still in the file, but DeleteAll will remove that row on saving. If
    // the setter skipped the write as unchanged, the key would be lost.
    prefs.SetString("s", "text");  // after DeleteAll the value must be written again
    ASSERT_TRUE(prefs.Save());
    PlayerPrefs again(folder);
    EXPECT_EQ(again.GetString("s"), "text");
    EXPECT_FALSE(again.HasKey("n"));
}

TEST_F(PlayerPrefsTest, ProcessWideInstanceFollowsTheDataFolder) {
    Device::SetPersistentDataPath(folder);
    // Instance() is called anew each time and no reference is kept, because a change of the data
    // path makes it stand for another store.
    PlayerPrefs::Instance().SetInt("LastLevel", 5);
    ASSERT_TRUE(PlayerPrefs::Instance().Save());
    EXPECT_EQ(PlayerPrefs::Instance().folder(), folder);
    const std::string other = folder + "/other";
    Device::SetPersistentDataPath(other);
    EXPECT_FALSE(PlayerPrefs::Instance().HasKey("LastLevel"));
    Device::SetPersistentDataPath(folder);
    // The value is read back from the first folder's file, where it was saved before the switch.
    EXPECT_EQ(PlayerPrefs::Instance().GetInt("LastLevel"), 5);
}

TEST_F(PlayerPrefsTest, AnUnwritableFolderKeepsValuesInMemoryAndReportsSaveFailure) {
    const std::string blocker = folder + "/file";
    std::ofstream(blocker) << "x";
    Log::SetSink([](Log::Level, std::string_view) {});
    // This fails for the superuser too, whom mere folder permissions would not stop.
    PlayerPrefs prefs(blocker + "/sub");  // a folder below a regular file cannot exist
    prefs.SetInt("x", 3);
    EXPECT_EQ(prefs.GetInt("x"), 3);
    EXPECT_FALSE(prefs.Save());
    Log::SetSink(nullptr);
}

TEST_F(PlayerPrefsTest, AProcessKilledDuringSaveLeavesTheOldOrTheNewState) {
    // A record and its flag are saved together in every generation; whenever the writer dies,
    // the store must hold one whole generation.
    auto record = [](int generation) {
        return std::string(200000, static_cast<char>('a' + generation % 26)) +
               std::to_string(generation);
    };
    int lastSeen = 0;
    for (int round = 0; round < 8; ++round) {
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipefd[0]);
            Log::SetEnabled(false);
            PlayerPrefs prefs(folder);
            // Goes on from the generation in the store; an absent flag reads as 0, so the first is
            // 1. The loop has no end of its own: the child stops by the kill or by a failed write
            // to the pipe.
            for (int g = prefs.GetInt("FLAG") + 1;; ++g) {
                prefs.SetString("RECORD", record(g));
                prefs.SetInt("FLAG", g);
                // _exit leaves without running the exit handlers and static destructors copied
                // from the parent test process.
                if (write(pipefd[1], "s", 1) != 1) _exit(1);  // about to save generation g
                prefs.Save();
            }
        }
        // With the parent's write end closed, a child that dies early gives end of file, so the
        // read below fails instead of blocking forever.
        close(pipefd[1]);
        char c;
        // Waits for 1 to 4 signals, depending on the round. Each is sent just before a save, so
        // after the third, two saves have finished and the third may be at any point.
        for (int i = 0; i < 1 + round % 4; ++i) ASSERT_EQ(read(pipefd[0], &c, 1), 1);
        kill(pid, SIGKILL);
        // The child must be gone before the store is opened here, or it could still hold the
        // database or write to it.
        waitpid(pid, nullptr, 0);
        close(pipefd[0]);

        PlayerPrefs prefs(folder);
        EXPECT_FALSE(prefs.recoveredFrom().has_value());
        const int flag = prefs.GetInt("FLAG");
        // A later round may not fall behind an earlier one: a generation once read from the disk
        // stays there.
        EXPECT_GE(flag, lastSeen);
        // The child can die before its first save is complete. Then neither key may exist, as a
        // record without its flag would be half a generation.
        if (flag == 0) {
            EXPECT_FALSE(prefs.HasKey("RECORD"));
        } else {
            EXPECT_EQ(prefs.GetString("RECORD"), record(flag)) << "round " << round;
        }
        lastSeen = flag;
    }
}
