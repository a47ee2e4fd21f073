#include "engine/connection/EngineLog.h"

#include "engine/connection/EngineProcess.h"
#include "platform/Log.h"

namespace ChessEngine {

namespace {
// The engine processes' own warnings join the game's log.
[[maybe_unused]] const bool kProcessWarningsRouted = [] {
    EngineProcess::SetWarningSink(&LogWarning);
    return true;
}();
}  // namespace

void LogInfo(const std::string& message) {
    Platform::Log::Info("[engine] " + message);
}
void LogWarning(const std::string& message) {
    Platform::Log::Warning("[engine] " + message);
}
void LogError(const std::string& message) {
    Platform::Log::Error("[engine] " + message);
}

}  // namespace ChessEngine
