#pragma once
// Wakes the frame loop when an engine prints, so its lines are delivered in the frame they
// arrive instead of at the next regular frame. One thread waits on the output of every watched
// engine; after each wake it waits until the bridge has read again, so a pipe that stays
// readable is not reported twice, and while the bridge's reads take nothing (the reader's queue
// is full, or the output belongs to an engine being ended) it stays quiet until a read takes
// something again.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace ChessEngine {

class OutputWatcher {
public:
    // `wake` is called on the watcher's thread.
    explicit OutputWatcher(std::function<void()> wake);
    ~OutputWatcher();  // stops and joins the thread
    OutputWatcher(const OutputWatcher&) = delete;
    OutputWatcher& operator=(const OutputWatcher&) = delete;

    bool Ok() const { return epollFd >= 0 && stopFd >= 0; }
    // Starts watching an open descriptor; closing it ends the watch by itself.
    void Watch(int fd);
    // Ends the watch of a descriptor that is still open.
    void Unwatch(int fd);
    // A frame read the engines; `tookSomething` when its reads took any bytes or noticed an end.
    void Read(bool tookSomething);
    // Times `wake` was called.
    std::uint64_t Wakes() const;

private:
    void Run(std::stop_token stop);

    std::function<void()> wake;
    int epollFd = -1;
    int stopFd = -1;
    mutable std::mutex mutex;
    std::condition_variable_any readDone;
    std::uint64_t reads = 0;
    bool lastReadTook = true;
    std::uint64_t wakes = 0;
    std::jthread thread;
};

}  // namespace ChessEngine
