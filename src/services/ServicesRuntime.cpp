#include "services/ServicesRuntime.h"

#include <QUuid>
#include <memory>

#include "data/MainMenuData.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneManager.h"
#include "services/rating/RateUsController.h"
#include "services/rating/StoreLinks.h"
#include "services/ServiceSettings.h"
#include "services/ads/AdsController.h"
#include "services/ads/AdsHelper.h"
#include "services/ads/BannerController.h"
#include "services/ads/ConsentManager.h"
#include "services/analytics/AnalyticController.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/analytics/EventLog.h"
#include "services/net/HttpClient.h"
#include "services/remoteconfig/ServicesHelper.h"

namespace Services {
namespace {

std::shared_ptr<EventLog> gLog;

// A random id for this installation, made once and kept in the preference store.
std::string InstallId() {
    auto& prefs = Platform::PlayerPrefs::Instance();
    std::string id = prefs.GetString("ANALYTICS_INSTALL_ID");
    if (id.empty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        prefs.SetString("ANALYTICS_INSTALL_ID", id);
        prefs.Save();
    }
    return id;
}

}  // namespace

void StartServices(Platform::FrameLoop& loop) {
    // A fresh start: nothing of an earlier start (tests start many times in one process) stays.
    Quenrix::ServicesHelper::Reset();
    Quenrix::AnalyticsHelper::Reset();
    Quenrix::AdsHelper::Reset();
    HouseAdProvider::Instance().Reset();
    ConsentManager::Instance().Reset();
    const std::string data = Platform::Device::PersistentDataPath();
    ServiceSettings::Current() = ServiceSettings::Load(data);
    const ServiceSettings& s = ServiceSettings::Current();

    EventLogOptions options;
    options.folder = data + "/analytics";
    options.installId = InstallId();
    options.uploadUrl = s.analyticsUrl;
    gLog = std::make_shared<EventLog>(options);
    Quenrix::AnalyticsHelper::SetSink(gLog);
    loop.Spawn<AnalyticController>();

    MainMenuData::onEarnVirtualCurrency = [](int gold) {
        AnalyticController::SendEarnVirtualCurrency(gold);
    };
    MainMenuData::onCurrentLevel = [](int current, int highest) {
        AnalyticController::SendEventCurrentLevel(current, highest);
    };

    RemoteConfigOptions rc;
    rc.address = s.remoteConfig;
    rc.folder = data;
    rc.loop = &loop;
    Quenrix::ServicesHelper::Configure(rc);
    Quenrix::ServicesHelper::Init(s.remoteConfigDevMode);

    // Adverts: the main menu starts them, loads them and keeps a banner element at its bottom.
    loop.Spawn<RateUsController>();
    Quenrix::QuenFunc::Init(s.moreAppId);
    Quenrix::QuenFunc::baseUrl = s.crossPromoUrl;
    if (!s.crossPromoUrl.empty())
        Quenrix::QuenFunc::RequestMoreAppId(s.platformType,
                                            Platform::Device::ApplicationIdentifier());
    // With the consent answered in an earlier run nothing can interrupt: start at once, so a game
    // opened straight from the command line has its adverts too.
    if (Platform::PlayerPrefs::Instance().HasKey(ConsentManager::kPrefsKey)) {
        loop.Spawn<AdsController>();
        Quenrix::AdsHelper::LoadAllAds();
    }
    Platform::SceneManager::Instance().AddSceneLoadedListener([&loop](const std::string& scene) {
        if (scene != "UI") return;
        // The first main menu starts the adverts (and asks for consent on the first run), so a
        // game started directly from the command line is never interrupted by the form.
        if (!AdsController::instance) loop.Spawn<AdsController>();
        Quenrix::AdsHelper::LoadAllAds();
        auto& banner = loop.Spawn<BannerController>();
        banner.setName("BannerController");
        banner.size = -84.0f;  // the house banner's height across the 540-unit window
    });
}

void StopServices() {
    Quenrix::AnalyticsHelper::SetSink(nullptr);
    gLog.reset();  // writes the queue out and stops its thread
    HttpClient::ShutdownShared();
}

EventLog* RunningEventLog() {
    return gLog.get();
}

}  // namespace Services
