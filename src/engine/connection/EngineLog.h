#pragma once
// Developer log of the engine connection. Lines go to standard error unless a sink is installed
// (the game forwards them to its own log; tests capture them). Safe from any thread.

#include <functional>
#include <string>

namespace ChessEngine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, const std::string&)>;

// Replaces the sink; an empty function restores standard error.
void SetLogSink(LogSink sink);
void Log(LogLevel level, const std::string& message);
inline void LogInfo(const std::string& message) {
    Log(LogLevel::Info, message);
}
inline void LogWarning(const std::string& message) {
    Log(LogLevel::Warning, message);
}
inline void LogError(const std::string& message) {
    Log(LogLevel::Error, message);
}

}  // namespace ChessEngine
