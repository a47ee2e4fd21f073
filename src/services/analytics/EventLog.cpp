/*
 * Stores analytics events as JSON lines in one file per UTC day and, when an upload address is
 * set, also feeds them to a BatchUploader. Send only queues under the mutex; a single writer
 * thread in Run swaps the whole queue out, writes it without the lock and then pumps the uploader.
 * Write picks the file from each event's own time and calls Sweep to keep the folder within its
 * age and size limits. Disk and upload are independent, so a full or failing disk does not keep
 * lines from the uploader. Destruction lets the writer empty the queue before joining it.
 */
#include "services/analytics/EventLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/Log.h"
#include "services/analytics/BatchUploader.h"
#include "services/net/HttpClient.h"

namespace Services {
namespace fs = std::filesystem;
using Platform::Log;

namespace {

constexpr const char* kPrefix = "events-";
constexpr const char* kSuffix = ".jsonl";

// The default for options_.today, which Sweep and Write use to decide a file's age and when a new
// day has begun.
std::string TodayFromSystem() {
    const auto now = std::chrono::system_clock::now();
    return EventLog::UtcDate(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
}

std::string IsoTime(std::int64_t timeMs) {
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(((timeMs % 1000) + 1000) % 1000));
    return text;
}

// Days since the epoch of a YYYY-MM-DD text, or nothing.
std::optional<long> DayNumber(const std::string& date) {
    int y = 0, m = 0, d = 0;
    // The length test rejects names with extra text after the date, which sscanf alone would
    // accept.
    if (date.size() != 10 || std::sscanf(date.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3)
        return std::nullopt;
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    // timegm reads the fields as UTC, so the local time zone cannot shift the day: 1970-01-02
    // gives 86400 seconds and day 1.
    const std::time_t seconds = timegm(&t);
    // Midnight is a multiple of 86400, so -1 can only mean an error here.
    if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<long>(seconds / 86400);
}

}  // namespace

std::string EventLog::UtcDate(std::int64_t timeMs) {
    return IsoTime(timeMs).substr(0, 10);
}

// Yields one line without inner breaks, since line breaks inside texts are escaped; the files rely
// on this to hold one event per line. The ordered JSON type keeps the fields and parameters in the
// order they are added.
std::string EventLog::ToJsonLine(const Quenrix::AnalyticsEvent& event,
                                 const std::string& installId) {
    nlohmann::ordered_json line;
    line["time"] = IsoTime(event.timeMs);
    line["time_ms"] = event.timeMs;
    line["install_id"] = installId;
    line["name"] = event.name;
    auto params = nlohmann::ordered_json::array();
    for (const Quenrix::Parameter& p : event.parameters) {
        nlohmann::ordered_json entry;
        entry["key"] = p.key;
        if (const auto* i = std::get_if<std::int64_t>(&p.value)) {
            entry["kind"] = "int";
            entry["value"] = *i;
        } else if (const auto* d = std::get_if<double>(&p.value)) {
            // The kind keeps the type readable even where the value cannot: NaN and infinity are
            // written as null.
            entry["kind"] = "double";
            entry["value"] = *d;
        } else {
            entry["kind"] = "string";
            entry["value"] = std::get<std::string>(p.value);
        }
        params.push_back(std::move(entry));
    }
    line["params"] = std::move(params);
    // Texts from outside (names typed by the player) may hold broken UTF-8: replace, never throw.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

EventLog::EventLog(EventLogOptions options) : options_(std::move(options)) {
    if (!options_.today) options_.today = TodayFromSystem;
    // With a capacity of 0, Send would find the queue full every time and drop each event.
    if (options_.queueCapacity == 0) options_.queueCapacity = 1;
    if (!options_.uploadUrl.empty()) {
        UploadOptions up;
        up.url = options_.uploadUrl;
        up.installId = options_.installId;
        up.batchSize = options_.batchSize;
        up.flushSeconds = options_.flushSeconds;
        up.backlog = options_.uploadBacklog;
        up.timeoutMs = options_.uploadTimeoutMs;
        uploader_ = std::make_unique<BatchUploader>(
            up, options_.http ? *options_.http : HttpClient::Shared());
    }
    // Started last, because Run reads the options and the uploader straight away.
    thread_ = std::thread([this] { Run(); });
}

EventLog::~EventLog() {
    {
        // Setting the flag under the mutex keeps the writer from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void EventLog::Send(Quenrix::AnalyticsEvent event) {
    bool logDrop = false;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        // A full queue refuses the new event and keeps the older ones, unlike the uploader's
        // backlog, which gives up its oldest. Events already swapped out by the writer do not
        // count.
        if (queue_.size() >= options_.queueCapacity) {
            ++dropped_;
            logDrop = !dropLogged_;
            dropLogged_ = true;
        } else {
            // The writer looks at the queue again after each batch: wake it only when it may
            // be asleep on an empty one.
            wake = queue_.empty();
            queue_.push_back(std::move(event));
        }
    }
    // Logged after the lock is released, so the writer and other senders do not wait for it. Run
    // clears dropLogged_ once the queue is empty after a batch, which gives one warning per
    // overload.
    if (logDrop) Log::Warning("[QuenLib] analytics queue full: events dropped");
    if (wake) wake_.notify_one();
}

// Returns true once the queue is empty and no batch is being written, false when the time runs
// out. It does not wait for uploads.
bool EventLog::Flush(int timeoutMs) {
    std::unique_lock lock(mutex_);
    wake_.notify_one();
    return idle_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return queue_.empty() && !writing_; });
}

std::uint64_t EventLog::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

std::uint64_t EventLog::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

// The day comes from the event's time, so one sent just before midnight and written just after
// goes into the earlier file. A time of 86400000 gives events-1970-01-02.jsonl.
std::string EventLog::FileFor(std::int64_t timeMs) const {
    return (fs::path(options_.folder) / (kPrefix + UtcDate(timeMs) + kSuffix)).string();
}

// The tick is a quarter of the flush time in milliseconds, held between 20 and 1000: 2 seconds
// give 500, 10 seconds give 2500 and so 1000.
void EventLog::Run() {
    // A short wake-up keeps the upload's flush timer and retries going without a timer thread.
    const auto tick = std::chrono::milliseconds(
        uploader_ ? std::clamp(static_cast<int>(options_.flushSeconds * 250), 20, 1000) : 60000);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, tick, [this] { return stop_ || !queue_.empty(); });
        if (!queue_.empty()) {
            std::deque<Quenrix::AnalyticsEvent> batch;
            // Taking the whole queue at once leaves it empty for senders while the slow disk work
            // runs unlocked.
            batch.swap(queue_);
            // The queue is already empty here, so without this flag Flush would report idle in the
            // middle of a write.
            writing_ = true;
            lock.unlock();
            if (options_.beforeWrite) options_.beforeWrite();
            Write(batch);
            lock.lock();
            written_ += batch.size();
            writing_ = false;
            if (queue_.empty()) dropLogged_ = false;
        }
        idle_.notify_all();
        if (uploader_) {
            // Pump may build and send a request, which must not hold up Send on the frame loop.
            lock.unlock();
            uploader_->Pump();
            lock.lock();
        }
        // Events queued during the last write get another pass before the thread ends.
        if (stop_ && queue_.empty()) return;
    }
}

