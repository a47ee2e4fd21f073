// Stands in for the game in the parent-death test: starts the engine named on the command line
// from a thread that ends at once (as the computer player's monitor threads do), prints the
// engine's process id and waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/connection/EngineProcess.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::unique_ptr<ChessEngine::EngineProcess> engine;
    std::string error;
    std::thread([&] { engine = ChessEngine::EngineProcess::Start(argv[1], error); }).join();
    if (!engine) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%d\n", static_cast<int>(engine->Pid()));
    std::fflush(stdout);
    for (;;) ::pause();
}
