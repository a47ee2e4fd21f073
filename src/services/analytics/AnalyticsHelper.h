#pragma once

// The static facade over the analytics service. Events are fire-and-forget: Send never blocks
// and nothing comes back to the caller. Without a sink (tests, or before start-up) events go
// nowhere.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/analytics/AnalyticsEvent.h"

namespace Quenrix {

class AnalyticsHelper {
public:
    struct Event {
        // Sends the event unless the name is empty.
        static void Log(const std::string& eventName, std::vector<Parameter> parameters = {});
        // "paid_ad_impression" with its five keys, while that switch is on.
        static void PaidAd(const std::string& adUnitId, std::int64_t valueMicros,
                           const std::string& currency, std::int32_t precision,
                           const std::string& network);
    };

    // "{eventName}_{paramName}".
    static std::string GetParamKey(const std::string& eventName, const std::string& paramName);

    // Registers the switch table as remote-configuration defaults, then reads every switch.
    static void Init();

    // Per-event switches (key -> on), starting with their defaults.
    static std::map<std::string, bool> remoteConfigs;
    static const std::map<std::string, bool>& DefaultSwitches();

    static void SetSink(std::shared_ptr<IEventSink> sink);
    static std::shared_ptr<IEventSink> sink();

    // Switches back to their defaults and no sink (tests).
    static void Reset();
};

}  // namespace Quenrix
