/*
 * Keeps the player's consent answer and at most one open form with its waiting callback. The
 * stored answer must be read first, because the conditional form refuses to open before that.
 * Answer then writes the choice, closes the form and releases the callback.
 */
#include "services/ads/ConsentManager.h"

#include "platform/FrameLoop.h"
#include "platform/PlayerPrefs.h"

namespace Services {

ConsentManager& ConsentManager::Instance() {
    static ConsentManager consent;
    return consent;
}

void ConsentManager::RequestConsentInfoUpdate(std::function<void(const std::string&)> done) {
    const int stored = Platform::PlayerPrefs::Instance().GetInt(kPrefsKey, 0);
    // Any stored number other than 1 or 2, including the default 0, counts as unanswered, so the
    // form will be shown.
    status_ = stored == 1 ? Status::Accepted : stored == 2 ? Status::Declined : Status::Unknown;
    loaded_ = true;
    Platform::FrameLoop::Instance().Post([done] {
        if (done) done("");
    });
}

void ConsentManager::LoadAndShowConsentFormIfRequired(
    std::function<void(const std::string&)> done) {
    if (!loaded_) {
        if (done) done("Consent information has not been requested.");
        return;
    }
    if (status_ != Status::Unknown) {
        if (done) done("");
        return;
    }
    formShown_ = true;
    privacyForm_ = false;
    pending_ = std::move(done);
}

void ConsentManager::ShowPrivacyOptionsForm(std::function<void(const std::string&)> done) {
    if (formShown_) {
        if (done) done("A consent form is already on screen.");
        return;
    }
    formShown_ = true;
    privacyForm_ = true;
    pending_ = std::move(done);
}

void ConsentManager::Answer(bool accept) {
    if (!formShown_) return;
    status_ = accept ? Status::Accepted : Status::Declined;
    auto& prefs = Platform::PlayerPrefs::Instance();
    prefs.SetInt(kPrefsKey, static_cast<int>(status_));
    prefs.Save();
    formShown_ = false;
    // The callback is taken out and the form marked closed before the call, so the callback may
    // open another form without its own callback being cleared afterwards.
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (done) done("");
}

void ConsentManager::Reset() {
    *this = ConsentManager();
}

}  // namespace Services
