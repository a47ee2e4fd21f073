#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SoundSynth.h"
#include "audio/QtAudioBackend.h"

// A sound whose file is missing plays silently instead of failing; one with a file gets a real
// Qt Multimedia source (effects and music alike), with the state the controller relies on.
TEST(QtAudio, SourcesFollowTheirFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"sfx_click", "chessoffline_bgm_menu1_10"}) {
        const auto wav =
            SoundSynth::EncodeWav(SoundSynth::Render(name), SoundSynth::SampleRate(name));
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(name) + QStringLiteral(".wav")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(wav.data()), static_cast<qint64>(wav.size()));
    }
    QtAudioBackend backend(dir.path());

    auto missing = backend.CreateSource("sfx_move", AudioGroupKind::Sfx);
    EXPECT_NE(dynamic_cast<SilentAudioSource*>(missing.get()), nullptr);
    EXPECT_EQ(missing->name(), "sfx_move");

    for (auto [name, group] : {std::pair{"sfx_click", AudioGroupKind::Sfx},
                               std::pair{"chessoffline_bgm_menu1_10", AudioGroupKind::Bgm}}) {
        auto source = backend.CreateSource(name, group);
        EXPECT_EQ(dynamic_cast<SilentAudioSource*>(source.get()), nullptr) << name;
        EXPECT_EQ(source->name(), name);
        source->setVolume(0.5f);
        source->setLoop(group == AudioGroupKind::Bgm);
        EXPECT_FLOAT_EQ(source->volume(), 0.5f);
        EXPECT_EQ(source->loop(), group == AudioGroupKind::Bgm);
        source->Stop();
        EXPECT_FALSE(source->isPlaying()) << name;
    }
}
