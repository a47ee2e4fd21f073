// Start-up loading, recovery of damaged documents, skin migration, main-menu seeding, the
// first-login gift, and the reload and splash scenes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <fstream>

#include "DataFixture.h"
#include "data/Commons.h"
#include "data/DataStore.h"
#include "data/LoadAndSaveDatabase.h"
#include "data/LoadData.h"
#include "data/MainMenuData.h"
#include "data/Params.h"
#include "data/TreeDocument.h"

namespace {

// Fixture for tests that span several starts. The static records are discarded between starts, so
// only what went through the store carries over, and tests that change the store save it before
// calling Start again.
class LoaderTest : public DataFixture {
protected:
    // One start of the application: a fresh process state over the same store.
    void Start(const std::string& version = "1.0.0") {
        StaticData::ResetToDefaults();
        reopen();
        LoadData loader;
        // The version has to be set before LoadDatas, because a change from the stored one is what
        // triggers the skin migration.
        loader.applicationVersion = version;
        loader.LoadDatas();
    }
    // Reads the record from the store's text instead of StaticData, which shows whether a change
    // was really written. A failed parse marks the test as failed but still returns a record.
    UserData::UserData StoredRecord() {
        UserData::UserData record;
        DataJson::ReadIssues issues;
        EXPECT_TRUE(UserData::Parse(prefs().GetString(Params::DATABASE_USERDATA), record, issues));
        return record;
    }
    std::string Resource(const char* name) { return DataStore::ResourceText(name); }
};

TEST_F(LoaderTest, FirstRunCreatesEveryDocumentAndNoMigration) {
    Start();
    MainMenuData::SeedDocuments();
    // The checks go through a reopened store, so values that were only held in memory do not
    // count.
    auto& store = reopen();
    for (const char* key :
         {Params::DATABASE_USERDATA, Params::DATABASE_METADATA, Params::DATABASE_SETTING,
          Params::DATABASE_LANGUAGE, Params::DATABASE_SKIN, Params::DATABASE_QUEST})
        EXPECT_FALSE(store.GetString(key).empty()) << key;
    EXPECT_EQ(store.GetString(Params::VersionBundle), "1.0.0");
    // The fallback -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store.GetInt(Params::UpdateVersion, -1), 0);
    EXPECT_EQ(store.GetString(Params::DATABASE_METADATA), Resource("MetaData.json"))
        << "configuration stored as given";
    EXPECT_EQ(store.GetString(Params::DATABASE_SKIN), Resource("Skin.json"));

    ASSERT_TRUE(StaticData::userData && StaticData::metaData && StaticData::gameSetting);
    EXPECT_EQ(StaticData::userData->data.displayName, "Player") << "default name replaced";
    EXPECT_EQ(StoredRecord().data.displayName, "Player");
    EXPECT_EQ(StaticData::metaData->data.gameConfig.timeGame.basic.total, 900);
    // Only a lower bound is checked: the unlimited mode needs a total far above the timed ones,
    // not an exact figure.
    EXPECT_GT(StaticData::metaData->data.gameConfig.timeGame.unlimited.total, 10000);
    EXPECT_EQ(Commons::GetStringLanguage("TXT_PLAY"), "Play");
}

TEST_F(LoaderTest, FirstRunLanguageFollowsTheDevice) {
    const std::pair<const char*, const char*> cases[] = {
        {"Vietnamese", "VN"}, {"English", "EN"}, {"French", "EN"}};
    for (auto [device, expected] : cases) {
        SCOPED_TRACE(device);
        // Emptying the store makes each pass a first run; otherwise the language stored by the
        // previous case would win.
        prefs().DeleteAll();
        prefs().Save();
        Platform::Device::SetLanguageOverride(device);
        Start();
        EXPECT_EQ(StaticData::gameSetting->data.language, expected);
        // The stored document is parsed as well, since a choice held only in memory would be made
        // anew at the next start.
        GameSetting::GameSetting stored;
        DataJson::ReadIssues issues;
        ASSERT_TRUE(
            GameSetting::Parse(prefs().GetString(Params::DATABASE_SETTING), stored, issues));
        EXPECT_EQ(stored.data.language, expected);
    }
    // Later starts keep the stored choice whatever the device says.
    Platform::Device::SetLanguageOverride("English");
    // The loop ended with the French case, so EN is already stored. The Vietnamese start below is
    // the one that shows the device is no longer asked.
    Start();
    EXPECT_EQ(StaticData::gameSetting->data.language, "EN");
    Platform::Device::SetLanguageOverride("Vietnamese");
    Start();
    EXPECT_EQ(StaticData::gameSetting->data.language, "EN");
}

TEST_F(LoaderTest, NameRuleAndVibrationOnLaterStarts) {
    Start();
    // The rule matches the exact spelling: UserChess turns into Player on the next start, while
    // the lower-case form is an ordinary name and stays.
    for (auto [stored, shown] : {std::pair{"UserChess", "Player"}, {"userchess", "userchess"}}) {
        StaticData::userData->data.displayName = stored;
        Commons::SaveUserData();
        Start();
        EXPECT_EQ(StaticData::userData->data.displayName, shown);
    }
    // The vibration flag has an integer key of its own, and loading copies it into the settings
    // record. Both 1 and 0 are tried, so a fixed default cannot pass.
    prefs().SetInt(Params::SETTING_VIBRATION, 1);
    prefs().Save();
    Start();
    EXPECT_TRUE(StaticData::gameSetting->data.vibration);
    prefs().SetInt(Params::SETTING_VIBRATION, 0);
    prefs().Save();
    Start();
    EXPECT_FALSE(StaticData::gameSetting->data.vibration);
}

TEST_F(LoaderTest, UnreadableDocumentsAreKeptAndReplacedByDefaults) {
    Start();
    // A value other than the default, so that the 0 expected at the end proves the damaged record
    // was replaced and not read in part.
    StaticData::userData->data.gold = 777;
    Commons::SaveUserData();
    for (const char* key : {Params::DATABASE_USERDATA, Params::DATABASE_SETTING,
                            Params::DATABASE_METADATA, Params::DATABASE_LANGUAGE}) {
        SCOPED_TRACE(key);
        // The key is part of the text, so each document has its own garbage and a backup stored
        // under the wrong key would be noticed.
        const std::string garbage = std::string("{\"data\":{\"gold\":12") + key;  // cut short
        prefs().SetString(key, garbage);
        prefs().Save();
        Start();
        auto& store = reopen();
        // The backup must equal the damaged text byte for byte, while the document itself is
        // replaced by one that parses.
        EXPECT_EQ(store.GetString(std::string(Params::BACKUP_PREFIX) + key), garbage);
        EXPECT_NE(store.GetString(key), garbage);
        EXPECT_TRUE(DataJson::ParseTree(store.GetString(key)).is_object());
    }
    ASSERT_TRUE(StaticData::userData && StaticData::gameSetting && StaticData::metaData);
    // The user record was damaged in the first pass, and the later passes loaded its replacement,
    // so the 777 must not come back.
    EXPECT_EQ(StaticData::userData->data.gold, 0) << "default record after the damage";
    EXPECT_EQ(StaticData::metaData->data.gameConfig.timeGame.quick.total, 300);
    EXPECT_EQ(Commons::GetStringLanguage("TXT_SHOP"), "Shop");
}

TEST_F(LoaderTest, PartlyDamagedRecordKeepsGoldRatingAndHistory) {
    Start();
    auto& data = StaticData::userData->data;
    data.gold = 4321;
    data.elo = 1555;
    data.history.blitz.resize(3);
    // Only the middle entry is marked, which lets the test see whether the order of the matches
    // survives.
    data.history.blitz[1].gold = 200;
    data.statistic.winBlitz = 3;
    Commons::SaveUserData();
    std::string text = prefs().GetString(Params::DATABASE_USERDATA);
    // Damage two fields: a counter and one history entry.
    auto replace = [&](const std::string& from, const std::string& to) {
        auto p = text.find(from);
        // Makes sure the text to damage is really there; without it a change in the stored format
        // would leave the record intact and the test would prove nothing.
        ASSERT_NE(p, std::string::npos) << from;
        text.replace(p, from.size(), to);
    };
    replace("\"winBlitz\":3", "\"winBlitz\":\"three\"");
    // The list becomes 17 followed by the three matches. Since 17 is dropped and not kept as a
    // blank, the marked match is still at index 1 after loading.
    replace("\"blitz\":[{", "\"blitz\":[17,{");
    prefs().SetString(Params::DATABASE_USERDATA, text);
    prefs().Save();

    Start();
    const auto& back = StaticData::userData->data;
    EXPECT_EQ(back.gold, 4321);
    EXPECT_EQ(back.elo, 1555);
    EXPECT_EQ(back.history.blitz.size(), 3u);
    EXPECT_EQ(back.history.blitz[1].gold, 200);
    EXPECT_EQ(back.statistic.winBlitz, 0);
    // A record that is still readable in part is backed up too, with the damage included, because
    // saving the loaded record would lose the unread pieces.
    EXPECT_EQ(reopen().GetString(std::string(Params::BACKUP_PREFIX) + Params::DATABASE_USERDATA),
              text);
}

// A skin document with the given paths, owned where the flag is set.
std::string SkinDocument(const std::vector<std::pair<std::string, bool>>& boards) {
    // The three lists start as empty arrays so that entries can simply be appended.
    DataJson::Json doc = DataJson::ParseTree(R"({"BG":[],"BoardSkin":[],"ChessSkin":[]})");
    for (std::size_t i = 0; i < boards.size(); ++i)
        doc["BoardSkin"].push_back({{"ID", i},
                                    {"path", boards[i].first},
                                    {"indexType", 0},
                                    {"status", boards[i].second ? "on" : "off"}});
    doc["BG"].push_back({{"ID", 0}, {"path", "Skin/Background/img_BG_Classic"}, {"status", "on"}});
    doc["ChessSkin"].push_back(
        {{"ID", 0}, {"path", "Skin/ChessShop/img_Chess_Classic"}, {"status", "on"}});
    return DataJson::Dump(doc);
}

TEST_F(LoaderTest, UpdateCarriesOwnershipAndSelectionByPathOnce) {
    Start("1.0.0");
    MainMenuData::SeedDocuments();
    // The old catalogue had img_BoardSR1 at position 3; the new one has it at position 6.
    prefs().SetString(Params::DATABASE_SKIN, SkinDocument({{"Skin/Board/img_BoardB1", true},
                                                           {"Skin/Board/img_BoardA2", true},
                                                           {"Skin/Board/gone", true},
                                                           {"Skin/Board/img_BoardSR1", true}}));
    // Index 3 is img_BoardSR1 in this catalogue. The migration has to find that path again in the
    // new one and store its new index.
    StaticData::userData->data.board = 3;
    StaticData::userData->data.idBoardSelected = 3;
    StaticData::userData->data.chess = 0;
    Commons::SaveUserData();

    // The changed version starts the migration, which replaces the four boards above by the eight
    // of the new catalogue.
    Start("1.1.0");
    DataJson::Json skins = DataJson::ParseTree(prefs().GetString(Params::DATABASE_SKIN));
    auto boards = TreeDocument::ReadSkins(skins, TreeDocument::kBoards);
    ASSERT_EQ(boards.size(), 8u);
    for (const auto& b : boards) {
        // The board with ID 0 is expected to be owned in any case; the other two carry their
        // ownership over by path. The owned Skin/Board/gone leads to no owned entry.
        bool shouldOwn =
            b.ID == 0 || b.path == "Skin/Board/img_BoardA2" || b.path == "Skin/Board/img_BoardSR1";
        EXPECT_EQ(b.Owned(), shouldOwn) << b.path;
    }
    EXPECT_NE(prefs().GetString(Params::DATABASE_SKIN).find(R"("status":"on")"), std::string::npos);
    // The selection moves from 3 to 6 along with its path; keeping 3 would silently select a
    // different board.
    EXPECT_EQ(StaticData::userData->data.board, 6);
    EXPECT_EQ(StaticData::userData->data.idBoardSelected, 6);
    EXPECT_EQ(StoredRecord().data.board, 6);
    auto& store = reopen();
    EXPECT_EQ(store.GetInt(Params::UpdateVersion, -1), 0);
    EXPECT_EQ(store.GetString(Params::VersionBundle), "1.1.0");

    // The next start of the same version does not migrate again.
    std::string marked = SkinDocument({{"Skin/Board/img_BoardB1", true}});
    store.SetString(Params::DATABASE_SKIN, marked);
    store.Save();
    Start("1.1.0");
    EXPECT_EQ(prefs().GetString(Params::DATABASE_SKIN), marked);
}

TEST_F(LoaderTest, SelectionMissingFromTheNewCatalogueStays) {
    Start("1.0.0");
    prefs().SetString(Params::DATABASE_SKIN, SkinDocument({{"Skin/Board/img_BoardB1", true},
                                                           {"Skin/Board/retired", true}}));
    // Index 1 is the retired board, whose path the new catalogue lacks. With nothing to map to,
    // the index is left alone and not reset to 0.
    StaticData::userData->data.board = 1;
    StaticData::userData->data.idBoardSelected = 1;
    Commons::SaveUserData();
    Start("2.0.0");
    EXPECT_EQ(StaticData::userData->data.board, 1);
    EXPECT_EQ(StaticData::userData->data.idBoardSelected, 1);
}

TEST_F(LoaderTest, SeedingCopiesQuestProgressAndKeepsExistingSkins) {
    Start();
    auto& stat = StaticData::userData->data.statistic;
    stat.winRandom = 12;
    stat.winBasic = 7;
    stat.winComLevel6 = 2;
    // Lacks the board and piece lists on purpose: seeding must leave an existing skin document
    // exactly as it is, even an incomplete one.
    prefs().SetString(Params::DATABASE_SKIN, "{\"BG\":[]}");
    // The entries cover a numeric ID, an ID stored as text, entries without progress, and an ID
    // that has no counter.
    prefs().SetString(Params::DATABASE_QUEST,
                      R"({"Quest":[{"ID":0,"currentProgress":0,"targetProgress":10},)"
                      R"({"ID":"1","targetProgress":5},{"ID":9},{"ID":12,"currentProgress":4}]})");
    prefs().Save();
    MainMenuData::SeedDocuments();
    EXPECT_EQ(prefs().GetString(Params::DATABASE_SKIN), "{\"BG\":[]}");
    auto quests =
        TreeDocument::ReadQuests(DataJson::ParseTree(reopen().GetString(Params::DATABASE_QUEST)));
    ASSERT_EQ(quests.size(), 4u);
    // Quest 0 takes winRandom, quest 1 winBasic and quest 9 winComLevel6. Progress is not capped
    // at the target: 12 is stored although the target is 10.
    EXPECT_EQ(quests[0].currentProgress, 12);
    EXPECT_EQ(quests[1].currentProgress, 7) << "IDs compare numerically";
    EXPECT_EQ(quests[2].currentProgress, 2);
    EXPECT_EQ(quests[3].currentProgress, 4) << "IDs outside 0..9 untouched";
}

TEST_F(LoaderTest, FirstLoginGiftOnceAndCommittedWithItsKey) {
    Start();
    int gold = StaticData::userData->data.gold;
    int elo = StaticData::userData->data.elo;
    // Set to a value other than 0 so that the reset done by the gift can be seen.
    StaticData::userData->data.statistic.current_level = 4;
    int earned = 0;
    // Adds up instead of overwriting, so a second grant would show as 10000.
    MainMenuData::onEarnVirtualCurrency = [&](int g) { earned += g; };
    EXPECT_TRUE(MainMenuData::CheckFirstLogin());
    EXPECT_FALSE(MainMenuData::CheckFirstLogin());
    // The handler is static and refers to a local variable, so it must be cleared before the test
    // ends.
    MainMenuData::onEarnVirtualCurrency = nullptr;
    EXPECT_EQ(earned, 5000);
    EXPECT_EQ(StaticData::userData->data.gold, gold + 5000);
    EXPECT_EQ(StaticData::userData->data.elo, elo + 1000);
    EXPECT_EQ(StaticData::userData->data.statistic.current_level, 0);

    auto& store = reopen();
    EXPECT_EQ(store.GetInt(Params::FIRST_LOGIN), 1);
    // The gift and its key must be saved together. If only the gold were stored, the next start
    // would grant it again; if only the key were, the gift would be lost.
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(StoredRecord().data.gold, gold + 5000);
    Start();
    EXPECT_FALSE(MainMenuData::CheckFirstLogin());
    EXPECT_EQ(StaticData::userData->data.gold, gold + 5000);
}

// A damaged store at start is restored from the copy made at the last sound start or after the
// gift: the player is told once, and the gift is not granted a second time.
TEST_F(LoaderTest, ADamagedStoreIsRestoredAndTheGiftIsNotGrantedAgain) {
    Start();
    ASSERT_TRUE(MainMenuData::CheckFirstLogin());
    const int gold = StaticData::userData->data.gold;
    // The store has to let go of its file first, or it could write its own contents over the
    // damage.
    Platform::PlayerPrefs::CloseInstance();
    {
        // Opening for both reading and writing keeps the existing contents, where output alone
        // would truncate the file. The inner block closes it again before the next start.
        std::fstream file(folder() + "/" + Platform::PlayerPrefs::kFileName,
                          std::ios::binary | std::ios::in | std::ios::out);
        // Overwrites bytes 100 to 8099 and leaves the beginning of the file intact.
        file.seekp(100);
        for (int i = 0; i < 8000; ++i) file.put(static_cast<char>(0xA5));
    }
    Start();
    // False because the restored copy already holds the first-login key along with the gold.
    EXPECT_FALSE(MainMenuData::CheckFirstLogin());
    EXPECT_EQ(StaticData::userData->data.gold, gold);
    auto notice = DataStore::TakeRecoveryNotice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->key, "TXT_STORE_RESTORED");
    ASSERT_EQ(notice->arguments.size(), 2u);
    // The second argument is the path of a file that must exist by the time the player is told.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(notice->arguments[1])));
    EXPECT_FALSE(DataStore::TakeRecoveryNotice().has_value()) << "told once";
}

