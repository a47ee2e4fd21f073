#pragma once

// The ads facade every screen uses: consent, SDK start, loading and re-loading of each kind of
// advert, availability, the rules that suppress adverts, and the revenue report. Everything runs
// on the frame loop. Every Show* callback runs exactly once, whether or not an advert was shown.
//
//   AdsHelper::ShowInterstitial(AdsController::INTER_IDX_WIN_LOSS, [this] { GoOn(); });
//   if (AdsHelper::HasRewardAd()) AdsHelper::ShowRewarded([this](bool granted) { ... });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ads/HouseAdProvider.h"

namespace Quenrix {

// One interstitial placement: its unit ids, one slot per id, the current index.
class InterAdSet : public std::enable_shared_from_this<InterAdSet> {
public:
    explicit InterAdSet(std::vector<std::string> ids);

    bool IsLoaded() const { return HasAd(curIdx); }
    bool HasAd(int idx) const;
    void Load();
    void Show(std::function<void()> callback);
    void LoadByIndex(int idx);
    void OnAdClosed();

    std::vector<std::string> unitIds;
    std::vector<std::shared_ptr<Services::HouseAd>> ads;
    int curIdx = 0;
    std::function<void()> showCallback;
    bool showing = false;
};

class AdsHelper {
public:
    static constexpr const char* KEY_IS_NO_ADS = "is_no_ads";
    static constexpr int kWeakDeviceMb = 1536;
    static constexpr double kAppOpenLifetimeHours = 4.0;

    // Start and consent.
    static void Init(const std::string& bannerId, std::vector<std::vector<std::string>> interIds,
                     std::vector<std::string> rewardedIds,
                     std::optional<std::vector<std::string>> inAppOpenIds);
    static void GatherConsent(std::function<void(const std::string& error)> onComplete);
    static bool CanRequestAds();
    static bool IsPrivacyOptionsRequired();
    static void ShowPrivacyOptionsForm();
    static bool IsInitialized() { return _isInitialized.value_or(false); }

    // Loading. LoadAllAds before the SDK has started runs once it has.
    static void LoadAllAds();
    static void LoadBanner();
    static void LoadInterstitial(int idx);
    static void LoadRewarded();
    static void LoadAppOpen();

    // Availability.
    static bool HasInterAd(int idx);
    static bool HasRewarded(int idx);
    static bool HasRewardAd() { return HasRewarded(curRewardIdx); }
    static bool IsAppOpenAvailable();
    static bool HasBanner() { return bannerView; }
    static bool IsBannerShowing() { return isBannerShowing; }
    static bool IsNoAds() { return _isNoAds; }
    static void SetIsNoAds(bool value);
    static bool IsWeekDevice();

    // Showing.
    static void ShowInterstitial(int idx, std::function<void()> callback, bool forceShow = false);
    static void ShowRewarded(std::function<void(bool rewarded)> callback);
    static void ShowAppOpen(std::function<void()> callback);
    static void ShowBanner();
    static void HideBanner();
    static void SetBannerPosition(int position);

    // Revenue of one impression; a null adapter reports "N/A".
    static void OnPaidEvent(const std::string& adUnitId,
                            const std::optional<std::string>& adapterClassName,
                            const Services::AdValue& value);

    static inline std::optional<bool> _isInitialized;
    static inline bool _isNoAds = false;
    static inline bool CanStartGame = false;
    static inline bool bannerView = false;  // a banner object exists
    static inline std::string bannerId;
    static inline bool isBannerLoading = false;
    static inline bool isBannerShowing = false;
    static inline std::vector<std::shared_ptr<InterAdSet>> interAds;
    static inline std::vector<std::string> rewardedIds;
    static inline std::vector<std::shared_ptr<Services::HouseAd>> rewardedAds;
    static inline int curRewardIdx = 0;
    static inline std::function<void(bool)> showRewardedCallback;
    static inline std::int32_t rewardedAmount = 0;
    static inline std::vector<std::string> appOpenIds;
    static inline std::shared_ptr<Services::HouseAd> appOpenAd;
    static inline std::int64_t appOpenExpireTimeMs = 0;
    static inline int curAppOpenIdx = 0;
    static inline std::function<void()> appOpenCallback;

    // System memory in MB (tests stand in a weak device).
    static inline std::function<int()> systemMemoryMb;

    // Back to "not started" (tests; a fresh process).
    static void Reset();

private:
    static void InitAds();
    static void InitBanner();
    static void InitInterstitials();
    static void InitRewardeds();
    static void LoadRewardByIndex(int idx);
    static void LoadAppOpenByIndex(int idx);
    static void OnRewardClosed();
    static void OnAppOpenClosed();

    static inline std::vector<std::vector<std::string>> pendingInterIds_;
    static inline std::vector<std::string> pendingRewardedIds_;
    static inline std::optional<std::vector<std::string>> pendingAppOpenIds_;
    static inline int generation_ = 0;  // load answers of an earlier start are ignored
    static inline bool loadWhenReady_ = false;  // LoadAllAds came before the SDK was ready
};

}  // namespace Quenrix
