/*
 * Queues finished JSON lines and posts them in batches, with all state in a shared State behind
 * one mutex. Add and Pump both end in PumpLocked, which starts a request when one is due; the HTTP
 * answer comes back to Done, which removes the lines or sets a retry pause and then tries
 * PumpLocked again. Lines stay at the front of the queue while they are in flight, so a failed
 * batch needs no requeueing. Nothing here runs on a timer: age limits and retry pauses take effect
 * only when someone calls Add or Pump, or an answer arrives.
 */
#include "services/analytics/BatchUploader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/Log.h"
#include "services/net/HttpClient.h"

namespace Services {

using Clock = std::chrono::steady_clock;

// Shared so that an answer callback can hold a weak reference: one that arrives after the uploader
// is gone finds nothing to lock and does nothing.
struct BatchUploader::State : std::enable_shared_from_this<BatchUploader::State> {
    UploadOptions options;
    HttpClient* http = nullptr;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::deque<std::string> pending;
    Clock::time_point oldest{};
    std::size_t inFlight = 0;  // lines of the batch in flight (0: none)
    bool closed = false;
    Clock::time_point nextAttempt{};
    double retrySeconds = 0;
    bool failing = false;
    std::uint64_t sent = 0;
    std::uint64_t dropped = 0;

    // Call with the lock held; it is held again on return, but released during Send, so callers
    // must not rely on values read before the call.
    void PumpLocked(std::unique_lock<std::mutex>& lock) {
        if (closed || inFlight > 0 || pending.empty()) return;
        const auto now = Clock::now();
        if (now < nextAttempt) return;
        const bool full = pending.size() >= options.batchSize;
        const bool old = now - oldest >= std::chrono::duration<double>(options.flushSeconds);
        if (!full && !old) return;
        const std::size_t count = std::min(pending.size(), options.batchSize);
        std::string body = "{\"install_id\":\"" + options.installId + "\",\"events\":[";
        for (std::size_t i = 0; i < count; ++i) {
            if (i) body += ',';
            body += pending[i];
        }
        body += "]}";
        // Set before the lock is released, so a concurrent Add or Pump sees the batch and cannot
        // start a second one.
        inFlight = count;
        HttpRequest request;
        request.url = options.url;
        request.method = "POST";
        request.body = std::move(body);
        request.timeoutMs = options.timeoutMs;
        request.maxBytes = 64 * 1024;  // the answer is not read
        std::weak_ptr<State> weak = weak_from_this();
        // Done takes the same mutex, so holding it here would deadlock if the client answered from
        // within Send.
        lock.unlock();
        http->Send(std::move(request), [weak](const HttpReply& reply) {
            if (auto self = weak.lock()) self->Done(reply);
        });
        lock.lock();
    }

    void Done(const HttpReply& reply) {
        std::unique_lock lock(mutex);
        const std::size_t count = std::min(inFlight, pending.size());
        inFlight = 0;
        if (reply.ok) {
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(count));
            sent += count;
            // Lines that arrived during the request have their age counted from this answer.
            oldest = Clock::now();
            retrySeconds = 0;
            nextAttempt = {};
            if (failing) Platform::Log::Info("[QuenLib] analytics upload works again");
            failing = false;
        } else {
            if (!failing)
                Platform::Log::Warning("[QuenLib] analytics upload failed, will retry: " +
                                       reply.error);
            failing = true;
            // The pause doubles up to the limit: with 1 and 60 seconds it runs 1, 2, 4, 8, 16, 32,
            // 60, 60. A success sets it back to 0.
            retrySeconds = retrySeconds <= 0
                               ? options.firstRetrySeconds
                               : std::min(retrySeconds * 2, options.maxRetrySeconds);
            nextAttempt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(retrySeconds));
        }
        changed.notify_all();
        // A full batch waiting goes out at once.
        PumpLocked(lock);
    }
};

BatchUploader::BatchUploader(UploadOptions options, HttpClient& http)
    : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
    // A size of 0 would make every queue count as full and produce batches without lines.
    if (state_->options.batchSize == 0) state_->options.batchSize = 1;
    // Only the address is kept, so the client must outlive the uploader.
    state_->http = &http;
}

BatchUploader::~BatchUploader() {
    std::lock_guard lock(state_->mutex);
    // Stops an answer being handled at this moment from starting another batch.
    state_->closed = true;
}

void BatchUploader::Add(std::string line) {
    std::unique_lock lock(state_->mutex);
    if (state_->pending.empty()) state_->oldest = Clock::now();
    state_->pending.push_back(std::move(line));
    // Over the backlog: the oldest lines not in flight go.
    while (state_->pending.size() > state_->options.backlog &&
           state_->pending.size() > state_->inFlight) {
        // Lines in flight sit at the front and Done erases them by count, so removal starts behind
        // them. With 2 in flight and a backlog of 3, a fourth line pushes out index 2.
        state_->pending.erase(state_->pending.begin() + static_cast<long>(state_->inFlight));
        ++state_->dropped;
    }
    state_->PumpLocked(lock);
}

void BatchUploader::Pump() {
    std::unique_lock lock(state_->mutex);
    state_->PumpLocked(lock);
}

std::uint64_t BatchUploader::sentLines() const {
    std::lock_guard lock(state_->mutex);
    return state_->sent;
}

std::uint64_t BatchUploader::droppedLines() const {
    std::lock_guard lock(state_->mutex);
    return state_->dropped;
}

std::size_t BatchUploader::pendingLines() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending.size();
}

bool BatchUploader::inFlight() const {
    std::lock_guard lock(state_->mutex);
    return state_->inFlight > 0;
}

// Only waits and starts nothing: lines not yet due need Pump from another thread.
bool BatchUploader::WaitIdle(int timeoutMs) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return state_->pending.empty() && state_->inFlight == 0;
    });
}

}  // namespace Services
