#pragma once
// One engine child process with its standard streams, driven without blocking from the frame
// loop: lines in through a buffered non-blocking write, output lines out through polling.

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ChessEngine {

class EngineProcess {
public:
    using Clock = std::chrono::steady_clock;
    // How long an engine gets to leave by itself before it is killed.
    static constexpr std::chrono::milliseconds kGrace{300};

    // Starts the executable at `path`. On failure returns null and sets `error`.
    static std::unique_ptr<EngineProcess> Start(const std::string& path, std::string& error);
    // Ends the process (blocking for at most the grace period, then killing it).
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    pid_t Pid() const { return pid; }
    // Queues the line and its line end, then sends what the pipe takes.
    void WriteLine(const std::string& line);
    // Reads what is available: up to maxLines complete output lines (line ends removed) go to
    // `out`, error output lines to `errors`. Returns false once the output has ended.
    bool Poll(std::vector<std::string>& out, std::vector<std::string>& errors,
              std::size_t maxLines);
    // Starts ending the process: closes its input and asks it to terminate.
    void BeginEnd();
    // After BeginEnd: reaps the process, killing it once the grace period is over. True when gone.
    bool FinishEnd();
    // Reaps the process if it has exited. Returns true and a description when it has.
    bool Exited(std::string& description);
    bool Ending() const { return ending; }

private:
    EngineProcess() = default;
    void Flush();
    bool Reap(bool block);
    static void ReadAvailable(int& fd, std::string& buffer, std::vector<std::string>& out,
                              std::size_t maxLines, bool& ended);

    pid_t pid = -1;
    int inFd = -1;
    int outFd = -1;
    int errFd = -1;
    bool reaped = false;
    int status = 0;
    bool ending = false;
    Clock::time_point endStarted;
    std::string pendingInput;
    std::string outBuffer;
    std::string errBuffer;
    bool outEnded = false;
    bool errEnded = false;
};

}  // namespace ChessEngine
