// Keyboard play on the board: a cursor over the cells, picking and dropping with Enter or Space,
// a move box that takes a typed move (SAN or coordinates), and the promotion panel by arrows or
// letters. Every move goes through the same presses a tap makes, so the match sees no difference.
#pragma once

#include <string>
#include <string_view>

#include "board/ChessManager.h"

class BoardKeyboard {
public:
    // Keys as the view forwards them (values of Qt::Key, kept here so the board needs no Qt GUI).
    enum Key {
        Escape = 0x01000000,
        Backspace = 0x01000003,
        Return = 0x01000004,
        Enter = 0x01000005,
        Left = 0x01000012,
        Up = 0x01000013,
        Right = 0x01000014,
        Down = 0x01000015,
        Space = 0x20,
    };

    // Why a typed move was refused: locale keys of the short message shown under the box.
    static constexpr const char* kUnreadable = "TXT_MOVE_UNREADABLE";
    static constexpr const char* kIllegal = "TXT_MOVE_ILLEGAL";
    static constexpr const char* kAmbiguous = "TXT_MOVE_AMBIGUOUS";
    static constexpr const char* kNotYourTurn = "TXT_MOVE_NOT_YOUR_TURN";

    explicit BoardKeyboard(ChessManager& target) : board(target) {}

    // One key press; text is what the key types (may be empty). True when the board used it;
    // an unused Escape is left to the screen (Back). Escape on the promotion panel takes the
    // promotion back.
    bool HandleKey(int key, std::string_view text);

    // Cursor in cells (row 0 is the player's back rank, so Up is always towards the opponent).
    int Cursor() const { return cursor; }
    bool CursorShown() const { return cursorShown; }
    void MoveCursor(int dCol, int dRow);
    // Enter or Space on the board: a press on the cursor's cell, or the promotion choice.
    void Activate();
    // Drops the pick; false when nothing was picked.
    bool DropPick();

    // Promotion panel choice: 0 knight, 1 bishop, 2 rook, 3 queen (the panel's order).
    int PromotionChoice() const { return promotionChoice; }
    static PieceType PromotionType(int choice);

    bool MoveBoxOpen() const { return moveBoxOpen; }
    const std::string& MoveBoxText() const { return moveBoxText; }
    // Locale key of the last refusal; empty when none.
    const std::string& Message() const { return message; }
    void OpenMoveBox(std::string_view firstText = {});
    void CloseMoveBox();
    // Plays a typed move; on refusal sets Message() and moves nothing. True when played.
    bool SubmitMove(std::string_view text);

private:
    struct Found {
        int from = -1, to = -1;  // board indices
        char promotion = 0;      // 'q', 'r', 'b', 'n' when the text named one
        const char* error = nullptr;
    };
    Found Resolve(std::string_view text) const;
    bool PieceAtIndex(int boardIndex, PieceType& type, PieceColor& color) const;

    ChessManager& board;
    int cursor = 12;  // the king's pawn of the player's side
    bool cursorShown = false;
    int promotionChoice = 3;
    bool moveBoxOpen = false;
    std::string moveBoxText;
    std::string message;
};
