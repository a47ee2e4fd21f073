// Synthesised sound effects and music loops of the game. Everything is computed from fixed
// parameters (no randomness that is not seeded), so every build produces the same files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SoundSynth {

struct SoundSpec {
    std::string name;  // the sound source name the game plays it by
    bool music;        // music loops play looped; effects once
};

// Every sound the game plays by name: the effects first, then the three music loops.
const std::vector<SoundSpec>& Catalogue();

// Mono 16-bit samples of one sound at SampleRate(name). Empty for a name outside the catalogue.
std::vector<std::int16_t> Render(const std::string& name);
int SampleRate(const std::string& name);

// A complete RIFF/WAVE file (PCM, mono, 16 bit).
std::vector<std::uint8_t> EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace SoundSynth
