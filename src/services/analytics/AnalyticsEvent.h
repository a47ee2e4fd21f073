#pragma once

// One analytics event: a name and ordered parameters, each an integer, a double or a text.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Quenrix {

using ParamValue = std::variant<std::int64_t, double, std::string>;

struct Parameter {
    std::string key;
    ParamValue value;

    static Parameter Int(std::string key, std::int64_t v) { return {std::move(key), v}; }
    static Parameter Double(std::string key, double v) { return {std::move(key), v}; }
    static Parameter Text(std::string key, std::string v) {
        return {std::move(key), std::move(v)};
    }
    bool operator==(const Parameter&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<Parameter> parameters;
    std::int64_t timeMs = 0;  // UTC epoch milliseconds when it was sent

    // The parameter's value, or nullptr.
    const ParamValue* Find(const std::string& key) const {
        for (const Parameter& p : parameters)
            if (p.key == key) return &p.value;
        return nullptr;
    }
};

// Where sent events go. Send is called on the frame loop and must not block.
class IEventSink {
public:
    virtual ~IEventSink() = default;
    virtual void Send(AnalyticsEvent event) = 0;
};

}  // namespace Quenrix
