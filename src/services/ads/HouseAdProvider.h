#pragma once

// The ads SDK of this platform: it serves our own house adverts (the game's modes, levels and
// skins) with the life cycle of a real SDK. Loads finish after a settable time, or fail when the
// setting says so; a shown interstitial can be closed after 5 s; a rewarded video runs 15 s and
// grants its reward only when it reaches the end; every impression reports its (zero) revenue.
// All events are raised on the frame loop. The overlay of the app draws screen() and banner()
// and forwards the player's close press to Close().

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {
class FrameLoop;
}

namespace Services {

enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };

struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
    std::int32_t precision = 0;  // 0 unknown, 1 estimated, 2 publisher provided, 3 precise
};

// One loaded full-screen advert.
class HouseAd {
public:
    AdKind kind = AdKind::Interstitial;
    std::string unitId;
    int creative = 0;
    // The mediation adapter that served it; none when the SDK gives no response information.
    std::optional<std::string> adapterClassName;

    std::function<void()> onAdClosed;
    std::function<void(const std::string& error)> onAdFailedToShow;
    std::function<void(const AdValue&)> onPaid;

    bool CanShowAd() const { return !shown_ && !destroyed_; }
    void Destroy() { destroyed_ = true; }

private:
    friend class HouseAdProvider;
    bool shown_ = false;
    bool destroyed_ = false;
};

struct HouseAdOptions {
    double loadSeconds = 1.0;
    bool failLoads = false;
    bool noResponseInfo = false;
    double interstitialCloseAfter = 5.0;
    double rewardedLength = 15.0;
    double rewardAmount = 1.0;
};

class HouseAdProvider {
public:
    static constexpr int kCreatives = 4;  // modes, levels, skins, quests

    static HouseAdProvider& Instance();
    void Configure(HouseAdOptions options) { options_ = options; }
    const HouseAdOptions& options() const { return options_; }

    // Starts the SDK; done(adapter name -> ready) runs on the next frame.
    void Initialize(std::function<void(const std::map<std::string, bool>&)> done);

    // Requests a full-screen advert; done(ad, "") after the load time, or done(null, error).
    void Load(AdKind kind, const std::string& unitId,
              std::function<void(std::shared_ptr<HouseAd>, const std::string& error)> done);
    // Shows a loaded advert. onReward(amount) fires when a rewarded video reaches its end.
    void Show(const std::shared_ptr<HouseAd>& ad, std::function<void(double)> onReward = {});

    // The full-screen advert on screen.
    struct Screen {
        bool open = false;
        AdKind kind = AdKind::Interstitial;
        int creative = 0;
        double elapsed = 0;
        double length = 0;     // rewarded: the video's length; interstitial: the close delay
        bool closable = false;
        bool rewarded = false;  // the reward was granted
    };
    const Screen& screen() const { return screen_; }
    // The player's close press; false (ignored) while an interstitial cannot be closed yet.
    bool Close();

    // The banner: one per SDK.
    struct Banner {
        bool exists = false;
        bool loaded = false;
        bool visible = false;
        int creative = 0;
        std::string unitId;
        std::function<void()> onLoaded;
        std::function<void(const std::string& error)> onFailed;
        std::function<void(const AdValue&)> onPaid;
    };
    void CreateBanner(const std::string& unitId);
    void LoadBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    Banner& banner() { return banner_; }
    // What the player sees at the bottom of the window.
    bool BannerOnScreen() const { return banner_.exists && banner_.loaded && banner_.visible; }

    // Advances loads and the advert on screen (the frame loop's Update, unscaled time).
    void Tick(double seconds);
    // Forgets everything (tests; a fresh process).
    void Reset();
    std::uint64_t loadsRequested() const { return loads_; }
    int initializeCalls() const { return initializeCalls_; }

private:
    void EnsureHook();
    void After(double seconds, std::function<void()> fn);
    int NextCreative() { return nextCreative_++ % kCreatives; }

    HouseAdOptions options_;
    struct Pending {
        double remaining;
        std::function<void()> fn;
    };
    std::vector<Pending> pending_;
    Screen screen_;
    std::shared_ptr<HouseAd> showing_;
    std::function<void(double)> onReward_;
    Banner banner_;
    bool bannerImpression_ = false;
    int nextCreative_ = 0;
    std::uint64_t loads_ = 0;
    int initializeCalls_ = 0;
    Platform::FrameLoop* hookLoop_ = nullptr;
    std::uint64_t hook_ = 0;
};

}  // namespace Services
