// The authoritative rules board. A board is a value: once built it never changes (except for its
// caches), and Move returns the successor board, memoised in the board's legal move table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/ChessMove.h"
#include "rules/ChessPiece.h"
#include "rules/Coordinate.h"

namespace TarnChess {

enum BoardFlags : std::uint16_t {
    WhiteQueenSideCastlingEnded = 1,
    WhiteKingSideCastlingEnded = 2,
    BlackQueenSideCastlingEnded = 4,
    BlackKingSideCastlingEnded = 8,
    BlacksTurn = 16,
    WhiteInCheck = 32,
    BlackInCheck = 64,
    IsCheckmate = 128,
    CheckedForCheckmate = 256,
    EnPassant = 512,
};

class ChessBoard;
using BoardPtr = std::shared_ptr<const ChessBoard>;

class ChessBoard {
public:
    enum class PieceColor { None = 0, White = 1, Black = 2 };

    static constexpr std::string_view newGame = "rnbqkbnr\npppppppp\n\n\n\n\nPPPPPPPP\nRNBQKBNR";
    static constexpr std::string_view uniqueKeyDistanceCodes =
        "0123456789ACDEFGHIJLMOSTUVWXYZacdefghijlmostuvwxyz";
    static constexpr std::uint8_t NoPawnJump = 99;
    static constexpr std::int16_t NoValue = -32768;
    static constexpr std::int16_t MateValue = 9999;

    // An empty board, White to move, all castling allowed.
    ChessBoard();
    ChessBoard(const ChessBoard&) = delete;
    ChessBoard& operator=(const ChessBoard&) = delete;

    static BoardPtr NewGame();
    // Board text with rows separated by newlines or "/" (spaces for empty squares, no FEN digits).
    static BoardPtr NewGame(std::string_view fen);
    static BoardPtr Parse(std::string_view boardString);
    static BoardPtr FromUniqueKey(std::string_view key);

    std::string ToString() const;
    std::string GetUniqueKey() const;

    ChessPiece operator[](Coordinate c) const { return board[c.row][c.col]; }
    ChessPiece At(int row, int col) const { return board[row][col]; }
    PieceColor PieceColorAt(Coordinate target) const {
        return PieceColorAt(target.row, target.col);
    }
    PieceColor PieceColorAt(int row, int col) const;

    bool IsBlacksTurn() const { return (flags & BlacksTurn) != 0; }
    bool IsWhiteInCheck() const { return (flags & WhiteInCheck) != 0; }
    bool IsBlackInCheck() const { return (flags & BlackInCheck) != 0; }
    bool IsEnPassant() const { return (flags & EnPassant) != 0; }
    std::uint16_t Flags() const { return flags; }
    std::uint8_t PawnJumpCol() const { return pawnJumpCol; }
    // Square of the pawn removed by the en passant capture that produced this board.
    Coordinate EnPassantCoor() const { return enPassantCoor; }

    // A fresh, mutable copy of squares, flags and pawn jump file, without caches.
    std::shared_ptr<ChessBoard> Clone() const;

    // Pseudo-legal targets of the piece on source; no list for an empty square.
    std::optional<std::vector<Coordinate>> GetMovesForPiece(Coordinate source) const;
    // Same, by row and column; a square outside the board gives an empty list.
    std::optional<std::vector<Coordinate>> GetMovesForPiece(int row, int col) const;
    bool IsUnderAttack(Coordinate target, PieceColor byColor) const;
    bool IsMoveBlocked(Coordinate source, Coordinate target, bool isBlack, bool mustBeEmpty) const;

    // Legal moves of the side to move in generation order.
    const std::vector<ChessMove>& GetValidMoves() const;
    // The board after a legal move (memoised). Throws std::invalid_argument for any other move.
    BoardPtr Move(const ChessMove& move) const;

    // Changes this board in place; only for a fresh clone while building a successor.
    void ApplyMove(const ChessMove& move);
    void CheckForCheck();

    // True when the side to move has no legal move (checkmate or stalemate); cached.
    bool IsCheckmate() const;
    bool IsStalemate() const;
    // Material from White's side; +-9999 when the side to move is checkmated, 0 in stalemate.
    std::int16_t BoardValue() const;

private:
    struct MoveTable {
        std::vector<ChessMove> moves;
        std::vector<BoardPtr> boards;
    };

    void BuildMoveTable() const;
    bool LeavesOwnKingInCheck(const ChessMove& move, bool moverIsBlack) const;
    bool HasLegalMove() const;
    bool InBounds(int row, int col) const { return row >= 0 && row < 8 && col >= 0 && col < 8; }
    bool IsOwn(int row, int col, bool isBlack) const;
    bool IsOpponent(int row, int col, bool isBlack) const;

    void AddIfNotBlocked(std::vector<Coordinate>& out, Coordinate source, int row, int col,
                         bool isBlack, bool mustBeEmpty) const;
    bool AddIfOpponent(std::vector<Coordinate>& out, int row, int col, bool isBlack) const;
    void AddIfNotOwn(std::vector<Coordinate>& out, int row, int col, bool isBlack) const;
    void AddIfNotAttacked(std::vector<Coordinate>& out, int row, int col, bool isBlack) const;
    void AddPawnMoves(std::vector<Coordinate>& out, int r, int c, bool isBlack) const;
    void AddCastling(std::vector<Coordinate>& out, int r, int c, bool isBlack) const;

    std::array<std::array<ChessPiece, 8>, 8> board{};
    mutable std::uint16_t flags = 0;
    std::uint8_t pawnJumpCol = NoPawnJump;
    mutable std::int16_t value = NoValue;
    Coordinate enPassantCoor;
    mutable std::unique_ptr<MoveTable> moveResults;
};

}  // namespace TarnChess
