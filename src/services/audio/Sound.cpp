/*
 * Forwards sound requests to the living audio controller and does nothing without one. Effects
 * started here play once and music loops; volumes go to both groups in one call.
 */
#include "services/audio/Sound.h"

#include "services/audio/AudioController.h"

namespace Sound {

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

}  // namespace Sound
