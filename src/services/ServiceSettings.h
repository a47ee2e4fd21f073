#pragma once

// Deployment settings of the services. Defaults keep everything on this machine: no upload
// address, no remote document, no cross-promotion request. They are read from
// <data folder>/services.json (an object with the member names below) and then from the
// environment (PAWNWICK_<NAME in upper snake case>, e.g. PAWNWICK_ANALYTICS_URL); a value that
// does not fit its member is logged and ignored.

#include <string>
#include <vector>

namespace Services {

struct ServiceSettings {
    // Analytics: batches of events go to this http(s) address; empty: none leave the machine.
    std::string analyticsUrl;
    // Remote configuration: a local file or an http(s) URL; empty: defaults only.
    std::string remoteConfig;
    bool remoteConfigDevMode = false;
    // Store package ids: the game's own page (star prompt), the id of the menu's rate button and
    // the feedback form, and the game promoted by the more-games button.
    std::string storeId = "com.pawnwick.chess";
    std::string rateStoreId = "com.pawnwick.chess";
    std::string moreAppId;
    // Base address of the cross-promotion service ("<base>adt.php?type=..&package=.."); empty:
    // no request.
    std::string crossPromoUrl;
    std::string platformType = "android";
    // House adverts: seconds a load takes, and whether every load fails (the no-ad paths).
    double adLoadSeconds = 1.0;
    bool adLoadFails = false;
    // The ad provider's answer without response information (paid events report "N/A").
    bool adNoResponseInfo = false;
    std::string bannerId = "house-banner";
    std::vector<std::string> interIds = {"house-inter-open", "house-inter-quit",
                                         "house-inter-result"};
    std::string rewardedId = "house-rewarded";

    // services.json in the folder (absent: defaults), then the environment.
    static ServiceSettings Load(const std::string& dataFolder);
    // The settings in effect (Load at start-up sets them).
    static ServiceSettings& Current();
};

}  // namespace Services
