// Analytics: the event catalogue built from the player record, the facade's switches, and the
// local JSON-lines log with its upload.
#include <QFile>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "ServicesTestSupport.h"
#include "data/Params.h"
#include "platform/Log.h"
#include "services/analytics/AnalyticController.h"
#include "services/analytics/BatchUploader.h"
#include "services/analytics/EventLog.h"
#include "services/net/HttpClient.h"

namespace {

namespace fs = std::filesystem;
using Quenrix::AnalyticsHelper;
using Quenrix::Parameter;
using Json = nlohmann::json;

// Checks which analytics events are built from the player record, and how they are stored on disk
// and uploaded. The first half calls the controller and the facade and reads the events collected
// by the fixture's sink, comparing key order, value types and changes to the record. The second
// half creates an EventLog directly: Send queues an event, a writer adds it to the file of its
// day, and an uploader posts batches when an address is set. Writing happens apart from the
// caller, so tests call Flush before they read files or counters, and poll for upload results.
std::vector<std::string> Keys(const Quenrix::AnalyticsEvent& e) {
    std::vector<std::string> keys;
    for (const auto& p : e.parameters) keys.push_back(p.key);
    return keys;
}

// A missing key and a value of another type both give -999, so a number sent as text fails the
// comparison instead of being converted.
std::int64_t IntOf(const Quenrix::AnalyticsEvent& e, const std::string& key) {
    const auto* v = e.Find(key);
    return v && std::holds_alternative<std::int64_t>(*v) ? std::get<std::int64_t>(*v) : -999;
}

std::string TextOf(const Quenrix::AnalyticsEvent& e, const std::string& key) {
    const auto* v = e.Find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "<none>";
}

class AnalyticsTest : public ServicesFixture {
protected:
    // Creates the record on first use and returns a reference into the shared one, so changes made
    // through it are what the controller sees.
    UserData::Data& Player() {
        if (!StaticData::userData) StaticData::userData = UserData::UserData{};
        return StaticData::userData->data;
    }
};

TEST_F(AnalyticsTest, PlayerLevelFollowsTheEloBandsWithZeroAndNegativeApart) {
    // Pairs sit on both sides of the band edges: 99 gives level 2 and 100 gives 3, 1149 gives 8
    // and 1150 gives 9. Zero has level 1 to itself, anything negative tried here gives 0, and 2000
    // and 2600 share the top level 12.
    const std::pair<int, int> cases[] = {{-1, 0},    {0, 1},     {1, 2},     {99, 2},
                                         {100, 3},   {199, 3},   {200, 4},   {1149, 8},
                                         {1150, 9},  {1999, 11}, {2000, 12}, {2600, 12}};
    for (auto [elo, level] : cases)
        EXPECT_EQ(AnalyticController::GetLevelPlayerByElo(elo), level) << "Elo " << elo;

    // 150 lies between 100 and 199, so the event must carry level 3.
    Player().elo = 150;
    AnalyticController::SendEventClickButton("PlayBtn");
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].name, "click_button_ev");
    EXPECT_EQ(Keys(sink->events[0]),
              (std::vector<std::string>{"click_button_ev_highest_level", "click_button_ev_name"}));
    EXPECT_EQ(IntOf(sink->events[0], "click_button_ev_highest_level"), 3);
    EXPECT_EQ(TextOf(sink->events[0], "click_button_ev_name"), "PlayBtn");
}

TEST_F(AnalyticsTest, EmptyNameIsNotSentAndOtherEventsKeepTheirOrder) {
    // The empty name is logged first, so if it were let through it would show up ahead of the
    // other two.
    AnalyticsHelper::Event::Log("");
    AnalyticsHelper::Event::Log("ChooseMode", {Parameter::Text("Mode", "QUICK")});
    AnalyticController::SendSetCurrentScene("Shop");
    EXPECT_EQ(sink->Names(), (std::vector<std::string>{"ChooseMode", "scene_name"}));
}

