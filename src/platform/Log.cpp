/*
 * Filters each message by the master switch and the minimum level, then passes it to stderr, an
 * append-mode file and a caller-supplied sink. The settings live in one process-wide LogState
 * whose mutex guards them and both stream outputs, so lines logged here from different threads do
 * not interleave. A changed setting applies from the next Write that takes the lock.
 */
#include "platform/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace Platform {
namespace {

struct LogState {
    std::mutex mutex;
    bool enabled = true;
    bool toStderr = true;
    Log::Level minimum = Log::Level::Info;
    std::ofstream file;
    std::function<void(Log::Level, std::string_view)> sink;
};

// Built on first use, so a static initialiser elsewhere can log before main starts.
LogState& State() {
    // Never destroyed: objects torn down at exit may still log.
    static LogState* state = new LogState;
    return *state;
}

}  // namespace

std::string_view Log::LevelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

void Log::Write(Level level, std::string_view message) {
    LogState& s = State();
    std::function<void(Level, std::string_view)> sink;
    {
        std::lock_guard lock(s.mutex);
        // Levels compare by enum value: a minimum of Warning (2) drops Info (1) and lets Error (3)
        // through.
        if (!s.enabled || level < s.minimum) return;
        if (s.toStderr) {
            std::cerr << "[" << LevelName(level) << "] " << message << '\n';
        }
        if (s.file.is_open()) {
            s.file << "[" << LevelName(level) << "] " << message << '\n';
            // Flushed per line, so the last lines before a crash are not left in the stream
            // buffer.
            s.file.flush();
        }
        // Copied under the lock, so a concurrent SetSink cannot replace the function while it is
        // being called.
        sink = s.sink;
    }
    // Outside the lock, so a sink may log or take its own locks.
    if (sink) sink(level, message);
}

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}

bool Log::IsEnabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}

void Log::SetMinimumLevel(Level level) {
    std::lock_guard lock(State().mutex);
    State().minimum = level;
}

Log::Level Log::MinimumLevel() {
    std::lock_guard lock(State().mutex);
    return State().minimum;
}

bool Log::SetFile(const std::string& path) {
    std::lock_guard lock(State().mutex);
    LogState& s = State();
    // Opening a stream that already has a file fails, so the old one is closed first.
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void Log::SetSink(std::function<void(Level, std::string_view)> sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().toStderr = enabled;
}

}  // namespace Platform
