/*
 * Checks the synthesised sounds against the names the audio controller plays, then the shape of
 * their samples and the WAV bytes built from samples. The catalogue drives the first three tests:
 * a spec's name goes to Render, and its music flag decides whether the effect limits or the loop
 * limits apply. The tests share no variables and need no order among themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "SoundSynth.h"
#include "services/audio/AudioController.h"

namespace {
// Reads four bytes, lowest first, so at + 3 must be inside b: 22 56 00 00 in hex gives 0x5622 =
// 22050. The top byte is widened to unsigned before its shift, as it could otherwise land on the
// sign bit of an int.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
}  // namespace

// The synthesiser makes exactly the sounds the audio controller plays by name.
TEST(Sounds, EveryNameTheGamePlaysHasASound) {
    std::set<std::string> played(AudioController::DefaultSfxNames().begin(),
                                 AudioController::DefaultSfxNames().end());
    played.insert(AudioController::DefaultBgmNames().begin(),
                  AudioController::DefaultBgmNames().end());
    std::set<std::string> made;
    for (const auto& spec : SoundSynth::Catalogue()) {
        made.insert(spec.name);
        EXPECT_FALSE(SoundSynth::Render(spec.name).empty()) << spec.name;
    }
    // Equality fails both ways: on a played name without a sound and on a sound that is not
    // played.
    EXPECT_EQ(made, played);
    for (const auto& name : AudioController::DefaultBgmNames()) {
        const auto it = std::find_if(SoundSynth::Catalogue().begin(), SoundSynth::Catalogue().end(),
                                     [&](const auto& s) { return s.name == name; });
        ASSERT_NE(it, SoundSynth::Catalogue().end());
        EXPECT_TRUE(it->music) << name;
    }
    EXPECT_TRUE(SoundSynth::Render("sfx_nothing").empty());
}

TEST(Sounds, EffectsAreShortAndEndInSilence) {
    for (const auto& spec : SoundSynth::Catalogue()) {
        if (spec.music) continue;
        const auto samples = SoundSynth::Render(spec.name);
        const double seconds =
            static_cast<double>(samples.size()) / SoundSynth::SampleRate(spec.name);
        EXPECT_LE(seconds, 2.0) << spec.name;
        EXPECT_EQ(samples.back(), 0) << spec.name;
        // Compares by magnitude, so a negative peak counts: -9000 beats 8500 and gives 9000.
        const auto peak =
            std::abs(*std::max_element(samples.begin(), samples.end(),
                                       [](auto a, auto b) { return std::abs(a) < std::abs(b); }));
        EXPECT_GT(peak, 8000) << spec.name << " is nearly silent";
    }
}

// A music loop joins its end to its start without a jump larger than any step inside it.
TEST(Sounds, MusicLoopsJoinSeamlessly) {
    for (const auto& spec : SoundSynth::Catalogue()) {
        if (!spec.music) continue;
        const auto samples = SoundSynth::Render(spec.name);
        EXPECT_GE(samples.size() / SoundSynth::SampleRate(spec.name), 10u) << spec.name;
        // For samples 0, 50, 120, 60 the largest step is 70, and the join from 60 back to 0 is 60,
        // which passes.
        int largestStep = 0;
        for (std::size_t i = 1; i < samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep) << spec.name;
    }
}

TEST(Sounds, RenderingIsDeterministic) {
    EXPECT_EQ(SoundSynth::Render("sfx_move"), SoundSynth::Render("sfx_move"));
    EXPECT_EQ(SoundSynth::Render("chessoffline_bgm_quick1_10"),
              SoundSynth::Render("chessoffline_bgm_quick1_10"));
}

TEST(Sounds, WavFilesCarryTheirFormatAndSamples) {
    const std::vector<std::int16_t> samples = {0, 1000, -1000, 32000, -32000};
    const auto wav = SoundSynth::EncodeWav(samples, 22050);
    // A 44-byte header plus five samples of two bytes. It is an ASSERT because the reads below
    // index up to byte 53.
    ASSERT_EQ(wav.size(), 44u + 10u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first eight bytes: 54 - 8 = 46.
    EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Read32(wav, 24), 22050u);
    EXPECT_EQ(Read32(wav, 40), 10u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The cast brings the sign back: bytes 18 FC make 0xFC18 = 64536, which is -1000 in 16
        // bits.
        const auto v = static_cast<std::int16_t>(wav[44 + 2 * i] | (wav[45 + 2 * i] << 8));
        EXPECT_EQ(v, samples[i]);
    }
}
