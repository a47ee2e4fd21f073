#include "engine/connection/EngineProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace ChessEngine {

namespace {
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}
void SetNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}
}  // namespace

std::unique_ptr<EngineProcess> EngineProcess::Start(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no engine executable given";
        return nullptr;
    }
    // The engine's input is a socket so that writing to an engine that has died fails with EPIPE
    // (MSG_NOSIGNAL) instead of raising SIGPIPE in the game.
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0 ||
        ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        error = std::string("cannot create pipes: ") + std::strerror(errno);
        for (int* p : {in, out, err}) {
            CloseFd(p[0]);
            CloseFd(p[1]);
        }
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    sigset_t reset;  // signals the game may ignore or handle, back to default in the engine
    sigemptyset(&reset);
    for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGQUIT}) sigaddset(&reset, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &reset);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    int rc = ::posix_spawn(&child, path.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    CloseFd(in[1]);
    CloseFd(out[1]);
    CloseFd(err[1]);
    if (rc != 0) {
        error = "cannot start " + path + ": " + std::strerror(rc);
        CloseFd(in[0]);
        CloseFd(out[0]);
        CloseFd(err[0]);
        return nullptr;
    }
    std::unique_ptr<EngineProcess> p(new EngineProcess());
    p->pid = child;
    p->inFd = in[0];
    p->outFd = out[0];
    p->errFd = err[0];
    SetNonBlocking(p->inFd);
    SetNonBlocking(p->outFd);
    SetNonBlocking(p->errFd);
    return p;
}

EngineProcess::~EngineProcess() {
    if (!reaped) {
        BeginEnd();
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
    CloseFd(outFd);
    CloseFd(errFd);
}

void EngineProcess::WriteLine(const std::string& line) {
    if (inFd < 0) return;
    pendingInput += line;
    pendingInput += '\n';
    Flush();
}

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

void EngineProcess::ReadAvailable(int& fd, std::string& buffer, std::vector<std::string>& out,
                                  std::size_t maxLines, bool& ended) {
    auto takeLines = [&] {
        std::size_t start = 0;
        for (std::size_t nl;
             out.size() < maxLines && (nl = buffer.find('\n', start)) != std::string::npos;
             start = nl + 1) {
            std::size_t end = nl;
            if (end > start && buffer[end - 1] == '\r') --end;
            out.emplace_back(buffer, start, end - start);
        }
        buffer.erase(0, start);
    };
    takeLines();
    char chunk[4096];
    while (fd >= 0 && out.size() < maxLines) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(chunk, static_cast<std::size_t>(n));
            takeLines();
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            CloseFd(fd);
        }
    }
    if (fd < 0 && buffer.find('\n') == std::string::npos) {
        if (!buffer.empty() && out.size() < maxLines) {
            if (buffer.back() == '\r') buffer.pop_back();
            out.push_back(std::move(buffer));  // a last line without a line end
            buffer.clear();
        }
        ended = buffer.empty();
    }
}

bool EngineProcess::Poll(std::vector<std::string>& out, std::vector<std::string>& errors,
                         std::size_t maxLines) {
    Flush();
    ReadAvailable(outFd, outBuffer, out, maxLines, outEnded);
    ReadAvailable(errFd, errBuffer, errors, 64, errEnded);
    return !outEnded;
}

void EngineProcess::BeginEnd() {
    if (ending) return;
    ending = true;
    endStarted = Clock::now();
    pendingInput.clear();
    CloseFd(inFd);
    if (!reaped && !Reap(false)) ::kill(pid, SIGTERM);
}

bool EngineProcess::FinishEnd() {
    if (Reap(false)) return true;
    if (Clock::now() - endStarted >= kGrace) {
        ::kill(pid, SIGKILL);
        return Reap(true);
    }
    return false;
}

bool EngineProcess::Exited(std::string& description) {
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
