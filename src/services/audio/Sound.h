// Shortcuts to the audio controller for the screens; silent when no controller exists.
#pragma once

#include <string>

namespace Sound {
void PlaySfx(const std::string& name);
void PlayBgm(const std::string& name);
// Volumes 0..4, as stored in the settings record.
void SetVolumes(float music, float effects);
}  // namespace Sound
