#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace Platform {

// Developer output only: never shown to the player. Lines go to stderr and, when set, to a file.
// Thread safe (the engine monitor thread logs too).
class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

    static void Write(Level level, std::string_view message);
    static void Debug(std::string_view message) { Write(Level::Debug, message); }
    static void Info(std::string_view message) { Write(Level::Info, message); }
    static void Warning(std::string_view message) { Write(Level::Warning, message); }
    static void Error(std::string_view message) { Write(Level::Error, message); }

    // Concatenates its arguments with operator<<: Log::Info(Log::Cat("loaded ", n, " keys")).
    template <class... A>
    static std::string Cat(const A&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }

    // The master switch; when off nothing is written anywhere (sinks included).
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    // Lines below this level are dropped (default Info).
    static void SetMinimumLevel(Level level);
    static Level MinimumLevel();
    // Also append lines to this file; empty path stops file output.
    static bool SetFile(const std::string& path);
    // Mirror of stderr for stderr-less runs and for tests; an empty function removes it.
    static void SetSink(std::function<void(Level, std::string_view)> sink);
    // Silences stderr output (file and sink still get lines), e.g. in benchmarks.
    static void SetStderrEnabled(bool enabled);

    static std::string_view LevelName(Level level);
};

}  // namespace Platform
