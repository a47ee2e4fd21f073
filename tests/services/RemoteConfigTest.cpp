// Remote configuration: reads before the start, the two-stage start on the frame loop, remote
// documents from a file or a server, and documents that must not replace earlier values.
#include <fstream>
#include <thread>

#include "ServicesTestSupport.h"
#include "services/net/HttpClient.h"

namespace {

using Quenrix::AnalyticsHelper;
using Quenrix::ServicesHelper;
using RC = Quenrix::ServicesHelper::RemoteConfig;

// Plays several runs of the program within one test. NewProcess clears the static services but
// leaves the data folder alone, so what one run saved is there for the next. Each run goes through
// NewProcess, Configure and then Init or StartAndSettle; SetUp does the first NewProcess.
class RemoteConfigTest : public ServicesFixture {
protected:
    void Configure(const std::string& address) {
        Services::RemoteConfigOptions o;
        o.address = address;
        o.folder = folder();
        // Only the address of http is passed, so it must outlive the service. The base TearDown
        // resets the service before the fixture's members are destroyed.
        o.http = &http;
        // Small limits keep the failure cases quick: a silent server is given up after 400 ms, and
        // a document of 10000 characters is over the 4096 bytes allowed.
        o.timeoutMs = 400;
        o.maxBytes = 4096;
        ServicesHelper::Configure(o);
    }
    std::string WriteDocument(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is handed out.
        std::ofstream(path(name)) << text;
        return path(name);
    }
    // Starts the service and waits until its fetch has ended either way.
    void StartAndSettle(bool devMode) {
        // Init only begins the start, so wait for the instance first and then for as many fetches
        // ended as started. If no fetch was started, both counts are 0 and the second wait ends at
        // once.
        ServicesHelper::Init(devMode);
        ASSERT_TRUE(PumpUntil([] { return ServicesHelper::rcInst != nullptr; }));
        ASSERT_TRUE(PumpUntil([] {
            return ServicesHelper::rcInst->fetchesEnded() == ServicesHelper::rcInst->fetchesStarted();
        }));
        // The condition is never true, so this runs the loop for the full 20 ms and the result is
        // ignored.
        PumpUntil([] { return false; }, 20);  // the fetched callback is posted once more
    }
    void NewProcess() {
        ServicesHelper::Reset();
        AnalyticsHelper::Reset();
        fetched = false;
        // Installed after the resets and again for each run, so that a true flag belongs to the
        // current run.
        ServicesHelper::OnRemoteConfigFetched = [this] {
            fetched = true;
            fetchedOnLoopThread = std::this_thread::get_id() == testThread;
        };
    }
    void SetUp() override {
        ServicesFixture::SetUp();
        NewProcess();
    }

    Services::HttpClient http;
    bool fetched = false;
    bool fetchedOnLoopThread = false;
    std::thread::id testThread = std::this_thread::get_id();
};

TEST_F(RemoteConfigTest, BeforeTheStartEveryReadIsTheDefaultAndDefaultsAreIgnored) {
    // No service exists yet to hold these, and they are dropped, not queued: after the start,
    // limit still reads as the caller's 3 and not as 7.
    RC::SetDefaults({{"disable_banner", true}, {"limit", std::int64_t{7}}});
    EXPECT_FALSE(RC::GetBool("disable_banner", false));
    EXPECT_EQ(RC::GetLong("limit", 3), 3);
    EXPECT_EQ(RC::GetString("name", "x"), "x");
    Configure("");
    StartAndSettle(false);
    // The defaults registered before the start never reached the service.
    EXPECT_FALSE(RC::GetBool("disable_banner", false));
    EXPECT_EQ(RC::GetLong("limit", 3), 3);
}

TEST_F(RemoteConfigTest, StartRegistersTheAnalyticsSwitchesAndReadsThem) {
    Configure("");
    ServicesHelper::Init(false);
    EXPECT_EQ(ServicesHelper::rcInst, nullptr);  // returns at once
    ASSERT_TRUE(PumpUntil([] { return ServicesHelper::rcInst != nullptr; }));
    EXPECT_EQ(ServicesHelper::rcInst->GetValue("paid_ad_impression").source,
              Services::ValueSource::Default);
    // The caller's default is false, so true can only come from the default registered during the
    // start.
    EXPECT_TRUE(RC::GetBool("paid_ad_impression", false));
    EXPECT_FALSE(RC::GetBool("disable_inter", false));  // unknown to the service: the default
    EXPECT_FALSE(fetched);                              // no address, nothing fetched
}

TEST_F(RemoteConfigTest, FileDocumentIsActivatedOnTheFrameLoopAndKeptForTheNextRun) {
    Configure(WriteDocument("rc.json", R"({"disable_inter": true, "paid_ad_impression": false,
                                          "limit": 12, "ratio": 0.25, "motd": "hi",
                                          "nested": {"x": 1}})"));
    StartAndSettle(true);
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetchedOnLoopThread);
    EXPECT_TRUE(RC::GetBool("disable_inter", false));
    EXPECT_EQ(RC::GetLong("limit", 0), 12);
    EXPECT_DOUBLE_EQ(RC::GetDouble("ratio", 0), 0.25);
    EXPECT_EQ(RC::GetString("motd", ""), "hi");
    // A nested object is not a value these reads can return, so the caller's default comes back.
    EXPECT_EQ(RC::GetString("nested", "none"), "none");
    // Analytics read its switches before the fetch ended: still the default this run.
    EXPECT_TRUE(AnalyticsHelper::remoteConfigs.at("paid_ad_impression"));

