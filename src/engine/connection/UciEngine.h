#pragma once
// The engine object: a line-oriented face of one UCI engine process.
//
// Engine names resolve to executables as follows:
//   "texel"     -> pawnwick-engine, our own engine, in the folder of the running executable;
//   "stockfish" -> the first "stockfish" on PATH, else /usr/games/stockfish (Debian's place);
//   any other   -> the name itself, used as the executable's path.
// UciEngine::SetEnginePath(name, path) replaces the resolution of one name (a player's own engine,
// tests).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/connection/LocalPipe.h"

namespace ChessEngine {

using ReportError = std::function<void(const std::string& message)>;

class IUciEngine {
public:
    virtual ~IUciEngine() = default;
    virtual void Initialize() = 0;
    virtual void ShutDown() = 0;
    // The next output line: the empty string after the timeout, none when no more lines can come
    // (the engine ended or was shut down) or when `stop` was requested.
    virtual std::optional<std::string> ReadLineFromEngine(int timeoutMillis,
                                                          std::stop_token stop = {}) = 0;
    virtual void WriteLineToEngine(const std::string& data) = 0;
    virtual bool SetOption(const std::string& name, int value) = 0;
    virtual bool SetOption(const std::string& name, bool value) = 0;
    virtual bool SetOption(const std::string& name, const std::string& value) = 0;
    // Keeps a string literal from choosing the bool overload.
    bool SetOption(const std::string& name, const char* value) {
        return SetOption(name, std::string(value ? value : ""));
    }
};

class UciEngine : public IUciEngine {
public:
    bool processAlive = false;

    // The object for an engine name (see the table above); `report` receives error text.
    static std::shared_ptr<UciEngine> GetEngine(const std::string& engine, ReportError report);

    void Initialize() override;
    void ShutDown() override {}
    bool SetOption(const std::string& name, int value) override;
    bool SetOption(const std::string& name, bool value) override;
    bool SetOption(const std::string& name, const std::string& value) override;
    using IUciEngine::SetOption;

    // Replaces what `name` resolves to; an empty path restores the default.
    static void SetEnginePath(const std::string& name, const std::string& path);
    // The executable path for an engine name.
    static std::string ResolveEnginePath(const std::string& name);
    // The folder of the running executable ("" when it cannot be found).
    static std::string ApplicationDirectory();

    static constexpr const char* kTexelExecutable = "pawnwick-engine";
    static constexpr const char* kStockfishExecutable = "stockfish";
    static constexpr const char* kStockfishFallback = "/usr/games/stockfish";

protected:
    virtual void StartProcess() = 0;
};

class ExternalEngine : public UciEngine {
public:
    const std::string engineFileName;
    const ReportError report;

    // Becomes the latest engine object, to which the bridge delivers output.
    ExternalEngine(std::string fileName, ReportError reportError);
    // Ends its process if it still runs.
    ~ExternalEngine() override;
    ExternalEngine(const ExternalEngine&) = delete;
    ExternalEngine& operator=(const ExternalEngine&) = delete;

    std::optional<std::string> ReadLineFromEngine(int timeoutMillis,
                                                  std::stop_token stop = {}) override;
    void WriteLineToEngine(const std::string& data) override;
    void ShutDown() override;

    // Bridge callbacks.
    void NativeEngineProcessOutput(const std::string& msg);
    void NativeEngineProcessError(const std::string& msg);
    // The process ended or could not be started: the reader gets the queued lines, then none.
    void NativeEngineProcessEnded(const std::string& description);

    // The reader has gone: further lines are dropped.
    void ReaderGone() { inLines.Close(); }
    LocalPipe& Lines() { return inLines; }
    // The bridge's id of the process this object started (0: none).
    int ProcessId() const;

    // Runs fn with the latest engine object (null when there is none), holding it in place.
    static void WithLatest(const std::function<void(ExternalEngine*)>& fn);
    // Called (from the reading thread) whenever any engine says "readyok".
    static void SetReadyOkObserver(void (*observer)());

protected:
    void StartProcess() override;

private:
    LocalPipe inLines;
    mutable std::mutex processMutex;
    int processId = 0;
};

// "texel": our own engine.
class InternalTexel : public ExternalEngine {
public:
    explicit InternalTexel(ReportError reportError)
        : ExternalEngine("texel", std::move(reportError)) {}
};

// "stockfish": a Stockfish installed on the system.
class InternalStockFish : public ExternalEngine {
public:
    explicit InternalStockFish(ReportError reportError)
        : ExternalEngine("stockfish", std::move(reportError)) {}
};

}  // namespace ChessEngine
