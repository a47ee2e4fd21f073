// Writes every sound of the game as <name>.wav into the folder given on the command line.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "SoundSynth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pawnwick-sounds OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "cannot create " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    for (const auto& spec : SoundSynth::Catalogue()) {
        const auto wav =
            SoundSynth::EncodeWav(SoundSynth::Render(spec.name), SoundSynth::SampleRate(spec.name));
        // Write beside and rename, so a game running meanwhile never sees half a file.
        const auto target = dir / (spec.name + ".wav");
        const auto temp = dir / (spec.name + ".wav.part");
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(wav.data()),
                      static_cast<std::streamsize>(wav.size()));
            if (!out) {
                std::cerr << "cannot write " << temp << "\n";
                return 1;
            }
        }
        std::filesystem::rename(temp, target, ec);
        if (ec) {
            std::cerr << "cannot rename " << temp << ": " << ec.message() << "\n";
            return 1;
        }
    }
    return 0;
}
