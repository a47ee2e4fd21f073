// Processes killed in the middle of purchases: a skin must be owned exactly when its price was
// debited. Half of the children die exactly between marking the skin owned and debiting the
// gold; the others at a random moment of a run of purchases.
//
// PAWNWICK_CRASH_ITERATIONS sets the number of kills (default 200).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>

#include "data/DataStore.h"
#include "data/LoadData.h"
#include "data/MainMenuData.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "data/TreeDocument.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "shop/ShopManager.h"

namespace {

constexpr int kStartGold = 1000000;

int Iterations(int fallback) {
    const char* env = std::getenv("PAWNWICK_CRASH_ITERATIONS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : fallback;
}

void StartGame() {
    LoadData loader;
    loader.LoadDatas();
    MainMenuData::SeedDocuments();
}

// The child: buys every skin of every tab in turn, reporting each purchase on fd. With
// dieBetween it dies inside purchase number dieAt, between the two writes.
void BuyEverything(int fd, bool dieBetween, int dieAt) {
    StartGame();
    int purchases = 0;
    if (dieBetween)
        Shop::ShopManager::onPurchaseWritten = [&] {
            if (purchases == dieAt) std::raise(SIGKILL);
        };
    Shop::ShopManager shop({});
    for (int tab = 0; tab < Shop::ShopManager::kTabs; ++tab) {
        shop.OnClickTab(tab);
        for (const auto& row : std::vector(shop.rows(tab))) {
            if (row.owned) continue;
            shop.OpenPreview(tab, row.ID);
            shop.OnActiveBuyPopup();
            shop.OnClickSelectBuy();
            ++purchases;
            const ssize_t ignored = write(fd, "\n", 1);
            (void)ignored;
        }
    }
}

struct Outcome {
    int gold = -1;
    long long pricesOfOwned = 0;
    int owned = 0;
};

Outcome Read() {
    Platform::PlayerPrefs::CloseInstance();
    StaticData::ResetToDefaults();
    StartGame();
    Outcome out;
    out.gold = StaticData::userData->data.gold;
    Shop::ShopManager shop({});
    for (int tab = 0; tab < Shop::ShopManager::kTabs; ++tab)
        for (const auto& row : shop.rows(tab))
            if (row.owned) {
                out.pricesOfOwned += row.price;
                ++out.owned;
            }
    return out;
}

}  // namespace

TEST(PurchaseCrashSafety, SkinIsOwnedExactlyWhenItsPriceWasDebited) {
    Platform::Log::SetStderrEnabled(false);
    Platform::Resources::SetOverrideFolder(PAWNWICK_TEST_RESOURCES);
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    const int iterations = Iterations(200);
    int diedBetween = 0, partial = 0;
    for (int i = 0; i < iterations; ++i) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::SetPersistentDataPath(dir.path().toStdString());
        StaticData::ResetToDefaults();
        // A player with enough gold for everything, saved before any child runs.
        StartGame();
        StaticData::userData->data.gold = kStartGold;
        DataStore::WriteUserData();
        ASSERT_TRUE(DataStore::Save());
        Platform::PlayerPrefs::CloseInstance();

        const bool between = i % 2 == 0;
        const int dieAt = std::uniform_int_distribution<int>(0, 18)(random);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            BuyEverything(fds[1], between, dieAt);
            _exit(0);
        }
        close(fds[1]);
        int status = 0;
        if (between) {
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child did not die inside purchase " << dieAt;
            ++diedBetween;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        close(fds[0]);

        const Outcome after = Read();
        ASSERT_EQ(after.gold, kStartGold - after.pricesOfOwned)
            << "run " << i << ": " << after.owned << " skins owned";
        if (between) {
            EXPECT_EQ(after.owned, dieAt) << "run " << i;
        }
        if (after.owned > 0 && after.owned < 19) ++partial;
    }
    EXPECT_GT(diedBetween, 0);
    EXPECT_GT(partial, iterations / 4) << "too few kills landed in the middle of the purchases";
    Platform::PlayerPrefs::CloseInstance();
    Platform::Device::ResetOverrides();
    std::printf("%d kills, %d between the two writes, %d with some skins bought\n", iterations,
                diedBetween, partial);
}