    // The second run has no document to fetch, so disable_inter can only come from what the first
    // run saved. Analytics reads its switches during the start and now finds the saved false, one
    // run after it was fetched.
    NewProcess();
    Configure("");
    StartAndSettle(false);
    EXPECT_TRUE(RC::GetBool("disable_inter", false));
    EXPECT_FALSE(AnalyticsHelper::remoteConfigs.at("paid_ad_impression"));
}

TEST_F(RemoteConfigTest, BadDocumentsKeepTheEarlierValues) {
    // A good document comes first, so that there is an earlier value to lose. The later reads pass
    // false as the default, so true proves that the value survived.
    Configure(WriteDocument("good.json", R"({"disable_banner": true})"));
    StartAndSettle(true);
    ASSERT_TRUE(RC::GetBool("disable_banner", false));

    TestHttpServer server;
    using B = TestHttpServer::Behaviour;
    struct Case {
        const char* name;
        std::string address;
        B behaviour;
    };
    // Sent as a well-formed HTTP answer, so this case fails on the content and not on the
    // transfer.
    server.answerBody = "<html>not json</html>";
    const Case cases[] = {
        {"malformed file", WriteDocument("bad.json", "{\"disable_banner\": fal"), B::Answer},
        {"array document", WriteDocument("array.json", "[1,2,3]"), B::Answer},
        {"huge file", WriteDocument("huge.json", "{\"k\":\"" + std::string(10000, 'x') + "\"}"),
         B::Answer},
        {"missing file", path("nowhere.json"), B::Answer},
        {"server answers garbage", server.url("/rc"), B::Answer},
        {"server hangs", server.url("/rc"), B::Hang},
        {"server talks nonsense", server.url("/rc"), B::Garbage},
        {"server closes mid-answer", server.url("/rc"), B::CloseMidAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.then = c.behaviour;
        NewProcess();
        Configure(c.address);
        const auto start = std::chrono::steady_clock::now();
        // Developer mode makes each run fetch, even though the last fetch was only moments ago.
        ServicesHelper::Init(true);
        ASSERT_TRUE(PumpUntil([] { return ServicesHelper::rcInst != nullptr; }));
        // The limit lies below the 400 ms timeout, so a start that waited for the hanging server
        // would fail here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        // A count of 1 shows that a fetch was really tried and has ended; without it the unchanged
        // value would prove little.
        ASSERT_TRUE(PumpUntil([] { return ServicesHelper::rcInst->fetchesEnded() == 1; }));
        PumpUntil([] { return false; }, 20);
        EXPECT_FALSE(fetched);
        EXPECT_TRUE(RC::GetBool("disable_banner", false));
    }
}

TEST_F(RemoteConfigTest, ServerDocumentIsFetchedEveryStartOnlyInDeveloperMode) {
    TestHttpServer server;
    server.answerBody = R"({"disable_rewarded": true})";
    Configure(server.url("/config.json"));
    // Outside developer mode the first start still fetches, since this new folder holds no record
    // of an earlier fetch.
    StartAndSettle(false);
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(RC::GetBool("disable_rewarded", false));
    EXPECT_EQ(server.answered.at(0).target, "/config.json");

    NewProcess();  // soon after: within the minimum interval
    Configure(server.url("/config.json"));
    StartAndSettle(false);
    // Still the one request of the first run: the time of the last fetch has to survive
    // NewProcess, which clears the static services.
    EXPECT_EQ(server.answered.size(), 1u);

    server.answerBody = R"({"disable_rewarded": false})";
    NewProcess();
    Configure(server.url("/config.json"));
    StartAndSettle(true);
    EXPECT_EQ(server.answered.size(), 2u);
    EXPECT_TRUE(fetched);
    // The default passed here is true, so false can only have come from the changed document.
    EXPECT_FALSE(RC::GetBool("disable_rewarded", true));
}

}  // namespace
