#pragma once
// A fresh data folder with the shipped documents loaded and seeded, as the main menu leaves
// them, plus a recorder of what the screens send to sound and analytics.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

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
#include "shop/ShopServices.h"

// Keeps the service calls in the order they arrive, with the currency amounts summed up.
struct Recorder {
    std::vector<std::string> sounds;
    std::vector<std::pair<std::string, Shop::ShopServices::Params>> events;
    std::vector<std::string> clicks;
    std::vector<std::string> screens;
    int spent = 0, earned = 0, recordChanges = 0;

    // The callbacks capture this, so the Recorder must stay in place and outlive whatever holds
    // the returned services.
    Shop::ShopServices Services() {
        Shop::ShopServices s;
        s.playSfx = [this](const std::string& n) { sounds.push_back(n); };
        s.sendEvent = [this](const std::string& n, const Shop::ShopServices::Params& p) {
            events.emplace_back(n, p);
        };
        s.sendClick = [this](const std::string& n) { clicks.push_back(n); };
        s.sendScreen = [this](const std::string& n) { screens.push_back(n); };
        s.spendVirtualCurrency = [this](int amount, const std::string&) { spent += amount; };
        s.earnVirtualCurrency = [this](int amount) { earned += amount; };
        s.recordChanged = [this] { ++recordChanges; };
        return s;
    }
    int Count(const std::string& sound) const {
        int n = 0;
        for (const auto& s : sounds) n += s == sound;
        return n;
    }
    // Assigns in place, so callbacks already handed out keep recording into the emptied object.
    void Clear() { *this = Recorder(); }
};

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        Platform::Log::SetStderrEnabled(false);
        // The store of an earlier test is closed before the path changes, and the overrides are
        // reset before new ones are set, so that the reset cannot undo them.
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::ResetOverrides();
        Platform::Device::SetPersistentDataPath(folder());
        Platform::Device::SetLanguageOverride("English");
        Platform::Resources::SetOverrideFolder(PAWNWICK_TEST_RESOURCES);
        StaticData::ResetToDefaults();
        Start();
    }
    void TearDown() override {
        // Runs before dir_ is destroyed, so the store is closed while its folder still exists.
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::ResetOverrides();
        StaticData::ResetToDefaults();
        Platform::Log::SetStderrEnabled(true);
    }

    // A start of the program up to the open main menu.
    void Start() {
        // The documents are loaded before the menu seeds them.
        LoadData loader;
        loader.LoadDatas();
        MainMenuData::SeedDocuments();
    }
    // Closes the store and starts again, as a new process would.
    void Restart() {
        // The folder and rec are kept, so a test can compare stored data and calls from both sides
        // of the restart.
        Platform::PlayerPrefs::CloseInstance();
        StaticData::ResetToDefaults();
        Start();
    }
    std::string folder() const { return dir_.path().toStdString(); }
    UserData::Data& data() { return StaticData::userData->data; }
    void SetGold(int gold) {
        // Changes the record in memory, writes it to the store and saves it, so the amount also
        // survives a Restart.
        data().gold = gold;
        DataStore::WriteUserData();
        DataStore::Save();
    }
    // "status" of element id of a skin array in the stored document.
    static std::string Status(const char* array, int id) {
        // The id is used as the position in the array and must not be negative; one past the end
        // gives an empty string.
        const auto doc = DataJson::ParseTree(DataStore::GetString(Params::DATABASE_SKIN));
        const auto& items = TreeDocument::GetArray(doc, array);
        return id < static_cast<int>(items.size()) ? TreeDocument::GetString(items[id], "status")
                                                   : "";
    }
    static void SetQuests(const std::string& questArrayJson) {
        // Replaces the whole stored quest document. Call it before OnShown, which builds the rows.
        DataStore::SetString(Params::DATABASE_QUEST, "{\"Quest\":" + questArrayJson + "}");
        DataStore::Save();
    }

    Recorder rec;

private:
    QTemporaryDir dir_;
};
