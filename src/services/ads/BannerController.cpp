/*
 * Runs one endless routine that follows the connection: online, it moves the reserved height to
 * its target and then switches the banner on; offline, it switches the banner off and moves the
 * height back. Showing and hiding are awaited in turn, so a connection that flips mid-animation is
 * noticed only when the running step ends. The rest height is recorded once in Start, and later
 * steps return to it.
 */
#include "services/ads/BannerController.h"

#include "platform/Device.h"
#include "services/ads/AdsHelper.h"

using Quenrix::AdsHelper;

namespace {
bool Online() {
    return Platform::Device::InternetReachability() != Platform::Reachability::NotReachable;
}
}  // namespace

void BannerController::Start() {
    restHeight_ = height;
    started_ = true;
    StartRoutine(Control(), "control");
}

void BannerController::OnDestroy() {
    AdsHelper::HideBanner();
}

void BannerController::Disable() {
    StopAllRoutines();
    height = restHeight_;
    SetEnabled(false);
}

void BannerController::Enable() {
    SetEnabled(true);
    // Without a Start there is no recorded rest height yet; the running check prevents two loops
    // driving one height.
    if (started_ && !IsRoutineRunning("control")) StartRoutine(Control(), "control");
}

Platform::Routine BannerController::Control() {
    for (;;) {
        if (!Online()) co_await Platform::WaitUntil([] { return Online(); });
        co_await ShowRoutine();
        co_await Platform::WaitUntil([] { return !Online(); });
        co_await HideRoutine();
    }
}

Platform::Routine BannerController::ShowRoutine() {
    if (isStatic) {
        AdsHelper::ShowBanner();
        co_return;
    }
    const float target = size;
    if (AdsHelper::IsBannerShowing()) {
        height = target;
        co_return;
    }
    co_await Platform::WaitUntil([] { return AdsHelper::HasBanner(); });
    // After 20 passes 0.7^20 of the gap remains, about 0.08 percent, which the final assignment
    // removes.
    for (int i = 0; i < 20; ++i) {
        height += (target - height) * 0.3f;
        co_await Platform::NextFrame();
    }
    AdsHelper::ShowBanner();
    height = target;
}

Platform::Routine BannerController::HideRoutine() {
    if (isStatic) {
        AdsHelper::HideBanner();
        co_await Platform::NextFrame();
        co_return;
    }
    AdsHelper::HideBanner();
    if (height == restHeight_) co_return;
    for (int i = 0; i < 20; ++i) {
        height += (restHeight_ - height) * 0.3f;
        co_await Platform::NextFrame();
    }
    height = restHeight_;
}
