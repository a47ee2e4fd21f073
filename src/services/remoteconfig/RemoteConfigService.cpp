/*
 * Looks up settings by key, first among values fetched from a file or URL, then among defaults the
 * game registered, both held as text and converted when read. A fetch reads and parses the
 * document off the frame loop, then posts the result there, where it replaces the active map and
 * is written to disk with the time the fetch began. LoadActivated reads that file back, so it has
 * to run before the first fetch for the minimum interval to count across runs. A failed fetch
 * touches neither the values nor the time.
 */
#include "services/remoteconfig/RemoteConfigService.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/Clock.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "services/net/HttpClient.h"

namespace Services {
namespace fs = std::filesystem;
using Platform::Log;

namespace {

constexpr const char* kStoreFile = "remote_config.json";

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Writes numbers the way ParseDocument does, so a default and a remote value convert alike. A
// double of 3.0 becomes "3.0", which AsLong does not accept.
std::string TextOf(const ConfigDefault& value) {
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return nlohmann::json(*d).dump();
    return std::get<std::string>(value);
}

// Reads at most maxBytes + 1 bytes of a local file; false when it cannot be read.
bool ReadLimited(const std::string& path, std::size_t maxBytes, std::string& out,
                 std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path;
        return false;
    }
    // The extra byte tells a full document from one that is too long: with a limit of 65536, a
    // read of 65537 bytes is refused instead of being parsed cut short.
    const QByteArray bytes = file.read(static_cast<qint64>(maxBytes) + 1);
    if (static_cast<std::size_t>(bytes.size()) > maxBytes) {
        error = "document larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    out.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

}  // namespace

bool ConfigValue::AsBool(bool fallback) const {
    const std::string t = Lower(text);
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    // Empty text reads as false; the fallback is left for unknown words such as "2".
    if (t == "false" || t == "0" || t == "no" || t == "off" || t.empty()) return false;
    return fallback;
}

std::int64_t ConfigValue::AsLong(std::int64_t fallback) const {
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use, so "12px" and "1.5" leave end short of
    // the terminator and give the fallback. Overflow shows only in errno, hence the reset above.
    // Empty text needs its own test because end then already points at the terminator.
    if (text.empty() || errno != 0 || *end != '\0') return fallback;
    return v;
}

double ConfigValue::AsDouble(double fallback) const {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0') return fallback;
    return v;
}

RemoteConfigService::RemoteConfigService(RemoteConfigOptions options)
    : options_(std::move(options)), alive_(std::make_shared<bool>(true)) {}

RemoteConfigService::~RemoteConfigService() = default;

void RemoteConfigService::SetDefaults(const std::map<std::string, ConfigDefault>& defaults) {
    for (const auto& [key, value] : defaults) defaults_[key] = TextOf(value);
}

ConfigValue RemoteConfigService::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end())
        return {it->second, ValueSource::Default};
    return {};
}

bool RemoteConfigService::ParseDocument(const std::string& text,
                                        std::map<std::string, std::string>& out) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    // Cleared only once the text is known to be an object, so a failed parse leaves the caller's
    // map alone.
    out.clear();
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string())
            out[key] = value.get<std::string>();
        else if (value.is_boolean() || value.is_number())
            out[key] = value.dump();
        // Arrays, objects and nulls are not values of this service.
    }
    return true;
}