TEST_F(LoaderTest, LoaderComponentLoadsOncePerProcess) {
    auto& loop = Platform::FrameLoop::Instance();
    auto& first = loop.Spawn<LoadData>();
    EXPECT_EQ(LoadData::instance, &first);
    EXPECT_EQ(StaticData::loadData, 1);
    // The store does not have this value, so a second load would replace it.
    StaticData::userData->data.gold = 99;  // in memory only
    auto& second = loop.Spawn<LoadData>();
    EXPECT_TRUE(second.IsDestroyed());
    // Runs a frame, so that anything the duplicate still does after being spawned would show in
    // the checks below.
    loop.Step(1.0 / 60);
    EXPECT_EQ(StaticData::userData->data.gold, 99) << "not loaded again";
    EXPECT_EQ(LoadData::instance, &first);
}

// A scene object that only notes that its scene was built.
struct Marker : Platform::SceneObject {
    // Shared by the tests that use it, so each resets it to 0 before its scenes are loaded.
    static inline int built = 0;
    void Awake() override { ++built; }
};

TEST_F(LoaderTest, ReloadSceneReadsDocumentsAgainThenOpensTheMenu) {
    Start();
    // A normal start would change this name to Player, so finding it unchanged shows that the
    // reload takes a different path.
    StaticData::userData->data.displayName = "UserChess";
    Commons::SaveUserData();
    StaticData::userData->data.gold = 5;  // unsaved change, dropped by the reload

    auto& scenes = Platform::SceneManager::Instance();
    Marker::built = 0;
    // The target scene must be registered before the loading scene runs, as the reload opens it by
    // name.
    scenes.RegisterScene("UI", [](Platform::SceneContext& c) { c.Add<Marker>(); });
    scenes.RegisterScene("Loading",
                         [](Platform::SceneContext& c) { c.Add<LoadAndSaveDatabase>(); });
    std::string recorded;
    LoadAndSaveDatabase::recordSceneChange = [&](const std::string& s) { recorded = s; };
    scenes.LoadSceneImmediately("Loading");
    auto& loop = Platform::FrameLoop::Instance();
    loop.Step(1.0 / 60);
    // After one frame the documents have been read again, and the unsaved 5 has given way to the
    // stored 0.
    EXPECT_EQ(StaticData::userData->data.gold, 0);
    EXPECT_EQ(StaticData::userData->data.displayName, "UserChess") << "no name rule here";
    EXPECT_EQ(Marker::built, 0) << "activation held back";
    // A little more time lets the held-back activation go through; the scene change is reported
    // and the marker gets built.
    loop.Advance(0.2);
    LoadAndSaveDatabase::recordSceneChange = nullptr;
    EXPECT_EQ(recorded, "UI");
    EXPECT_EQ(scenes.activeSceneName(), "UI");
    EXPECT_EQ(Marker::built, 1);
}

