/*
 * Runs engine processes for the frame loop and carries text between them and the engine objects.
 * Input lines wait in a queue that FixedUpdate writes out. Update polls the processes, passes the
 * latest one's output to the latest engine object, and reports errors and ends to the process's
 * owner. A process that is shut down or has ended moves from the processes map to the ending list,
 * which later updates clear. processMutex guards both containers and the watcher, and queueMutex
 * guards the input queue.
 */
#include "engine/connection/StockFishBridge.h"

#include <algorithm>
#include <thread>

#include "engine/connection/EngineLog.h"
#include "engine/connection/UciEngine.h"
#include "platform/FrameLoop.h"

using ChessEngine::EngineProcess;
using ChessEngine::ExternalEngine;

StockFishBridge* StockFishBridge::instance = nullptr;

std::mutex& StockFishBridge::InstanceMutex() {
    // Never destroyed: scene objects may still be torn down during static destruction.
    static std::mutex* m = new std::mutex;
    return *m;
}

StockFishBridge::~StockFishBridge() {
    OnDestroy();
}

void StockFishBridge::OnDestroy() {
    {
        std::lock_guard lock(InstanceMutex());
        if (instance == this) instance = nullptr;
    }
    firstEngine.reset();
    ShutdownAll();
}

void StockFishBridge::Awake() {
    std::lock_guard lock(InstanceMutex());
    duplicate = !KeepFirstInstance(instance);
}

void StockFishBridge::LoadEngine() {
    if (duplicate) return;
    {
        std::lock_guard lock(processMutex);
        sfBridgeJC = true;
        if (!watcher) {
            // The loop is looked up here and captured as a pointer, because the callback runs on
            // the watcher's thread.
            Platform::FrameLoop* frames = &loop();
            watcher = std::make_unique<ChessEngine::OutputWatcher>(
                [frames] { frames->RequestFrame(); });
        }
    }
    firstEngine = std::static_pointer_cast<ExternalEngine>(
        ChessEngine::UciEngine::GetEngine("texel", nullptr));
}

int StockFishBridge::NativeSFStartProcess(const std::string& filePath, ExternalEngine* owner,
                                          std::string& error) {
    std::lock_guard lock(processMutex);
    if (!sfBridgeJC) {
        error = "the engine bridge is not open";
        return 0;
    }
    auto process = EngineProcess::Start(filePath, error);
    if (!process) return 0;
    if (watcher) {
        const auto [out, err] = process->ReadDescriptors();
        watcher->Watch(out);
        watcher->Watch(err);
    }
    int id = nextId++;
    ChessEngine::LogInfo("engine started: " + filePath + " (pid " + std::to_string(process->Pid()) +
                         ")");
    processes[id] = Process{std::move(process), owner};
    // From here on only this process's output lines are delivered; an older process that still
    // runs has its lines read and dropped.
    latestId = id;
    return id;
}

void StockFishBridge::AddInputToQueued(int processId, const std::string& data) {
    {
        std::lock_guard lock(queueMutex);
        queued.emplace_back(processId, data);
    }
    loop().RequestFixedTick();
}

void StockFishBridge::NativeSFWriteLineToEngine(int processId, const std::string& data) {
    std::lock_guard lock(processMutex);
    if (!sfBridgeJC) return;
    auto it = processes.find(processId);
    if (it != processes.end()) it->second.process->WriteLine(data);
}

// Begins the end and leaves the rest to Update, which calls FinishEnd on the ending list. The
// descriptors are unwatched first, while they are still open. With the map entry gone, the owner
// gets no ended notice; an unknown id is ignored.
void StockFishBridge::NativeSFShutdown(int processId) {
    std::lock_guard lock(processMutex);
    auto it = processes.find(processId);
    if (it == processes.end()) return;
    UnwatchLocked(*it->second.process);
    it->second.process->BeginEnd();
    ending.push_back(std::move(it->second.process));
    processes.erase(it);
}

// Update calls owners while holding this same lock, so once this returns no such call is running
// and none will follow for this owner's current processes.
void StockFishBridge::ForgetOwner(ExternalEngine* owner) {
    std::lock_guard lock(processMutex);
    for (auto& [id, p] : processes) {
        if (p.owner == owner) p.owner = nullptr;
    }
}

void StockFishBridge::NativeSFEngineProcessOutput(const std::string& msg) {
    ExternalEngine::WithLatest([&](ExternalEngine* engine) {
        if (engine) engine->NativeEngineProcessOutput(msg);
    });
}

void StockFishBridge::NativeSFEngineProcessError(const std::string& msg) {
    ExternalEngine::WithLatest([&](ExternalEngine* engine) {
        if (engine) engine->NativeEngineProcessError(msg);
    });
}

void StockFishBridge::FixedUpdate() {
    std::deque<std::pair<int, std::string>> lines;
    {
        std::lock_guard lock(queueMutex);
        // Swapping empties the queue under its lock, so the writes below run without it; a line
        // queued meanwhile waits for the next tick.
        lines.swap(queued);
    }
    for (auto& [id, line] : lines) NativeSFWriteLineToEngine(id, line);
}

