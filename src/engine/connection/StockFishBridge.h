#pragma once
// The engine bridge: the long-lived object that owns the engine child processes. Lines written
// for an engine leave on the next fixed-rate tick, in the order written, from whichever thread
// wrote them (a queued line asks the frame loop for the frame that runs that tick); output lines
// are delivered on the frame loop, without line ends, to the latest engine object, and an engine
// that prints wakes the frame loop for them. A process that cannot be started or that ends is reported to the engine object
// that started it. Every process is ended when the bridge goes (also an engine that ignores its
// input: it is killed after a short grace period).

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/connection/EngineProcess.h"
#include "engine/connection/OutputWatcher.h"
#include "platform/SceneObject.h"

namespace ChessEngine {
class ExternalEngine;
}

class StockFishBridge : public Platform::SceneObject {
public:
    // The surviving bridge; null before the first is created and after it is destroyed.
    static StockFishBridge* instance;
    // Output lines handed to the engine object per process and frame at most.
    static constexpr std::size_t kMaxLinesPerFrame = 2000;

    StockFishBridge() = default;
    ~StockFishBridge() override;
    StockFishBridge(const StockFishBridge&) = delete;
    StockFishBridge& operator=(const StockFishBridge&) = delete;

    // Creation: the first bridge becomes `instance` and survives scene changes; a later one is
    // destroyed.
    void Awake() override;
    bool IsDuplicate() const { return duplicate; }
    // Scene start: LoadEngine.
    void Start() override { LoadEngine(); }
    void OnDestroy() override;
    void OnApplicationQuit() override { ShutdownAll(); }
    // Opens the bridge, starts watching for engine output, and builds a first engine object, so
    // the latest engine object exists before any computer player does.
    void LoadEngine();

    // Starts the executable at `filePath` for `owner`. Returns the process id (> 0), or 0 with
    // `error` set when it cannot be started or the bridge is not open.
    int NativeSFStartProcess(const std::string& filePath, ChessEngine::ExternalEngine* owner,
                             std::string& error);
    // Queues a line for the process; it leaves on the next fixed-rate tick. Safe from any thread.
    void AddInputToQueued(int processId, const std::string& data);
    void NativeSFWriteLineToEngine(int processId, const std::string& data);
    // Ends the process (without waiting for it).
    void NativeSFShutdown(int processId);
    // An engine object is going: nothing more is reported to it.
    void ForgetOwner(ChessEngine::ExternalEngine* owner);

    // Output and error text of the engine, handed to the latest engine object.
    void NativeSFEngineProcessOutput(const std::string& msg);
    void NativeSFEngineProcessError(const std::string& msg);

    // Frame loop: the fixed-rate tick sends queued lines; every frame delivers output lines and
    // notices ended processes. The reading is bounded per process and frame and happens without
    // the bridge's lock, so other threads can start and end engines meanwhile.
    void FixedUpdate() override;
    void Update() override;
    // Late in the frame: output the engine printed since Update (often the reply to lines sent
    // on this frame's tick) is delivered now rather than a frame later.
    void LateUpdate() override;
    // Ends every process, waiting at most the grace period before killing, and closes the bridge.
    void ShutdownAll();

    std::size_t RunningProcessCount() const;
    // Lines waiting for the next fixed-rate tick.
    std::size_t QueuedLineCount();
    // Operating-system id of a running process (-1 when unknown).
    pid_t ProcessPid(int processId) const;
    // Frames the engines' output asked for so far.
    std::uint64_t OutputWakes() const;
    bool IsOpen() const {
        std::lock_guard lock(processMutex);
        return sfBridgeJC;
    }

    // Runs fn with the bridge instance (or null), keeping it alive meanwhile. Any thread.
    template <typename Fn>
    static void WithInstance(Fn&& fn) {
        std::lock_guard lock(InstanceMutex());
        fn(instance);
    }

private:
    struct Process {
        std::shared_ptr<ChessEngine::EngineProcess> process;
        ChessEngine::ExternalEngine* owner = nullptr;
    };
    static std::mutex& InstanceMutex();
    void UnwatchLocked(const ChessEngine::EngineProcess& process);

    bool duplicate = false;
    bool sfBridgeJC = false;  // the bridge is open
    std::shared_ptr<ChessEngine::ExternalEngine> firstEngine;

    mutable std::recursive_mutex processMutex;
    std::map<int, Process> processes;
    std::unique_ptr<ChessEngine::OutputWatcher> watcher;
    bool tookThisFrame = false;  // this frame's reads took output (frame loop only)
    std::vector<std::shared_ptr<ChessEngine::EngineProcess>> ending;
    int nextId = 1;
    int latestId = 0;

    std::mutex queueMutex;
    std::deque<std::pair<int, std::string>> queued;
};
