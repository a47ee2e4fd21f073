/*
 * Starts engine child processes, exchanges text lines with them and reaps them. A start request
 * passes to one lasting thread that forks; the descriptors it hands back become non-blocking and
 * belong to an EngineProcess. Outgoing lines gather in pendingInput until the socket takes them,
 * and incoming bytes gather in a per-stream buffer that is cut into lines under size and count
 * limits. The public members that touch this state take the object's mutex, while Flush,
 * ReadAvailable, Reap and BeginEndLocked expect it to be held already. An orderly end is BeginEnd
 * followed by FinishEnd until that returns true; the destructor does the same work by waiting.
 */
#include "engine/connection/EngineProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>

namespace ChessEngine {

namespace {

// Constant-initialized, so a static initializer in another source file may set the sink before
// this file's own dynamic initialization without being overwritten. Atomic because setting and
// warning can happen on different threads.
std::atomic<void (*)(const std::string&)> warningSink{nullptr};

void Warn(const std::string& message) {
    if (auto sink = warningSink.load()) {
        sink(message);
    } else {
        std::fprintf(stderr, "[engine] %s\n", message.c_str());
    }
}

// Resetting to -1 makes a second call harmless: without it, a repeated close could hit an
// unrelated descriptor that has since received the same number.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
void SetNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Result of one start. On success pid is positive and the caller owns the three descriptors; on
// failure pid stays -1, error says why, and no descriptor is left open.
struct Spawned {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
    std::string error;
};

// Forks and executes argv[0]. Only async-signal-safe calls happen in the child before exec.
Spawned Spawn(const std::vector<std::string>& args) {
    Spawned s;
    // The engine's input is a socket so that writing to an engine that has died fails with EPIPE
    // (MSG_NOSIGNAL) instead of raising SIGPIPE in the game.
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int exec[2] = {-1, -1};  // tells the parent why exec failed; closed by a successful exec
    auto closeAll = [&] {
        for (int* p : {in, out, err, exec}) {
            CloseFd(p[0]);
            CloseFd(p[1]);
        }
    };
    // Close-on-exec on each descriptor keeps the parent's ends out of this engine and of others
    // started later. An inherited copy of a write end would keep a stream from ever reporting its
    // end.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0 ||
        ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
        ::pipe2(exec, O_CLOEXEC) != 0) {
        s.error = std::string("cannot create pipes: ") + std::strerror(errno);
        closeAll();
        return s;
    }
    // Built before the fork because allocating memory in the child is not async-signal-safe. The
    // pointers refer to the strings in args, which outlive the exec.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();

    const pid_t child = ::fork();
    if (child == 0) {
        // The engine dies with the thread that started it (a thread that lives as long as the
        // program); if the program is already gone, so is the point of starting.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Covers a parent that died between fork and prctl, when the death signal was not yet
        // armed and would never arrive.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(in[1], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        // Signals the game may ignore or handle go back to their defaults in the engine.
        struct sigaction dfl;
        std::memset(&dfl, 0, sizeof dfl);
        dfl.sa_handler = SIG_DFL;
        for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGQUIT}) {
            ::sigaction(sig, &dfl, nullptr);
        }
        // The launching thread blocks all signals and a mask survives exec. Without this reset the
        // engine would start with SIGTERM blocked, and the polite request in BeginEndLocked would
        // have no effect.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execv(argv[0], argv.data());
        const int code = errno;
        [[maybe_unused]] ssize_t n = ::write(exec[1], &code, sizeof code);
        ::_exit(127);
    }
    // Saved at once, since the close calls below may change errno.
    const int forkErrno = errno;
    // The parent must drop the child's ends. If exec[1] stayed open here, the read below would
    // wait forever after a successful exec, because the pipe would never reach its end.
    CloseFd(in[1]);
    CloseFd(out[1]);
    CloseFd(err[1]);
    CloseFd(exec[1]);
    if (child < 0) {
        s.error = "cannot start " + args[0] + ": " + std::strerror(forkErrno);
        closeAll();
        return s;
    }
    int code = 0;
    ssize_t n;
    do {
        n = ::read(exec[0], &code, sizeof code);
    } while (n < 0 && errno == EINTR);
    CloseFd(exec[0]);
    // A successful exec closes the pipe unwritten, so read returns 0; a failed one delivers the
    // whole errno value. For a missing executable that is ENOENT, and the child is reaped here so
    // that no zombie remains.
    if (n == static_cast<ssize_t>(sizeof code)) {
        s.error = "cannot start " + args[0] + ": " + std::strerror(code);
        ::waitpid(child, nullptr, 0);
        closeAll();
        return s;
    }
    s.pid = child;
    s.in = in[0];
    s.out = out[0];
    s.err = err[0];
    return s;
}

