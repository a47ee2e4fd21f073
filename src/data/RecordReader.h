#pragma once
// Reads a record straight from JSON text with the SAX interface of nlohmann/json, with the same
// lenient rules as reading from a parsed tree (see JsonFields.h): absent and null fields keep
// their defaults, unknown keys are skipped, a field of the wrong kind keeps its default and is
// listed in the issues, an unreadable array element is left out. No tree is built, which makes
// the player record with a full history several times faster to load.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/JsonFields.h"

namespace DataJson {

namespace detail {

// One JSON scalar as the reader sees it.
struct Scalar {
    enum class Kind { Null, Bool, Int, Uint, Float, String } kind = Kind::Null;
    bool b = false;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    std::string* s = nullptr;

    // The value as a JSON tree node, for the shared conversion rules.
    ReadJson AsJson() const;
};

struct Desc;
struct Field {
    const char* name;
    std::ptrdiff_t offset;
    const Desc* desc;
    const void* defaultValue;  // the field in a default-constructed record
};

// How to store into a value of one C++ type.
struct Desc {
    enum class Shape { Scalar, Array, Object } shape = Shape::Scalar;
    bool (*setScalar)(void* p, const Scalar& v) = nullptr;
    void (*assign)(void* p, const void* from) = nullptr;  // copy a value of this type
    void* (*append)(void* p) = nullptr;                   // arrays: a new default element
    void (*removeLast)(void* p) = nullptr;                // arrays
    const Desc* element = nullptr;                        // arrays
    std::vector<Field> fields;                            // objects
    std::unordered_map<std::string_view, std::size_t> byName;
};

template <class T>
const Desc& DescOf();

template <class T>
Desc MakeDesc() {
    Desc d;
    d.assign = [](void* p, const void* from) {
        *static_cast<T*>(p) = *static_cast<const T*>(from);
    };
    if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        d.shape = Desc::Shape::Array;
        d.append = [](void* p) -> void* { return &static_cast<T*>(p)->emplace_back(); };
        d.removeLast = [](void* p) { static_cast<T*>(p)->pop_back(); };
        d.element = &DescOf<E>();
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> ||
                         std::is_same_v<T, std::string>) {
        d.shape = Desc::Shape::Scalar;
        d.setScalar = [](void* p, const Scalar& v) {
            ReadIssues none;
            std::string path;
            if (v.kind == Scalar::Kind::String && std::is_same_v<T, std::string>) {
                if constexpr (std::is_same_v<T, std::string>) *static_cast<T*>(p) = std::move(*v.s);
                return true;
            }
            return FromJsonValue(v.AsJson(), *static_cast<T*>(p), none, path);
        };
    } else {
        d.shape = Desc::Shape::Object;
        static const T probe{};
        const char* base = reinterpret_cast<const char*>(&probe);
        VisitFields(probe, [&](const char* name, const auto& field) {
            using F = std::remove_cvref_t<decltype(field)>;
            d.fields.push_back(
                {name, reinterpret_cast<const char*>(&field) - base, &DescOf<F>(), &field});
        });
        for (std::size_t i = 0; i < d.fields.size(); ++i) d.byName.emplace(d.fields[i].name, i);
    }
    return d;
}

template <class T>
const Desc& DescOf() {
    static const Desc desc = MakeDesc<T>();
    return desc;
}

// Runs the SAX parse into the object at root; false when the text is not a JSON object.
bool ReadInto(std::string_view text, void* root, const Desc& desc, ReadIssues& issues);

}  // namespace detail

// Reads a record from text. Returns false (out untouched) when the text is not a JSON object.
template <class T>
bool ReadRecordText(std::string_view text, T& out, ReadIssues& issues) {
    T record{};
    ReadIssues found;
    if (!detail::ReadInto(text, &record, detail::DescOf<T>(), found)) return false;
    out = std::move(record);
    issues.fields.insert(issues.fields.end(), found.fields.begin(), found.fields.end());
    return true;
}

}  // namespace DataJson
