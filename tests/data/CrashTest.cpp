// Processes killed while saving: the store must come back with the old or the new document,
// never a torn one, and the first-login gift must land exactly once. The children are forks of
// this test process, so hundreds of kills take a few seconds.
//
// PAWNWICK_CRASH_ITERATIONS sets the number of kills (default 200); for a long run:
//   PAWNWICK_CRASH_ITERATIONS=5000 ./pawnwick_data_crash_tests
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "SampleRecord.h"
#include "data/Commons.h"
#include "data/LoadData.h"
#include "data/MainMenuData.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"

namespace {

int Iterations(int fallback) {
    const char* env = std::getenv("PAWNWICK_CRASH_ITERATIONS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : fallback;
}

// Runs body in a forked child that reports progress lines through a pipe (outFd).
pid_t Fork(const std::function<void(int reportFd)>& body, int* outFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    *outFd = fds[0];
    return pid;
}

void Report(int fd) {
    ssize_t ignored = write(fd, "\n", 1);
    (void)ignored;
}

// Blocks until the child reported n lines (or ended).
void WaitForReports(int fd, int n) {
    int seen = 0;
    char buf[256];
    while (seen < n) {
        ssize_t got = read(fd, buf, sizeof buf);
        if (got <= 0) return;
        for (ssize_t i = 0; i < got; ++i) seen += buf[i] == '\n';
    }
}

int KillAfter(pid_t pid, std::chrono::microseconds delay) {
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class CrashSafety : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        Platform::Log::SetStderrEnabled(false);
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::SetPersistentDataPath(folder_);
        Platform::Resources::SetOverrideFolder(PAWNWICK_TEST_RESOURCES);
        StaticData::ResetToDefaults();
    }
    void TearDown() override {
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::ResetOverrides();
        Platform::Log::SetStderrEnabled(true);
        StaticData::ResetToDefaults();
    }
    QTemporaryDir dir_;
    std::string folder_;
};

TEST_F(CrashSafety, KilledWhileSavingTheFullRecordLeavesOldOrNew) {
    std::mt19937 random(12345);
    // The kill lands after 0 or 1 completed saves, at a random moment of the next one (a save
    // of this record takes a few milliseconds) or while the store opens.
    std::uniform_int_distribution<int> savesBefore(0, 1);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int lastGeneration = 0;
    int newer = 0;
    const int iterations = Iterations(200);
    for (int i = 0; i < iterations; ++i) {
        int out = -1;
        pid_t pid = Fork(
            [first = lastGeneration + 1](int fd) {
                for (int generation = first;; ++generation) {
                    StaticData::userData = DataSamples::FullRecord(generation, 15, 2);
                    Commons::SaveUserData();
                    Report(fd);
                }
            },
            &out);
        ASSERT_GT(pid, 0);
        WaitForReports(out, savesBefore(random));
        KillAfter(pid, std::chrono::microseconds(delayUs(random)));
        close(out);

        Platform::PlayerPrefs store(folder_);
        ASSERT_FALSE(store.recoveredFrom().has_value()) << "store damaged at kill " << i;
        std::string text = store.GetString(Params::DATABASE_USERDATA);
        if (text.empty()) {
            ASSERT_EQ(lastGeneration, 0) << "a saved record disappeared at kill " << i;
            continue;
        }
        UserData::UserData record;
        DataJson::ReadIssues issues;
        ASSERT_TRUE(UserData::Parse(text, record, issues)) << "torn text at kill " << i;
        ASSERT_TRUE(issues.Empty());
        int generation = DataSamples::Generation(record);
        ASSERT_GE(generation, lastGeneration) << "mixed or older record at kill " << i;
        ASSERT_EQ(record.data.history.blitz.size(), 15u);
        if (generation > lastGeneration) ++newer;
        lastGeneration = generation;
    }
    EXPECT_GT(newer, iterations / 4) << "too few saves completed between kills";
    std::printf("%d kills, %d saw a newer record, last generation %d\n", iterations, newer,
                lastGeneration);
}

struct GiftState {
    bool keySet;
    int gold;
};

GiftState ReadGift(const std::string& folder) {
    Platform::PlayerPrefs store(folder);
    UserData::UserData record;
    DataJson::ReadIssues issues;
    std::string text = store.GetString(Params::DATABASE_USERDATA);
    int gold = UserData::Parse(text, record, issues) ? record.data.gold : -1;
    return {store.GetInt(Params::FIRST_LOGIN) == 1, gold};
}

// A start of the game up to the main menu's first-login check.
void StartAndCheckGift(bool dieBeforeCommit) {
    LoadData loader;
    loader.LoadDatas();
    if (dieBeforeCommit) MainMenuData::onGiftWritten = [] { std::raise(SIGKILL); };
    MainMenuData::CheckFirstLogin();
}

TEST_F(CrashSafety, FirstLoginGiftAndItsKeyLandTogether) {
    std::mt19937 random(777);
    std::uniform_int_distribution<int> delayUs(0, 15000);
    const int iterations = Iterations(200) / 10;
    int committedBeforeKill = 0;
    for (int i = 0; i < iterations; ++i) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string folder = dir.path().toStdString();
        Platform::Device::SetPersistentDataPath(folder);
        // Every other run dies exactly between writing the gift and committing it; the others
        // at a random moment of the start.
        bool atThatPoint = i % 2 == 0;
        int out = -1;
        pid_t pid = Fork([atThatPoint](int) { StartAndCheckGift(atThatPoint); }, &out);
        ASSERT_GT(pid, 0);
        int status = 0;
        if (atThatPoint) {
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not die at the injection point";
        } else {
            KillAfter(pid, std::chrono::microseconds(delayUs(random)));
        }
        close(out);

        GiftState after = ReadGift(folder);
        if (after.keySet) {
            ++committedBeforeKill;
            EXPECT_EQ(after.gold, 5000) << "run " << i;
        } else {
            EXPECT_LE(after.gold, 0) << "gold without the key, run " << i;
        }
        if (atThatPoint) {
            EXPECT_FALSE(after.keySet);
        }

        // The next start grants what is missing, exactly once in total.
        pid = Fork([](int) { StartAndCheckGift(false); }, &out);
        waitpid(pid, &status, 0);
        close(out);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        GiftState final = ReadGift(folder);
        EXPECT_TRUE(final.keySet);
        EXPECT_EQ(final.gold, 5000) << "run " << i;
    }
    std::printf("%d runs, %d had the gift committed before the kill\n", iterations,
                committedBeforeKill);
}

}  // namespace

