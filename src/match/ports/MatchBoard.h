// What the match needs of the on-screen board controller. The game scene binds it to the real
// board (ChessManager); tests may bind a double. Cells are numbered from the player's side.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rules/ChessBoard.h"
#include "rules/PieceTypes.h"

enum class StatusCheckMate { None = 0, ComCheckMate = 1, PlayerCheckMate = 2 };
enum class BoardGameState { ENDGAME = 0, PAUSE = 1, WAITING = 2, PLAYING = 3 };

class IMatchBoard {
public:
    struct Callbacks {
        std::function<void(int from, int to, bool isPromote, PieceType piece, int enPawnIndex,
                           const std::string& typeChessSource)>
            callMove;
        std::function<void(int kingFrom, int kingTo, const std::string& typeChessSource)>
            callCastlingMove;
        std::function<void(int cell, PieceType newType)> callPromoteMove;
        // isOpponent: the computer took the piece; cell: where the taken piece stood.
        std::function<void(bool isOpponent, PieceType type, int cell)> callbackCapture;
        // Every fifth player move grants one undo.
        std::function<void(int undo)> setCountUndo;
    };

    virtual ~IMatchBoard() = default;

    virtual void SetCallbacks(Callbacks callbacks) = 0;

    virtual bool IsMyTurn() const = 0;
    virtual void SetMyTurn(bool myTurn) = 0;
    virtual void SetValidMoves(const std::vector<TarnChess::ChessMove>& moves) = 0;
    virtual StatusCheckMate GetStatusCheckMate() const = 0;
    virtual void SetStatusCheckMate(StatusCheckMate status) = 0;
    virtual int MyKingPos() const = 0;
    virtual int OpKingPos() const = 0;
    virtual BoardGameState GetGameState() const = 0;
    virtual void SetGameState(BoardGameState state) = 0;
    virtual bool IsPromoting() const = 0;
    virtual void SetPieceStyle(int style) = 0;

    // Type of the piece on a cell; false when the cell is empty or outside the board.
    virtual bool PieceAt(int cell, PieceType& type, PieceColor& color) const = 0;

    virtual void AlignBoardChess(const std::string& nameBoard) = 0;
    virtual void InitStartPiece(bool isBlack, int blackStyle, int whiteStyle,
                                const TarnChess::ChessBoard* startBoard, bool isSetStartBoard) = 0;
    virtual void OpponentMove(int from, int to) = 0;
    virtual void OpponentMoveCastling(int from, int to, std::function<void()> action) = 0;
    virtual void CheckKing() = 0;
    virtual bool CheckDraw() const = 0;
    virtual void ResetSelected() = 0;
    virtual void PromotePiece(int cell, int style, PieceType newType) = 0;
    // Hides the piece on a cell and clears the cell (a pawn taken en passant by the computer).
    virtual void RemovePieceAt(int cell) = 0;
    virtual void ShowMove(int cell, bool isAlly) = 0;
    virtual void ShowCheckMate(int cell, bool on) = 0;
    // The computer's slide: a copy moves from `from` to `to` while the real piece is hidden;
    // onArrive runs when it lands.
    virtual void AnimateOpponentSlide(int from, int to, std::function<void()> onArrive) = 0;
};
