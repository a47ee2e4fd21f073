// Adverts: consent, the SDK start, loading without retry, the suppression rules, callbacks that
// run exactly once, rewarded videos, revenue reports and the banner element.
#include <fstream>

#include "ServicesTestSupport.h"
#include "platform/Device.h"
#include "services/ads/AdsController.h"
#include "services/ads/AdsHelper.h"
#include "services/ads/BannerController.h"
#include "services/ads/ConsentManager.h"
#include "services/ads/HouseAdProvider.h"

namespace {

using Quenrix::AdsHelper;
using Services::ConsentManager;
using Services::HouseAdProvider;

// Drives the advert facade against the house advert provider on simulated time, so loads, video
// lengths and close delays are reached by advancing the frame loop. The usual path is to set the
// provider options, store a consent answer, call Init, step frames until the SDK has started, load
// the adverts and advance past the load time. Facade, provider and consent manager are shared by
// the whole process, so the fixture resets them around each test. The consent answer lives in the
// stored preferences instead, which lets a test play a second start of the game.
constexpr double kLoad = 0.5;

class AdsTest : public ServicesFixture {
protected:
    // The base fixture is set up first and torn down last, so the advert singletons are reset
    // while the base environment is in place.
    void SetUp() override {
        ServicesFixture::SetUp();
        ResetAds();
    }
    void TearDown() override {
        ResetAds();
        ServicesFixture::TearDown();
    }
    // Stored preferences are left alone here; tests that need a blank player delete them
    // themselves.
    static void ResetAds() {
        AdsHelper::Reset();
        HouseAdProvider::Instance().Reset();
        ConsentManager::Instance().Reset();
    }
    // Replaces the whole option set, so a flag that isn't passed goes back to false.
    static void Options(bool fail = false, bool noResponseInfo = false) {
        Services::HouseAdOptions o;
        o.loadSeconds = kLoad;
        o.failLoads = fail;
        o.noResponseInfo = noResponseInfo;
        HouseAdProvider::Instance().Configure(o);
    }
    // Writes the answer straight to the preferences, as if it came from an earlier run; it has to
    // be there before InitFacade to avoid the form.
    static void StoreConsent(ConsentManager::Status status) {
        Platform::PlayerPrefs::Instance().SetInt(ConsentManager::kPrefsKey,
                                                 static_cast<int>(status));
    }
    static void InitFacade() {
        // Three interstitial sets with one unit each give valid indices 0 to 2; the last argument,
        // the app open units, stays empty.
        AdsHelper::Init("banner", {{"inter-0"}, {"inter-1"}, {"inter-2"}}, {"rewarded-0"},
                        std::nullopt);
    }
    // Consent given earlier, SDK started, every advert loaded.
    static void ReadyWithAds(bool fail = false) {
        Options(fail);
        StoreConsent(ConsentManager::Status::Accepted);
        InitFacade();
        Steps(2);
        ASSERT_TRUE(AdsHelper::IsInitialized());
        AdsHelper::LoadAllAds();
        // The extra 0.05 s, three frames at 60 per second, puts the clock clearly past the end of
        // the load.
        Advance(kLoad + 0.05);
    }
    static void Steps(int n) { Platform::FrameLoop::Instance().StepFrames(n, 1.0 / 60); }
    static void Advance(double s) { Platform::FrameLoop::Instance().Advance(s); }
};

TEST_F(AdsTest, FirstRunAsksForConsentAndAnAcceptanceStartsTheSdk) {
    Options();
    InitFacade();
    Steps(2);
    EXPECT_TRUE(ConsentManager::Instance().formShown());
    // Until the question is answered the game is held back too, not just the adverts.
    EXPECT_FALSE(AdsHelper::CanStartGame);
    EXPECT_FALSE(AdsHelper::IsInitialized());
    EXPECT_FALSE(AdsHelper::IsPrivacyOptionsRequired());
    ConsentManager::Instance().Answer(true);
    EXPECT_TRUE(AdsHelper::CanStartGame);
    Steps(2);
    EXPECT_TRUE(AdsHelper::IsInitialized());
    EXPECT_TRUE(AdsHelper::HasBanner());
    EXPECT_EQ(AdsHelper::interAds.size(), 3u);
    EXPECT_TRUE(AdsHelper::IsPrivacyOptionsRequired());

    // The next run remembers the answer: no form, the SDK starts at once, only once.
    ResetAds();
    Options();
    InitFacade();
    // The repeated call is deliberate: initializeCalls must still be 1 below.
    InitFacade();
    Steps(2);
    EXPECT_FALSE(ConsentManager::Instance().formShown());
    EXPECT_TRUE(AdsHelper::IsInitialized());
    EXPECT_EQ(HouseAdProvider::Instance().initializeCalls(), 1);
}

TEST_F(AdsTest, DeclinedConsentMeansNoAdvertsUntilThePrivacyFormAllowsThem) {
    Options();
    InitFacade();
    Steps(1);
    ConsentManager::Instance().Answer(false);
    Steps(2);
    // A refusal lets the game start but leaves the SDK off.
    EXPECT_TRUE(AdsHelper::CanStartGame);
    EXPECT_FALSE(AdsHelper::IsInitialized());
    int closed = 0;
    std::vector<bool> rewarded;
    AdsHelper::ShowInterstitial(AdsController::INTER_IDX_WIN_LOSS, [&] { ++closed; });
    AdsHelper::ShowRewarded([&](bool r) { rewarded.push_back(r); });
    // No frame is stepped between the calls and these checks, so both callbacks must have run
    // inside the Show calls, the rewarded one with false.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, std::vector<bool>{false});

    AdsHelper::ShowPrivacyOptionsForm();
    EXPECT_TRUE(ConsentManager::Instance().formIsPrivacyOptions());
    ConsentManager::Instance().Answer(true);
    Steps(2);
    EXPECT_TRUE(AdsHelper::IsInitialized());
    // An accepted answer is stored as 1, replacing the earlier refusal.
    EXPECT_EQ(Platform::PlayerPrefs::Instance().GetInt(ConsentManager::kPrefsKey), 1);
}

TEST_F(AdsTest, EveryInterstitialCallbackRunsExactlyOnce) {
    // Each case prepares one state and says whether an interstitial should appear; the callback
    // count has to end at 1 either way.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int index;
        bool shows;
    };
    const Case cases[] = {
        {"shown", [] { ReadyWithAds(); }, 2, true},
        {"before the SDK start", [] { Options(); }, 2, false},
        {"not loaded yet",
         [] {
             Options();
             StoreConsent(ConsentManager::Status::Accepted);
             InitFacade();
             Steps(2);
         },
         2, false},
        {"load failed", [] { ReadyWithAds(true); }, 2, false},
        {"index without a set", [] { ReadyWithAds(); }, 3, false},
        {"suppressed",
         [] {
             // The flag is written before ReadyWithAds because the interstitial sets are decided
             // while the facade starts.
             Platform::PlayerPrefs::Instance().SetInt(AdsHelper::KEY_IS_NO_ADS, 1);
             ReadyWithAds();
         },
         2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAds();
        // Without this, the consent or no-ads flag stored by one case would carry over into the
        // next.
        Platform::PlayerPrefs::Instance().DeleteAll();
        c.prepare();
        EXPECT_EQ(AdsHelper::HasInterAd(c.index), c.shows);
        int calls = 0;
        AdsHelper::ShowInterstitial(c.index, [&] { ++calls; });
        EXPECT_EQ(HouseAdProvider::Instance().screen().open, c.shows);
        if (c.shows) {
            // While the advert is on screen the callback is held back; it belongs to the closing.
            EXPECT_EQ(calls, 0);
            Advance(4.0);
            EXPECT_FALSE(HouseAdProvider::Instance().Close());  // not before 5 s
            Advance(1.1);
            EXPECT_TRUE(HouseAdProvider::Instance().Close());
        }
        // Waits longer than one load, so a callback that arrives late or a second time is counted
        // as well.
        Advance(kLoad + 0.2);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(AdsTest, FailedLoadsAreNotRetriedUntilTheNextLoadCall) {
    ReadyWithAds(true);
    const auto loads = HouseAdProvider::Instance().loadsRequested();
    EXPECT_EQ(loads, 5u);  // banner, three sets, one rewarded
    // Five seconds is ten load times, ample for an automatic retry to show up in the count.
    Advance(5);
    EXPECT_EQ(HouseAdProvider::Instance().loadsRequested(), loads);
    EXPECT_FALSE(AdsHelper::HasInterAd(0));
    AdsHelper::LoadAllAds();
    // After the failures nothing is held, so a new call asks for all five adverts again: 5 becomes
    // 10.
    EXPECT_EQ(HouseAdProvider::Instance().loadsRequested(), loads + 5);
}

TEST_F(AdsTest, RewardIsGrantedOnlyForAVideoWatchedToTheEnd) {
    ReadyWithAds();
    ASSERT_TRUE(AdsHelper::HasRewardAd());
    std::vector<bool> answers;
    AdsHelper::ShowRewarded([&](bool r) { answers.push_back(r); });
    Advance(7.5);
    // 7.5 s of a 15 s video is a ratio of 0.5; the tolerance of 0.02 allows for 0.3 s of frame
    // rounding.
    EXPECT_NEAR(HouseAdProvider::Instance().screen().elapsed /
                    HouseAdProvider::Instance().screen().length,
                0.5, 0.02);
    EXPECT_TRUE(HouseAdProvider::Instance().Close());  // left half way
    EXPECT_EQ(answers, std::vector<bool>{false});

    Advance(kLoad + 0.05);  // the next video loads by itself
    ASSERT_TRUE(AdsHelper::HasRewardAd());
    AdsHelper::ShowRewarded([&](bool r) { answers.push_back(r); });
    Advance(15.1);
    EXPECT_TRUE(HouseAdProvider::Instance().screen().rewarded);
    EXPECT_TRUE(HouseAdProvider::Instance().Close());
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));

    // Nothing loaded yet: false at once, and a load starts.
    const auto loads = HouseAdProvider::Instance().loadsRequested();
    // No time has passed since the last video closed, so its replacement can't be loaded. The
    // request count was read just before, which leaves only the load started by this call in the
    // difference.
    AdsHelper::ShowRewarded([&](bool r) { answers.push_back(r); });
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(HouseAdProvider::Instance().loadsRequested(), loads + 1);
}

TEST_F(AdsTest, NoAdsFlagSuppressesBannerAndInterstitialsButNotAskedForVideos) {
    Platform::PlayerPrefs::Instance().SetInt(AdsHelper::KEY_IS_NO_ADS, 1);
    ReadyWithAds();
    EXPECT_FALSE(AdsHelper::HasBanner());
    EXPECT_TRUE(AdsHelper::interAds.empty());
    ASSERT_TRUE(AdsHelper::HasRewardAd());
    std::vector<bool> answers;
    // The player asks for this video in exchange for a reward, so the no-ads flag must not block
    // it.
    AdsHelper::ShowRewarded([&](bool r) { answers.push_back(r); });
    EXPECT_TRUE(HouseAdProvider::Instance().screen().open);
    Advance(15.1);
    HouseAdProvider::Instance().Close();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(AdsTest, WeakDeviceGetsNoRewardedVideos) {
    // Replaces the memory reading before the facade starts, because the rewarded list is already
    // empty after Init on such a device.
    AdsHelper::systemMemoryMb = [] { return 1024; };
    ReadyWithAds();
    EXPECT_TRUE(AdsHelper::rewardedAds.empty());
    EXPECT_FALSE(AdsHelper::HasRewardAd());
    std::vector<bool> answers;
    AdsHelper::ShowRewarded([&](bool r) { answers.push_back(r); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(AdsHelper::interAds.size(), 3u);
}

TEST_F(AdsTest, RemoteSwitchDisablesInterstitialsAtTheNextStart) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // configuration is read.
    std::ofstream(path("rc.json")) << R"({"disable_inter": true})";
    Services::RemoteConfigOptions rc;
    rc.address = path("rc.json");
    rc.folder = folder();
    Quenrix::ServicesHelper::Configure(rc);
    Quenrix::ServicesHelper::Init(true);
    // The switch has to be visible before ReadyWithAds, since it is the start of the facade that
    // leaves the interstitials out.
    ASSERT_TRUE(PumpUntil([] {
        return Quenrix::ServicesHelper::RemoteConfig::GetBool("disable_inter", false);
    }));
    ReadyWithAds();
    EXPECT_TRUE(AdsHelper::interAds.empty());
    EXPECT_TRUE(AdsHelper::HasBanner());
    EXPECT_TRUE(AdsHelper::HasRewardAd());
}

TEST_F(AdsTest, EveryImpressionReportsItsRevenueWithTheAdapterOrNA) {
    for (bool noInfo : {false, true}) {
        SCOPED_TRACE(noInfo ? "no response information" : "with response information");
        ResetAds();
        sink->events.clear();
        ReadyWithAds();
        // Copies the current options and changes one field, which keeps the load time set by
        // ReadyWithAds.
        HouseAdProvider::Instance().Configure([&] {
            auto o = HouseAdProvider::Instance().options();
            o.noResponseInfo = noInfo;
            return o;
        }());
        AdsHelper::LoadAllAds();  // nothing new: the held ads keep their answer
        // Reload one set so its ad carries the current answer.
        AdsHelper::interAds[2]->LoadByIndex(0);
        Advance(kLoad + 0.05);
        AdsHelper::ShowInterstitial(2, {});
        Steps(2);
        ASSERT_FALSE(sink->events.empty());
        const auto& e = sink->events.back();
        EXPECT_EQ(e.name, "paid_ad_impression");
        EXPECT_EQ(std::get<std::string>(*e.Find("paid_ad_impression_adunitid")), "inter-2");
        EXPECT_EQ(std::get<std::string>(*e.Find("paid_ad_impression_network")),
                  noInfo ? "N/A" : "Pawnwick.HouseAds.HouseAdapter");
        // Goes past the 5 s during which Close is refused, so no advert is left open for the next
        // round.
        Advance(5.1);
        HouseAdProvider::Instance().Close();
    }
}

TEST_F(AdsTest, AppOpenAdvertExpiresFourHoursAfterItsLoad) {
    Platform::Clock::Instance().pinUtcMilliseconds(1767225600000);
    Options();
    StoreConsent(ConsentManager::Status::Accepted);
    AdsHelper::Init("banner", {}, {}, std::vector<std::string>{"open-0"});
    Steps(2);
    AdsHelper::LoadAppOpen();
    Advance(kLoad + 0.05);
    EXPECT_TRUE(AdsHelper::IsAppOpenAvailable());
    const std::int64_t loadedAt = Platform::Clock::Instance().utcNowMilliseconds();
    // Four hours are 14,400,000 ms. One second short of that the advert is still available; at
    // exactly four hours it has expired, so the limit itself is excluded.
    Platform::Clock::Instance().pinUtcMilliseconds(loadedAt + 4 * 3600 * 1000 - 1000);
    EXPECT_TRUE(AdsHelper::IsAppOpenAvailable());
    Platform::Clock::Instance().pinUtcMilliseconds(loadedAt + 4 * 3600 * 1000);
    EXPECT_FALSE(AdsHelper::IsAppOpenAvailable());
    int calls = 0;
    AdsHelper::ShowAppOpen([&] { ++calls; });
    // An expired advert still runs its callback, so a caller waiting to continue isn't left
    // hanging.
    EXPECT_EQ(calls, 1);
}

TEST_F(AdsTest, BottomBannerElementGrowsOverTwentyFramesThenShowsTheBanner) {
    ReadyWithAds();
    Platform::Device::SetInternetReachability(Platform::Reachability::ViaLocalAreaNetwork);
    auto& element = Platform::FrameLoop::Instance().Spawn<BannerController>();
    element.height = 0;
    Steps(1);  // Start
    // Frames 1 to 19 must leave the banner hidden; the single step after the loop is the
    // twentieth, where height and banner are checked together.
    for (int i = 0; i < 19; ++i) {
        Steps(1);
        EXPECT_FALSE(AdsHelper::IsBannerShowing()) << i;
    }
    Steps(1);
    EXPECT_FLOAT_EQ(element.height, -125.0f);
    EXPECT_TRUE(AdsHelper::IsBannerShowing());
    EXPECT_TRUE(HouseAdProvider::Instance().BannerOnScreen());

    Platform::Device::SetInternetReachability(Platform::Reachability::NotReachable);
    // Losing the connection takes the banner away and returns the height to 0; 25 frames leave a
    // margin over the twenty used for growing.
    Steps(25);
    EXPECT_FALSE(AdsHelper::IsBannerShowing());
    EXPECT_FLOAT_EQ(element.height, 0.0f);
    EXPECT_FALSE(HouseAdProvider::Instance().BannerOnScreen());
}

}  // namespace
