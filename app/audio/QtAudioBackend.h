// Plays the game's sounds through Qt Multimedia: effects with QSoundEffect, music with a media
// player (it loops whole files without a gap). The WAV files lie in one folder, named after the
// sound (<name>.wav).
#pragma once

#include <QString>

#include "services/audio/AudioSource.h"

class QtAudioBackend : public IAudioBackend {
public:
    explicit QtAudioBackend(QString soundFolder) : folder_(std::move(soundFolder)) {}
    // A sound without a file is reported and plays silently.
    std::unique_ptr<IAudioSource> CreateSource(const std::string& name,
                                               AudioGroupKind group) override;

    // Whether the system has an audio output at all.
    static bool HasOutputDevice();

private:
    QString folder_;
};
