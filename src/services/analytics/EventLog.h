#pragma once

// The analytics service of this platform: events appended as JSON lines to one file per UTC day
// (<folder>/events-YYYY-MM-DD.jsonl), written by a thread of its own from a bounded queue, so
// Send never waits for the disk. Files older than the retention or beyond the size cap (oldest
// first) are removed. With an upload address, the written lines also go out in batches
// (BatchUploader). A full queue drops the event; a failing disk or endpoint is logged once per
// outage and never reaches the game.
//
// A line: {"time":"2026-12-25T10:00:00.000Z","time_ms":...,"install_id":"...","name":"...",
//          "params":[{"key":"...","kind":"int|double|string","value":...}, ...]}

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/analytics/AnalyticsEvent.h"

namespace Services {

class BatchUploader;
class HttpClient;

struct EventLogOptions {
    std::string folder;
    std::string installId;
    std::size_t queueCapacity = 4096;
    int retentionDays = 30;
    std::uint64_t maxFolderBytes = 32ull << 20;
    // Upload (empty address: nothing leaves the machine).
    std::string uploadUrl;
    std::size_t batchSize = 50;
    double flushSeconds = 10.0;  // a smaller batch goes out after this long
    std::size_t uploadBacklog = 5000;
    int uploadTimeoutMs = 10000;
    HttpClient* http = nullptr;  // null: the shared client
    // Today's UTC date as YYYY-MM-DD, for retention (tests pin it).
    std::function<std::string()> today;
    // Runs on the writer thread before each batch is written (tests and benchmarks stall the
    // "disk" with it).
    std::function<void()> beforeWrite;
};

class EventLog : public Quenrix::IEventSink {
public:
    explicit EventLog(EventLogOptions options);
    ~EventLog() override;  // writes what is queued, then stops

    void Send(Quenrix::AnalyticsEvent event) override;

    // Waits (at most timeoutMs) until every queued event is written; true when done.
    bool Flush(int timeoutMs = 5000);

    std::uint64_t dropped() const;
    std::uint64_t written() const;
    std::string FileFor(std::int64_t timeMs) const;
    const EventLogOptions& options() const { return options_; }
    BatchUploader* uploader() const { return uploader_.get(); }

    // The JSON line of one event (without the newline).
    static std::string ToJsonLine(const Quenrix::AnalyticsEvent& event,
                                  const std::string& installId);
    static std::string UtcDate(std::int64_t timeMs);

private:
    void Run();
    void Write(const std::deque<Quenrix::AnalyticsEvent>& batch);
    void Sweep(const std::string& keepFile);

    EventLogOptions options_;
    std::unique_ptr<BatchUploader> uploader_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Quenrix::AnalyticsEvent> queue_;
    bool stop_ = false;
    bool writing_ = false;
    std::uint64_t dropped_ = 0;
    std::uint64_t written_ = 0;
    bool dropLogged_ = false;
    bool diskFailing_ = false;
    std::string sweptForDay_;
    std::thread thread_;
};

}  // namespace Services
