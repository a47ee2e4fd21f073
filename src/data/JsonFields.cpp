#include "data/JsonFields.h"

#include <array>
#include <cmath>

namespace DataJson {

namespace {

// Deepest bracket nesting outside string literals; stops counting once the limit is passed.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

Json ParseTree(std::string_view text, int maxDepth) {
    if (NestingDepth(text, maxDepth) > maxDepth) return Json(Json::value_t::discarded);
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

void AppendString(std::string& out, const std::string& value) {
    bool plain = true;
    for (unsigned char c : value) {
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += '"';
        out += value;
        out += '"';
        return;
    }
    // Escapes and UTF-8 checking as the tree writer does them (invalid bytes are replaced).
    out += Dump(Json(value));
}

void AppendDouble(std::string& out, double value) {
    out += Json(std::isfinite(value) ? value : 0.0).dump();
}

std::string Dump(const Json& j) {
    // Invalid UTF-8 in a stored string is replaced rather than thrown on.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

double FloatToJsonNumber(float value) {
    if (!std::isfinite(value)) return 0.0;
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    double out = 0.0;
    std::from_chars(buf.data(), res.ptr, out);
    return out;
}

}  // namespace DataJson
