#include "menus/MenuServices.h"

#include "data/DataStore.h"
#include "platform/Device.h"
#include "services/audio/AudioController.h"

namespace Menus {

Services& Hooks() {
    static Services services;
    return services;
}

void PlaySfx(const std::string& name) {
    if (AudioController::instance) AudioController::instance->PlaySfx(name, false);
}

void PlayBgm(const std::string& name) {
    if (AudioController::instance) AudioController::instance->PlayBgm(name, true);
}

void SetVolumes(float music, float effects) {
    if (!AudioController::instance) return;
    AudioController::instance->SetVolumeBgm(music);
    AudioController::instance->SetVolumeSfx(effects);
}

void QuitApplication() {
    DataStore::Save();
    Platform::Device::Quit();
}

}  // namespace Menus
