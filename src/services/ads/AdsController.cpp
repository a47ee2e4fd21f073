/*
 * Registers the first controller, then passes the advert settings to the provider and the unit ids
 * to AdsHelper.
 */
#include "services/ads/AdsController.h"

#include "services/ServiceSettings.h"
#include "services/ads/AdsHelper.h"

void AdsController::Awake() {
    if (!KeepFirstInstance(instance)) return;
    const Services::ServiceSettings& s = Services::ServiceSettings::Current();
    Services::HouseAdOptions options;
    options.loadSeconds = s.adLoadSeconds;
    options.failLoads = s.adLoadFails;
    options.noResponseInfo = s.adNoResponseInfo;
    // Must come before Init, which can start the provider at once.
    Services::HouseAdProvider::Instance().Configure(options);
    std::vector<std::vector<std::string>> sets;
    // Each id forms a set of its own, so a placement index selects the id at that position in
    // interIds.
    for (const std::string& id : s.interIds) sets.push_back({id});
    // The game passes no app-open ids: app-open adverts never load.
    Quenrix::AdsHelper::Init(s.bannerId, sets, {s.rewardedId}, std::nullopt);
}

void AdsController::OnDestroy() {
    if (instance == this) instance = nullptr;
}