// The one thread that starts engines. The parent-death signal follows the thread that forked,
// not the process, so engines must not be started from threads that end earlier (the computer
// player's monitor threads restart engines and then end).
class Launcher {
public:
    static Launcher& Instance() {
        // Never destroyed: it runs until the program ends.
        static Launcher* launcher = new Launcher;
        return *launcher;
    }
    // Blocks until the launcher thread has handled this job. The job lives on this stack frame and
    // refers to the caller's args, which is sound only because the function cannot return before
    // finished is set.
    Spawned Run(const std::vector<std::string>& args) {
        Job job{args, {}, false};
        std::unique_lock lock(mutex);
        jobs.push_back(&job);
        wake.notify_all();
        done.wait(lock, [&] { return job.finished; });
        return job.result;
    }

private:
    struct Job {
        const std::vector<std::string>& args;
        Spawned result;
        bool finished;
    };
    Launcher() {
        std::thread([this] { Loop(); }).detach();
    }
    // Takes jobs one at a time in queue order. The lock is released around Spawn so that other
    // threads can queue meanwhile, and the result is stored before finished under the lock. All
    // waiters are woken, as each one checks only its own job.
    void Loop() {
        // No signal is handled on this thread, so none can interrupt a fork half-way.
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return !jobs.empty(); });
            Job* job = jobs.front();
            jobs.pop_front();
            lock.unlock();
            Spawned result = Spawn(job->args);
            lock.lock();
            job->result = std::move(result);
            job->finished = true;
            done.notify_all();
        }
    }
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<Job*> jobs;
};

}  // namespace

std::unique_ptr<EngineProcess> EngineProcess::Start(const std::string& path, std::string& error) {
    return Start(std::vector<std::string>{path}, error);
}

std::unique_ptr<EngineProcess> EngineProcess::StartCommand(const std::string& command,
                                                           std::string& error) {
    // With exec the engine takes over the shell's pid, so signals and waitpid reach the engine
    // itself. A command the shell cannot run is no start error here, since /bin/sh did start; it
    // shows later as a process that has ended.
    return Start(std::vector<std::string>{"/bin/sh", "-c", "exec " + command}, error);
}

void EngineProcess::SetWarningSink(void (*sink)(const std::string& message)) {
    warningSink = sink;
}

