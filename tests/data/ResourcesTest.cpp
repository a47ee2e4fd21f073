// The shipped default documents keep the invariants the screens rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "data/GameSetting.h"
#include "data/MetaData.h"
#include "data/TreeDocument.h"
#include "data/UserData.h"

namespace {

// Reads the file as raw bytes, so line ends stay as stored. A file that cannot be opened gives an
// empty string and no error here; the failure then shows in the caller's parse or text search.
std::string ReadResource(const std::string& name) {
    std::ifstream in(std::string(PAWNWICK_TEST_RESOURCES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Uses EXPECT because GoogleTest's ASSERT macros need a function that returns void. After a
// failure the caller still gets the parsed value and runs on with it.
DataJson::Json Tree(const std::string& name) {
    DataJson::Json tree = DataJson::ParseTree(ReadResource(name));
    EXPECT_TRUE(tree.is_object()) << name;
    return tree;
}

TEST(DefaultResources, SkinCatalogueAndShopAgree) {
    DataJson::Json skins = Tree("Skin.json");
    DataJson::Json shop = Tree("ItemShop.json");
    const std::pair<const char*, const char*> kinds[] = {{TreeDocument::kBackgrounds, "Background"},
                                                         {TreeDocument::kBoards, "Board"},
                                                         {TreeDocument::kPieceSets, "Chess"}};
    for (auto [skinArray, shopArray] : kinds) {
        SCOPED_TRACE(skinArray);
        auto items = TreeDocument::ReadSkins(skins, skinArray);
        const DataJson::Json& offers = TreeDocument::GetArray(shop, shopArray);
        // Both counts are fatal checks because the loop indexes offers with positions taken from
        // items. A failure here leaves the whole test, so the kinds that follow are not looked at.
        ASSERT_GE(items.size(), 6u);
        ASSERT_EQ(offers.size(), items.size());
        std::set<std::string> paths;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The ID equals the position in both arrays, so skin 3 and offer 3 must describe the
            // same article.
            EXPECT_EQ(items[i].ID, static_cast<int>(i));
            EXPECT_EQ(items[i].status, i == 0 ? "on" : "off");
            EXPECT_TRUE(paths.insert(items[i].path).second) << "paths identify skins";
            EXPECT_GE(items[i].indexType, 0);
            EXPECT_LE(items[i].indexType, 5);
            EXPECT_EQ(TreeDocument::GetInt(offers[i], "ID"), static_cast<int>(i));
            EXPECT_EQ(TreeDocument::GetInt(offers[i], "indexType"), items[i].indexType);
            // Offer 0 belongs to the skin that starts "on", and its point value is left unchecked;
            // from offer 1 onwards a price above zero is required.
            if (i > 0) {
                EXPECT_GT(TreeDocument::GetInt(offers[i], "point"), 0);
            }
            EXPECT_EQ(TreeDocument::GetString(offers[i], "imageName"),
                      TreeDocument::LastPathSegment(items[i].path));
            // The std::string is needed because comparing two char pointers would compare
            // addresses. Backgrounds come out with a gameplay path only, boards with both paths
            // and piece sets with a preview path only. A path that should be absent fails the test
            // just like a missing one.
            bool hasGameplay = std::string(skinArray) != TreeDocument::kPieceSets;
            bool hasPreview = std::string(skinArray) != TreeDocument::kBackgrounds;
            EXPECT_EQ(!items[i].pathGameplay.empty(), hasGameplay);
            EXPECT_EQ(!items[i].pathPreview.empty(), hasPreview);
        }
    }
}

TEST(DefaultResources, QuestsCoverEveryCounterAndAreTranslated) {
    auto quests = TreeDocument::ReadQuests(Tree("Quest.json"));
    DataJson::Json language = Tree("Language.json");
    std::string englishXml = ReadResource("languages/values-en/strings.xml");
    std::string vietnameseXml = ReadResource("languages/values-vi/strings.xml");
    ASSERT_EQ(quests.size(), 10u);
    std::set<std::string> keys;
    for (std::size_t i = 0; i < quests.size(); ++i) {
        EXPECT_EQ(quests[i].ID, static_cast<int>(i));
        // Zero progress against a target above zero means that no quest starts out complete.
        EXPECT_EQ(quests[i].currentProgress, 0);
        EXPECT_GT(quests[i].targetProgress, 0);
        EXPECT_GT(quests[i].gift, 0);
        EXPECT_FALSE(quests[i].content.empty());
        EXPECT_TRUE(keys.insert(quests[i].key).second) << "claim keys are distinct";
        EXPECT_TRUE(language["data"].contains(quests[i].key)) << quests[i].key;
        // The XML is searched as plain text. The closing quote is part of the search text, so a
        // key "win" is not satisfied by an entry named "winAll".
        EXPECT_NE(englishXml.find("name=\"" + quests[i].key + "\""), std::string::npos);
        EXPECT_NE(vietnameseXml.find("name=\"" + quests[i].key + "\""), std::string::npos);
    }
}

TEST(DefaultResources, LanguageTableHasBothLanguagesForEveryKey) {
    DataJson::Json language = Tree("Language.json");
    ASSERT_TRUE(language["data"].is_object());
    std::string englishXml = ReadResource("languages/values-en/strings.xml");
    std::string vietnameseXml = ReadResource("languages/values-vi/strings.xml");
    // The check runs from Language.json to the XML files; an XML entry that has no key in the
    // table goes unnoticed here.
    for (const auto& [key, entry] : language["data"].items()) {
        EXPECT_FALSE(TreeDocument::GetString(entry, "EN").empty()) << key;
        EXPECT_FALSE(TreeDocument::GetString(entry, "VN").empty()) << key;
        EXPECT_NE(englishXml.find("name=\"" + key + "\""), std::string::npos) << key;
        EXPECT_NE(vietnameseXml.find("name=\"" + key + "\""), std::string::npos) << key;
    }
}

TEST(DefaultResources, DefaultRecordsReadCleanly) {
    UserData::UserData player;
    GameSetting::GameSetting setting;
    MetaData::MetaData config;
    // One list is handed to the three parses, so the single Empty check below covers them
    // together.
    DataJson::ReadIssues issues;
    ASSERT_TRUE(UserData::Parse(ReadResource("UserData.json"), player, issues));
    ASSERT_TRUE(GameSetting::Parse(ReadResource("GameSetting.json"), setting, issues));
    ASSERT_TRUE(MetaData::Parse(ReadResource("MetaData.json"), config, issues));
    EXPECT_TRUE(issues.Empty());
    EXPECT_EQ(player.data.background, 0);
    EXPECT_EQ(player.data.board, 0);
    EXPECT_EQ(player.data.chess, 0);
    EXPECT_EQ(player.data.idBackgroundSelected + player.data.idBoardSelected +
                  player.data.idChessSelected,
              0);
    EXPECT_EQ(player.data.gold, 0) << "the first-login gift brings the first gold";
    EXPECT_TRUE(setting.data.language == "EN" || setting.data.language == "VN");
    EXPECT_EQ(setting.data.bgVolume, 4.0f);
    const auto& t = config.data.gameConfig.timeGame;
    // The expected totals are minutes times 60: 900, 300 and 180. The unlimited mode still has a
    // finite total, which must only exceed 10000.
    EXPECT_EQ(t.basic.total, 15 * 60);
    EXPECT_EQ(t.quick.total, 5 * 60);
    EXPECT_EQ(t.blitz.total, 3 * 60);
    EXPECT_GT(t.unlimited.total, 10000);
}

}  // namespace
