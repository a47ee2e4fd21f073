#include "engine/connection/EngineLog.h"

#include "platform/Log.h"

namespace ChessEngine {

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
