/*
 * Runs one thread that sleeps in epoll_wait until a watched descriptor has output or hangs up,
 * then calls the wake callback. The thread next blocks until Read reports a finished read, so
 * without a Read call after a wake no further wake follows. The counters and the last read's
 * result are shared under the mutex, while Watch and Unwatch change the epoll set without it.
 */
#include "engine/connection/OutputWatcher.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace ChessEngine {

namespace {
// Descriptors are non-negative ints, so none of them widened to 64 bits can equal this all-ones
// value.
constexpr std::uint64_t kStopTag = ~std::uint64_t{0};
}

OutputWatcher::OutputWatcher(std::function<void()> onOutput)
    : wake(std::move(onOutput)),
      epollFd(::epoll_create1(EPOLL_CLOEXEC)),
      stopFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!Ok()) return;  // no wakes: the bridge still reads every frame
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kStopTag;
    ::epoll_ctl(epollFd, EPOLL_CTL_ADD, stopFd, &ev);
    thread = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
}

OutputWatcher::~OutputWatcher() {
    if (thread.joinable()) {
        // The stop token ends waits on readDone but not epoll_wait, so the eventfd is made
        // readable as well. The join comes before the descriptors are closed because Run still
        // uses them.
        thread.request_stop();
        const std::uint64_t one = 1;
        (void)!::write(stopFd, &one, sizeof one);
        readDone.notify_all();
        thread.join();
    }
    if (epollFd >= 0) ::close(epollFd);
    if (stopFd >= 0) ::close(stopFd);
}

void OutputWatcher::Watch(int fd) {
    if (!Ok() || fd < 0) return;
    epoll_event ev{};
    ev.events = EPOLLIN;  // hang-up and errors are reported as well
    ev.data.u64 = static_cast<std::uint64_t>(fd);
    ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev);
}

void OutputWatcher::Unwatch(int fd) {
    if (!Ok() || fd < 0) return;
    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
}

void OutputWatcher::Read(bool tookSomething) {
    {
        std::lock_guard lock(mutex);
        ++reads;
        lastReadTook = tookSomething;
    }
    readDone.notify_all();
}

std::uint64_t OutputWatcher::Wakes() const {
    std::lock_guard lock(mutex);
    return wakes;
}

void OutputWatcher::Run(std::stop_token stop) {
    epoll_event events[8];
    while (!stop.stop_requested()) {
        const int n = ::epoll_wait(epollFd, events, 8, -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bool output = false;
        for (int i = 0; i < n; ++i) output = output || events[i].data.u64 != kStopTag;
        if (!output) continue;  // the stop signal

        std::unique_lock lock(mutex);
        // The count is taken before wake() runs, so a Read that arrives during the callback
        // already satisfies the wait. With seen at 5, Read(false) makes reads 6, and the inner
        // loop then waits for 7.
        std::uint64_t seen = reads;
        ++wakes;
        lock.unlock();
        wake();
        lock.lock();
        readDone.wait(lock, stop, [&] { return reads != seen; });
        // Reads that take nothing would have the output reported again at once: wait for a
        // read (on a regular frame) that takes something.
        while (!stop.stop_requested() && !lastReadTook) {
            seen = reads;
            readDone.wait(lock, stop, [&] { return reads != seen; });
        }
    }
}

}  // namespace ChessEngine
