#pragma once

// What the audio controller plays through. A backend makes one source per named sound; the
// app supplies a Qt Multimedia backend, tests and device-less runs use the silent one, which
// still keeps the state a real source would have (playing, loop, volume) and counts plays.

#include <memory>
#include <string>

class IAudioSource {
public:
    virtual ~IAudioSource() = default;
    virtual const std::string& name() const = 0;
    // Starts from the beginning.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;
    // 0..1.
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
    virtual void setLoop(bool loop) = 0;
    virtual bool loop() const = 0;
};

enum class AudioGroupKind { Sfx, Bgm };

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // A source for the named sound of the group; never null (an unknown sound may be silent).
    virtual std::unique_ptr<IAudioSource> CreateSource(const std::string& name,
                                                       AudioGroupKind group) = 0;
};

class SilentAudioSource : public IAudioSource {
public:
    explicit SilentAudioSource(std::string name) : name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    void Play() override {
        playing_ = true;
        ++playCount_;
    }
    void Stop() override {
        if (playing_) ++stopCount_;
        playing_ = false;
    }
    bool isPlaying() const override { return playing_; }
    void setVolume(float volume) override { volume_ = volume; }
    float volume() const override { return volume_; }
    void setLoop(bool loop) override { loop_ = loop; }
    bool loop() const override { return loop_; }

    int playCount() const { return playCount_; }
    int stopCount() const { return stopCount_; }  // stops of a playing source

private:
    std::string name_;
    bool playing_ = false;
    bool loop_ = false;
    float volume_ = 1.0f;
    int playCount_ = 0;
    int stopCount_ = 0;
};

class SilentAudioBackend : public IAudioBackend {
public:
    std::unique_ptr<IAudioSource> CreateSource(const std::string& name, AudioGroupKind) override {
        return std::make_unique<SilentAudioSource>(name);
    }
};
