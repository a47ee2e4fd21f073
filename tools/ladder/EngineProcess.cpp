/*
 * Runs a chess engine as a child process and talks to it line by line over two pipes. start
 * connects them to the child's standard input and output, send writes commands, and readLine cuts
 * the replies into lines through a buffer kept between calls. stop ends and reaps the child and
 * resets the state, also before a restart.
 */
#include "tools/ladder/EngineProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace Ladder {

bool EngineProcess::start(const std::string& command) {
    // An engine that exits must not take this process with it through a write to its pipe.
    static const bool ignorePipe = [] { return signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    (void)ignorePipe;
    stop();
    int in[2], out[2];
    // Close-on-exec keeps these descriptors out of other children, where a stray copy of a write
    // end would hide the end of file. The dup2 copies made below stay open.
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // exec replaces the shell, so pid_ is the engine itself and the kill in stop reaches it.
    std::string exec = "exec " + command;
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), exec.data(), nullptr};
    int rc = posix_spawn(&pid_, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop the child's ends, or reading would not see end of file after the engine
    // exits.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        pid_ = -1;
        close(in[1]);
        close(out[0]);
        return false;
    }
    toChild_ = in[1];
    fromChild_ = out[0];
    buffer_.clear();
    return true;
}

void EngineProcess::stop() {
    if (pid_ > 0) {
        send("quit");
        bool gone = false;
        // Allows about half a second (50 times 10 ms) for a voluntary exit; a successful waitpid
        // also reaps the child.
        for (int i = 0; i < 50 && !gone; ++i) {
            gone = waitpid(pid_, nullptr, WNOHANG) == pid_;
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!gone) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    toChild_ = fromChild_ = -1;
    buffer_.clear();
}

bool EngineProcess::send(const std::string& line) {
    if (toChild_ < 0) return false;
    std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(toChild_, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::optional<std::string> EngineProcess::readLine(Clock::time_point deadline) {
    while (true) {
        size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        if (fromChild_ < 0) return std::nullopt;
        // The deadline counts only when more data is needed; a complete buffered line is returned
        // even after it.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() < 0) return std::nullopt;
        pollfd p{fromChild_, POLLIN, 0};
        // The remaining time was cut to whole milliseconds; the extra one avoids a busy loop of
        // zero waits in the last fraction.
        int r = poll(&p, 1, int(left.count()) + 1);
        if (r < 0) return std::nullopt;
        if (r == 0) continue;
        char buf[4096];
        ssize_t n = read(fromChild_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        buffer_.append(buf, size_t(n));
    }
}

bool EngineProcess::waitFor(const std::string& prefix, int timeoutMs) {
    // One deadline covers all lines read, so a talkative engine cannot extend it; lines without
    // the prefix are discarded.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (auto line = readLine(deadline))
        if (line->rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace Ladder
