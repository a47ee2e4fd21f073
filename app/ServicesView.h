// What the services overlay of the window shows: the consent form, the house banner, a
// full-window advert, the rating prompt and its feedback form. Seen from QML as the singleton
// Services; the state is read from the services each frame and the player's input forwarded.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <cstdint>

class QQmlEngine;
class QJSEngine;

class ServicesView : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Services)
    QML_SINGLETON
    Q_PROPERTY(bool consentShown READ consentShown NOTIFY changed)
    Q_PROPERTY(bool consentIsPrivacyOptions READ consentIsPrivacyOptions NOTIFY changed)
    Q_PROPERTY(bool privacyOptionsAvailable READ privacyOptionsAvailable NOTIFY changed)
    Q_PROPERTY(bool bannerShown READ bannerShown NOTIFY changed)
    Q_PROPERTY(int bannerCreative READ bannerCreative NOTIFY changed)
    // Room the screen leaves at its bottom for the banner (its banner element's height change).
    Q_PROPERTY(double bannerReserve READ bannerReserve NOTIFY changed)
    Q_PROPERTY(bool adOpen READ adOpen NOTIFY changed)
    Q_PROPERTY(bool adRewardedVideo READ adRewardedVideo NOTIFY changed)
    Q_PROPERTY(int adCreative READ adCreative NOTIFY changed)
    Q_PROPERTY(double adProgress READ adProgress NOTIFY changed)
    Q_PROPERTY(int adSecondsLeft READ adSecondsLeft NOTIFY changed)
    Q_PROPERTY(bool adClosable READ adClosable NOTIFY changed)
    Q_PROPERTY(bool adRewardGranted READ adRewardGranted NOTIFY changed)
    Q_PROPERTY(bool rateOpen READ rateOpen NOTIFY changed)
    Q_PROPERTY(int rateStars READ rateStars NOTIFY changed)
    Q_PROPERTY(bool feedbackOpen READ feedbackOpen NOTIFY changed)
    Q_PROPERTY(int feedbackStars READ feedbackStars NOTIFY changed)
    Q_PROPERTY(bool badGamePlay READ badGamePlay NOTIFY changed)
    Q_PROPERTY(bool badGraphic READ badGraphic NOTIFY changed)
    Q_PROPERTY(bool badControl READ badControl NOTIFY changed)

public:
    explicit ServicesView(QObject* parent = nullptr);
    ~ServicesView() override;
    static ServicesView* Instance();
    static ServicesView* create(QQmlEngine* qml, QJSEngine* js);

    struct State {
        bool consentShown = false, consentIsPrivacyOptions = false, privacyOptionsAvailable = false;
        bool bannerShown = false;
        int bannerCreative = 0;
        double bannerReserve = 0;
        bool adOpen = false, adRewardedVideo = false, adClosable = false, adRewardGranted = false;
        int adCreative = 0, adSecondsLeft = 0;
        double adProgress = 0;
        bool rateOpen = false, feedbackOpen = false;
        int rateStars = 0, feedbackStars = 0;
        bool badGamePlay = false, badGraphic = false, badControl = false;
        bool operator==(const State&) const = default;
    };
    const State& state() const { return state_; }

    bool consentShown() const { return state_.consentShown; }
    bool consentIsPrivacyOptions() const { return state_.consentIsPrivacyOptions; }
    bool privacyOptionsAvailable() const { return state_.privacyOptionsAvailable; }
    bool bannerShown() const { return state_.bannerShown; }
    int bannerCreative() const { return state_.bannerCreative; }
    double bannerReserve() const { return state_.bannerReserve; }
    bool adOpen() const { return state_.adOpen; }
    bool adRewardedVideo() const { return state_.adRewardedVideo; }
    int adCreative() const { return state_.adCreative; }
    double adProgress() const { return state_.adProgress; }
    int adSecondsLeft() const { return state_.adSecondsLeft; }
    bool adClosable() const { return state_.adClosable; }
    bool adRewardGranted() const { return state_.adRewardGranted; }
    bool rateOpen() const { return state_.rateOpen; }
    int rateStars() const { return state_.rateStars; }
    bool feedbackOpen() const { return state_.feedbackOpen; }
    int feedbackStars() const { return state_.feedbackStars; }
    bool badGamePlay() const { return state_.badGamePlay; }
    bool badGraphic() const { return state_.badGraphic; }
    bool badControl() const { return state_.badControl; }

    Q_INVOKABLE void answerConsent(bool accept);
    Q_INVOKABLE void showPrivacyOptions();
    Q_INVOKABLE void closeAd();
    Q_INVOKABLE void rateStar(int n);
    Q_INVOKABLE void rateLater();
    Q_INVOKABLE void feedbackStar(int n);
    Q_INVOKABLE void feedbackToggle(int toggle, bool on);
    Q_INVOKABLE void sendFeedback(const QString& otherReason);
    Q_INVOKABLE void closeFeedback();
    // The main menu's hub: the prompt, its rate button, the more-games button.
    Q_INVOKABLE void openRatePrompt();
    Q_INVOKABLE void menuRate();
    Q_INVOKABLE void menuMoreGames();

    // Reads the services' state; emits changed when it moved (the frame loop calls it).
    void Refresh();

signals:
    void changed();

private:
    State state_;
    std::uint64_t hook_ = 0;
};
