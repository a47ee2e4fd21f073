#pragma once

// Start-up object of the adverts: hands the configured unit ids to AdsHelper when it is created
// (which gathers consent and starts the SDK). The first instance lives for the whole run.

#include "platform/SceneObject.h"

class AdsController : public Platform::SceneObject {
public:
    static inline AdsController* instance = nullptr;

    // Interstitial placements; every placement of the game uses the result set.
    static constexpr int INTER_IDX_OPEN_APP = 0;
    static constexpr int INTER_IDX_QUIT_APP = 1;
    static constexpr int INTER_IDX_WIN_LOSS = 2;

    void Awake() override;
    void OnDestroy() override;
};
