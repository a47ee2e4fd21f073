#pragma once
// Helpers shared by the stored records: one field list per record drives both the writer and
// the lenient reader, so the written key order is the declaration order and a damaged field
// only costs that field.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace DataJson {

using Json = nlohmann::ordered_json;

// Collects the names of fields that were present but unreadable, so a loader can log them.
struct ReadIssues {
    std::vector<std::string> fields;
    void Add(std::string_view path) { fields.emplace_back(path); }
    bool Empty() const { return fields.empty(); }
};

// Parses text as JSON without throwing; a text nested deeper than maxDepth is refused so that
// walking or writing the tree back can never exhaust the stack. Returns a discarded value on
// failure.
Json ParseTree(std::string_view text, int maxDepth = 256);

// Compact output, the one form every stored document is written in.
std::string Dump(const Json& j);

// Floats are written through their shortest decimal form, so 0.1f is stored as 0.1 and a
// re-save writes the same text.
double FloatToJsonNumber(float value);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Records without read-only properties write nothing extra; a record that has some overloads
// WriteExtraFields in its own namespace.
template <class T>
void WriteExtraFields(const T&, std::string&) {}

// Writers append compact JSON straight to the text, in field-list order, without building a
// tree (the player record with a full history is a few megabytes).
void AppendString(std::string& out, const std::string& value);
void AppendDouble(std::string& out, double value);
inline void AppendKey(std::string& out, const char* name) {
    out += '"';
    out += name;
    out += "\":";
}

template <class T>
void AppendRecord(std::string& out, const T& value);

template <class T>
void AppendValue(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        out += std::to_string(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        AppendDouble(out, FloatToJsonNumber(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendDouble(out, static_cast<double>(value));
    } else if constexpr (std::is_integral_v<T>) {
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        out.append(buf, res.ptr);
    } else if constexpr (std::is_same_v<T, std::string>) {
        AppendString(out, value);
    } else if constexpr (IsVector<T>::value) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ',';
            first = false;
            AppendValue(out, item);
        }
        out += ']';
    } else {
        AppendRecord(out, value);
    }
}

template <class T>
void AppendRecord(std::string& out, const T& value) {
    out += '{';
    bool first = true;
    VisitFields(value, [&out, &first](const char* name, const auto& field) {
        if (!first) out += ',';
        first = false;
        AppendKey(out, name);
        AppendValue(out, field);
    });
    WriteExtraFields(value, out);
    out += '}';
}

// The compact text of a record.
template <class T>
std::string WriteRecord(const T& value) {
    std::string out;
    out.reserve(256);
    AppendRecord(out, value);
    return out;
}

// Records are read without key order; this tree type carries single values to the readers.
using ReadJson = nlohmann::json;

template <class J>
bool ReadInt64(const J& j, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (j.is_number_integer()) {
        std::int64_t v = j.template get<std::int64_t>();
        if (v < lo || v > hi) return false;
        out = v;
        return true;
    }
    if (j.is_number_unsigned()) {
        std::uint64_t v = j.template get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<std::int64_t>(v);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.template get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) return false;
        if (d < static_cast<double>(lo) || d > static_cast<double>(hi)) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

// Readers take the path of the value being read as a growing buffer: each level appends its part
// and cuts it off again, so no text is built unless an issue is recorded.
template <class J, class T>
bool FromJson(const J& j, T& out, ReadIssues& issues, std::string& path);

// Reads one value; returns false (and leaves out untouched) when j has the wrong kind.
template <class J, class T>
bool FromJsonValue(const J& j, T& out, ReadIssues& issues, std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.template get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::int64_t v = 0;
        if (!ReadInt64(j, std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max(), v))
            return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        double d = j.template get<double>();
        if (!std::isfinite(d)) return false;
        if constexpr (std::is_same_v<T, float>) {
            if (std::fabs(d) > std::numeric_limits<float>::max()) return false;
        }
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        std::int64_t v = 0;
        if (!ReadInt64(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v))
            return false;
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.template get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return false;
        T items;
        items.reserve(j.size());
        std::size_t index = 0;
        const std::size_t base = path.size();
        for (const auto& element : j) {
            typename T::value_type item{};
            path += '[';
            path += std::to_string(index++);
            path += ']';
            // An unreadable element is left out; its neighbours are kept.
            if (FromJsonValue(element, item, issues, path))
                items.push_back(std::move(item));
            else
                issues.Add(path);
            path.resize(base);
        }
        out = std::move(items);
        return true;
    } else {
        return FromJson(j, out, issues, path);
    }
}

template <class J, class T>
bool FromJson(const J& j, T& out, ReadIssues& issues, std::string& path) {
    if (!j.is_object()) return false;
    const std::size_t base = path.size();
    VisitFields(out, [&](const char* name, auto& field) {
        auto it = j.find(name);
        if (it == j.end()) return;  // absent: constructor default stays
        if (it->is_null()) return;  // a null reference reads as the default
        if (base != 0) path += '.';
        path += name;
        if (!FromJsonValue(*it, field, issues, path)) issues.Add(path);
        path.resize(base);
    });
    return true;
}

}  // namespace DataJson