TEST_F(AnalyticsTest, PaidImpressionFollowsItsSwitchWhileLoggedEventsAlwaysGo) {
    // With no switch set by this test yet, the impression goes out.
    AnalyticsHelper::Event::PaidAd("unit-1", 1500, "USD", 1, "N/A");
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(Keys(sink->events[0]),
              (std::vector<std::string>{
                  "paid_ad_impression_adunitid", "paid_ad_impression_valuemicros",
                  "paid_ad_impression_currency", "paid_ad_impression_precision",
                  "paid_ad_impression_network"}));
    EXPECT_EQ(IntOf(sink->events[0], "paid_ad_impression_valuemicros"), 1500);
    EXPECT_EQ(TextOf(sink->events[0], "paid_ad_impression_network"), "N/A");

    AnalyticsHelper::remoteConfigs["paid_ad_impression"] = false;
    AnalyticsHelper::remoteConfigs["click_button_ev"] = false;  // registered, gates nothing
    AnalyticsHelper::Event::PaidAd("unit-1", 1500, "USD", 1, "N/A");
    AnalyticController::SendEventClickButton("ShopBtn");
    // The names show one impression, from before the switch was turned off, while the button event
    // passes although its own entry is false.
    EXPECT_EQ(sink->Names(), (std::vector<std::string>{"paid_ad_impression", "click_button_ev"}));
}

TEST_F(AnalyticsTest, LevelUpCarriesTwentyThreeParametersWithTheTrailingBlanks) {
    auto& d = Player();
    // Each field gets a different number, so a parameter filled from the wrong field shows up.
    d.elo = 640;
    d.gold = 77;
    d.chess = 2;
    d.statistic.match_id = 9;
    d.statistic.match_level3 = 4;
    d.statistic.winComLevel3 = 2;
    AnalyticController::SendEventLevelUp(
        {.result = "Win", .mode = BLIZT, .comLevel = 3, .numberMoves = 41, .numberUndo = 2});
    ASSERT_EQ(sink->events.size(), 1u);
    const auto& e = sink->events[0];
    const auto keys = Keys(e);
    ASSERT_EQ(keys.size(), 23u);
    // The first ten keys, 0 to 9, end without a blank; the thirteen from 10 to 22 end with one.
    // The blank is part of the key, so trimming it would rename the parameter for whoever reads
    // the data.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].back() == ' ', i >= 10) << "'" << keys[i] << "'";
    EXPECT_EQ(keys[10], "level_up_match_id ");
    EXPECT_EQ(keys[22], "level_up_match_win_level6 ");
    EXPECT_EQ(TextOf(e, "result"), "Win");
    // Elo, move count and piece set travel as text, while gold and the match counters below are
    // integers; TextOf and IntOf would each reject the other kind.
    EXPECT_EQ(TextOf(e, "level_up_user_elo"), "640");
    EXPECT_EQ(TextOf(e, "level_up_mode_play"), "BLIZT");
    EXPECT_EQ(TextOf(e, "level_up_number_moves"), "41");
    EXPECT_EQ(TextOf(e, "level_up_chess_name"), "2");
    EXPECT_EQ(IntOf(e, "level_up_gold_current"), 77);
    // The lookup has to include the trailing blank, otherwise IntOf returns -999.
    EXPECT_EQ(IntOf(e, "level_up_match_id "), 9);
    EXPECT_EQ(IntOf(e, "level_up_match_level3 "), 4);
    EXPECT_EQ(IntOf(e, "level_up_match_win_level3 "), 2);
}

