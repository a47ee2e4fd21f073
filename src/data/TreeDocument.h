#pragma once
// Access to the tree-style documents (the skin and quest documents): parsed into a generic tree,
// edited in place and written back compact. A missing key reads as the empty string or 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/JsonFields.h"

namespace TreeDocument {

using DataJson::Json;

// Text of a member: a string as is, a number or bool as its JSON text, anything else "".
std::string GetString(const Json& node, std::string_view key);
// Integer value of a member: a number (truncated), a string holding a number, otherwise 0.
std::int64_t GetInt(const Json& node, std::string_view key);
// The member array, or an empty array when it is missing or not an array.
const Json& GetArray(const Json& node, std::string_view key);

// Names of the skin document's arrays.
inline constexpr const char* kBackgrounds = "BG";
inline constexpr const char* kBoards = "BoardSkin";
inline constexpr const char* kPieceSets = "ChessSkin";

// One skin document element as the screens read it.
struct SkinItem {
    std::int32_t ID = 0;
    std::string path;
    std::string pathGameplay;
    std::string pathPreview;
    std::int32_t indexType = 0;
    std::string status;
    bool Owned() const { return status == "on"; }
};
std::vector<SkinItem> ReadSkins(const Json& document, std::string_view arrayName);

// Marks the element at position index of the array as owned ("on", a string). Returns false
// when there is no such element.
bool SetSkinOwned(Json& document, std::string_view arrayName, std::size_t index);

// One quest document element.
struct QuestItem {
    std::int32_t ID = 0;
    std::string content;
    std::int32_t gift = 0;
    std::int32_t currentProgress = 0;
    std::int32_t targetProgress = 0;
    std::string key;
};
std::vector<QuestItem> ReadQuests(const Json& document);

// The last "/"-separated segment of a path: the skin's name in analytics.
std::string LastPathSegment(std::string_view path);

}  // namespace TreeDocument
