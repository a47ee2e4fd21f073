#pragma once

// The consent SDK of this platform: our own consent form (accept or decline), shown on the first
// run and again from the settings' privacy entry. The answer is kept in the preference store
// ("ADS_CONSENT": 1 accepted, 2 declined) and decides whether adverts may be requested.

#include <functional>
#include <string>

namespace Services {

class ConsentManager {
public:
    enum class Status { Unknown = 0, Accepted = 1, Declined = 2 };
    static constexpr const char* kPrefsKey = "ADS_CONSENT";

    static ConsentManager& Instance();

    // Reads the stored answer; done(error) on the frame loop's next frame ("" = none).
    void RequestConsentInfoUpdate(std::function<void(const std::string& error)> done);
    // Shows the form when no answer is stored; done(error) once the player answered (or at once
    // when no form was needed).
    void LoadAndShowConsentFormIfRequired(std::function<void(const std::string& error)> done);
    // The privacy options form: the same question, the earlier answer can be changed.
    void ShowPrivacyOptionsForm(std::function<void(const std::string& error)> done);

    bool CanRequestAds() const { return status_ == Status::Accepted; }
    // Once an answer is stored, the player must be able to change it.
    bool IsPrivacyOptionsRequired() const { return status_ != Status::Unknown; }
    Status status() const { return status_; }

    // What the overlay shows, and the player's answer.
    bool formShown() const { return formShown_; }
    bool formIsPrivacyOptions() const { return privacyForm_; }
    void Answer(bool accept);

    void Reset();

private:
    Status status_ = Status::Unknown;
    bool loaded_ = false;
    bool formShown_ = false;
    bool privacyForm_ = false;
    std::function<void(const std::string&)> pending_;
};

}  // namespace Services
