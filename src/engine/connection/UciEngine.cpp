/*
 * Resolves engine names to executables and carries the engine object's side of the talk with its
 * process. Starting stores the id the bridge gives; written lines go to the bridge under that id,
 * and output returns through callbacks into the pipe that ReadLineFromEngine drains. The path
 * overrides, the latest engine object and the readyok observer are shared by the whole program. An
 * object's own lock guards its process id and is released before the bridge is called.
 */
#include "engine/connection/UciEngine.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/connection/EngineLog.h"
#include "engine/connection/StockFishBridge.h"

namespace ChessEngine {

namespace {

std::mutex& PathMutex() {
    // Never destroyed: scene objects may still be torn down during static destruction.
    static std::mutex* m = new std::mutex;
    return *m;
}
// Hands out a bare reference, so a caller holds PathMutex for as long as it uses the map or an
// iterator into it.
std::map<std::string, std::string>& PathOverrides() {
    static std::map<std::string, std::string> m;
    return m;
}

// The latest engine object built; the bridge delivers output to it.
std::mutex& LatestMutex() {
    // Never destroyed: scene objects may still be torn down during static destruction.
    static std::mutex* m = new std::mutex;
    return *m;
}
// Returns the pointer by reference so that callers can replace it; they hold LatestMutex while
// they read or write it.
ExternalEngine*& Latest() {
    static ExternalEngine* latest = nullptr;
    return latest;
}

std::atomic<void (*)()> readyOkObserver{nullptr};

std::string FindOnPath(const std::string& file) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry, as in "/bin::/usr/bin", conventionally means the current directory;
        // skipping it keeps the working directory out of the search.
        if (dir.empty()) continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / file;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
}

}  // namespace

std::shared_ptr<UciEngine> UciEngine::GetEngine(const std::string& engine, ReportError report) {
    if (engine == "stockfish") return std::make_shared<InternalStockFish>(std::move(report));
    if (engine == "texel") return std::make_shared<InternalTexel>(std::move(report));
    return std::make_shared<ExternalEngine>(engine, std::move(report));
}

void UciEngine::Initialize() {
    if (processAlive) return;
    StartProcess();
    processAlive = true;
}

bool UciEngine::SetOption(const std::string& name, int value) {
    return SetOption(name, std::to_string(value));
}

bool UciEngine::SetOption(const std::string& name, bool value) {
    return SetOption(name, std::string(value ? "true" : "false"));
}

bool UciEngine::SetOption(const std::string& name, const std::string& value) {
    // A null C string arrives here as an empty one through the header's overload, so it is refused
    // too.
    if (name.empty() || value.empty()) return false;
    // Joining the two strings lets one search cover both. Name "Hash" with value 64 passes and is
    // sent as "setoption name Hash value 64".
    if ((name + value).find_first_of("\r\n") != std::string::npos) {
        LogError("engine option refused: its name or value holds a line end");
        return false;
    }
    WriteLineToEngine("setoption name " + name + " value " + value);
    return true;
}

void UciEngine::SetEnginePath(const std::string& name, const std::string& path) {
    std::lock_guard lock(PathMutex());
    if (path.empty()) {
        PathOverrides().erase(name);
    } else {
        PathOverrides()[name] = path;
    }
}

// An override wins over the built-in names. It is copied out under the lock, which is released
// before the slower file system lookups begin.
std::string UciEngine::ResolveEnginePath(const std::string& name) {
    {
        std::lock_guard lock(PathMutex());
        auto it = PathOverrides().find(name);
        if (it != PathOverrides().end()) return it->second;
    }
    if (name == "texel") {
        std::string dir = ApplicationDirectory();
        return dir.empty() ? std::string(kTexelExecutable)
                           : (std::filesystem::path(dir) / kTexelExecutable).string();
    }
    if (name == "stockfish") {
        std::string found = FindOnPath(kStockfishExecutable);
        return found.empty() ? std::string(kStockfishFallback) : found;
    }
    return name;
}

