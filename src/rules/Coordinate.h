// A square of the rules board: row 0 is rank 8, col 0 is file a.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "rules/PieceTypes.h"

namespace TarnChess {

struct Coordinate {
    std::uint8_t row = 0;
    std::uint8_t col = 0;

    constexpr Coordinate() = default;
    // Both values must lie in 0..7.
    Coordinate(int row, int col);
    // Square name such as "e2"; the file letter may be upper case; extra characters are ignored.
    explicit Coordinate(std::string_view name);
    // Index counted row by row from the top-left square (row = index / 8, col = index % 8).
    explicit Coordinate(int index);

    std::string ToString() const;
    // Square name as the labels along the board give it: the real name, for either side.
    std::string logHistory(::PieceColor computerColor) const;

    constexpr int AsScalar() const { return row * 256 + col; }
    constexpr bool operator==(const Coordinate&) const = default;
};

}  // namespace TarnChess

template <>
struct std::hash<TarnChess::Coordinate> {
    std::size_t operator()(const TarnChess::Coordinate& c) const noexcept {
        return static_cast<std::size_t>(c.AsScalar());
    }
};
