// Mangled stored documents fed to the loaders: no crash, and whatever can still be read is kept.
// PAWNWICK_FUZZ_ROUNDS sets the rounds per document (default 25) for a longer run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "DataFixture.h"
#include "SampleRecord.h"
#include "data/Commons.h"
#include "data/DataStore.h"
#include "data/LoadData.h"
#include "data/MainMenuData.h"
#include "data/Params.h"
#include "data/RecordReader.h"
#include "platform/Log.h"

namespace {

// One random edit of the kinds damage produces: cut short, bytes flipped, a range dropped or
// doubled, brackets or quotes thrown in, a number turned into text.
std::string Mangle(std::string text, std::mt19937& random) {
    // Empty input gets a text of its own because the edits need a position: size() - 1 would wrap
    // around for an empty string. A lone brace is still damaged input, since it never closes.
    if (text.empty()) return "{";
    // Both ends are included, so pick(3) gives 0 to 3 and an index into a text needs pick(size() -
    // 1).
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(random);
    };
    int edits = 1 + static_cast<int>(pick(3));
    // An edit can leave nothing behind, for example a cut at position 0, and the loop then stops
    // before the next position is drawn.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        std::size_t at = pick(text.size() - 1);
        switch (pick(7)) {
            case 0:
                text.resize(at);
                break;
            case 1:
                // Any byte value can land here, including a zero byte or one that breaks a UTF-8
                // sequence.
                text[at] = static_cast<char>(pick(255));
                break;
            case 2:
                // The count may run past the end, where erase stops by itself; a count of 0 leaves
                // the text as it was.
                text.erase(at, pick(40));
                break;
            case 3:
                text.insert(at, text.substr(at, pick(60)));
                break;
            case 4:
                // The inner index 0 to 4 covers the five characters of the literal, and 1 to 31
                // copies of the chosen one go in.
                text.insert(at, std::string(1 + pick(30), "[{\"}]"[pick(4)]));
                break;
            case 5: {
                auto digit = text.find_first_of("0123456789", at);
                // Only one digit is replaced. A value 5 becomes the valid string "x", while 123
                // hit at its 2 becomes 1"x"3 and no longer parses.
                if (digit != std::string::npos) text.replace(digit, 1, "\"x\"");
                break;
            }
            case 6:
                text.insert(at, "null,");
                break;
            default:
                // Draw 7 lands here: 2000 open brackets test how the parsers cope with deep
                // nesting.
                text.insert(at, std::string(2000, '['));
        }
    }
    return text;
}

class FuzzTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Damaged documents are loaded on purpose here, so log output to stderr is off for each
        // test and back on before the base fixture is torn down.
        Platform::Log::SetStderrEnabled(false);
    }
    void TearDown() override {
        Platform::Log::SetStderrEnabled(true);
        DataFixture::TearDown();
    }
    // The store is not reopened, so a start reads what the test has just put into it. Loading
    // comes first because seeding and the first-login check work on the loaded record.
    void Start(const std::string& version) {
        StaticData::ResetToDefaults();
        LoadData loader;
        loader.applicationVersion = version;
        loader.LoadDatas();
        MainMenuData::SeedDocuments();
        MainMenuData::CheckFirstLogin();
    }
};

