/*
 * Holds the per-event switches and passes finished events to the installed sink. Log stamps each
 * event and hands it over whatever the switches say; PaidAd looks up its own switch first and then
 * goes through Log. The switches start as a copy of the built-in table, and Init later overwrites
 * them with the remote configuration's values. Switches and sink are shared by the whole program,
 * so Reset has to restore both.
 */
#include "services/analytics/AnalyticsHelper.h"

#include <mutex>

#include "platform/Clock.h"
#include "services/remoteconfig/ServicesHelper.h"

namespace Quenrix {
namespace {

// Null until SetSink installs one; Log tests for that before building an event.
std::shared_ptr<IEventSink> gSink;

}  // namespace

// The table is built on the first call, so the static initialiser of remoteConfigs can copy it
// without depending on initialisation order.
const std::map<std::string, bool>& AnalyticsHelper::DefaultSwitches() {
    // The service's standard names: earn_virtual_currency, spend_virtual_currency,
    // unlock_achievement, tutorial_begin, tutorial_complete, level_up.
    static const std::map<std::string, bool> table = {
        {"current_level", true},         {"scene_name", false},
        {"earn_virtual_currency", false}, {"spend_virtual_currency", false},
        {"unlock_achievement", false},   {"tutorial_begin", true},
        {"tutorial_complete", true},     {"level_up", true},
        {"watch_video_ev", false},       {"load_ad_ev", false},
        {"show_ad_ev", false},           {"change_lang_ev", false},
        {"show_rate_ev", false},         {"upgrade_skill_ev", false},
        {"player_died_ev", true},        {"restart_level_ev", false},
        {"click_button_ev", false},      {"exit_pause_ev", false},
        {"paid_ad_impression", true}};
    return table;
}

std::map<std::string, bool> AnalyticsHelper::remoteConfigs = AnalyticsHelper::DefaultSwitches();

// The time is taken here, so an event that waits in the sink's queue still carries the moment it
// was reported.
void AnalyticsHelper::Event::Log(const std::string& eventName, std::vector<Parameter> parameters) {
    if (eventName.empty() || !gSink) return;
    AnalyticsEvent event;
    event.name = eventName;
    event.parameters = std::move(parameters);
    event.timeMs = Platform::Clock::Instance().utcNowMilliseconds();
    gSink->Send(std::move(event));
}

void AnalyticsHelper::Event::PaidAd(const std::string& adUnitId, std::int64_t valueMicros,
                                    const std::string& currency, std::int32_t precision,
                                    const std::string& network) {
    static const std::string name = "paid_ad_impression";
    // A missing switch counts as off. The lookup uses find because operator[] would insert the
    // key.
    auto it = remoteConfigs.find(name);
    if (it == remoteConfigs.end() || !it->second) return;
    Log(name, {Parameter::Text(GetParamKey(name, "adunitid"), adUnitId),
               Parameter::Int(GetParamKey(name, "valuemicros"), valueMicros),
               Parameter::Text(GetParamKey(name, "currency"), currency),
               Parameter::Int(GetParamKey(name, "precision"), precision),
               Parameter::Text(GetParamKey(name, "network"), network)});
}

// GetParamKey("paid_ad_impression", "currency") gives "paid_ad_impression_currency".
std::string AnalyticsHelper::GetParamKey(const std::string& eventName,
                                         const std::string& paramName) {
    return eventName + "_" + paramName;
}

void AnalyticsHelper::Init() {
    std::map<std::string, Services::ConfigDefault> defaults;
    for (const auto& [key, on] : remoteConfigs) defaults[key] = on;
    ServicesHelper::RemoteConfig::SetDefaults(defaults);
    for (auto& [key, on] : remoteConfigs) {
        // The fallback comes from the built-in table, so a second Init does not fall back to a
        // value read by the first. A key added outside the table falls back to its current value.
        const bool fallback = DefaultSwitches().count(key) ? DefaultSwitches().at(key) : on;
        on = ServicesHelper::RemoteConfig::GetBool(key, fallback);
    }
}

void AnalyticsHelper::SetSink(std::shared_ptr<IEventSink> sink) {
    gSink = std::move(sink);
}

std::shared_ptr<IEventSink> AnalyticsHelper::sink() {
    return gSink;
}

void AnalyticsHelper::Reset() {
    remoteConfigs = DefaultSwitches();
    gSink.reset();
}

}  // namespace Quenrix
