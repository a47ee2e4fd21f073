#pragma once
// The settings record, stored under "DATABASE_SETTING" in object-serialiser style.

#include <string>
#include <string_view>

#include "data/JsonFields.h"

namespace GameSetting {

// Selectable languages; the record stores the declared name ("EN" or "VN").
enum class LanguageGame : int { EN = 0, VN = 5 };

struct Data {
    // Volumes run 0..4; a missing value means full volume rather than silence.
    float bgVolume = 4.0f;
    float seVolume = 4.0f;
    bool vibration = false;
    std::string language = "EN";
    bool isDenyNoShouldAsk = false;
    bool operator==(const Data&) const = default;
};

struct GameSetting {
    std::string author;
    Data data;
    bool operator==(const GameSetting&) const = default;
};

std::string Serialize(const GameSetting& record);
// Same contract as UserData::Parse.
bool Parse(std::string_view text, GameSetting& out, DataJson::ReadIssues& issues);

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, Data> {
    f("bgVolume", s.bgVolume);
    f("seVolume", s.seVolume);
    f("vibration", s.vibration);
    f("language", s.language);
    f("isDenyNoShouldAsk", s.isDenyNoShouldAsk);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, GameSetting> {
    f("author", s.author);
    f("data", s.data);
}

}  // namespace GameSetting