TEST_F(AnalyticsTest, StartOfAQuickGameCountsFinishedGamesIntoTheRecord) {
    auto& s = Player().statistic;
    s.quick = {3, 1, 2};  // win, draw, lose
    s.quick_level2 = 5;
    s.quick_win_level6 = 1;
    AnalyticController::SendEventStartGame(QUICK);
    // The match number is worked out from the finished games, 3 + 1 + 2 = 6, and written back into
    // the record as well as sent.
    EXPECT_EQ(s.quick_match_id, 6);
    ASSERT_EQ(sink->events.size(), 1u);
    const auto& e = sink->events[0];
    EXPECT_EQ(e.name, "history_quick");
    ASSERT_EQ(e.parameters.size(), 13u);
    EXPECT_EQ(IntOf(e, "history_quick_match_id"), 6);
    EXPECT_EQ(IntOf(e, "history_quick_level2"), 5);
    EXPECT_EQ(IntOf(e, "history_quick_win_level6"), 1);
    AnalyticController::SendEventStartGame(BULLET);  // never chosen: nothing
    EXPECT_EQ(sink->events.size(), 1u);
}

TEST_F(AnalyticsTest, CompletedQuestIsReportedOncePerRecord) {
    auto& s = Player().statistic;
    s.winQuick = 2;  // quest ID 2 reaches its target of 2
    // All three quests store a progress below their target, so the one that finishes can only do
    // so through the statistics: two quick wins against a target of 2.
    const Json quests = {{"Quest",
                          {{{"ID", 1}, {"targetProgress", 5}, {"currentProgress", 0}},
                           {{"ID", 2}, {"targetProgress", 2}, {"currentProgress", 0}},
                           {{"ID", 12}, {"targetProgress", 3}, {"currentProgress", 1}}}}};
    Platform::PlayerPrefs::Instance().SetString(Params::DATABASE_QUEST, quests.dump());
    AnalyticController::CheckStatusQuest();
    ASSERT_EQ(sink->Names(), std::vector<std::string>{"finish_quest"});
    // The quest with ID 2 is reported as 1, and the same 1 goes into the list of quests already
    // sent, so this number must not be read as the ID field.
    EXPECT_EQ(IntOf(sink->events[0], "finish_quest_quest_id"), 1);
    EXPECT_EQ(s.lstQuestSended, std::vector<std::int32_t>{1});
    // Nothing has changed in the progress; the remembered entry is what keeps the quest from being
    // reported again.
    AnalyticController::CheckStatusQuest();
    EXPECT_EQ(sink->events.size(), 1u);
    // The record went to the store with the list.
    Platform::PlayerPrefs::CloseInstance();
    // The instance was closed just before, so this one has to read the record back from the store
    // rather than from memory.
    EXPECT_NE(Platform::PlayerPrefs::Instance().GetString(Params::DATABASE_USERDATA).find(
                  "\"lstQuestSended\":[1]"),
              std::string::npos);
}

TEST_F(AnalyticsTest, RatingFormsCarryTheirOwnKeys) {
    // The first form takes these two values as its place and star count, and the argument of
    // SendEventRate as its reason; three different numbers keep them apart.
    StaticData::isAutoShowRate = 1;
    StaticData::numberSelectStar = 2;
    AnalyticController::SendEventRate(3);
    AnalyticController::SendEventShowRate(2);
    ASSERT_EQ(sink->events.size(), 2u);
    EXPECT_EQ(Keys(sink->events[0]),
              (std::vector<std::string>{"show_rate_ev_highest_level", "show_rate_ev_where",
                                        "show_rate_ev_star_rate", "show_rate_ev_reason"}));
    EXPECT_EQ(IntOf(sink->events[0], "show_rate_ev_where"), 1);
    EXPECT_EQ(IntOf(sink->events[0], "show_rate_ev_star_rate"), 2);
    EXPECT_EQ(IntOf(sink->events[0], "show_rate_ev_reason"), 3);
    EXPECT_EQ(IntOf(sink->events[1], "show_rate_ev_where"), 0);  // always 0 in this form
    EXPECT_EQ(IntOf(sink->events[1], "show_rate_ev_action"), 2);
}

TEST_F(AnalyticsTest, FirstControllerWinsAndRegistersTheSwitchDefaults) {
    auto& loop = Platform::FrameLoop::Instance();
    auto& first = loop.Spawn<AnalyticController>();
    // The second controller must destroy itself and leave the static pointer on the first.
    auto& second = loop.Spawn<AnalyticController>();
    EXPECT_EQ(AnalyticController::instance, &first);
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_TRUE(AnalyticsHelper::remoteConfigs.at("paid_ad_impression"));
    EXPECT_EQ(AnalyticsHelper::remoteConfigs.size(), 19u);
}