bool RemoteConfigService::LoadActivated() {
    if (options_.folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(options_.folder, ec);
    if (!fs::is_directory(options_.folder, ec)) return false;
    const std::string path = (fs::path(options_.folder) / kStoreFile).string();
    std::string text, error;
    if (!fs::exists(path, ec)) return true;
    // The file holds numbers and booleans as quoted text, plus the fetch time, so it can be longer
    // than the document it came from; hence the doubled limit.
    if (!ReadLimited(path, options_.maxBytes * 2, text, error)) {
        Log::Warning("[QuenLib] stored remote configuration ignored: " + error);
        return true;
    }
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    std::map<std::string, std::string> values;
    // Running the stored values through ParseDocument again applies the same type filter as for a
    // fetched document.
    if (doc.is_object() && doc.contains("values") &&
        ParseDocument(doc["values"].dump(), values)) {
        active_ = std::move(values);
        if (doc.contains("fetched_ms") && doc["fetched_ms"].is_number_integer())
            lastFetchMs_ = doc["fetched_ms"].get<std::int64_t>();
    } else {
        Log::Warning("[QuenLib] stored remote configuration is damaged; ignored");
    }
    return true;
}

void RemoteConfigService::Store() const {
    if (options_.folder.empty()) return;
    nlohmann::json doc;
    doc["fetched_ms"] = lastFetchMs_;
    doc["values"] = active_;
    const fs::path path = fs::path(options_.folder) / kStoreFile;
    // Written beside the real file and renamed over it, so a failed write leaves the earlier file
    // in place. The inner block closes the stream before the rename.
    const fs::path temp = fs::path(options_.folder) / (std::string(kStoreFile) + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (!out) {
            Log::Warning("[QuenLib] remote configuration not kept: cannot write " +
                         temp.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) Log::Warning("[QuenLib] remote configuration not kept: " + ec.message());
}

void RemoteConfigService::FetchAndActivate(std::function<void(bool)> done) {
    Platform::FrameLoop& loop = options_.loop ? *options_.loop : Platform::FrameLoop::Instance();
    auto finish = [&loop, done](bool activated) {
        if (done) loop.Post([done, activated] { done(activated); });
    };
    if (options_.address.empty()) {
        finish(false);
        return;
    }
    const std::int64_t now = Platform::Clock::Instance().utcNowMilliseconds();
    // With the default of 12 hours the limit is 43200000 ms, so a fetch begun 11 hours ago
    // (39600000 ms) ends here with done(false). A failed fetch does not set lastFetchMs_, so the
    // next call may try again at once.
    if (lastFetchMs_ > 0 &&
        now - lastFetchMs_ < static_cast<std::int64_t>(options_.minimumFetchIntervalSeconds * 1000)) {
        finish(false);
        return;
    }
    ++fetchesStarted_;
    std::weak_ptr<bool> alive = alive_;
    // Runs on a worker or the HTTP thread; the values change on the frame loop.
    auto deliver = [this, alive, &loop, done, now, address = options_.address](
                       bool ok, const std::string& text, const std::string& error) {
        std::map<std::string, std::string> values;
        std::string why = error;
        if (ok && !ParseDocument(text, values)) {
            ok = false;
            why = "not a JSON object";
        }
        if (!ok) Log::Warning("[QuenLib] remote configuration from " + address +
                              " not used (" + why + "); earlier values stay");
        loop.Post([this, alive, ok, values = std::move(values), now, done]() mutable {
            // Members must not be touched before this check, which is why deliver works on copies
            // and a static parser. It holds only if the service is destroyed on the frame loop as
            // well. Once the service is gone, done is not called.
            if (!alive.lock()) return;
            ++fetchesEnded_;
            if (!ok) {
                if (done) done(false);
                return;
            }
            Activate(std::move(values), now, done);
        });
    };
    const std::string lower = Lower(options_.address);
    if (lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0) {
        HttpRequest request;
        request.url = options_.address;
        request.timeoutMs = options_.timeoutMs;
        request.maxBytes = options_.maxBytes;
        HttpClient& http = options_.http ? *options_.http : HttpClient::Shared();
        http.Send(std::move(request), [deliver](const HttpReply& reply) {
            deliver(reply.ok, reply.body, reply.error);
        });
        return;
    }
    std::string path = options_.address;
    if (lower.rfind("file://", 0) == 0) path = path.substr(7);
    std::thread([deliver, path, maxBytes = options_.maxBytes] {
        std::string text, error;
        const bool ok = ReadLimited(path, maxBytes, text, error);
        deliver(ok, text, error);
    }).detach();
}

void RemoteConfigService::Activate(std::map<std::string, std::string> values,
                                   std::int64_t fetchedMs, const std::function<void(bool)>& done) {
    lastFetchMs_ = fetchedMs;
    // Compared before the move empties values. The whole map is replaced, so a key gone from the
    // new document falls back to its default. Store runs even without a change because the fetch
    // time has moved on.
    const bool changed = values != active_;
    active_ = std::move(values);
    Store();
    if (done) done(changed);
}

}  // namespace Services
