// Stored record formats: key order, read-only properties, defaults, damaged fields.
#include <gtest/gtest.h>

#include "data/GameSetting.h"
#include "data/MetaData.h"
#include "data/TreeDocument.h"
#include "data/UserData.h"

namespace {

// Builds one match whose fields mostly differ from zero or empty, so that a field lost in writing
// or reading shows up in a comparison.
UserData::HistoryMatch SampleMatch(int id) {
    UserData::HistoryMatch m;
    m.id = id;
    m.comLevel = "Pawn";
    m.levelOfCom = 2;
    m.result = 1;
    m.time = "12-3  9:5";
    m.myColor = 1;
    m.gameMode = BLIZT;
    m.strEloCom = "Elo 150";
    m.strNamePlayer = "Tester";
    m.elo = 12;
    m.gold = 300;
    UserData::HistoryBoard b;
    // The rows run from the top of the board down, separated by real newlines, which the writer
    // must escape to keep the record on one line.
    b.fen = "rnbqkbnr\npppppppp\n        \n        \n    P   \n        \nPPPP PPP\nRNBQKBNR\n";
    b.curentMove.isMyTurn = true;
    b.curentMove.cellCheckKing = -1;
    // The cell numbers agree with the coordinates below: row 1, column 4 is 1 x 8 + 4 = 12, and
    // row 3, column 4 is 28.
    b.curentMove.cellFrom = 12;
    b.curentMove.cellTo = 28;
    b.curentMove.typeChessSource = "P";
    b.curentMove.source = {1, 4};
    b.curentMove.target = {3, 4};
    b.curentMove.promotion = 5;
    b.iPawnPlayer1 = "1";
    m.historyBoards.push_back(b);
    m.historyChessBoard.push_back("e2-e4");
    return m;
}

// Returns an equal record on each call, so tests can call it again for the expected value instead
// of keeping a copy.
UserData::UserData SampleRecord() {
    UserData::UserData u;
    u.author = "someone";
    u.data.gold = 12345;
    u.data.elo = 1420;
    u.data.displayName = "Tester";
    u.data.avatar = 0.25;
    u.data.chess = 3;
    u.data.achievementList = {1, 2};
    // The same match goes into two modes, which makes it possible to notice one list being read
    // into the other or dropped.
    u.data.history.basic.push_back(SampleMatch(0));
    u.data.history.quick.push_back(SampleMatch(0));
    u.data.statistic.blitz.win = 4;
    u.data.statistic.winComLevel6 = 2;
    u.data.statistic.lstQuestSended = {0, 3};
    u.data.Language = UserData::Vietnamese;
    return u;
}

TEST(UserDataRecord, RoundTripsAndResavesByteIdentical) {
    UserData::UserData original = SampleRecord();
    std::string first = UserData::Serialize(original);
    UserData::UserData back;
    DataJson::ReadIssues issues;
    ASSERT_TRUE(UserData::Parse(first, back, issues));
    EXPECT_TRUE(issues.Empty());
    EXPECT_EQ(back, original);
    // Writing the record that was read must give the same bytes; otherwise documents would change
    // with each save even when no value did.
    EXPECT_EQ(UserData::Serialize(back), first);
    // The sample board contains newlines, so this also shows that they are escaped inside strings.
    EXPECT_EQ(first.find('\n'), std::string::npos);
    EXPECT_EQ(first.find("\": "), std::string::npos) << "compact output";
}

TEST(UserDataRecord, WritesFieldsInDeclarationOrder) {
    std::string text = UserData::Serialize(SampleRecord());
    // Finds the first place where the name is a key. The quotes and the colon keep longer names
    // and plain string values from matching.
    auto pos = [&](const char* key) { return text.find(std::string("\"") + key + "\":"); };
    // Root and Data order.
    EXPECT_LT(pos("author"), pos("data"));
    EXPECT_LT(pos("gold"), pos("elo"));
    EXPECT_LT(pos("displayName"), pos("avatar"));
    EXPECT_LT(pos("history"), pos("statistic"));
    EXPECT_LT(pos("countShowRateUs"), pos("Language"));
    // The per-mode counters: blitz before quick, although the results are basic, quick, blitz.
    EXPECT_LT(pos("basic_win_level6"), pos("blitz_match_id"));
    EXPECT_LT(pos("blitz_win_level6"), pos("quick_match_id"));
    EXPECT_LT(pos("quick_win_level6"), pos("unlimited_match_id"));
    EXPECT_LT(pos("unlimited_win_level6"), pos("lstQuestSended"));
    EXPECT_LT(pos("current_level"), pos("highest_level"));
    // Enumerations are stored as numbers, so changing the value behind Vietnamese or BLIZT would
    // change the meaning of stored records.
    EXPECT_NE(text.find("\"Language\":39"), std::string::npos);
    EXPECT_NE(text.find("\"gameMode\":3"), std::string::npos);
}

TEST(UserDataRecord, CoordinateWritesAsScalarAndReadsWithoutIt) {
    std::string text = UserData::Serialize(SampleRecord());
    // AsScalar is derived from the other two: 1 x 256 + 4 = 260.
    EXPECT_NE(text.find(R"("source":{"row":1,"col":4,"AsScalar":260})"), std::string::npos);

    // A stored move without AsScalar, or with a wrong one, reads back the same move.
    std::string stripped = text;
    for (auto p = stripped.find(",\"AsScalar\":"); p != std::string::npos;
         p = stripped.find(",\"AsScalar\":")) {
        // Removes from the comma up to, but not including, the closing brace. The search starts
        // over each time because the erase shifts the rest of the text.
        stripped.erase(p, stripped.find('}', p) - p);
    }
    std::string wrong = text;
    // The 14 is the length of "AsScalar":260 with its quotes. Only the first occurrence changes,
    // which belongs to the basic match compared below.
    wrong.replace(wrong.find("\"AsScalar\":260"), 14, "\"AsScalar\":999");
    for (const std::string& variant : {stripped, wrong}) {
        UserData::UserData back;
        DataJson::ReadIssues issues;
        ASSERT_TRUE(UserData::Parse(variant, back, issues));
        // Row and column alone decide the move, so neither a missing nor a wrong derived value may
        // alter it.
        EXPECT_EQ(back.data.history.basic.at(0).historyBoards.at(0).curentMove,
                  SampleRecord().data.history.basic[0].historyBoards[0].curentMove);
    }
}

TEST(UserDataRecord, AbsentFieldsKeepDefaultsAndUnknownKeysAreIgnored) {
    UserData::UserData back;
    DataJson::ReadIssues issues;
    ASSERT_TRUE(UserData::Parse(
        R"({"data":{"gold":7,"futureField":{"x":[1,2]},"statistic":{"winBasic":2}},"extra":1})",
        back, issues));
    // Unknown keys are skipped together with their nested values and are not reported as damage,
    // so a record with additional fields still loads.
    EXPECT_TRUE(issues.Empty());
    EXPECT_EQ(back.data.gold, 7);
    EXPECT_EQ(back.data.displayName, "Character Name");
    EXPECT_EQ(back.data.Language, UserData::English);
    EXPECT_EQ(back.data.statistic.winBasic, 2);
    EXPECT_TRUE(back.data.statistic.lstQuestSended.empty());
    EXPECT_TRUE(back.data.history.basic.empty());
    EXPECT_EQ(back.author, "");
}

TEST(UserDataRecord, DamagedFieldsCostOnlyThemselves) {
    struct Case {
        const char* name;
        const char* text;
        const char* damagedField;
    };
    // Each text has exactly one damaged field beside sound gold, elo and history values, so the
    // loss can be pinned to that field.
    const Case cases[] = {
        {"gold as text", R"({"data":{"gold":"lots","elo":900,"history":{"basic":[{"id":0}]}}})",
         "data.gold"},
        {"elo out of range",
         R"({"data":{"gold":50,"elo":99999999999,"history":{"basic":[{"id":0}]}}})", "data.elo"},
        {"a broken history entry",
         R"({"data":{"gold":50,"elo":900,"history":{"basic":[7,{"id":0}]}}})",
         "data.history.basic[0]"},
        {"fractional counter",
         R"({"data":{"gold":50,"elo":900,"statistic":{"winRandom":1.5},"history":{"basic":[{"id":0}]}}})",
         "data.statistic.winRandom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData::UserData back;
        DataJson::ReadIssues issues;
        ASSERT_TRUE(UserData::Parse(c.text, back, issues));
        // Stops here if the count is wrong, since the next line reads the first entry.
        ASSERT_EQ(issues.fields.size(), 1u);
        // The name includes the index in the stored list: the broken entry is basic[0] even though
        // the sound one after it ends up at index 0 in the record.
        EXPECT_EQ(issues.fields[0], c.damagedField);
        if (std::string(c.damagedField) != "data.gold") {
            EXPECT_EQ(back.data.gold, 50);
        }
        if (std::string(c.damagedField) != "data.elo") {
            EXPECT_EQ(back.data.elo, 900);
        }
        // One sound match is left in all four cases; in the third, the 7 is dropped and does not
        // leave a blank entry.
        EXPECT_EQ(back.data.history.basic.size(), 1u);
    }
}

TEST(UserDataRecord, RepeatedKeysTakeTheLastValue) {
    UserData::UserData back;
    DataJson::ReadIssues issues;
    ASSERT_TRUE(UserData::Parse(
        R"({"data":{"gold":5,"gold":null,"elo":3,"elo":"x","displayName":"A","displayName":null,)"
        R"("history":{"basic":[{"id":1}]},"history":{"quick":[{"id":2}]}}})",
        back, issues));
    // A later null puts the default back and is not reported as damage.
    EXPECT_EQ(back.data.gold, 0);
    // The unreadable second value also overrides the first: the result is the default 0 and not 3,
    // and this one is reported.
    EXPECT_EQ(back.data.elo, 0);
    EXPECT_EQ(back.data.displayName, "Character Name");
    // The second history object replaces the first as a whole; the two are not merged, so the
    // basic match is gone.
    EXPECT_TRUE(back.data.history.basic.empty());
    EXPECT_EQ(back.data.history.quick.size(), 1u);
    EXPECT_EQ(issues.fields, std::vector<std::string>{"data.elo"});
}

TEST(UserDataRecord, RefusesTextThatIsNotARecord) {
    for (const char* text : {"", "not json", "[1,2]", "\"text\"", "{\"data\":", "null"}) {
        // Starts from a filled record, because a blank one could not show whether a refused text
        // had already changed something.
        UserData::UserData back = SampleRecord();
        DataJson::ReadIssues issues;
        EXPECT_FALSE(UserData::Parse(text, back, issues)) << text;
        EXPECT_EQ(back, SampleRecord()) << "left as given";
    }
    // Nesting this deep must end in a refusal and not in a stack overflow from recursion.
    std::string deep(100000, '[');
    UserData::UserData back;
    DataJson::ReadIssues issues;
    EXPECT_FALSE(UserData::Parse("{\"data\":" + deep, back, issues));
}

TEST(GameSettingRecord, FloatsResaveIdentically) {
    GameSetting::GameSetting s;
    s.data.bgVolume = 0.1f;
    s.data.seVolume = 2.7f;
    s.data.language = "VN";
    s.data.vibration = true;
    std::string text = GameSetting::Serialize(s);
    // The floats are written in their short form. Widened to double, 0.1f would print as
    // 0.10000000149011612 and the text would grow on saving.
    EXPECT_EQ(text, R"({"author":"","data":{"bgVolume":0.1,"seVolume":2.7,"vibration":true,)"
                    R"("language":"VN","isDenyNoShouldAsk":false}})");
    GameSetting::GameSetting back;
    DataJson::ReadIssues issues;
    ASSERT_TRUE(GameSetting::Parse(text, back, issues));
    EXPECT_EQ(back, s);
    EXPECT_EQ(GameSetting::Serialize(back), text);
}

TEST(MetaDataRecord, ReadsClockValuesByName) {
    MetaData::MetaData m;
    DataJson::ReadIssues issues;
    ASSERT_TRUE(MetaData::Parse(
        R"({"data":{"gameConfig":{"timeGame":{"quick":{"move":60,"total":300},"blitz":{"total":"x"}},)"
        R"("comLevelPoint":[{"level":1,"pointRate":[{"point":5,"rate":0.5}]}]}}})",
        m, issues));
    // In the text move comes before total, and both still arrive in the right field because keys
    // are matched by name.
    EXPECT_EQ(m.data.gameConfig.timeGame.quick.total, 300);
    EXPECT_EQ(m.data.gameConfig.timeGame.quick.move, 60);
    // The text value costs only this total, which stays 0 and is reported with its full path; the
    // other clocks are unaffected.
    EXPECT_EQ(m.data.gameConfig.timeGame.blitz.total, 0);
    EXPECT_EQ(m.data.gameConfig.comLevelPoint.at(0).pointRate.at(0).rate, 0.5);
    EXPECT_EQ(issues.fields, std::vector<std::string>{"data.gameConfig.timeGame.blitz.total"});
}

TEST(TreeDocuments, MissingKeysReadEmptyAndStatusIsAString) {
    auto doc = DataJson::ParseTree(
        R"({"BG":[{"ID":0,"path":"Skin/Background/a","status":"on"},{"ID":"1","indexType":2.0}]})");
    ASSERT_TRUE(doc.is_object());
    auto skins = TreeDocument::ReadSkins(doc, TreeDocument::kBackgrounds);
    ASSERT_EQ(skins.size(), 2u);
    // The ID stored as "1" and the index stored as 2.0 are both read as whole numbers.
    EXPECT_EQ(skins[1].ID, 1);
    EXPECT_EQ(skins[1].indexType, 2);
    EXPECT_EQ(skins[1].path, "");
    // An entry without a status counts as not owned.
    EXPECT_FALSE(skins[1].Owned());
    EXPECT_TRUE(TreeDocument::ReadSkins(doc, TreeDocument::kBoards).empty());
    EXPECT_EQ(TreeDocument::GetInt(doc["BG"][0], "missing"), 0);

    // The entry is found through its ID read as a number, so 1 matches the stored "1".
    ASSERT_TRUE(TreeDocument::SetSkinOwned(doc, TreeDocument::kBackgrounds, 1));
    // False means nothing was changed, either because no entry has the ID or because the list
    // itself is absent.
    EXPECT_FALSE(TreeDocument::SetSkinOwned(doc, TreeDocument::kBackgrounds, 2));
    EXPECT_FALSE(TreeDocument::SetSkinOwned(doc, TreeDocument::kBoards, 0));
    // Only the status was added: "1" and 2.0 keep their stored form, and the failed calls did not
    // create a board list.
    EXPECT_EQ(DataJson::Dump(doc), R"({"BG":[{"ID":0,"path":"Skin/Background/a","status":"on"},)"
                                   R"({"ID":"1","indexType":2.0,"status":"on"}]})");
    EXPECT_EQ(TreeDocument::LastPathSegment("Skin/Board/img_BoardSR1"), "img_BoardSR1");
    // Without a slash the whole text is the last segment.
    EXPECT_EQ(TreeDocument::LastPathSegment("plain"), "plain");
}

}  // namespace
