// One UCI engine as a child process, spoken to over pipes, one line at a time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace Ladder {

class EngineProcess {
public:
    using Clock = std::chrono::steady_clock;

    EngineProcess() = default;
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;
    ~EngineProcess() { stop(); }

    // Runs `command` through /bin/sh; its standard error is discarded.
    bool start(const std::string& command);
    // Sends "quit", waits briefly, then kills the process.
    void stop();
    bool running() const { return pid_ > 0; }

    bool send(const std::string& line);
    // The next line without its line ending; none when the deadline passes or the engine is gone.
    std::optional<std::string> readLine(Clock::time_point deadline);
    // Reads until a line starting with `prefix`; false on timeout or a closed pipe.
    bool waitFor(const std::string& prefix, int timeoutMs);

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffer_;
};

}  // namespace Ladder
