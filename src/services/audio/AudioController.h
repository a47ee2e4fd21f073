#pragma once

// Plays the game's sound effects and music by name. One instance lives across all scenes: the
// first one spawned becomes `instance`; later ones are destroyed at once.
//
// Wiring done by the app at start-up:
//   auto& audio = loop.Spawn<AudioController>(backend);   // in the first scene
//   AudioController::ForwardRulesSounds();                 // ChessBoard::Move -> "sfx_move"
//   AudioController::storeSfxVolume = [](float v) { /* settings record seVolume := v; save */ };
//   AudioController::storeBgmVolume = [](float v) { /* settings record bgVolume := v; save */ };

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SceneObject.h"
#include "services/audio/AudioSource.h"

// One group of sources (effects or music), in their order within the group.
struct AudioGroup {
    std::vector<std::unique_ptr<IAudioSource>> members;
};

class AudioController : public Platform::SceneObject {
public:
    static AudioController* instance;

    // Names of the effect and music sources the game plays.
    static const std::vector<std::string>& DefaultSfxNames();
    static const std::vector<std::string>& DefaultBgmNames();

    // Builds the groups from the backend (the silent one when null).
    explicit AudioController(std::shared_ptr<IAudioBackend> backend = nullptr,
                             std::vector<std::string> sfxNames = DefaultSfxNames(),
                             std::vector<std::string> bgmNames = DefaultBgmNames());
    ~AudioController() override;

    void Awake() override;
    void OnDestroy() override;

    // Stops the first effect of that name, sets its loop flag and starts it from the beginning.
    void PlaySfx(const std::string& name, bool loop = false);
    void StopSfx(const std::string& name);
    // Stops the current music, then starts the first music source of that name looped as asked;
    // an unknown name leaves no music playing.
    void PlayBgm(const std::string& name, bool loop = true);
    // Volumes 0..4; each source of the group plays at a quarter of the value.
    void SetVolumeSfx(float volume);
    void SetVolumeBgm(float volume);
    // Mute buttons: a muted group goes to 2, an unmuted one to 0; the value is stored.
    void OnClickMuteSfx();
    void OnClickMuteBgm();

    // Where the mute buttons store the new volume (the settings record's seVolume / bgVolume,
    // saved). Unset: the value is applied but not stored.
    static std::function<void(float)> storeSfxVolume;
    static std::function<void(float)> storeBgmVolume;

    // Routes the rules model's sound requests to instance->PlaySfx (ignored without instance).
    static void ForwardRulesSounds();

    AudioGroup parentSfx;
    AudioGroup parentBgm;
    std::vector<IAudioSource*> listSfx;
    std::vector<IAudioSource*> listBgm;
    IAudioSource* currentAudioBgm = nullptr;
    bool isMuteSfx = false;
    bool isMuteBgm = false;

    IAudioSource* FindSfx(const std::string& name) const;
    IAudioSource* FindBgm(const std::string& name) const;

private:
    std::shared_ptr<IAudioBackend> backend_;
    std::vector<std::string> sfxNames_;
    std::vector<std::string> bgmNames_;
};
