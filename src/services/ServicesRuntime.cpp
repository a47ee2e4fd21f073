#include "services/ServicesRuntime.h"

#include <QUuid>
#include <memory>

#include "data/MainMenuData.h"
#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/PlayerPrefs.h"
#include "services/ServiceSettings.h"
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