// The avatar replaced while the process is killed: the picture is always there, old or new and
// whole (it was once deleted before the new file took its name).
TEST_F(CrashSafety, KilledWhileReplacingTheAvatarLeavesOldOrNew) {
    auto picture = [](int generation) {
        return "avatar-" + std::to_string(generation) + "-" + std::string(20000, 'x') + "-end";
    };
    ASSERT_TRUE(Commons::SaveAvatarBytes(picture(0)));
    std::mt19937 random(777);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    const int iterations = Iterations(200) / 2;
    for (int i = 0; i < iterations; ++i) {
        int out = -1;
        pid_t pid = Fork(
            [&](int fd) {
                Report(fd);
                for (int generation = 1;; ++generation) Commons::SaveAvatarBytes(picture(generation));
            },
            &out);
        ASSERT_GT(pid, 0);
        WaitForReports(out, 1);
        KillAfter(pid, std::chrono::microseconds(delayUs(random)));
        close(out);
        const std::optional<std::string> bytes = Commons::LoadAvatarBytes();
        ASSERT_TRUE(bytes.has_value()) << "no avatar after kill " << i;
        const auto dash = bytes->find('-', 7);
        ASSERT_NE(dash, std::string::npos) << "kill " << i;
        EXPECT_EQ(*bytes, picture(std::atoi(bytes->c_str() + 7))) << "kill " << i;
    }
}
