// Preference store costs for the largest documents the game keeps (the skin and player
// records are rewritten whole on every save). Run: <build>/bin/pawnwick_platform_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// Declared ahead of the store in each benchmark: locals are destroyed in reverse order, so the
// store is gone before its folder is deleted.
struct TempFolder {
    TempFolder() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern has to be a writable
        // string and holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "pawnwick-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TempFolder() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// Returns exactly the requested number of bytes: whole items while they fit, then spaces. For 64
// KiB, 1170 items of 56 bytes make 65520 and 16 spaces fill the rest.
std::string Document(std::size_t bytes) {
    std::string s;
    s.reserve(bytes);
    const std::string item = "{\"id\":12,\"status\":\"owned\",\"price\":1500,\"name\":\"Marble\"},";
    while (s.size() + item.size() < bytes) s += item;
    s.resize(bytes, ' ');
    return s;
}

void BM_SaveLargeString(benchmark::State& state) {
    TempFolder folder;
    Platform::PlayerPrefs prefs(folder.path);
    const std::string doc = Document(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        prefs.SetString("DATABASE_SKIN", doc);
        // SkipWithError marks the run as failed and ends the loop at its next check, so a failing
        // save is not reported as a timing.
        if (!prefs.Save()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SaveLargeString)->Arg(64 << 10)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

void BM_GetLargeString(benchmark::State& state) {
    TempFolder folder;
    Platform::PlayerPrefs prefs(folder.path);
    prefs.SetString("DATABASE_SKIN", Document(static_cast<std::size_t>(state.range(0))));
    prefs.Save();
    for (auto _ : state) {
        std::string s = prefs.GetString("DATABASE_SKIN");
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GetLargeString)->Arg(64 << 10)->Arg(2 << 20)->Unit(benchmark::kMicrosecond);

// Opening the store reads every key; this is part of the game's start-up.
void BM_OpenWithLargeString(benchmark::State& state) {
    TempFolder folder;
    {
        // The inner scope destroys the writing store before the timed loop opens the same folder.
        Platform::PlayerPrefs prefs(folder.path);
        prefs.SetString("DATABASE_SKIN", Document(2 << 20));
        for (int i = 0; i < 50; ++i) prefs.SetInt("quest_" + std::to_string(i), i);
        prefs.Save();
    }
    // Each pass pays for construction, one lookup and destruction of the store.
    for (auto _ : state) {
        Platform::PlayerPrefs prefs(folder.path);
        benchmark::DoNotOptimize(prefs.HasKey("DATABASE_SKIN"));
    }
}
BENCHMARK(BM_OpenWithLargeString)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Switched off before any benchmark runs, so that log output to stderr does not add to the
    // timings.
    Platform::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
