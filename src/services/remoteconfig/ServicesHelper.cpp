/*
 * Starts the remote-configuration service in two stages and answers typed reads from it. Init
 * hands a new service to a worker thread for its blocking file read, then posts back to the frame
 * loop, where the service is published through rcInst and the first fetch begins. Configure has to
 * come before Init, which copies the options. A generation number captured at the start lets steps
 * still pending after Reset drop out.
 */
#include "services/remoteconfig/ServicesHelper.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "services/analytics/AnalyticsHelper.h"

namespace Quenrix {
namespace {

Services::RemoteConfigOptions gOptions;
std::unique_ptr<Services::RemoteConfigService> gService;
// A stage that finishes after Reset belongs to an earlier start and is dropped.
std::atomic<int> gGeneration{0};

Platform::FrameLoop& Loop() {
    return gOptions.loop ? *gOptions.loop : Platform::FrameLoop::Instance();
}

}  // namespace

Services::RemoteConfigService* ServicesHelper::rcInst = nullptr;

void ServicesHelper::Configure(Services::RemoteConfigOptions options) {
    gOptions = std::move(options);
}

void ServicesHelper::Init(bool isDevMode) {
    const int generation = gGeneration.load();
    // The shared holder lets the worker and the posted step both keep the service alive, while the
    // unique_ptr inside can still be moved into gService.
    auto service = std::make_shared<std::unique_ptr<Services::RemoteConfigService>>(
        std::make_unique<Services::RemoteConfigService>(gOptions));
    Platform::FrameLoop* loop = &Loop();
    std::thread([service, loop, generation, isDevMode] {
        const bool available = (*service)->LoadActivated();
        loop->Post([service, generation, isDevMode, available] {
            if (generation != gGeneration.load()) return;
            if (!available) {
                Platform::Log::Error(
                    "[QuenLib] remote configuration unavailable: status FolderUnavailable");
                return;
            }
            // A second start keeps the running service, with its defaults and values.
            if (!gService) gService = std::move(*service);
            rcInst = gService.get();
            if (isDevMode) rcInst->SetMinimumFetchInterval(0);
            rcInst->FetchAndActivate([generation](bool activated) {
                // An early exit of the fetch posts this callback without checking that the service
                // still exists, so the generation is compared again here.
                if (generation != gGeneration.load()) return;
                if (activated && OnRemoteConfigFetched) OnRemoteConfigFetched();
            });
            AnalyticsHelper::Init();
        });
    }).detach();
}

void ServicesHelper::RemoteConfig::SetDefaults(
    const std::map<std::string, Services::ConfigDefault>& defaults) {
    if (rcInst) rcInst->SetDefaults(defaults);
}

bool ServicesHelper::RemoteConfig::GetBool(const std::string& key, bool defaultValue) {
    if (!rcInst) return defaultValue;
    const auto v = rcInst->GetValue(key);
    // Static means neither a remote value nor a default has the key. Text that is there but cannot
    // be converted gives the caller's default too, through AsBool.
    return v.source == Services::ValueSource::Static ? defaultValue : v.AsBool(defaultValue);
}

std::int64_t ServicesHelper::RemoteConfig::GetLong(const std::string& key,
                                                   std::int64_t defaultValue) {
    if (!rcInst) return defaultValue;
    const auto v = rcInst->GetValue(key);
    return v.source == Services::ValueSource::Static ? defaultValue : v.AsLong(defaultValue);
}

double ServicesHelper::RemoteConfig::GetDouble(const std::string& key, double defaultValue) {
    if (!rcInst) return defaultValue;
    const auto v = rcInst->GetValue(key);
    return v.source == Services::ValueSource::Static ? defaultValue : v.AsDouble(defaultValue);
}

std::string ServicesHelper::RemoteConfig::GetString(const std::string& key,
                                                    const std::string& defaultValue) {
    if (!rcInst) return defaultValue;
    const auto v = rcInst->GetValue(key);
    return v.source == Services::ValueSource::Static ? defaultValue : v.text;
}

void ServicesHelper::Reset() {
    // Raised first so that pending stages drop out; rcInst is cleared before the service it points
    // to is freed. gOptions stays, so Init can run again without Configure.
    ++gGeneration;
    rcInst = nullptr;
    gService.reset();
    OnRemoteConfigFetched = nullptr;
}

}  // namespace Quenrix
