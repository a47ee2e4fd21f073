#pragma once
// One engine child process with its standard streams: the one home of engine processes, for the
// game and for the match tools. The game drives it without blocking from the frame loop
// (WriteLine buffers, Poll reads what is there, a bounded amount per call); the tools that play
// engine matches use the blocking ReadLine and WaitFor. Safe to use from several threads (one
// lock per process, never held while waiting). Needs nothing beyond POSIX.
//
// No engine outlives the program: every engine is started by one long-lived thread and gets the
// kernel's parent-death signal (SIGKILL), so even a game killed with SIGKILL takes its engines
// with it.

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ChessEngine {

class EngineProcess {
public:
    using Clock = std::chrono::steady_clock;
    // How long an engine gets to leave by itself before it is killed.
    static constexpr std::chrono::milliseconds kGrace{300};
    // Bytes read per stream and Poll at most, so an engine that prints without pause (or without
    // line ends) cannot keep the caller's frame.
    static constexpr std::size_t kMaxBytesPerPoll = 32 * 1024;
    // Longest output line kept; a longer one is logged and dropped up to its line end.
    static constexpr std::size_t kMaxLineBytes = 32 * 1024;

    // Starts the executable at `path` (no arguments). On failure returns null and sets `error`.
    static std::unique_ptr<EngineProcess> Start(const std::string& path, std::string& error);
    // Starts argv[0] with the arguments argv[1..].
    static std::unique_ptr<EngineProcess> Start(const std::vector<std::string>& argv,
                                                std::string& error);
    // Starts a shell command line (an engine with arguments), which replaces the shell.
    static std::unique_ptr<EngineProcess> StartCommand(const std::string& command,
                                                       std::string& error);
    // Where the warnings of this class go (a dropped over-long line, a refused line); stderr
    // unless set. The game sends them to its log.
    static void SetWarningSink(void (*sink)(const std::string& message));
    // Ends the process (blocking for at most the grace period, then killing it).
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    pid_t Pid() const { return pid; }
    // Queues the line and its line end, then sends what the pipe takes. A line that holds a line
    // end itself is refused (it would reach the engine as two commands).
    void WriteLine(const std::string& line);
    // Reads what is available, at most kMaxBytesPerPoll per stream: up to maxLines complete
    // output lines (line ends removed) go to `out`, error output lines to `errors`. Returns false
    // once the output has ended.
    bool Poll(std::vector<std::string>& out, std::vector<std::string>& errors,
              std::size_t maxLines);
    // Blocking use: the next output line, waiting until `deadline`; none on timeout or once the
    // output has ended. Error output is read and dropped meanwhile.
    std::optional<std::string> ReadLine(Clock::time_point deadline);
    // Reads lines until one starts with `prefix`; false on timeout or when the output ends.
    bool WaitFor(const std::string& prefix, std::chrono::milliseconds timeout);
    // Starts ending the process: closes its input and asks it to terminate.
    void BeginEnd();
    // After BeginEnd: reaps the process, killing it once the grace period is over. True when gone.
    bool FinishEnd();
    // Reaps the process if it has exited. Returns true and a description when it has.
    bool Exited(std::string& description);
    bool Ending() const;
    // The process has not exited (nor been ended) yet.
    bool Running();
    // The output and error descriptors while open (-1 once closed), for waiting until the engine
    // prints; this object closes them when a stream ends or the object goes.
    std::pair<int, int> ReadDescriptors() const;
    // Bytes read from the engine so far, and bytes held of unfinished lines (both streams).
    std::size_t BytesRead() const;
    std::size_t BufferedBytes() const;

private:
    struct Stream {
        int fd = -1;
        std::string buffer;
        bool ended = false;
        bool skippingLongLine = false;
    };
    EngineProcess() = default;
    void Flush();
    bool Reap(bool block);
    void BeginEndLocked();
    void ReadAvailable(Stream& stream, std::vector<std::string>& out, std::size_t maxLines);
    static void TakeLines(Stream& stream, std::vector<std::string>& out, std::size_t maxLines);

    mutable std::mutex mutex;
    std::size_t bytesRead = 0;
    pid_t pid = -1;
    int inFd = -1;
    Stream outStream;
    Stream errStream;
    bool reaped = false;
    int status = 0;
    bool ending = false;
    Clock::time_point endStarted;
    std::string pendingInput;
    std::deque<std::string> readAhead;  // lines read that ReadLine has not returned yet
};

}  // namespace ChessEngine