void EventLog::Write(const std::deque<Quenrix::AnalyticsEvent>& batch) {
    std::error_code ec;
    fs::create_directories(options_.folder, ec);
    std::string openPath;
    std::ofstream out;
    bool capped = false;
    bool failed = false;
    std::string failure;
    for (const Quenrix::AnalyticsEvent& event : batch) {
        const std::string line = ToJsonLine(event, options_.installId);
        // Added before any disk check, so lines skipped by the cap or by a failed open are still
        // uploaded.
        if (uploader_) uploader_->Add(line);
        const std::string path = FileFor(event.timeMs);
        // The file stays open across neighbouring events of the same day and is reopened only when
        // the path changes.
        if (path != openPath) {
            out.close();
            const std::string day = options_.today();
            // The age limit only needs checking when the day changes. The sweep runs before the
            // file is opened and is told to keep it.
            if (day != sweptForDay_) {
                Sweep(path);
                sweptForDay_ = day;
            }
            // Closing a stream that was never opened sets its fail bit, as happens with the first
            // event of a batch.
            out.clear();
            std::error_code sizeEc;
            // A file that does not exist yet sets the error code and so counts as not capped.
            const auto size = fs::file_size(path, sizeEc);
            // One day alone at the cap: its file stops growing.
            capped = !sizeEc && size >= options_.maxFolderBytes;
            if (!capped) out.open(path, std::ios::app | std::ios::binary);
            openPath = path;
        }
        if (capped) continue;
        if (!out.is_open()) {
            failed = true;
            failure = "cannot open " + path;
            continue;
        }
        out << line << '\n';
    }
    if (out.is_open()) {
        // Writes are buffered, so a full disk may show only at the flush.
        out.flush();
        if (!out) {
            failed = true;
            failure = "cannot write " + openPath;
        }
    }
    // Messages appear only when the state changes, so a lasting disk fault does not log once per
    // batch.
    if (failed && !diskFailing_)
        Log::Warning("[QuenLib] analytics events not stored: " + failure);
    if (!failed && diskFailing_) Log::Info("[QuenLib] analytics events are stored again");
    diskFailing_ = failed;
    // Staying under the cap also covers a day that writes a lot.
    if (!failed) {
        std::error_code sizeEc;
        // Sweeping again starts once the current file passes a quarter of the cap: with a cap of
        // 40000 bytes, above 10000.
        if (fs::file_size(openPath, sizeEc) > options_.maxFolderBytes / 4) Sweep(openPath);
    }
}

