/*
 * Turns sound names into playable sources backed by Qt Multimedia. The backend looks for a WAV
 * file in its folder and picks the source type from the audio group, falling back to a silent
 * source when the file is missing. Both playing types remember volume and loop themselves, so
 * these can be set before Play and read back at once.
 */
#include "audio/QtAudioBackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "platform/Log.h"

namespace {

class EffectSource : public IAudioSource {
public:
    EffectSource(std::string name, const QUrl& file) : name_(std::move(name)) {
        effect_.setSource(file);
    }
    const std::string& name() const override { return name_; }
    void Play() override {
        // Stopping first makes a repeated Play start the sound again from its beginning.
        effect_.stop();
        effect_.setLoopCount(loop_ ? QSoundEffect::Infinite : 1);
        effect_.play();
    }
    void Stop() override { effect_.stop(); }
    bool isPlaying() const override { return effect_.isPlaying(); }
    void setVolume(float volume) override {
        volume_ = volume;
        effect_.setVolume(volume);
    }
    float volume() const override { return volume_; }
    // Only stored here: a sound already playing keeps its loop count until the next Play.
    void setLoop(bool loop) override { loop_ = loop; }
    bool loop() const override { return loop_; }

private:
    std::string name_;
    QSoundEffect effect_;
    float volume_ = 1.0f;
    bool loop_ = false;
};

// The media player is made on the first Play: most music never plays in a run, and each player
// costs start-up time.
class MusicSource : public IAudioSource {
public:
    MusicSource(std::string name, QUrl file) : name_(std::move(name)), file_(std::move(file)) {}
    const std::string& name() const override { return name_; }
    void Play() override {
        // Volume set before this point exists only in volume_, so the new output must receive it
        // here. Later calls reuse the same player and output.
        if (!player_) {
            output_ = std::make_unique<QAudioOutput>();
            output_->setVolume(volume_);
            player_ = std::make_unique<QMediaPlayer>();
            player_->setAudioOutput(output_.get());
            player_->setSource(file_);
        }
        player_->setLoops(loop_ ? QMediaPlayer::Infinite : 1);
        // play() alone would resume a running or paused track, so the rewind makes each Play start
        // at the beginning.
        player_->setPosition(0);
        player_->play();
    }
    void Stop() override {
        if (player_) player_->stop();
    }
    bool isPlaying() const override {
        // Without a player nothing has been played yet, so the answer is false.
        return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
    }
    void setVolume(float volume) override {
        volume_ = volume;
        if (output_) output_->setVolume(volume);
    }
    float volume() const override { return volume_; }
    void setLoop(bool loop) override {
        loop_ = loop;
        // Unlike an effect, music that already has a player takes the new loop setting at once.
        if (player_) player_->setLoops(loop ? QMediaPlayer::Infinite : 1);
    }
    bool loop() const override { return loop_; }

private:
    std::string name_;
    QUrl file_;
    // Declared before player_ so that it is destroyed after it; the player holds a plain pointer
    // to this output.
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
    float volume_ = 1.0f;
    bool loop_ = false;
};

}  // namespace

bool QtAudioBackend::HasOutputDevice() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

std::unique_ptr<IAudioSource> QtAudioBackend::CreateSource(const std::string& name,
                                                           AudioGroupKind group) {
    const QString file =
        QDir(folder_).filePath(QString::fromStdString(name) + QStringLiteral(".wav"));
    if (!QFileInfo::exists(file)) {
        Platform::Log::Warning("no sound file for \"" + name + "\" at " + file.toStdString());
        return std::make_unique<SilentAudioSource>(name);
    }
    const QUrl url = QUrl::fromLocalFile(file);
    // Every group other than Bgm is played as an effect.
    if (group == AudioGroupKind::Bgm) return std::make_unique<MusicSource>(name, url);
    return std::make_unique<EffectSource>(name, url);
}