void StockFishBridge::Update() {
    struct Read {
        int id = 0;
        std::shared_ptr<EngineProcess> process;
        std::vector<std::string> out;
        std::vector<std::string> errors;
        bool alive = true;
        bool took = false;
    };
    std::vector<Read> reads;
    int latest = 0;
    {
        std::lock_guard lock(processMutex);
        latest = latestId;
        // The copied shared_ptr keeps each process object alive while it is polled without the
        // lock, even if NativeSFShutdown removes its entry meanwhile.
        for (auto& [id, p] : processes) reads.push_back(Read{id, p.process, {}, {}, true});
    }
    for (auto& r : reads) {
        // Output goes only to the latest engine object; while its queue is full the process's
        // output is left in the OS pipe, which holds the engine back instead of the frame loop.
        std::size_t room = kMaxLinesPerFrame;
        if (r.id == latest) {
            ExternalEngine::WithLatest([&](ExternalEngine* engine) {
                // With 9990 lines queued, Room() is 11, so at most 11 lines are asked for even
                // when kMaxLinesPerFrame is larger.
                if (engine) room = std::min(room, engine->Lines().Room());
            });
        }
        const std::size_t before = r.process->BytesRead();
        r.alive = r.process->Poll(r.out, r.errors, room);
        // The byte count also catches a read that produced no complete line; without it the
        // watcher would be told that nothing was taken.
        r.took = !r.alive || !r.out.empty() || !r.errors.empty() ||
                 r.process->BytesRead() != before;
    }

    tookThisFrame = tookThisFrame ||
                    std::any_of(reads.begin(), reads.end(), [](const Read& r) { return r.took; });
    std::lock_guard lock(processMutex);
    for (auto& r : reads) {
        auto it = processes.find(r.id);
        if (it == processes.end()) continue;  // shut down meanwhile: its output is not wanted
        Process& p = it->second;
        // Tested again because a new engine may have started during the polling; lines of the
        // process it replaced are then dropped rather than given to the new engine object.
        if (r.id == latestId) {
            for (const auto& line : r.out) NativeSFEngineProcessOutput(line);
        }
        if (p.owner) {
            for (const auto& e : r.errors) p.owner->NativeEngineProcessError(e);
        }
        if (!r.alive) {
            std::string description;
            // The output can end before an exit status is available, so the owner gets this text
            // instead. Its last output and error lines were passed on above, ahead of the ended
            // notice.
            if (!p.process->Exited(description)) description = "closed its output";
            if (p.owner) p.owner->NativeEngineProcessEnded(description);
            UnwatchLocked(*p.process);
            p.process->BeginEnd();
            ending.push_back(std::move(p.process));
            processes.erase(it);
        }
    }
    for (auto it = ending.begin(); it != ending.end();) {
        // A process that has not finished ending stays listed and is tried again on the next
        // Update, so the frame does not wait for it.
        it = (*it)->FinishEnd() ? ending.erase(it) : it + 1;
    }
}

// Polls a second time in the frame, then reports once to the watcher, whose thread stays blocked
// after a wake until this call. The flag gathers both polls: if Update took bytes and this one
// took none, the report is still true.
void StockFishBridge::LateUpdate() {
    Update();
    std::lock_guard lock(processMutex);
    if (watcher) watcher->Read(tookThisFrame);
    tookThisFrame = false;
}

// Takes everything out under the lock and waits without it. A second call finds nothing to end and
// returns without sleeping.
void StockFishBridge::ShutdownAll() {
    std::vector<std::shared_ptr<EngineProcess>> all;
    std::unique_ptr<ChessEngine::OutputWatcher> stopping;
    {
        std::lock_guard lock(processMutex);
        sfBridgeJC = false;  // the program is ending: no engine starts any more
        stopping = std::move(watcher);
        for (auto& [id, p] : processes) all.push_back(std::move(p.process));
        processes.clear();
        for (auto& p : ending) all.push_back(std::move(p));
        ending.clear();
    }
    stopping.reset();
    // All processes are told to end before any wait, so they share one deadline: three slow
    // engines cost about one kGrace, not three. Those from the ending list get BeginEnd a second
    // time, which it must tolerate.
    for (auto& p : all) p->BeginEnd();
    auto deadline = EngineProcess::Clock::now() + EngineProcess::kGrace;
    for (;;) {
        bool left = false;
        for (auto& p : all) {
            if (p && p->FinishEnd()) p.reset();
            left = left || p;
        }
        if (!left || EngineProcess::Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    all.clear();  // the destructors kill what is left
}

void StockFishBridge::UnwatchLocked(const EngineProcess& process) {
    // Under the bridge's lock no engine starts, so a descriptor number cannot be reused meanwhile.
    if (!watcher) return;
    const auto [out, err] = process.ReadDescriptors();
    watcher->Unwatch(out);
    watcher->Unwatch(err);
}

std::uint64_t StockFishBridge::OutputWakes() const {
    std::lock_guard lock(processMutex);
    return watcher ? watcher->Wakes() : 0;
}

std::size_t StockFishBridge::RunningProcessCount() const {
    std::lock_guard lock(processMutex);
    // Processes still being ended count as running until FinishEnd succeeds.
    return processes.size() + ending.size();
}

std::size_t StockFishBridge::QueuedLineCount() {
    std::lock_guard lock(queueMutex);
    return queued.size();
}

pid_t StockFishBridge::ProcessPid(int processId) const {
    std::lock_guard lock(processMutex);
    auto it = processes.find(processId);
    // Gives -1 for an unknown id, and also for a process already moved to the ending list.
    return it == processes.end() ? -1 : it->second.process->Pid();
}
