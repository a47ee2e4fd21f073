/*
 * Builds board squares from a row and column, a name or a running index, and turns them back into
 * names. Each checking constructor throws std::invalid_argument before it writes row or col. The
 * same two lookup strings serve parsing and printing.
 */
#include "rules/Coordinate.h"

#include <cctype>
#include <stdexcept>

namespace TarnChess {

namespace {
constexpr std::string_view kFiles = "abcdefgh";
// Runs downwards because row 0 is rank 8: '2' stands at position 6, so "e2" becomes row 6, col 4.
constexpr std::string_view kRanksFromTop = "87654321";
}  // namespace

Coordinate::Coordinate(int rowValue, int colValue) {
    if (rowValue < 0 || rowValue > 7 || colValue < 0 || colValue > 7) {
        throw std::invalid_argument(
            "Row and column of coordinate must be 0-7 row = " + std::to_string(rowValue) +
            " col = " + std::to_string(colValue));
    }
    row = static_cast<std::uint8_t>(rowValue);
    col = static_cast<std::uint8_t>(colValue);
}

Coordinate::Coordinate(std::string_view name) {
    // tolower is only defined for unsigned char values and EOF, hence the inner cast.
    const auto c =
        name.empty()
            ? std::string_view::npos
            : kFiles.find(static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))));
    if (c == std::string_view::npos) throw std::invalid_argument("Col must be a through h.");
    const auto r = name.size() < 2 ? std::string_view::npos : kRanksFromTop.find(name[1]);
    if (r == std::string_view::npos) throw std::invalid_argument("Row must be 1 through 8.");
    row = static_cast<std::uint8_t>(r);
    col = static_cast<std::uint8_t>(c);
}

Coordinate::Coordinate(int index) {
    if (index < 0 || index > 63) throw std::invalid_argument("index of coordinate must be 0-63");
    // Index 52 gives row 6 and col 4, the square e2.
    row = static_cast<std::uint8_t>(index / 8);
    col = static_cast<std::uint8_t>(index % 8);
}

std::string Coordinate::ToString() const {
    return std::string{kFiles[col], kRanksFromTop[row]};
}

std::string Coordinate::logHistory(::PieceColor computerColor) const {
    // The labels along the board turn with it, so a square keeps its real name for either side.
    (void)computerColor;
    return ToString();
}

}  // namespace TarnChess
