/*
 * Copies the state of the consent, advert, banner and rating services into one State value for
 * QML. A LateUpdate hook calls Refresh each frame, which builds a new State, compares it with the
 * last one and emits changed only if they differ. Player input goes the other way: the invokable
 * methods call the service, and nearly all then refresh at once so QML sees the result without
 * waiting for the next frame.
 */
#include "ServicesView.h"

#include <QQmlEngine>
#include <cmath>

#include "data/StaticData.h"
#include "platform/FrameLoop.h"
#include "services/ads/AdsHelper.h"
#include "services/ads/BannerController.h"
#include "services/ads/ConsentManager.h"
#include "services/ads/HouseAdProvider.h"
#include "services/analytics/AnalyticController.h"
#include "services/rating/RateUsController.h"

namespace {
// Set by the constructor, so an object made directly in C++ is the one QML receives from create.
ServicesView* gInstance = nullptr;

// Counts the marked stars: {true, true, true, false, false} gives 3.
int Lit(const std::array<bool, 5>& marks) {
    int n = 0;
    for (bool m : marks) n += m;
    return n;
}
}  // namespace

ServicesView::ServicesView(QObject* parent) : QObject(parent) {
    gInstance = this;
    hook_ = Platform::FrameLoop::Instance().AddHook(Platform::FrameLoop::Hook::LateUpdate,
                                                    [this] { Refresh(); });
}

ServicesView::~ServicesView() {
    auto& loop = Platform::FrameLoop::Instance();
    // The hook captures this, so it must not outlive the object.
    if (loop.HasHook(hook_)) loop.RemoveHook(hook_);
    if (gInstance == this) gInstance = nullptr;
}

ServicesView* ServicesView::Instance() {
    return gInstance;
}

ServicesView* ServicesView::create(QQmlEngine*, QJSEngine*) {
    if (!gInstance) new ServicesView;
    // Without this the QML engine would take ownership of the singleton and delete it along with
    // itself.
    QQmlEngine::setObjectOwnership(gInstance, QQmlEngine::CppOwnership);
    return gInstance;
}

void ServicesView::Refresh() {
    // Starts from the defaults, so a service object that does not exist reads as closed, with zero
    // stars and no reserve.
    State s;
    auto& consent = Services::ConsentManager::Instance();
    s.consentShown = consent.formShown();
    s.consentIsPrivacyOptions = consent.formIsPrivacyOptions();
    s.privacyOptionsAvailable = Quenrix::AdsHelper::IsPrivacyOptionsRequired();
    auto& provider = Services::HouseAdProvider::Instance();
    s.bannerShown = provider.BannerOnScreen();
    s.bannerCreative = provider.banner().creative;
    // The reserve is how far the element has shrunk from its resting height: 1920 at rest and 1820
    // now gives 100. A taller element gives 0.
    if (auto* element = Platform::FrameLoop::Instance().FindObject<BannerController>())
        s.bannerReserve = std::max(0.0f, element->restHeight() - element->height);
    const auto& screen = provider.screen();
    s.adOpen = screen.open;
    s.adRewardedVideo = screen.kind == Services::AdKind::Rewarded;
    s.adCreative = screen.creative;
    // A zero length counts as finished, which also avoids dividing by zero.
    s.adProgress = screen.length > 0 ? screen.elapsed / screen.length : 1.0;
    // Rounded up, so 4.2 seconds left shows 5, and 0 appears only when the full length has passed.
    s.adSecondsLeft = static_cast<int>(std::ceil(std::max(0.0, screen.length - screen.elapsed)));
    s.adClosable = screen.closable;
    s.adRewardGranted = screen.rewarded;
    if (auto* rate = RateUsController::instance) {
        s.rateOpen = rate->open;
        s.rateStars = Lit(rate->lstStarActive);
        s.feedbackOpen = rate->popupRateConfirm.open;
        s.feedbackStars = Lit(rate->popupRateConfirm.lstStarActive);
        s.badGamePlay = rate->popupRateConfirm.badGamePlay;
        s.badGraphic = rate->popupRateConfirm.badGraphic;
        s.badControl = rate->popupRateConfirm.badControl;
    }
    // Every field takes part in the comparison, so a running advert's progress alone is enough to
    // emit changed.
    if (s == state_) return;
    state_ = s;
    emit changed();
}

void ServicesView::answerConsent(bool accept) {
    Services::ConsentManager::Instance().Answer(accept);
    Refresh();
}

void ServicesView::showPrivacyOptions() {
    Quenrix::AdsHelper::ShowPrivacyOptionsForm();
    Refresh();
}

void ServicesView::closeAd() {
    Services::HouseAdProvider::Instance().Close();
    Refresh();
}

void ServicesView::rateStar(int n) {
    if (auto* rate = RateUsController::instance) rate->OnClickSelectStar(n);
    Refresh();
}

void ServicesView::rateLater() {
    if (auto* rate = RateUsController::instance) rate->HidePopupRateUs();
    Refresh();
}

void ServicesView::feedbackStar(int n) {
    if (auto* rate = RateUsController::instance) rate->popupRateConfirm.OnClickSelectStar(n);
    Refresh();
}

void ServicesView::feedbackToggle(int toggle, bool on) {
    if (auto* rate = RateUsController::instance) rate->popupRateConfirm.SetToggle(toggle, on);
    Refresh();
}

void ServicesView::sendFeedback(const QString& otherReason) {
    if (auto* rate = RateUsController::instance) {
        // The reason must be stored before the send call, which takes no argument.
        rate->popupRateConfirm.otherReason = otherReason.trimmed().toStdString();
        rate->popupRateConfirm.OnClickSendFeedBack();
    }
    Refresh();
}

void ServicesView::closeFeedback() {
    if (auto* rate = RateUsController::instance) rate->popupRateConfirm.HidePopup();
    Refresh();
}

void ServicesView::openRatePrompt() {
    if (auto* rate = RateUsController::instance) rate->Show();
    Refresh();
}

void ServicesView::menuRate() {
    if (auto* rate = RateUsController::instance) rate->OnMenuRateGame();
    Refresh();
}

void ServicesView::menuMoreGames() {
    // No refresh here; the frame hook picks up any change.
    if (auto* rate = RateUsController::instance) rate->OnMenuMoreGames();
}