TEST_F(FuzzTest, MangledDocumentsNeverBreakLoadingAndReadableValuesSurvive) {
    // This first start also uses up the first-login gift. Otherwise a later start would add 5000
    // gold, and the loaded gold could not be compared with the stored text.
    Start("1.0.0");
    StaticData::userData = DataSamples::FullRecord(321, 3, 3);
    Commons::SaveUserData();
    const std::string keys[] = {Params::DATABASE_USERDATA, Params::DATABASE_SETTING,
                                Params::DATABASE_METADATA, Params::DATABASE_LANGUAGE,
                                Params::DATABASE_SKIN,     Params::DATABASE_QUEST};
    std::map<std::string, std::string> good;
    // These sound texts are the starting point of every round, taken after the sample record has
    // been saved.
    for (const auto& key : keys) good[key] = prefs().GetString(key);

    const char* roundsEnv = std::getenv("PAWNWICK_FUZZ_ROUNDS");
    // An unset variable, text that is no number, zero and negative values all fall back to 25,
    // which makes 6 x 25 = 150 rounds.
    const int rounds = roundsEnv && std::atoi(roundsEnv) > 0 ? std::atoi(roundsEnv) : 25;
    // The seed is fixed so that a failing round can be repeated; the trace below names its key and
    // round.
    std::mt19937 random(2024);
    int version = 0;
    for (const auto& key : keys) {
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(key + " round " + std::to_string(round));
            // All six documents are put back, since the previous round's start may have rewritten
            // more than the mangled one.
            for (const auto& [k, text] : good) prefs().SetString(k, text);
            std::string mangled = Mangle(good[key], random);
            prefs().SetString(key, mangled);
            // Without this, a backup left by an earlier round could pass for one made in this
            // round.
            prefs().DeleteKey(std::string(Params::BACKUP_PREFIX) + key);
            prefs().Save();
            // A new version each round, so the skin migration reads the mangled skin document.
            ASSERT_NO_THROW(Start("2." + std::to_string(++version)));

            ASSERT_TRUE(StaticData::userData && StaticData::gameSetting && StaticData::metaData);
            for (const auto& k : keys) {
                // These two are left out of the cross-check only; when one of them is the mangled
                // document, the backup and replacement checks below still apply to it.
                if (k == Params::DATABASE_USERDATA || k == Params::DATABASE_SETTING) continue;
                auto tree = DataJson::ParseTree(prefs().GetString(k));
                if (k != key) {
                    EXPECT_TRUE(tree.is_object()) << k << " damaged by another document";
                }
            }
            DataJson::Json tree = DataJson::ParseTree(mangled);
            // A text that parses to an array, a number or a string counts as unreadable too,
            // because a document needs an object at its root.
            bool unreadable = !tree.is_object();
            std::string backup = prefs().GetString(std::string(Params::BACKUP_PREFIX) + key);
            if (unreadable) {
                EXPECT_EQ(backup, mangled) << "unreadable text not kept";
                EXPECT_TRUE(DataJson::ParseTree(prefs().GetString(key)).is_object())
                    << "not replaced by a readable document";
            }
            if (key == Params::DATABASE_USERDATA && !unreadable) {
                // Values still readable in the damaged text are the ones loaded.
                const auto& data = StaticData::userData->data;
                // A null pointer means there is no usable data object, and it switches off the
                // value checks that follow.
                const auto* d =
                    tree.contains("data") && tree["data"].is_object() ? &tree["data"] : nullptr;
                if (d && d->contains("gold") && (*d)["gold"].is_number_integer()) {
                    auto gold = (*d)["gold"].get<std::int64_t>();
                    // A doubled range can lengthen a number, so only values from 0 to 999999 are
                    // compared.
                    if (gold >= 0 && gold < 1000000) {
                        EXPECT_EQ(data.gold, gold);
                    }
                }
                if (d && d->contains("elo") && (*d)["elo"].is_number_integer()) {
                    auto elo = (*d)["elo"].get<std::int64_t>();
                    if (elo >= 0 && elo < 1000000) {
                        EXPECT_EQ(data.elo, elo);
                    }
                }
                if (d && d->contains("history") && (*d)["history"].contains("blitz") &&
                    (*d)["history"]["blitz"].is_array()) {
                    std::size_t objects = 0;
                    // Entries that are not objects are dropped rather than loaded as blanks, so
                    // [17,{},{}] must give two matches.
                    for (const auto& m : (*d)["history"]["blitz"]) objects += m.is_object();
                    EXPECT_EQ(data.history.blitz.size(), objects);
                }
            }
        }
    }
}

}  // namespace

namespace {

// The streaming reader and the tree reader must agree on every mangled record: same values,
// same damaged fields.
TEST(RecordReaderFuzz, StreamingAndTreeReadersAgree) {
    std::string good = UserData::Serialize(DataSamples::FullRecord(5, 2, 2));
    std::mt19937 random(99);
    int readable = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = Mangle(good, random);
        UserData::UserData streamed;
        DataJson::ReadIssues streamIssues;
        bool streamOk = UserData::Parse(text, streamed, streamIssues);

        // The last argument turns exceptions off: bad text gives a discarded value, for which
        // is_object() is false.
        DataJson::ReadJson tree = DataJson::ReadJson::parse(text, nullptr, false);
        bool treeOk = tree.is_object();
        ASSERT_EQ(streamOk, treeOk) << text;
        // For refused text it is enough that both readers refuse it; there are no values to
        // compare.
        if (!treeOk) continue;
        ++readable;
        UserData::UserData fromTree;
        DataJson::ReadIssues treeIssues;
        // The path starts empty at the root, so that damaged fields get full names such as
        // data.gold, as in the streaming reader.
        std::string path;
        DataJson::FromJson(tree, fromTree, treeIssues, path);
        ASSERT_EQ(streamed, fromTree) << text;
        // The lists are compared in order, so both readers must also report damage in the same
        // sequence.
        ASSERT_EQ(streamIssues.fields, treeIssues.fields) << text;
    }
    // Guards against an empty success: if nearly every text were unreadable, the comparisons above
    // would hardly run.
    EXPECT_GT(readable, 100);
}

}  // namespace
