/*
 * Converts moves between dashed text and a source, target and promotion kind, and supplies the
 * hash and the letter tables this needs. The text constructor splits and checks the string before
 * building the coordinates, and ToString writes the same form back. Promotion kinds have no
 * colour; ChessBoard::ApplyMove adds it.
 */
#include "rules/ChessMove.h"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace TarnChess {

ChessMove::ChessMove(bool isMyTurnValue, Coordinate sourceValue, Coordinate targetValue,
                     ChessPiece promotionValue)
    : isMyTurn(isMyTurnValue),
      source(sourceValue),
      target(targetValue),
      promotion(promotionValue) {}

// For "e7-e8q" the parts are "e7" and "e8q"; the third letter of the second part becomes Queen and
// the rest is the target. Without a third letter promotion stays Empty. Which kinds a pawn may
// become is checked by ApplyMove, not here.
ChessMove::ChessMove(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto dash = text.find('-', start);
        if (dash == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, dash - start));
        start = dash + 1;
    }
    // A missing hyphen gives one part and a second hyphen gives three, so both are refused here.
    if (parts.size() != 2) {
        throw std::invalid_argument("ChessMove must cotnain two coordinates separated by a hyphen");
    }
    if (parts[0].size() != 2) {
        throw std::invalid_argument("First component of ChessMove must be 2 characters");
    }
    std::string_view second = parts[1];
    if (second.size() == 3) {
        promotion = GetChessPiece(second[2]);
        second = second.substr(0, 2);
    } else if (second.size() != 2) {
        throw std::invalid_argument("Second component of ChessMove must be 2 or 3 characters");
    }
    source = Coordinate(parts[0]);
    target = Coordinate(second);
}

std::string ChessMove::ToString() const {
    std::string text = source.ToString() + "-" + target.ToString();
    // Written in upper case, which the text constructor accepts because GetChessPiece ignores
    // case.
    if (promotion != Empty) text += GetPieceChar(promotion);
    return text;
}

// Leaves out isMyTurn, as equality does, so equal moves hash alike. Different moves may share a
// hash: target 8 with kind 5 gives 13, like target 13 without promotion.
std::size_t ChessMove::Hash() const {
    const auto src = static_cast<std::size_t>(source.AsScalar());
    const auto tgt = static_cast<std::size_t>(target.AsScalar());
    return (src << 16) | (tgt ^ static_cast<std::size_t>(promotion));
}

std::string ChessMove::GetPieceChar(ChessPiece piece) {
    // The mask removes the colour, so both sides' pieces give the same letter.
    switch (piece & PieceMask) {
        case 0:
            return " ";
        case 1:
            return "P";
        case 2:
            return "R";
        case 3:
            return "N";
        case 4:
            return "B";
        case 5:
            return "Q";
        case 6:
            return "K";
        default:
            throw std::invalid_argument("Unexpected chess piece.");
    }
}

ChessPiece ChessMove::GetChessPiece(char letter) {
    // The cast is needed because toupper is undefined for negative values, which a plain char can
    // hold.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case ' ':
            return Empty;
        case 'P':
            return Pawn;
        case 'R':
            return Rook;
        case 'N':
            return Knight;
        case 'B':
            return Bishop;
        case 'Q':
            return Queen;
        case 'K':
            return King;
        default:
            throw std::invalid_argument(std::string("Invalid piece code ") + letter);
    }
}

}  // namespace TarnChess