// Deletes files past the retention age first, then the oldest remaining ones until the total fits
// the cap. keepFile is spared in both steps but its size still counts, so the total can stay above
// the cap.
void EventLog::Sweep(const std::string& keepFile) {
    std::error_code ec;
    const auto today = DayNumber(options_.today());
    struct Entry {
        fs::path path;
        std::string date;
        std::uint64_t size;
    };
    std::vector<Entry> files;
    for (const auto& item : fs::directory_iterator(options_.folder, ec)) {
        const std::string name = item.path().filename().string();
        // Files with other names are left alone and do not count towards the total.
        if (name.rfind(kPrefix, 0) != 0 || name.size() < 6 ||
            name.substr(name.size() - 6) != kSuffix)
            continue;
        const std::string date =
            name.substr(std::string(kPrefix).size(),
                        name.size() - std::string(kPrefix).size() - std::string(kSuffix).size());
        std::error_code sizeEc;
        const std::uint64_t size = item.file_size(sizeEc);
        const auto day = DayNumber(date);
        // With 7 retention days, a file 7 days old stays and one 8 days old goes. A name without a
        // readable date is not judged by age but still falls under the size limit.
        if (today && day && *today - *day > options_.retentionDays &&
            item.path().string() != keepFile) {
            fs::remove(item.path(), ec);
            continue;
        }
        files.push_back({item.path(), date, sizeEc ? 0 : size});
    }
    // Dates written as YYYY-MM-DD sort by time when compared as text.
    std::sort(files.begin(), files.end(),
              [](const Entry& a, const Entry& b) { return a.date < b.date; });
    std::uint64_t total = 0;
    for (const Entry& e : files) total += e.size;
    for (const Entry& e : files) {
        if (total <= options_.maxFolderBytes) break;
        if (e.path.string() == keepFile) continue;
        fs::remove(e.path, ec);
        total -= e.size;
    }
}

}  // namespace Services
