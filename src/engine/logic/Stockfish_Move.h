#pragma once
// A move of the engine-side model: source and target squares (0..63, a1 = 0) and the promoted
// piece code in the mover's colour (0 for none). The move (0, 0, 0) is the null move.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace ChessLogic {

class Stockfish_Move {
public:
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t promoteTo = 0;

    constexpr Stockfish_Move() = default;
    constexpr Stockfish_Move(std::int32_t fromSq, std::int32_t toSq, std::int32_t promote = 0)
        : from(fromSq), to(toSq), promoteTo(promote) {}

    constexpr bool IsNull() const { return from == 0 && to == 0 && promoteTo == 0; }

    // from * 1024 + to * 16 + promoteTo.
    constexpr std::int32_t GetCompressedMove() const { return from * 1024 + to * 16 + promoteTo; }
    constexpr std::int32_t HashCode() const { return GetCompressedMove(); }

    // The UCI text of the move ("e2e4", "e7e8q"); "--" for the null move.
    std::string ToString() const;

    friend constexpr bool operator==(const Stockfish_Move&, const Stockfish_Move&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Stockfish_Move& m) {
    return os << m.ToString();
}

}  // namespace ChessLogic

template <>
struct std::hash<ChessLogic::Stockfish_Move> {
    std::size_t operator()(const ChessLogic::Stockfish_Move& m) const noexcept {
        return static_cast<std::size_t>(m.HashCode());
    }
};
