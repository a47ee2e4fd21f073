#pragma once

// Start of the analytics and remote-configuration service and typed reads of its values.
// Until Init has finished its first stage (rcInst set), every read returns the caller's default
// and SetDefaults does nothing. Both stages' continuations run on the frame loop.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "services/remoteconfig/RemoteConfigService.h"

namespace Quenrix {

class ServicesHelper {
public:
    // The service Init starts; set before Init (the app builds it from its settings).
    static void Configure(Services::RemoteConfigOptions options);

    // Returns at once. Stage one checks the service's folder and reads earlier values off the
    // frame loop; stage two, on the frame loop, sets rcInst, starts a fetch (in developer mode
    // regardless of the time since the last one) and runs AnalyticsHelper::Init.
    static void Init(bool isDevMode);

    // Run on the frame loop when a fetch activated new values.
    static inline std::function<void()> OnRemoteConfigFetched;

    static Services::RemoteConfigService* rcInst;

    struct RemoteConfig {
        static void SetDefaults(const std::map<std::string, Services::ConfigDefault>& defaults);
        static bool GetBool(const std::string& key, bool defaultValue);
        static std::int64_t GetLong(const std::string& key, std::int64_t defaultValue);
        static double GetDouble(const std::string& key, double defaultValue);
        static std::string GetString(const std::string& key, const std::string& defaultValue);
    };

    // Back to "not started" (tests; a fresh process).
    static void Reset();
};

}  // namespace Quenrix