// ---------------------------------------------------------------- the local log

class EventLogTest : public ServicesFixture {
protected:
    // No upload address is set here, so the log only writes files unless a test adds one.
    Services::EventLogOptions Options() {
        Services::EventLogOptions o;
        o.folder = path("analytics");
        o.installId = "install-1";
        return o;
    }
    // A file that doesn't exist gives an empty list, while a damaged line makes the parser throw
    // and fails the test.
    static std::vector<Json> Lines(const std::string& file) {
        std::ifstream in(file);
        std::vector<Json> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }
};

TEST_F(EventLogTest, EventsLandAsJsonLinesOfTheirDayWithKinds) {
    Services::EventLog log(Options());
    const std::int64_t t = 1767225600000;  // 2026-01-01T00:00:00Z
    // One parameter of each kind, with the accented letter given as its two UTF-8 bytes, to show
    // that it survives the trip through JSON.
    log.Send({"one", {Parameter::Int("n", 5), Parameter::Double("x", 0.5),
                      Parameter::Text("s", "caf\xc3\xa9")}, t});
    log.Send({"two", {}, t + 1});
    // 86,400,000 ms is one day, so this event belongs in the next day's file.
    log.Send({"next day", {}, t + 86400000});
    // The file is read only after Flush, because Send merely queues the event.
    ASSERT_TRUE(log.Flush());
    const auto day1 = Lines(log.FileFor(t));
    ASSERT_EQ(day1.size(), 2u);
    EXPECT_EQ(fs::path(log.FileFor(t)).filename(), "events-2026-01-01.jsonl");
    EXPECT_EQ(day1[0]["name"], "one");
    EXPECT_EQ(day1[0]["time"], "2026-01-01T00:00:00.000Z");
    EXPECT_EQ(day1[0]["install_id"], "install-1");
    EXPECT_EQ(day1[0]["params"][0], (Json{{"key", "n"}, {"kind", "int"}, {"value", 5}}));
    EXPECT_EQ(day1[0]["params"][1]["kind"], "double");
    EXPECT_EQ(day1[0]["params"][2]["value"], "caf\xc3\xa9");
    EXPECT_EQ(day1[1]["name"], "two");
    EXPECT_EQ(Lines(log.FileFor(t + 86400000)).size(), 1u);
    EXPECT_EQ(log.written(), 3u);
}

TEST_F(EventLogTest, OldFilesAndThenTheOldestOverTheCapAreRemoved) {
    auto o = Options();
    // A fixed date makes the ages exact: from 28 February to 31 March 2026 is 31 days, from 1
    // March it is 30, and only the former is removed.
    o.today = [] { return std::string("2026-03-31"); };
    fs::create_directories(o.folder);
    auto make = [&](const std::string& name, std::size_t bytes) {
        std::ofstream(o.folder + "/" + name) << std::string(bytes, 'x');
    };
    make("events-2026-02-28.jsonl", 10);  // 31 days old
    make("events-2026-03-01.jsonl", 10);  // 30 days old
    make("events-2026-03-10.jsonl", 900);
    make("events-2026-03-20.jsonl", 900);
    make("notes.txt", 5000);  // not ours
    // Each run opens a new log and sends one event for today, so the clean-up is seen as it would
    // be at a new start. The log is destroyed when the lambda returns.
    auto run = [&] {
        Services::EventLog log(o);
        log.Send({"today", {}, 1774915200000});  // 2026-03-31
        EXPECT_TRUE(log.Flush());
        std::vector<std::string> left;
        for (const auto& f : fs::directory_iterator(o.folder)) left.push_back(f.path().filename());
        // Directory iteration has no defined order, so the names are sorted before the comparison.
        std::sort(left.begin(), left.end());
        return left;
    };
    EXPECT_EQ(run(), (std::vector<std::string>{"events-2026-03-01.jsonl", "events-2026-03-10.jsonl",
                                               "events-2026-03-20.jsonl",
                                               "events-2026-03-31.jsonl", "notes.txt"}));
    // With 900 + 900 + 10 bytes plus today's file the folder is over 1200, so the oldest go first:
    // dropping 1 March still leaves 1800, dropping 10 March leaves 900 and today's lines. The 5000
    // bytes of notes.txt can't be part of the sum, or the cap would be out of reach.
    o.maxFolderBytes = 1200;
    EXPECT_EQ(run(), (std::vector<std::string>{"events-2026-03-20.jsonl",
                                               "events-2026-03-31.jsonl", "notes.txt"}));
}

