#pragma once

// Sends analytics lines to a configured address in batches: a POST of
// {"install_id":"...","events":[<line>, ...]} as JSON. One batch is in flight at a time; a batch
// goes out when it is full or when its oldest line has waited flushSeconds. A failed batch
// (no answer, time limit, a status other than 2xx, a connection closed mid-answer) stays queued
// and is tried again after a growing pause; the backlog is bounded, the oldest lines go first.
// Thread safe: lines come from the event writer thread, answers on the HTTP thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Services {

class HttpClient;

struct UploadOptions {
    std::string url;
    std::string installId;
    std::size_t batchSize = 50;
    double flushSeconds = 10.0;
    std::size_t backlog = 5000;
    int timeoutMs = 10000;
    double firstRetrySeconds = 1.0;
    double maxRetrySeconds = 60.0;
};

class BatchUploader {
public:
    BatchUploader(UploadOptions options, HttpClient& http);
    ~BatchUploader();

    void Add(std::string line);
    // Starts a batch when one is due and none is in flight.
    void Pump();

    std::uint64_t sentLines() const;
    std::uint64_t droppedLines() const;
    std::size_t pendingLines() const;
    bool inFlight() const;
    // Waits until nothing is pending or in flight (or the time is up).
    bool WaitIdle(int timeoutMs) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace Services