TEST_F(LoaderTest, SplashWaitsAtLeastItsTimeAndShowsProgress) {
    auto& scenes = Platform::SceneManager::Instance();
    Marker::built = 0;
    scenes.RegisterScene("LoginScene", [](Platform::SceneContext& c) { c.Add<Marker>(); });
    // Collects each progress value reported, so that the last one can be checked after the scene
    // has changed.
    std::vector<float> bar;
    scenes.RegisterScene("Splash", [&](Platform::SceneContext& c) {
        auto& splash = c.Add<LoadScene>();
        splash.sceneToLoad = "LoginScene";
        splash.waitTime = 3.0f;
        splash.progress = [&](float v) { bar.push_back(v); };
    });
    scenes.LoadSceneImmediately("Splash");
    auto& loop = Platform::FrameLoop::Instance();
    double opened = -1;
    // Allows at most 300 frames, or 5 simulated seconds, so a splash that never finishes fails the
    // test instead of hanging it.
    for (int frame = 0; frame < 60 * 5 && opened < 0; ++frame) {
        loop.Step(1.0 / 60);
        if (Marker::built == 1) opened = loop.clock().time();
    }
    EXPECT_EQ(loop.targetFrameRate(), 60);
    // The -1 from above would mean that the login scene never opened.
    ASSERT_GT(opened, 0);
    EXPECT_GE(opened, 3.0);
    // With steps of 1/60 second the wait takes about 180 frames, and the limit leaves roughly 12
    // more for the scene to open.
    EXPECT_LT(opened, 3.2);
    ASSERT_FALSE(bar.empty());
    EXPECT_EQ(bar.back(), 1.0f);
}

}  // namespace

// The Qt application object is created before the tests and outlives them, as parts of Qt rely on
// its existence. GoogleTest then takes its own flags out of the arguments.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
