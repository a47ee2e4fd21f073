#pragma once
// Shared helpers for tests that run the scripted engine as a real child process.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameLoop.h"

namespace EngineTest {

// Long enough for a loaded CI machine; tests end as soon as the condition holds.
constexpr std::chrono::seconds kTimeout{20};

inline std::string ScriptedEnginePath() {
    return SCRIPTED_ENGINE_PATH;
}

// A scratch folder with the engine's script and its record of received lines.
class ScriptedSetup {
public:
    explicit ScriptedSetup(const std::string& script) {
        dir = std::filesystem::temp_directory_path() /
              ("engineconn-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "script.txt") << script;
        ::setenv("SCRIPTED_ENGINE_SCRIPT", (dir / "script.txt").c_str(), 1);
        ::setenv("SCRIPTED_ENGINE_LOG", (dir / "record.txt").c_str(), 1);
    }
    ~ScriptedSetup() {
        ::unsetenv("SCRIPTED_ENGINE_SCRIPT");
        ::unsetenv("SCRIPTED_ENGINE_LOG");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Every line the engine received (launch markers "#start n" included).
    std::vector<std::string> Received() const {
        std::vector<std::string> lines;
        std::ifstream in(dir / "record.txt");
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // Lines received, without launch markers.
    std::vector<std::string> Commands() const {
        std::vector<std::string> lines;
        for (auto& l : Received()) {
            if (l.rfind("#start", 0) != 0) lines.push_back(l);
        }
        return lines;
    }
    int Launches() const {
        int n = 0;
        for (auto& l : Received()) n += l.rfind("#start", 0) == 0;
        return n;
    }
    bool HasReceived(const std::string& line) const {
        for (auto& l : Received()) {
            if (l == line) return true;
        }
        return false;
    }
    std::filesystem::path dir;

private:
    static inline int counter = 0;
};

// Runs `step` (one frame of the game) until `done` holds or the timeout passes.
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = kTimeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Records the frames asked of a loop (nothing drives it), and from which thread.
class FrameRequests {
public:
    using WakeClock = Platform::FrameLoop::WakeClock;
    explicit FrameRequests(Platform::FrameLoop& l) : loop(l) {
        loop.SetFrameRequestHandler([this](WakeClock::time_point when) {
            std::lock_guard lock(mutex);
            asked.push_back({when, std::this_thread::get_id()});
        });
    }
    ~FrameRequests() { loop.SetFrameRequestHandler(nullptr); }
    FrameRequests(const FrameRequests&) = delete;
    FrameRequests& operator=(const FrameRequests&) = delete;

    std::size_t FromThisThread() const { return Count(true); }
    std::size_t FromOtherThreads() const { return Count(false); }
    std::optional<WakeClock::time_point> Last() const {
        std::lock_guard lock(mutex);
        if (asked.empty()) return std::nullopt;
        return asked.back().first;
    }

private:
    std::size_t Count(bool mine) const {
        std::lock_guard lock(mutex);
        std::size_t n = 0;
        for (const auto& a : asked) n += (a.second == self) == mine;
        return n;
    }
    Platform::FrameLoop& loop;
    const std::thread::id self = std::this_thread::get_id();
    mutable std::mutex mutex;
    std::vector<std::pair<WakeClock::time_point, std::thread::id>> asked;
};

inline bool ProcessGone(pid_t pid) {
    return ::kill(pid, 0) != 0;
}

}  // namespace EngineTest
