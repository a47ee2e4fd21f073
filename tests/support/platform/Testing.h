#pragma once

// Puts the process-wide platform services back into a fresh-process state; tests call it in
// their set-up so they do not see each other's objects, scenes, clocks or overrides.

#include "platform/Device.h"
#include "platform/FrameLoop.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"

namespace Platform {

inline void ResetPlatformForTest() {
    FrameLoop::Instance().Reset();
    SceneManager::Instance().Reset();
    PlayerPrefs::CloseInstance();
    Device::ResetOverrides();
    Resources::SetOverrideFolder({});
}

}  // namespace Platform
