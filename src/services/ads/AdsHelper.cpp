/*
 * Runs the adverts from consent through loading and showing to the paid-event report, on top of
 * HouseAdProvider. Init stores the unit ids and asks for consent; InitAds then starts the provider
 * once and, when it answers, creates the banner, the interstitial sets and the rewarded slots.
 * Loads requested before that answer are remembered and replayed. Showing an advert stores the
 * caller's callback, and the close handler runs it and loads the next advert. The state of
 * AdsHelper is static, so Reset must clear it between starts, and a generation counter discards
 * answers that belong to an earlier start.
 */
#include "services/ads/AdsHelper.h"

#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "services/ads/ConsentManager.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/remoteconfig/ServicesHelper.h"

namespace Quenrix {
namespace {

using Services::AdKind;
using Services::HouseAd;
using Services::HouseAdProvider;
using Platform::Log;

void LogInfo(const std::string& text) {
    Log::Info("[QuenLib] " + text);
}
void LogError(const std::string& text) {
    Log::Warning("[QuenLib] " + text);
}

std::int64_t NowMs() {
    return Platform::Clock::Instance().utcNowMilliseconds();
}

}  // namespace

// ---------------------------------------------------------------- InterAdSet

InterAdSet::InterAdSet(std::vector<std::string> ids)
    : unitIds(std::move(ids)), ads(unitIds.size()) {}

// The slot may be out of range, empty after a failed load, or hold an advert that can no longer be
// shown; all three count as having none.
bool InterAdSet::HasAd(int idx) const {
    return idx >= 0 && idx < static_cast<int>(ads.size()) && ads[static_cast<std::size_t>(idx)] &&
           ads[static_cast<std::size_t>(idx)]->CanShowAd();
}

void InterAdSet::Load() {
    // A ready advert is kept; otherwise loading starts again from the first id.
    if (HasAd(curIdx)) return;
    curIdx = 0;
    LoadByIndex(0);
}

void InterAdSet::Show(std::function<void()> callback) {
    // One advert at a time: a second caller is not kept waiting behind the first.
    if (showing || !HasAd(curIdx)) {
        if (callback) callback();
        // Not while an advert is on screen, because a load destroys the advert in the slot it
        // fills.
        if (!showing) Load();
        return;
    }
    // Callback and flag are in place before the provider call, so a close reported from inside
    // Show already finds them.
    showCallback = std::move(callback);
    showing = true;
    HouseAdProvider::Instance().Show(ads[static_cast<std::size_t>(curIdx)]);
}

void InterAdSet::LoadByIndex(int idx) {
    if (idx < 0 || idx >= static_cast<int>(unitIds.size())) return;
    auto& slot = ads[static_cast<std::size_t>(idx)];
    // The old advert is released before the request, so a failed load leaves the slot empty until
    // Load is called again.
    if (slot) slot->Destroy();
    slot.reset();
    const std::string unitId = unitIds[static_cast<std::size_t>(idx)];
    // The provider's answer may come after the set has been dropped. A weak pointer lets it be
    // ignored then, and requires the set to be owned by a shared_ptr, as InitInterstitials
    // arranges.
    std::weak_ptr<InterAdSet> weak = weak_from_this();
    HouseAdProvider::Instance().Load(
        AdKind::Interstitial, unitId,
        [weak, idx, unitId](std::shared_ptr<HouseAd> ad, const std::string& error) {
            auto self = weak.lock();
            if (!self) return;
            if (!ad) {
                LogError("Interstitial " + std::to_string(idx) + " failed to load: " + error);
                return;
            }
            LogInfo("Interstitial " + std::to_string(idx) + " loaded");
            ad->onAdClosed = [weak] {
                if (auto s = weak.lock()) s->OnAdClosed();
            };
            // A failed show ends like a close, so the waiting caller still gets its callback.
            ad->onAdFailedToShow = [weak](const std::string& e) {
                LogError("Interstitial failed to show: " + e);
                if (auto s = weak.lock()) s->OnAdClosed();
            };
            // The raw pointer avoids a cycle: a shared_ptr stored in the advert's own handler
            // would keep the advert alive for good. It is taken here because ad is moved away
            // below.
            ad->onPaid = [unitId, raw = ad.get()](const Services::AdValue& v) {
                AdsHelper::OnPaidEvent(unitId, raw->adapterClassName, v);
            };
            self->ads[static_cast<std::size_t>(idx)] = std::move(ad);
            self->curIdx = idx;
        });
}

void InterAdSet::OnAdClosed() {
    showing = false;
    // Moved out and cleared before it runs, so the callback may call Show again without its new
    // callback being overwritten.
    auto callback = std::move(showCallback);
    showCallback = nullptr;
    if (callback) callback();
    Load();
}

// ---------------------------------------------------------------- start and consent

void AdsHelper::Init(const std::string& banner, std::vector<std::vector<std::string>> interIds,
                     std::vector<std::string> rewarded,
                     std::optional<std::vector<std::string>> inAppOpenIds) {
    // Only a stored 1 turns adverts off; a missing key counts as 0.
    _isNoAds = Platform::PlayerPrefs::Instance().GetInt(KEY_IS_NO_ADS, 0) == 1;
    bannerId = banner;
    // The ids wait here until InitAds runs, which may be much later, once the player has answered
    // the consent form.
    pendingInterIds_ = std::move(interIds);
    pendingRewardedIds_ = std::move(rewarded);
    pendingAppOpenIds_ = std::move(inAppOpenIds);
    GatherConsent([](const std::string& error) {
        // Set even after an error, so a failed consent request does not hold the game back.
        CanStartGame = true;
        if (!error.empty()) LogError("Consent form error: " + error);
        if (CanRequestAds()) InitAds();
    });
    // An answer kept from an earlier run allows the start at once.
    if (CanRequestAds()) InitAds();
}

void AdsHelper::GatherConsent(std::function<void(const std::string&)> onComplete) {
    auto& consent = Services::ConsentManager::Instance();
    consent.RequestConsentInfoUpdate([onComplete](const std::string& updateError) {
        // An update error skips the form and reaches the same onComplete as a form result, so the
        // caller has one place to continue from.
        if (!updateError.empty()) {
            if (onComplete) onComplete(updateError);
            return;
        }
        Services::ConsentManager::Instance().LoadAndShowConsentFormIfRequired(
            [onComplete](const std::string& formError) {
                if (onComplete) onComplete(formError);
            });
    });
}

bool AdsHelper::CanRequestAds() {
    return Services::ConsentManager::Instance().CanRequestAds();
}

bool AdsHelper::IsPrivacyOptionsRequired() {
    return Services::ConsentManager::Instance().IsPrivacyOptionsRequired();
}

void AdsHelper::ShowPrivacyOptionsForm() {
    Services::ConsentManager::Instance().ShowPrivacyOptionsForm([](const std::string& error) {
        if (!error.empty()) LogError("Privacy options form error: " + error);
        // A player who now allows adverts gets them without restarting the game.
        if (CanRequestAds()) {
            // Does nothing if the provider was started earlier; if it is still starting, the
            // LoadAllAds below is remembered until it answers.
            InitAds();
            LoadAllAds();
        }
    });
}

void AdsHelper::InitAds() {
    // Three states: empty means not started, false means waiting for the provider, true means
    // ready. Testing for a value rather than for true keeps both calls made from Init from
    // starting the provider twice.
    if (_isInitialized.has_value()) return;
    _isInitialized = false;
    if (pendingAppOpenIds_ && !pendingAppOpenIds_->empty() &&
        !ServicesHelper::RemoteConfig::GetBool("disable_app_open", false))
        appOpenIds = *pendingAppOpenIds_;
    // The answer carries the generation of its start. If Reset runs meanwhile, say from 3 to 4,
    // the late answer no longer matches and leaves the new state alone.
    const int generation = generation_;
    HouseAdProvider::Instance().Initialize([generation](const std::map<std::string, bool>& adapters) {
        if (generation != generation_) return;
        for (const auto& [name, ready] : adapters)
            LogInfo(ready ? "Adapter: " + name + " is initialized" : "Adapter: " + name + " not ready");
        _isInitialized = true;
        // The no-ads choice covers the banner and the interstitials; rewarded adverts depend only
        // on the device memory check below.
        if (!_isNoAds) {
            InitBanner();
            InitInterstitials();
        }
        if (!IsWeekDevice()) InitRewardeds();
        // Comes last because LoadAllAds walks the sets and slots created just above.
        if (loadWhenReady_) {
            loadWhenReady_ = false;
            LoadAllAds();
        }
    });
}

void AdsHelper::InitBanner() {
    if (ServicesHelper::RemoteConfig::GetBool("disable_banner", false)) return;
    auto& provider = HouseAdProvider::Instance();
    provider.CreateBanner(bannerId);
    bannerView = true;
    auto& b = provider.banner();
    b.onLoaded = [] {
        isBannerLoading = false;
        // A banner that finishes loading before ShowBanner was called stays hidden; if it was
        // called during the load, the flag is already set and the banner is left visible.
        if (!isBannerShowing) HouseAdProvider::Instance().HideBanner();
    };
    b.onFailed = [](const std::string& error) {
        LogError("Banner failed to load: " + error);
        // Cleared on failure too, otherwise LoadBanner would refuse every later attempt.
        isBannerLoading = false;
    };
    b.onPaid = [](const Services::AdValue& v) {
        OnPaidEvent(bannerId, HouseAdProvider::Instance().options().noResponseInfo
                                  ? std::nullopt
                                  : std::optional<std::string>("Pawnwick.HouseAds.HouseAdapter"),
                    v);
    };
}

void AdsHelper::InitInterstitials() {
    if (ServicesHelper::RemoteConfig::GetBool("disable_inter", false) || pendingInterIds_.empty())
        return;
    // Dropping the old sets also voids their pending loads, whose weak pointers then no longer
    // lock.
    interAds.clear();
    for (auto& ids : pendingInterIds_) interAds.push_back(std::make_shared<InterAdSet>(ids));
}

void AdsHelper::InitRewardeds() {
    if (ServicesHelper::RemoteConfig::GetBool("disable_rewarded", false) ||
        pendingRewardedIds_.empty())
        return;
    rewardedIds = pendingRewardedIds_;
    // One empty slot per id, so an index valid for rewardedIds is valid for rewardedAds as well.
    rewardedAds.assign(rewardedIds.size(), nullptr);
}

// ---------------------------------------------------------------- loading

void AdsHelper::LoadAllAds() {
    if (!IsInitialized()) {
        // Only the wish is kept, so several early calls lead to one load when the provider is
        // ready.
        loadWhenReady_ = true;
        return;
    }
    LoadBanner();
    for (int i = 0; i < static_cast<int>(interAds.size()); ++i) LoadInterstitial(i);
    LoadRewarded();
}

void AdsHelper::LoadBanner() {
    // One banner request at a time; onLoaded or onFailed clears the flag again.
    if (!IsInitialized() || isBannerLoading || !bannerView) return;
    isBannerLoading = true;
    HouseAdProvider::Instance().LoadBanner();
}

void AdsHelper::LoadInterstitial(int idx) {
    if (idx >= 0 && idx < static_cast<int>(interAds.size()))
        interAds[static_cast<std::size_t>(idx)]->Load();
}

void AdsHelper::LoadRewarded() {
    // A ready advert is not replaced, so this can be called after each show or refusal without
    // wasting a load.
    if (HasRewarded(curRewardIdx)) return;
    curRewardIdx = 0;
    LoadRewardByIndex(0);
}

void AdsHelper::LoadAppOpen() {
    // An expired advert counts as unavailable, so it is replaced here.
    if (!IsInitialized() || _isNoAds || IsAppOpenAvailable()) return;
    curAppOpenIdx = 0;
    LoadAppOpenByIndex(0);
}

void AdsHelper::LoadRewardByIndex(int idx) {
    if (idx < 0 || idx >= static_cast<int>(rewardedIds.size())) return;
    auto& slot = rewardedAds[static_cast<std::size_t>(idx)];
    if (slot) slot->Destroy();
    slot.reset();
    const std::string unitId = rewardedIds[static_cast<std::size_t>(idx)];
    // The slots are static, so there is no object for a weak pointer to watch; the generation
    // number tells a late answer from a current one.
    const int generation = generation_;
    HouseAdProvider::Instance().Load(
        AdKind::Rewarded, unitId,
        [idx, unitId, generation](std::shared_ptr<HouseAd> ad, const std::string& error) {
            if (generation != generation_ || idx >= static_cast<int>(rewardedAds.size())) return;
            if (!ad) {
                LogError("Rewarded " + std::to_string(idx) + " failed to load: " + error);
                return;
            }
            LogInfo("Rewarded " + std::to_string(idx) + " loaded");
            ad->onAdClosed = [] { OnRewardClosed(); };
            // The reward amount is still 0 when the show fails, so the caller is told false.
            ad->onAdFailedToShow = [](const std::string& e) {
                LogError("Rewarded failed to show: " + e);
                OnRewardClosed();
            };
            ad->onPaid = [unitId, raw = ad.get()](const Services::AdValue& v) {
                OnPaidEvent(unitId, raw->adapterClassName, v);
            };
            rewardedAds[static_cast<std::size_t>(idx)] = std::move(ad);
            curRewardIdx = idx;
        });
}

void AdsHelper::LoadAppOpenByIndex(int idx) {
    // With no app-open ids even index 0 is out of range, and nothing is requested.
    if (idx < 0 || idx >= static_cast<int>(appOpenIds.size())) return;
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd.reset();
    const std::string unitId = appOpenIds[static_cast<std::size_t>(idx)];
    const int generation = generation_;
    HouseAdProvider::Instance().Load(
        AdKind::AppOpen, unitId,
        [idx, unitId, generation](std::shared_ptr<HouseAd> ad, const std::string& error) {
            if (generation != generation_) return;
            if (!ad) {
                LogError("App open " + std::to_string(idx) + " failed to load: " + error);
                return;
            }
            ad->onAdClosed = [] { OnAppOpenClosed(); };
            ad->onAdFailedToShow = [](const std::string&) { OnAppOpenClosed(); };
            ad->onPaid = [unitId, raw = ad.get()](const Services::AdValue& v) {
                OnPaidEvent(unitId, raw->adapterClassName, v);
            };
            appOpenAd = std::move(ad);
            curAppOpenIdx = idx;
            // The lifetime counts from the moment the load succeeds, in UTC milliseconds; each
            // hour adds 3600000.
            appOpenExpireTimeMs =
                NowMs() + static_cast<std::int64_t>(kAppOpenLifetimeHours * 3600 * 1000);
        });
}

// ---------------------------------------------------------------- availability

bool AdsHelper::HasInterAd(int idx) {
    return idx >= 0 && idx < static_cast<int>(interAds.size()) &&
           interAds[static_cast<std::size_t>(idx)]->IsLoaded();
}

bool AdsHelper::HasRewarded(int idx) {
    return idx >= 0 && idx < static_cast<int>(rewardedAds.size()) &&
           rewardedAds[static_cast<std::size_t>(idx)] &&
           rewardedAds[static_cast<std::size_t>(idx)]->CanShowAd();
}

bool AdsHelper::IsAppOpenAvailable() {
    // The limit itself is already too late: the advert is usable only while the clock is below it.
    return appOpenAd && appOpenAd->CanShowAd() && NowMs() < appOpenExpireTimeMs;
}

void AdsHelper::SetIsNoAds(bool value) {
    // An unchanged value returns early and spares the write to the preference store.
    if (value == _isNoAds) return;
    _isNoAds = value;
    // Works although the flag is already set, since HideBanner, unlike ShowBanner, does not look
    // at it.
    if (value) HideBanner();
    auto& prefs = Platform::PlayerPrefs::Instance();
    prefs.SetInt(KEY_IS_NO_ADS, value ? 1 : 0);
    prefs.Save();
}

bool AdsHelper::IsWeekDevice() {
    // A function set in systemMemoryMb takes the place of the device's own figure. The comparison
    // is strict, so a device with exactly kWeakDeviceMb still gets rewarded adverts.
    const int mb = systemMemoryMb ? systemMemoryMb() : Platform::Device::SystemMemorySizeMb();
    return mb < kWeakDeviceMb;
}

// ---------------------------------------------------------------- showing

void AdsHelper::ShowInterstitial(int idx, std::function<void()> callback, bool forceShow) {
    if (IsInitialized() && (!_isNoAds || forceShow)) {
        if (idx >= 0 && idx < static_cast<int>(interAds.size())) {
            // From here the set is responsible for the callback: it runs after the close, or at
            // once if there is nothing to show. The other paths run it below, so game flow can
            // safely continue from it.
            interAds[static_cast<std::size_t>(idx)]->Show(std::move(callback));
            return;
        }
    }
    if (callback) callback();
}

void AdsHelper::ShowRewarded(std::function<void(bool)> callback) {
    if (!callback && _isNoAds) return;
    if (!IsInitialized()) {
        if (callback) callback(false);
        return;
    }
    // A stored callback marks a rewarded advert in progress, so a second caller is refused with
    // false instead of replacing the first.
    if (HasRewarded(curRewardIdx) && !showRewardedCallback) {
        showRewardedCallback = std::move(callback);
        // Cleared before each show, so a reward from the previous advert cannot count for this
        // one.
        rewardedAmount = 0;
        HouseAdProvider::Instance().Show(rewardedAds[static_cast<std::size_t>(curRewardIdx)],
                                         [](double amount) {
                                             rewardedAmount = static_cast<std::int32_t>(amount);
                                         });
        return;
    }
    if (callback) callback(false);
    // Skipped while another caller's advert is in progress, because loading would destroy the
    // advert in its slot.
    if (!showRewardedCallback) LoadRewarded();
}

void AdsHelper::OnRewardClosed() {
    auto callback = std::move(showRewardedCallback);
    showRewardedCallback = nullptr;
    // Closing early leaves the amount at 0 and reports false; an amount of 10 reports true. The
    // callback has left the shared field by now, so it may ask for another advert.
    if (callback) callback(rewardedAmount > 0);
    LoadRewarded();
}

void AdsHelper::ShowAppOpen(std::function<void()> callback) {
    if (IsAppOpenAvailable() && !appOpenCallback) {
        // A caller without a callback gets an empty function, because a set appOpenCallback is
        // what marks an app-open advert as showing.
        appOpenCallback = callback ? std::move(callback) : [] {};
        HouseAdProvider::Instance().Show(appOpenAd);
        return;
    }
    if (callback) callback();
    LoadAppOpen();
}

void AdsHelper::OnAppOpenClosed() {
    // Taken out first, as in OnRewardClosed, which also lifts the showing mark before the callback
    // runs.
    auto callback = std::move(appOpenCallback);
    appOpenCallback = nullptr;
    if (callback) callback();
    LoadAppOpen();
}

void AdsHelper::ShowBanner() {
    if (!IsInitialized() || _isNoAds || isBannerShowing || !bannerView) return;
    // Recorded even if the banner is still loading; the onLoaded handler reads it to decide
    // whether to hide the banner.
    isBannerShowing = true;
    HouseAdProvider::Instance().ShowBanner();
}

void AdsHelper::HideBanner() {
    if (!IsInitialized() || !isBannerShowing || !bannerView) return;
    isBannerShowing = false;
    HouseAdProvider::Instance().HideBanner();
}

void AdsHelper::SetBannerPosition(int) {
    // The house banner has one place: the bottom of the window.
}

void AdsHelper::OnPaidEvent(const std::string& adUnitId,
                            const std::optional<std::string>& adapterClassName,
                            const Services::AdValue& value) {
    // Every advert kind reports its income here; an adapter name that is absent is sent as "N/A".
    AnalyticsHelper::Event::PaidAd(adUnitId, value.valueMicros, value.currencyCode,
                                   value.precision, adapterClassName.value_or("N/A"));
}

void AdsHelper::Reset() {
    // Counts on instead of returning to 0, since a repeated number would let old answers pass as
    // current. A new static field that belongs to one start must be cleared below, or its value
    // carries over into the next.
    ++generation_;
    // Back to the empty state, without which InitAds would refuse to start again.
    _isInitialized.reset();
    _isNoAds = false;
    CanStartGame = false;
    bannerView = false;
    bannerId.clear();
    isBannerLoading = isBannerShowing = false;
    interAds.clear();
    rewardedIds.clear();
    rewardedAds.clear();
    curRewardIdx = 0;
    showRewardedCallback = nullptr;
    rewardedAmount = 0;
    appOpenIds.clear();
    appOpenAd.reset();
    appOpenExpireTimeMs = 0;
    curAppOpenIdx = 0;
    appOpenCallback = nullptr;
    pendingInterIds_.clear();
    pendingRewardedIds_.clear();
    pendingAppOpenIds_.reset();
    loadWhenReady_ = false;
    systemMemoryMb = nullptr;
}

}  // namespace Quenrix
