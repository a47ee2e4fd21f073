/*
 * Simulates an ads SDK on top of a frame hook: requests and deferred events wait in one list, and
 * Tick ages that list together with the advert on screen. A full-screen advert passes from Load to
 * Show to Close, and its events reach the caller through the callbacks stored on the advert. One
 * screen and one banner exist at a time, each held as plain state that the overlay can read.
 */
#include "services/ads/HouseAdProvider.h"

#include <algorithm>

#include "platform/FrameLoop.h"

namespace Services {

namespace {
constexpr const char* kAdapter = "Pawnwick.HouseAds.HouseAdapter";
}

HouseAdProvider& HouseAdProvider::Instance() {
    static HouseAdProvider provider;
    return provider;
}

void HouseAdProvider::EnsureHook() {
    auto& loop = Platform::FrameLoop::Instance();
    // Both the loop's address and the hook are checked, so a replaced loop, or one that lost the
    // hook, gets a new one instead of leaving requests stuck.
    if (hookLoop_ == &loop && loop.HasHook(hook_)) return;
    hookLoop_ = &loop;
    hook_ = loop.AddHook(Platform::FrameLoop::Hook::Update,
                         [this, &loop] { Tick(loop.clock().unscaledDeltaTime()); });
}

void HouseAdProvider::After(double seconds, std::function<void()> fn) {
    EnsureHook();
    pending_.push_back({seconds, std::move(fn)});
}

void HouseAdProvider::Initialize(std::function<void(const std::map<std::string, bool>&)> done) {
    ++initializeCalls_;
    // A delay of 0 still waits for a Tick, so the caller has returned before its callback runs.
    After(0, [done] {
        if (done) done({{kAdapter, true}});
    });
}

void HouseAdProvider::Load(
    AdKind kind, const std::string& unitId,
    std::function<void(std::shared_ptr<HouseAd>, const std::string&)> done) {
    ++loads_;
    // The load time is fixed at the request, but the failure setting is read when the load falls
    // due, so changing it in between affects loads already waiting.
    After(options_.loadSeconds, [this, kind, unitId, done] {
        if (!done) return;
        if (options_.failLoads) {
            done(nullptr, "No fill.");
            return;
        }
        auto ad = std::make_shared<HouseAd>();
        ad->kind = kind;
        ad->unitId = unitId;
        ad->creative = NextCreative();
        if (!options_.noResponseInfo) ad->adapterClassName = kAdapter;
        done(ad, "");
    });
}

void HouseAdProvider::Show(const std::shared_ptr<HouseAd>& ad, std::function<void(double)> onReward) {
    EnsureHook();
    if (!ad) return;
    if (!ad->CanShowAd() || screen_.open) {
        // A refused advert is not marked as shown, so one turned away because another was open can
        // still be shown later. The failure is deferred, while a null advert raises no event.
        After(0, [ad] {
            if (ad->onAdFailedToShow) ad->onAdFailedToShow("The ad can not be shown.");
        });
        return;
    }
    // An advert can be shown once; from here on CanShowAd is false.
    ad->shown_ = true;
    showing_ = ad;
    onReward_ = std::move(onReward);
    screen_ = {};
    screen_.open = true;
    screen_.kind = ad->kind;
    screen_.creative = ad->creative;
    screen_.length = ad->kind == AdKind::Rewarded ? options_.rewardedLength
                                                  : options_.interstitialCloseAfter;
    screen_.closable = ad->kind == AdKind::Rewarded;  // a video may be left early, unrewarded
    After(0, [ad] {
        if (ad->onPaid) ad->onPaid(AdValue{});
    });
}

bool HouseAdProvider::Close() {
    if (!screen_.open) return false;
    if (!screen_.closable) return false;
    screen_.open = false;
    // The screen is already closed and the advert released before the callback runs, so it may
    // show the next advert at once. Dropping the reward callback means a video left early grants
    // nothing.
    auto ad = std::move(showing_);
    onReward_ = nullptr;
    if (ad && ad->onAdClosed) ad->onAdClosed();
    return true;
}

void HouseAdProvider::CreateBanner(const std::string& unitId) {
    banner_ = {};
    banner_.exists = true;
    banner_.unitId = unitId;
    bannerImpression_ = false;
}

void HouseAdProvider::LoadBanner() {
    if (!banner_.exists) return;
    ++loads_;
    const std::string unitId = banner_.unitId;
    After(options_.loadSeconds, [this, unitId] {
        // The answer is dropped if the banner was destroyed, or recreated under another unit id,
        // while the load was waiting.
        if (!banner_.exists || banner_.unitId != unitId) return;
        if (options_.failLoads) {
            if (banner_.onFailed) banner_.onFailed("No fill.");
            return;
        }
        banner_.loaded = true;
        banner_.creative = NextCreative();
        // A new banner starts visible, as SDK banners do; the facade hides it if asked to.
        banner_.visible = true;
        if (banner_.onLoaded) banner_.onLoaded();
        // Checked after onLoaded, because that callback may hide the banner. The flag allows one
        // paid event per created banner, here or in ShowBanner, whichever first finds it on
        // screen.
        if (BannerOnScreen() && !bannerImpression_ && banner_.onPaid) {
            bannerImpression_ = true;
            banner_.onPaid(AdValue{});
        }
    });
}

void HouseAdProvider::ShowBanner() {
    if (!banner_.exists) return;
    banner_.visible = true;
    if (BannerOnScreen() && !bannerImpression_ && banner_.onPaid) {
        bannerImpression_ = true;
        banner_.onPaid(AdValue{});
    }
}

void HouseAdProvider::HideBanner() {
    banner_.visible = false;
}

void HouseAdProvider::DestroyBanner() {
    banner_ = {};
}

void HouseAdProvider::Tick(double seconds) {
    if (screen_.open) {
        // Elapsed time stops at the length: with 5 s, 4.9 plus a 0.2 s frame gives 5.0. The branch
        // below therefore runs on every later frame too, and the rewarded flag keeps the grant to
        // one.
        screen_.elapsed = std::min(screen_.elapsed + seconds, screen_.length);
        if (screen_.elapsed >= screen_.length) {
            if (screen_.kind == AdKind::Rewarded && !screen_.rewarded) {
                screen_.rewarded = true;
                if (onReward_) onReward_(options_.rewardAmount);
            }
            screen_.closable = true;
        }
    }
    // Due loads, in request order; a callback may request more.
    std::vector<std::function<void()>> due;
    // Due callbacks are moved out before any is run, since a callback that adds a request would
    // invalidate this iterator. Requests added by those callbacks wait for the next Tick.
    for (auto it = pending_.begin(); it != pending_.end();) {
        it->remaining -= seconds;
        if (it->remaining <= 0) {
            due.push_back(std::move(it->fn));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : due) fn();
}

void HouseAdProvider::Reset() {
    // The hook must be removed while its loop and id are still known; the lines below clear both.
    if (hookLoop_ && hookLoop_->HasHook(hook_)) hookLoop_->RemoveHook(hook_);
    hookLoop_ = nullptr;
    hook_ = 0;
    const HouseAdOptions keep{};
    *this = HouseAdProvider();
    options_ = keep;
}

}  // namespace Services
