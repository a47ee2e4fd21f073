/*
 * Describes the configuration as plain structs, each paired with a VisitFields overload that names
 * its JSON keys. The reader in JsonFields walks these lists from MetaData downwards, recursing
 * into nested structs and vectors. It finds the overloads by argument-dependent lookup, so they
 * must stay in the namespace of the structs. A key that is absent, null or unreadable leaves the
 * member at the default given here.
 */
#pragma once
// The game configuration, stored under "DATABASE_METADATA". The program only reads it: the text
// stored is the text it was given.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/JsonFields.h"

namespace MetaData {

// Clock per player and time per move of one time mode, in seconds.
struct ModeTime {
    // Whole numbers only, though a float without a fraction passes: 300.0 reads as 300, while
    // 300.5 is refused and leaves 0.
    std::int32_t total = 0;
    std::int32_t move = 0;
    bool operator==(const ModeTime&) const = default;
};
// Separate types with no members of their own; the VisitFields overload for ModeTime accepts them
// through the base class.
struct Basic : ModeTime {};
struct Quick : ModeTime {};
struct Blitz : ModeTime {};
struct Unlimited : ModeTime {};

struct TimeGame {
    Basic basic;
    Quick quick;
    Blitz blitz;
    Unlimited unlimited;
};

struct PointRate {
    std::int32_t point = 0;
    // Takes any finite JSON number, integers included.
    double rate = 0.0;
};

struct ComLevelPoint {
    std::int32_t level = 0;
    std::vector<PointRate> pointRate;
};

struct GameConfig {
    TimeGame timeGame;
    std::vector<ComLevelPoint> comLevelPoint;
};

// Common fields of the three shop lists. An entry without "active" reads as inactive.
struct ShopItem {
    std::int32_t id = 0;
    std::string type;
    std::string name_VN;
    std::string name_EN;
    std::int32_t value = 0;
    bool active = false;
};
struct Background : ShopItem {};
struct Board : ShopItem {};
struct Chess : ShopItem {};

struct Achievement {
    std::int32_t id = 0;
    std::string type;
    std::string name_VN;
    std::string name_EN;
    std::int32_t value = 0;
    std::int32_t point = 0;
    bool active = false;
};

struct Shop {
    std::vector<Background> background;
    std::vector<Board> board;
    std::vector<Chess> chess;
};

struct Data {
    std::vector<Achievement> achievement;
    Shop shop;
    GameConfig gameConfig;
};

// Root of the document. Nested names build the path of a reported problem, such as
// data.shop.board[2].value for a bad value in the third board.
struct MetaData {
    std::string author;
    Data data;
};

// Same contract as UserData::Parse.
bool Parse(std::string_view text, MetaData& out, DataJson::ReadIssues& issues);

// The constraint also holds for ModeTime itself, and removing const lets one list serve both the
// writer, which passes const objects, and the reader, which fills mutable ones. A field added to a
// struct but not to its list is neither read nor written.
template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_base_of_v<ModeTime, std::remove_const_t<S>> {
    f("total", s.total);
    f("move", s.move);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, TimeGame> {
    f("basic", s.basic);
    f("quick", s.quick);
    f("blitz", s.blitz);
    f("unlimited", s.unlimited);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, PointRate> {
    f("point", s.point);
    f("rate", s.rate);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, ComLevelPoint> {
    f("level", s.level);
    f("pointRate", s.pointRate);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, GameConfig> {
    f("timeGame", s.timeGame);
    f("comLevelPoint", s.comLevelPoint);
}

// Covers the derived shop types too; a field added to just one of them would need its own
// overload, and this one would then have to exclude that type.
template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_base_of_v<ShopItem, std::remove_const_t<S>> {
    f("id", s.id);
    f("type", s.type);
    f("name_VN", s.name_VN);
    f("name_EN", s.name_EN);
    f("value", s.value);
    f("active", s.active);
}

// Achievement does not derive from ShopItem, so the shared keys are listed again here, with
// "point" added.
template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, Achievement> {
    f("id", s.id);
    f("type", s.type);
    f("name_VN", s.name_VN);
    f("name_EN", s.name_EN);
    f("value", s.value);
    f("point", s.point);
    f("active", s.active);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, Shop> {
    f("background", s.background);
    f("board", s.board);
    f("chess", s.chess);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, Data> {
    f("achievement", s.achievement);
    f("shop", s.shop);
    f("gameConfig", s.gameConfig);
}

template <class S, class F>
void VisitFields(S& s, F&& f) requires std::is_same_v<std::remove_const_t<S>, MetaData> {
    f("author", s.author);
    f("data", s.data);
}

}  // namespace MetaData