TEST_F(EventLogTest, UnwritableFolderIsLoggedOnceAndSendGoesOn) {
    // A plain file takes the place of the parent folder, so creating a folder below it fails
    // whatever rights the user has.
    std::ofstream(path("blocked")) << "a file where the folder should be";
    auto o = Options();
    o.folder = path("blocked") + "/analytics";
    // Atomic because the warning may come from the log's writer thread.
    std::atomic<int> warnings{0};
    Platform::Log::SetSink([&](Platform::Log::Level level, std::string_view message) {
        if (level == Platform::Log::Level::Warning &&
            message.find("analytics events not stored") != std::string_view::npos)
            ++warnings;
    });
    {
        // The inner block destroys the log before the sink is removed, so its last messages still
        // reach the counter.
        Services::EventLog log(o);
        for (int i = 0; i < 5; ++i) {
            log.Send({"e", {}, 1767225600000});
            // Flush reports that the queue has been dealt with, not that the lines were stored, so
            // it succeeds here too.
            ASSERT_TRUE(log.Flush());
        }
    }
    // The sink holds a reference to the local counter and has to go before the test returns.
    Platform::Log::SetSink(nullptr);
    EXPECT_EQ(warnings.load(), 1);
}

TEST_F(EventLogTest, FullQueueDropsInsteadOfWaitingForAStalledDisk) {
    auto o = Options();
    o.queueCapacity = 4;
    std::atomic<bool> release{false};
    // Runs in the writer before it stores anything, and so stands in for a disk that doesn't
    // answer until release is set.
    o.beforeWrite = [&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    Services::EventLog log(o);
    log.Send({"first", {}, 1767225600000});
    // The writer holds "first" and is stuck; four more fill the queue, the rest are dropped.
    ASSERT_TRUE(PumpUntil([&] { return !log.Flush(0); }, 1000));
    // Sending never waits for the writer: the hundred calls end while it is still stuck (were
    // one to wait, they would end only once the writer is released).
    auto sends = std::async(std::launch::async, [&] {
        for (int i = 0; i < 100; ++i) log.Send({"more", {}, 1767225600000});
    });
    // Ten seconds is only an upper limit for a slow machine; if Send did block, the wait would
    // time out because the writer is still stuck.
    const bool endedWhileStuck = sends.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The writer must be released before any check that could end the test, because the log can't
    // finish its work while the hook is looping.
    release = true;
    sends.wait();
    EXPECT_TRUE(endedWhileStuck);
    ASSERT_TRUE(log.Flush());
    // Every event is either written or dropped: 1 + 100 = 101.
    EXPECT_EQ(log.written() + log.dropped(), 101u);
    // At most five can survive, the one held by the writer and four in the queue, so at least 101
    // - 5 = 96 are dropped.
    EXPECT_GE(log.dropped(), 96u);
}

// ---------------------------------------------------------------- upload

class UploadTest : public EventLogTest {};

// Joins the events of all answered requests in the order they arrived, so tests can compare one
// list however the events were split into batches.
std::vector<std::string> UploadedNames(const TestHttpServer& server) {
    std::vector<std::string> names;
    for (const auto& r : server.answered) {
        const Json body = Json::parse(r.body);
        EXPECT_EQ(body["install_id"], "install-1");
        for (const auto& e : body["events"]) names.push_back(e["name"]);
    }
    return names;
}

TEST_F(UploadTest, EventsGoOutInFullBatchesAndTheRestAfterTheFlushTime) {
    // Server and client are declared before the log, so they are destroyed after it and the client
    // pointer in the options stays valid while the uploader runs.
    TestHttpServer server;
    Services::HttpClient http;
    auto o = Options();
    o.uploadUrl = server.url("/collect");
    o.http = &http;
    o.batchSize = 3;
    o.flushSeconds = 1.0;
    Services::EventLog log(o);
    // Seven events with a batch size of 3 make two full batches and one left over, which has to
    // wait for the flush time of one second.
    for (int i = 0; i < 7; ++i) log.Send({"e" + std::to_string(i), {}, 1767225600000});
    ASSERT_TRUE(PumpUntil([&] { return UploadedNames(server).size() == 7; }));
    // Full batches of three, and the seventh once it has waited (a very busy machine may flush
    // a part batch early, never a larger one).
    EXPECT_GE(server.answered.size(), 3u);
    for (const auto& r : server.answered) EXPECT_LE(Json::parse(r.body)["events"].size(), 3u);
    EXPECT_EQ(server.answered[0].method, "POST");
    EXPECT_EQ(server.answered[0].target, "/collect");
    EXPECT_EQ(UploadedNames(server),
              (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5", "e6"}));
    // The uploader counts a batch once it has read the server's answer, just after the server
    // has logged it.
    EXPECT_TRUE(PumpUntil([&] { return log.uploader()->sentLines() == 7u; }))
        << log.uploader()->sentLines();
}

TEST_F(UploadTest, FailedBatchesAreRetriedUntilTheServerTakesThem) {
    using B = TestHttpServer::Behaviour;
    const std::pair<const char*, B> cases[] = {{"hang", B::Hang},
                                               {"garbage", B::Garbage},
                                               {"close mid-answer", B::CloseMidAnswer}};
    for (const auto& [name, behaviour] : cases) {
        SCOPED_TRACE(name);
        TestHttpServer server;
        // Only the first request misbehaves; the next one is answered normally, so the retry can
        // succeed.
        server.next = {behaviour};
        Services::HttpClient http;
        auto o = Options();
        o.uploadUrl = server.url();
        o.http = &http;
        o.batchSize = 2;
        // A short timeout lets the hanging request fail after 300 ms, well inside the 8 s allowed
        // below.
        o.uploadTimeoutMs = 300;
        Services::EventLog log(o);
        log.Send({"a", {}, 1767225600000});
        log.Send({"b", {}, 1767225600000});
        ASSERT_TRUE(PumpUntil([&] { return log.uploader()->sentLines() == 2; }, 8000));
        // Exactly two requests: the failed one and its repeat, with both events in the same batch.
        EXPECT_EQ(server.requests, 2);
        // Each event is listed once, so the failed attempt isn't counted among the answered ones.
        EXPECT_EQ(UploadedNames(server), (std::vector<std::string>{"a", "b"}));
    }
}

TEST_F(UploadTest, AnUnreachableEndpointNeverHoldsUpSend) {
    Services::HttpClient http;
    auto o = Options();
    o.uploadUrl = "http://127.0.0.1:1/";  // nothing listens there
    o.http = &http;
    o.batchSize = 1;
    // Fifty events against a backlog of ten: the upload side has to let go of lines, while the
    // file keeps them all.
    o.uploadBacklog = 10;
    Services::EventLog log(o);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) log.Send({"e", {}, 1767225600000});
    // Fifty calls in under 100 ms leave no room for a connection attempt inside Send.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    ASSERT_TRUE(log.Flush());
    EXPECT_EQ(log.written(), 50u);  // the local log has them all
    EXPECT_LE(log.uploader()->pendingLines(), 10u);
    // No server ever confirmed a batch, so nothing may count as sent.
    EXPECT_EQ(log.uploader()->sentLines(), 0u);
}

}  // namespace