std::unique_ptr<EngineProcess> EngineProcess::Start(const std::vector<std::string>& argv,
                                                    std::string& error) {
    if (argv.empty() || argv[0].empty()) {
        error = "no engine executable given";
        return nullptr;
    }
    Spawned s = Launcher::Instance().Run(argv);
    if (s.pid < 0) {
        error = s.error;
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<EngineProcess> p(new EngineProcess());
    p->pid = s.pid;
    p->inFd = s.in;
    p->outStream.fd = s.out;
    p->errStream.fd = s.err;
    // Only the parent's ends change: the engine's own ends are separate open files and keep
    // blocking as an ordinary program expects.
    SetNonBlocking(p->inFd);
    SetNonBlocking(p->outStream.fd);
    SetNonBlocking(p->errStream.fd);
    return p;
}

// Runs the whole end in one call. If BeginEnd was called earlier, BeginEndLocked does nothing and
// the engine still gets a fresh grace period from now. SIGKILL cannot be ignored, so the blocking
// Reap after it comes back.
EngineProcess::~EngineProcess() {
    std::lock_guard lock(mutex);
    if (!reaped) {
        BeginEndLocked();
        auto deadline = Clock::now() + kGrace;
        while (!Reap(false) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!reaped) {
            ::kill(pid, SIGKILL);
            Reap(true);
        }
    }
    CloseFd(inFd);
    CloseFd(outStream.fd);
    CloseFd(errStream.fd);
}

void EngineProcess::WriteLine(const std::string& line) {
    if (line.find_first_of("\r\n") != std::string::npos) {
        Warn("engine line refused: it holds a line end");
        return;
    }
    std::lock_guard lock(mutex);
    // The input is closed once the end has begun or a send has failed; later lines are dropped
    // silently.
    if (inFd < 0) return;
    pendingInput += line;
    pendingInput += '\n';
    Flush();
}

// Sends as much as the socket takes. A partial send removes only the bytes that went: if 5 of the
// 8 bytes of "isready\n" are taken, "dy\n" stays queued in front of later lines.
void EngineProcess::Flush() {
    while (inFd >= 0 && !pendingInput.empty()) {
        ssize_t n = ::send(inFd, pendingInput.data(), pendingInput.size(), MSG_NOSIGNAL);
        if (n > 0) {
            pendingInput.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the engine is not reading; the rest goes on a later call
        } else {
            pendingInput.clear();  // the engine has gone; its end shows on the output side
            CloseFd(inFd);
            return;
        }
    }
}

namespace {
void LogLongLine() {
    Warn("engine output line longer than " + std::to_string(EngineProcess::kMaxLineBytes) +
               " bytes dropped");
}
}  // namespace

// Moves complete lines from the buffer to out and leaves the rest. For example "a\r\nb\nc" yields
// "a" and "b" and keeps "c" until more arrives. Once out holds maxLines entries, counting those it
// had on entry, further complete lines stay buffered for a later call.
void EngineProcess::TakeLines(Stream& s, std::vector<std::string>& out, std::size_t maxLines) {
    std::size_t start = 0;
    for (std::size_t nl;
         out.size() < maxLines && (nl = s.buffer.find('\n', start)) != std::string::npos;
         start = nl + 1) {
        if (s.skippingLongLine) {  // the end of a line already dropped
            s.skippingLongLine = false;
            continue;
        }
        std::size_t end = nl;
        if (end > start && s.buffer[end - 1] == '\r') --end;
        // Catches an over-long line whose end arrived before the check below saw it unfinished.
        if (end - start > kMaxLineBytes) {
            LogLongLine();
            continue;
        }
        out.emplace_back(s.buffer, start, end - start);
    }
    s.buffer.erase(0, start);
    // Without a line end in reach the buffer is one unfinished line; past the cap it is dropped.
    if (s.buffer.find('\n') == std::string::npos && s.buffer.size() > kMaxLineBytes) {
        // Logged once per line: later pieces of the same line find the flag set and are discarded
        // quietly until its line end comes.
        if (!s.skippingLongLine) LogLongLine();
        s.skippingLongLine = true;
        s.buffer.clear();
    }
}

void EngineProcess::ReadAvailable(Stream& s, std::vector<std::string>& out, std::size_t maxLines) {
    // Lines left over from an earlier call go first. They may already fill out, in which case
    // nothing is read and the pipe slows the engine down.
    TakeLines(s, out, maxLines);
    char chunk[4096];
    // With 4096-byte chunks, 32 KiB allows eight full reads per call.
    std::size_t budget = kMaxBytesPerPoll;
    while (s.fd >= 0 && out.size() < maxLines && budget > 0) {
        ssize_t n = ::read(s.fd, chunk, std::min(sizeof chunk, budget));
        if (n > 0) {
            budget -= static_cast<std::size_t>(n);
            bytesRead += static_cast<std::size_t>(n);
            s.buffer.append(chunk, static_cast<std::size_t>(n));
            TakeLines(s, out, maxLines);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            CloseFd(s.fd);
        }
    }
    // The stream counts as ended only when its descriptor is closed and its buffer is empty. If
    // out is full, the remaining text stays and ended stays false, so a later call can still
    // deliver it.
    if (s.fd < 0 && s.buffer.find('\n') == std::string::npos) {
        if (!s.buffer.empty() && out.size() < maxLines) {
            if (!s.skippingLongLine) {
                if (s.buffer.back() == '\r') s.buffer.pop_back();
                out.push_back(std::move(s.buffer));  // a last line without a line end
            }
            s.buffer.clear();
        }
        s.ended = s.buffer.empty();
    }
}

bool EngineProcess::Poll(std::vector<std::string>& out, std::vector<std::string>& errors,
                         std::size_t maxLines) {
    std::lock_guard lock(mutex);
    Flush();
    // Lines that ReadLine fetched but did not return are older than anything in the stream, so
    // they must go out first.
    while (!readAhead.empty() && out.size() < maxLines) {
        out.push_back(std::move(readAhead.front()));
        readAhead.pop_front();
    }
    ReadAvailable(outStream, out, maxLines);
    ReadAvailable(errStream, errors, 64);
    // The error stream has no say here: an engine may close it early and keep playing.
    return !(outStream.ended && readAhead.empty());
}

std::optional<std::string> EngineProcess::ReadLine(Clock::time_point deadline) {
    std::unique_lock lock(mutex);
    for (;;) {
        if (!readAhead.empty()) {
            std::string line = std::move(readAhead.front());
            readAhead.pop_front();
            return line;
        }
        Flush();
        std::vector<std::string> lines;
        std::vector<std::string> errors;  // dropped: a match tool only reads the moves
        ReadAvailable(outStream, lines, 256);
        ReadAvailable(errStream, errors, 256);
        // One pass may read many lines; the extra ones wait in readAhead for the next call.
        for (auto& l : lines) readAhead.push_back(std::move(l));
        if (!readAhead.empty()) continue;
        if (outStream.ended) return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Checked after reading, so a line that is already there is returned even when the
        // deadline has passed.
        if (left.count() < 0) return std::nullopt;
        pollfd fds[3];
        nfds_t n = 0;
        if (outStream.fd >= 0) fds[n++] = {outStream.fd, POLLIN, 0};
        // Watching the error stream as well keeps it drained; an engine blocked on a full error
        // pipe would never print its answer. Closed streams are left out.
        if (errStream.fd >= 0) fds[n++] = {errStream.fd, POLLIN, 0};
        if (inFd >= 0 && !pendingInput.empty()) fds[n++] = {inFd, POLLOUT, 0};
        // Wait without the lock, so another thread can still write or end the process.
        lock.unlock();
        // The remaining time was rounded down, so one millisecond is added: with 0.4 ms left the
        // count is 0, and a zero timeout would spin instead of waiting.
        if (::poll(fds, n, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR) {
            return std::nullopt;
        }
        lock.lock();
    }
}

// One deadline covers all the lines together, and lines that do not match are consumed. An empty
// prefix matches the next line.
bool EngineProcess::WaitFor(const std::string& prefix, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (auto line = ReadLine(deadline)) {
        if (line->rfind(prefix, 0) == 0) return true;
    }
    return false;
}

std::pair<int, int> EngineProcess::ReadDescriptors() const {
    std::lock_guard lock(mutex);
    return {outStream.fd, errStream.fd};
}

std::size_t EngineProcess::BytesRead() const {
    std::lock_guard lock(mutex);
    return bytesRead;
}

std::size_t EngineProcess::BufferedBytes() const {
    std::lock_guard lock(mutex);
    // Also counts complete lines held back by a maxLines limit, but not readAhead or pendingInput.
    return outStream.buffer.size() + errStream.buffer.size();
}

bool EngineProcess::Running() {
    std::lock_guard lock(mutex);
    // False as soon as the end has begun, even while the process is still there.
    return !ending && !Reap(false);
}

bool EngineProcess::Ending() const {
    std::lock_guard lock(mutex);
    return ending;
}

void EngineProcess::BeginEnd() {
    std::lock_guard lock(mutex);
    BeginEndLocked();
}

void EngineProcess::BeginEndLocked() {
    // A repeated call keeps the first endStarted, so it cannot extend the grace period.
    if (ending) return;
    ending = true;
    endStarted = Clock::now();
    pendingInput.clear();
    CloseFd(inFd);
    // Signals only a child not yet reaped: until then the pid stays reserved, afterwards the
    // system may give it to another process.
    if (!reaped && !Reap(false)) ::kill(pid, SIGTERM);
}

// Meant to be called repeatedly, as it returns at once during the grace period. Only after SIGKILL
// does it wait for the exit.
bool EngineProcess::FinishEnd() {
    std::lock_guard lock(mutex);
    if (Reap(false)) return true;
    if (Clock::now() - endStarted >= kGrace) {
        ::kill(pid, SIGKILL);
        return Reap(true);
    }
    return false;
}

bool EngineProcess::Exited(std::string& description) {
    std::lock_guard lock(mutex);
    // Reap leaves the exit status in the status field, so the description can be asked for again
    // later.
    if (!Reap(false)) return false;
    if (WIFEXITED(status)) {
        description = "exited with status " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        description = "was ended by signal " + std::to_string(WTERMSIG(status));
    } else {
        description = "ended";
    }
    return true;
}

// The single place that collects the exit status. With block false, waitpid returns 0 for a
// running child and the result is false. Once reaped is set, waitpid is not called again.
bool EngineProcess::Reap(bool block) {
    if (reaped) return true;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
        if (r == pid) {
            reaped = true;
            return true;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {  // not our child any more (already reaped elsewhere)
            reaped = true;
            return true;
        }
        return false;
    }
}

}  // namespace ChessEngine