std::string UciEngine::ApplicationDirectory() {
    std::error_code ec;
    // On Linux this link points to the running executable. The error_code overload reports a
    // failure through ec instead of throwing, and the caller then falls back to the bare file
    // name.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

ExternalEngine::ExternalEngine(std::string fileName, ReportError reportError)
    : engineFileName(std::move(fileName)), report(std::move(reportError)) {
    std::lock_guard lock(LatestMutex());
    Latest() = this;
}

ExternalEngine::~ExternalEngine() {
    {
        std::lock_guard lock(LatestMutex());
        // A newer object may have taken the place already, and it must stay the latest; an older
        // one that still lives is not reinstated.
        if (Latest() == this) Latest() = nullptr;
    }
    int id = ProcessId();
    StockFishBridge::WithInstance([&](StockFishBridge* bridge) {
        if (!bridge) return;
        // The owner is forgotten before the process is ended, so the bridge does not report that
        // end to an object being destroyed.
        bridge->ForgetOwner(this);
        if (id != 0) bridge->NativeSFShutdown(id);
    });
}

// The lock is held while fn runs, so the destructor of the latest object waits until fn is done.
// For the same reason fn must not create or destroy an engine object on this thread: the mutex is
// not recursive.
void ExternalEngine::WithLatest(const std::function<void(ExternalEngine*)>& fn) {
    std::lock_guard lock(LatestMutex());
    fn(Latest());
}

void ExternalEngine::SetReadyOkObserver(void (*observer)()) {
    readyOkObserver = observer;
}

int ExternalEngine::ProcessId() const {
    std::lock_guard lock(processMutex);
    return processId;
}

void ExternalEngine::StartProcess() {
    std::string path = ResolveEnginePath(engineFileName);
    // This text stands if there is no bridge; otherwise the bridge fills in its own reason on
    // failure.
    std::string error = "the engine bridge is not available";
    int id = 0;
    StockFishBridge::WithInstance([&](StockFishBridge* bridge) {
        if (bridge) id = bridge->NativeSFStartProcess(path, this, error);
    });
    {
        std::lock_guard lock(processMutex);
        processId = id;
    }
    // A failed start takes the same two callbacks as a running engine: the error text goes to the
    // report function, and the ended input tells a reader that no line will come.
    if (id == 0) {
        LogError("engine \"" + engineFileName + "\" could not be started: " + error);
        NativeEngineProcessError(error);
        NativeEngineProcessEnded(error);
    }
}

std::optional<std::string> ExternalEngine::ReadLineFromEngine(int timeoutMillis,
                                                              std::stop_token stop) {
    auto line = inLines.ReadLine(timeoutMillis, stop);
    if (line && *line == "readyok") {
        // The pointer is loaded once, so the null test and the call see the same observer even if
        // another thread replaces it in between. The line is still returned to the reader.
        if (auto observer = readyOkObserver.load()) observer();
    }
    return line;
}

void ExternalEngine::WriteLineToEngine(const std::string& data) {
    if (data.empty()) return;
    // One call is one UCI command: a line end inside would smuggle in a second one.
    if (data.find_first_of("\r\n") != std::string::npos) {
        LogError("engine line refused: it holds a line end (" + std::to_string(data.size()) +
                 " bytes)");
        return;
    }
    int id = ProcessId();
    StockFishBridge::WithInstance([&](StockFishBridge* bridge) {
        if (bridge) bridge->AddInputToQueued(id, data);
    });
}

void ExternalEngine::ShutDown() {
    int id = 0;
    {
        std::lock_guard lock(processMutex);
        // Taking the id and leaving 0 in one locked step means a second ShutDown, or the
        // destructor, finds no process left to end.
        std::swap(id, processId);
    }
    // Closed before the id is tested, so the pipe is shut also when no process was ever started.
    inLines.Close();
    if (id == 0) return;
    StockFishBridge::WithInstance([&](StockFishBridge* bridge) {
        if (bridge) bridge->NativeSFShutdown(id);
    });
}

void ExternalEngine::NativeEngineProcessOutput(const std::string& msg) {
    if (msg.empty()) return;
    // A refused line is worth a warning only while the pipe is open; after a shutdown, late output
    // is expected and dropped silently.
    if (!inLines.AddLine(msg) && !inLines.IsClosed()) {
        LogWarning("engine output line dropped, the reader is not keeping up");
    }
}

void ExternalEngine::NativeEngineProcessError(const std::string& msg) {
    // Calling an empty std::function would throw, so an object built without a report function
    // ignores error text.
    if (msg.empty() || !report) return;
    report(msg);
}

void ExternalEngine::NativeEngineProcessEnded(const std::string& description) {
    LogWarning("engine \"" + engineFileName + "\" " + description);
    inLines.EndInput();
}

}  // namespace ChessEngine
