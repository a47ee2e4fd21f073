/*
 * Reads skin and quest documents leniently: the getters look a member up through Member and turn
 * whatever they find into text, a number or an array, with a fallback instead of an error.
 * ReadSkins and ReadQuests build plain structs from them, which are copies, so changing one leaves
 * the document alone. SetSkinOwned is the one function that edits the tree.
 */
#include "data/TreeDocument.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace TreeDocument {

namespace {

// The result points into node and lasts no longer than the member does.
const Json* Member(const Json& node, std::string_view key) {
    if (!node.is_object()) return nullptr;
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

// Limits instead of wrapping: 3000000000 becomes 2147483647.
std::int32_t ClampToInt32(std::int64_t v) {
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace

std::string GetString(const Json& node, std::string_view key) {
    const Json* m = Member(node, key);
    if (!m) return {};
    if (m->is_string()) return m->get<std::string>();
    // The number 12 reads as "12" and true as "true".
    if (m->is_number() || m->is_boolean()) return m->dump();
    return {};
}

std::int64_t GetInt(const Json& node, std::string_view key) {
    const Json* m = Member(node, key);
    if (!m) return 0;
    if (m->is_number_integer()) return m->get<std::int64_t>();
    if (m->is_number_unsigned()) {
        auto u = m->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (m->is_number_float()) {
        double d = m->get<double>();
        if (!std::isfinite(d)) return 0;
        // Converting a double beyond the 64-bit range is undefined in C++, so values near the
        // limits are caught first. In between the fraction is cut off, and -2.7 gives -2.
        if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(d);
    }
    if (m->is_string()) {
        const std::string& s = m->get_ref<const std::string&>();
        std::int64_t v = 0;
        const char* first = s.data();
        while (first != s.data() + s.size() && *first == ' ') ++first;
        // from_chars does not skip blanks, hence the loop before it. It stops at the first
        // character that does not fit, so " 42abc" gives 42; text without leading digits or a
        // number too large gives 0.
        auto res = std::from_chars(first, s.data() + s.size(), v);
        return res.ec == std::errc() ? v : 0;
    }
    return 0;
}

const Json& GetArray(const Json& node, std::string_view key) {
    // The fallback is static because a reference to it is returned.
    static const Json empty = Json::array();
    const Json* m = Member(node, key);
    return (m && m->is_array()) ? *m : empty;
}

std::vector<SkinItem> ReadSkins(const Json& document, std::string_view arrayName) {
    std::vector<SkinItem> items;
    for (const Json& e : GetArray(document, arrayName)) {
        // An element that is not an object still yields an item with default values, so positions
        // in the result match the index that SetSkinOwned takes.
        SkinItem item;
        item.ID = ClampToInt32(GetInt(e, "ID"));
        item.path = GetString(e, "path");
        item.pathGameplay = GetString(e, "pathGameplay");
        item.pathPreview = GetString(e, "pathPreview");
        item.indexType = ClampToInt32(GetInt(e, "indexType"));
        item.status = GetString(e, "status");
        items.push_back(std::move(item));
    }
    return items;
}

bool SetSkinOwned(Json& document, std::string_view arrayName, std::size_t index) {
    if (!document.is_object()) return false;
    auto it = document.find(arrayName);
    if (it == document.end() || !it->is_array() || index >= it->size()) return false;
    Json& element = (*it)[index];
    if (!element.is_object()) return false;
    // Adds the key if the element has none. The value must stay the one that SkinItem::Owned
    // compares with.
    element["status"] = "on";
    return true;
}

std::vector<QuestItem> ReadQuests(const Json& document) {
    std::vector<QuestItem> quests;
    for (const Json& e : GetArray(document, "Quest")) {
        QuestItem q;
        q.ID = ClampToInt32(GetInt(e, "ID"));
        q.content = GetString(e, "content");
        q.gift = ClampToInt32(GetInt(e, "gift"));
        q.currentProgress = ClampToInt32(GetInt(e, "currentProgress"));
        q.targetProgress = ClampToInt32(GetInt(e, "targetProgress"));
        q.key = GetString(e, "key");
        quests.push_back(std::move(q));
    }
    return quests;
}

std::string LastPathSegment(std::string_view path) {
    auto pos = path.rfind('/');
    // "a/b/c" gives "c", a path without a slash comes back whole, and one ending in a slash gives
    // an empty name.
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

}  // namespace TreeDocument
