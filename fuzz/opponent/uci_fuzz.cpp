// Feeds arbitrary lines to the UCI front end. Searches are kept short: every go is
// followed by a stop, and the engine must still answer isready at the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "opponent/Uci.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Opponent;
    bool ready = false;
    UciEngine engine([&](const std::string& line) {
        if (line == "readyok") ready = true;
    });
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    int lines = 0;
    while (start <= text.size() && lines < 64) {
        size_t nl = text.find('\n', start);
        std::string line =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // Deep perft is a legitimate request that only takes long; keep the fuzzer fast.
        if (line.find("perft") != std::string::npos) line = "go perft 2";
        if (!engine.handleLine(line)) break;
        if (line.find("go") != std::string::npos) engine.handleLine("stop");
        ++lines;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    engine.handleLine("stop");
    engine.handleLine("isready");
    if (!ready) std::abort();
    return 0;
}
