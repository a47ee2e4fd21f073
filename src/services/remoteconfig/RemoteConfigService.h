#pragma once

// The remote-configuration service of this platform. Values have a source: static (nothing
// known), default (registered by the game) or remote (fetched and activated). The remote
// document is a JSON object of key -> boolean, number or text, read from a configured address:
// a local file or an http(s) URL. Reading happens off the frame loop; the values change on the
// frame loop only. Activated values are kept in <folder>/remote_config.json, so the next run
// starts with them. A missing, malformed, oversized or slow document keeps the earlier values
// and is logged.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace Platform {
class FrameLoop;
}

namespace Services {

class HttpClient;

enum class ValueSource { Static, Default, Remote };

struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Static;
    bool AsBool(bool fallback) const;
    std::int64_t AsLong(std::int64_t fallback) const;
    double AsDouble(double fallback) const;
};

using ConfigDefault = std::variant<bool, std::int64_t, double, std::string>;

struct RemoteConfigOptions {
    std::string address;  // empty: nothing is fetched
    std::string folder;   // where activated values are kept; empty: not kept
    double minimumFetchIntervalSeconds = 12 * 3600.0;
    int timeoutMs = 5000;
    std::size_t maxBytes = 64 * 1024;
    Platform::FrameLoop* loop = nullptr;  // null: FrameLoop::Instance()
    HttpClient* http = nullptr;           // null: the shared client
};

class RemoteConfigService {
public:
    explicit RemoteConfigService(RemoteConfigOptions options);
    ~RemoteConfigService();

    // Frame loop only.
    void SetDefaults(const std::map<std::string, ConfigDefault>& defaults);
    ConfigValue GetValue(const std::string& key) const;
    void SetMinimumFetchInterval(double seconds) { options_.minimumFetchIntervalSeconds = seconds; }
    double minimumFetchInterval() const { return options_.minimumFetchIntervalSeconds; }

    // Reads the values activated in an earlier run (blocking file read; any thread, before use).
    // False when the folder cannot be used.
    bool LoadActivated();

    // Fetches the document unless the last fetch is younger than the minimum interval, then
    // activates it. done(true) runs on the frame loop when new values became active; done(false)
    // when nothing changed or the fetch failed.
    void FetchAndActivate(std::function<void(bool activated)> done);

    // Parses a remote document into key -> text; false for anything but a JSON object.
    static bool ParseDocument(const std::string& text, std::map<std::string, std::string>& out);

    std::int64_t lastFetchMs() const { return lastFetchMs_; }
    std::size_t fetchesStarted() const { return fetchesStarted_; }
    // Fetches whose outcome has reached the frame loop.
    std::size_t fetchesEnded() const { return fetchesEnded_; }

private:
    void Activate(std::map<std::string, std::string> values, std::int64_t fetchedMs,
                  const std::function<void(bool)>& done);
    void Store() const;

    RemoteConfigOptions options_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> active_;
    std::int64_t lastFetchMs_ = 0;
    std::size_t fetchesStarted_ = 0;
    std::size_t fetchesEnded_ = 0;
    // Continuations check this, so a fetch that ends after the service is gone does nothing.
    std::shared_ptr<bool> alive_;
};

}  // namespace Services
