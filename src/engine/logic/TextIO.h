#pragma once
// Text forms of the engine-side model: FEN, square names, UCI move strings and algebraic
// notation (SAN and long form).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/logic/Position.h"
#include "engine/logic/Stockfish_Move.h"

namespace ChessLogic {

// Raised by ReadFEN for the three piece-placement errors: "Too many rows", "Too many columns"
// and "Error pawn on first last rank". Every other bad FEN gives no position.
class ChessParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TextIO {
public:
    static inline const std::string START_POS_FEN_STANDARD =
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    // The position the next engine controller starts from; set by the match adapter.
    static inline std::string START_POS_FEN;

    // The position described by `fen`, or none when the text is malformed or implausible.
    // Throws ChessParseError for the three placement errors.
    static std::optional<Position> ReadFEN(std::string_view fen);
    // Throws std::logic_error when a square holds a code outside 1..12 or EMPTY.
    static std::string ToFEN(const Position& pos);

    // Keeps each castle right only with its king and rook on their home squares.
    static void RemoveBogusCastleFlags(Position& pos);
    // Clears the en-passant square when no legal pawn move of the side to move lands on it.
    static void FixupEPSquare(Position& pos);

    // The square named by the first two characters ("e2" -> 12), or -1.
    static std::int32_t GetSquare(std::string_view text);
    // "a1".."h8"; an empty string for a number outside 0..63.
    static std::string SquareToString(std::int32_t square);

    // "e2e4", "e7e8q" (suffix q, r, b or n for a promotion of either colour).
    static std::string MoveToUCIString(const Stockfish_Move& move);
    // The move of a 4- or 5-character UCI text, without a legality test; none when unreadable.
    static std::optional<Stockfish_Move> UCIstringToMove(std::string_view text);

    // SAN ("Nbd2", "exd5", "e8Q", "O-O", "Qh5+", "Qxf7#") or, with longForm, long algebraic
    // ("Ng1-f3", "e4xd5"). `moves`, the legal moves of `pos`, is generated when absent.
    // `localized` is accepted for compatibility; the piece letters are always English.
    // No move or the null move gives "--".
    static std::string MoveToString(const Position& pos, const std::optional<Stockfish_Move>& move,
                                    bool longForm, bool localized = false,
                                    const std::vector<Stockfish_Move>* moves = nullptr);

    // The legal move that the text (SAN, long form, UCI, lenient spellings) names, or none.
    // "--" gives the null move.
    static std::optional<Stockfish_Move> StringToMove(
        const Position& pos, std::string_view text,
        const std::vector<Stockfish_Move>* moves = nullptr);

    // The target square is occupied, or the mover's pawn moves onto the en-passant square.
    static bool IsCapture(const Position& pos, const Stockfish_Move& move);
    // The move is present and one of the legal moves of `pos`.
    static bool IsValid(const Position& pos, const std::optional<Stockfish_Move>& move);

    // "K", "Q", "R", "B", "N" for kings to knights of either colour; "" for anything else.
    static std::string PieceToChar(std::int32_t piece);
    // The piece of that letter in the requested colour ('K','Q','R','B','N','P' and
    // 'k','q','r','n','p'; lower-case 'b' is a file, not a piece), or -1.
    static std::int32_t CharToPiece(bool white, char c);
};

}  // namespace ChessLogic
