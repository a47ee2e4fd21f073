/*
 * Drives the star prompt and its feedback form. Five stars start the rate sequence, which opens
 * the store page and closes the popup on timers; fewer stars swap the prompt for the form. The
 * chosen star count is shared through StaticData, so the form opens with the same stars lit. The
 * count kept in the player record is what stops the automatic prompt from coming again.
 */
#include "services/rating/RateUsController.h"

#include "data/Commons.h"
#include "data/StaticData.h"
#include "services/ServiceSettings.h"
#include "services/analytics/AnalyticController.h"
#include "services/audio/Sound.h"
#include "services/rating/StoreLinks.h"

namespace {

void Click() {
    Sound::PlaySfx("sfx_click");
}

// Lights the first n marks and clears the rest: n = 3 gives on, on, on, off, off.
void Stars(std::array<bool, 5>& marks, int n) {
    for (int i = 0; i < 5; ++i) marks[static_cast<std::size_t>(i)] = i < n;
}

// Without a player record nothing is counted or saved.
void CountAndSave() {
    if (!StaticData::userData) return;
    ++StaticData::userData->data.countShowRateUs;
    Commons::SaveUserData();
}

}  // namespace

// ---------------------------------------------------------------- the feedback form

void PopupRateConfirm::Show() {
    reporting_ = false;
    Stars(lstStarActive, StaticData::numberSelectStar);
    badGamePlay = badGraphic = badControl = false;
    otherReason.clear();
    open = true;
    reporting_ = true;
}

void PopupRateConfirm::SetToggle(int toggle, bool on) {
    bool* toggles[] = {&badGamePlay, &badGraphic, &badControl};
    // The range check must come before the array access below, which uses toggle - 1 as its index.
    if (toggle < 1 || toggle > 3) return;
    *toggles[toggle - 1] = on;
    if (!reporting_) return;
    Click();
    if (!on) return;
    // The toggles exclude each other: turning on 2 sets reason to 2 and clears 1 and 3. The others
    // are cleared directly, not through SetToggle, so only one click sounds. Turning a toggle off
    // leaves reason as it was.
    reason = toggle;
    for (int i = 1; i <= 3; ++i)
        if (i != toggle) *toggles[i - 1] = false;
}

void PopupRateConfirm::OnClickSelectStar(int n) {
    StaticData::numberSelectStar = std::clamp(n, 0, 5);
    Stars(lstStarActive, StaticData::numberSelectStar);
    OnClickOK();
}

void PopupRateConfirm::OnClickOK() {
    if (StaticData::numberSelectStar == 5) {
        AnalyticController::SendEventRate(0);
        OnClickRateGame();
    } else {
        Click();
    }
}

void PopupRateConfirm::OnClickSendFeedBack() {
    Click();
    AnalyticController::SendEventRate(reason);
    CountAndSave();
    // Typed text is reported as a second event with the value 4; the text itself is not passed
    // along.
    if (!otherReason.empty()) AnalyticController::SendEventRate(4);
    Close();
}

void PopupRateConfirm::HidePopup() {
    Click();
    Close();
}

void PopupRateConfirm::Close() {
    // The early return makes onClosed run once per opening, even when the timed close of the rate
    // sequence comes after the player has closed the form.
    if (!open) return;
    open = false;
    if (RateUsController::instance && RateUsController::instance->onClosed)
        RateUsController::instance->onClosed();
}

void PopupRateConfirm::OnClickRateGame() {
    if (!RateUsController::instance) return;
    // The form has no timers of its own, so the controller runs the sequence and calls back to
    // close it.
    RateUsController::instance->RunRateSequence(Services::ServiceSettings::Current().rateStoreId,
                                                [this] { Close(); });
}

// ---------------------------------------------------------------- the prompt

void RateUsController::Awake() {
    KeepFirstInstance(instance);
}

void RateUsController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RateUsController::Show() {
    StaticData::numberSelectStar = 0;
    lstStarActive.fill(false);
    open = true;
}

void RateUsController::OnClickSelectStar(int n) {
    StaticData::numberSelectStar = std::clamp(n, 0, 5);
    Stars(lstStarActive, StaticData::numberSelectStar);
    OnClickOK();
}

void RateUsController::OnClickOK() {
    if (StaticData::numberSelectStar == 5) {
        AnalyticController::SendEventRate(0);
        OnClickRateGame();
        return;
    }
    Click();
    // onClosed is not called here: the player is still busy with the form, whose Close reports the
    // end.
    popupRateConfirm.Show();
    open = false;
}

void RateUsController::OnClickRateMe() {
    AnalyticController::SendEventRate(0);
    OnClickRateGame();
}

void RateUsController::OnClickRateGame() {
    RunRateSequence(Services::ServiceSettings::Current().storeId, [this] {
        // The player may have dismissed the prompt during the 0.2 s wait; onClosed has then
        // already run and must not run twice.
        if (!open) return;
        open = false;
        if (onClosed) onClosed();
    });
}

void RateUsController::RunRateSequence(const std::string& storeId, std::function<void()> hide) {
    Click();
    CountAndSave();
    // Both delays count from this call, so the popup closes about 0.1 s after the store page
    // opens. The id is captured by value because the reference may be gone by then.
    Invoke([storeId] { Services::OpenStorePage(storeId); }, 0.1, "rate-store");
    AnalyticController::SendEventShowRate(3);
    AnalyticController::SendEventClickButton("RateGameBtn");
    Invoke(
        [hide] {
            if (hide) hide();
            AnalyticController::SendEventShowRate(2);
        },
        0.2, "rate-hide");
}

void RateUsController::HidePopupRateUs() {
    AnalyticController::SendEventClickButton("LaterRateUsBtn");
    Click();
    const bool wasOpen = open;
    open = false;
    AnalyticController::SendEventShowRate(2);
    if (wasOpen && onClosed) onClosed();
}

bool RateUsController::TryAutoShow() {
    if (!StaticData::userData) return false;
    auto& data = StaticData::userData->data;
    // With count 0 and 3 wins the prompt shows and the count becomes 1, so a second check at 3
    // wins answers false. A rating or feedback given earlier raises the same count and also
    // prevents it.
    if (data.countShowRateUs != 0 || data.statistic.winRandom != 3) return false;
    StaticData::isAutoShowRate = 1;
    Show();
    CountAndSave();
    return true;
}

// This path does not raise the count, so the automatic prompt can still appear later.
void RateUsController::OnMenuRateGame() {
    open = false;
    const std::string id = Services::ServiceSettings::Current().rateStoreId;
    Invoke([id] { Services::OpenStorePage(id); }, 0.7, "menu-rate");
    AnalyticController::SendEventShowRate(3);
    AnalyticController::SendEventClickButton("RateGameBtn");
}

void RateUsController::OnMenuMoreGames() {
    Invoke([] { Quenrix::QuenFunc::ShowMoreApp(); }, 0.7, "menu-more");
}
