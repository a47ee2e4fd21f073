#pragma once
// Developer log of the engine connection, written to the platform log. Safe from any thread (the
// monitor threads log too).

#include <string>

namespace ChessEngine {

void LogInfo(const std::string& message);
void LogWarning(const std::string& message);
void LogError(const std::string& message);

}  // namespace ChessEngine
