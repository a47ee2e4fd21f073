// The on-screen piece and board cell objects, and the king's danger test.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/PieceTypes.h"

struct Cell;
using Cells = std::array<Cell, 64>;

struct Point2 {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const Point2&) const = default;
};

class Piece {
public:
    int id = 0;  // position in the board controller's piece array
    std::int32_t cellIndex = 0;
    // Starting cell in the player-has-black layout.
    std::int32_t initCellIndex = 0;
    PieceType type = PAWN;
    PieceType initType = PAWN;
    PieceColor color = WHITE;

    bool coverVisible = false;
    bool isCapture = false;
    bool isMoved = false;
    bool isSelecting = false;
    bool isFaceUp = true;
    bool isInitedStartPiece = false;
    std::vector<int> arrValidMove;
    std::vector<int> arrCanEat;
    std::string style;

    // What the view shows.
    bool active = false;
    std::string sprite;
    Point2 position;  // board coordinates of the piece's centre
    double scale = 1.0;
    // Counts plays of the promotion effect, so the view can start it on each change.
    int promoteEffectPlays = 0;

    void SetPieceSprite(int blackStyle, int whiteStyle);
    void Promote(int pieceStyle, PieceType newType);
    // Cells this piece attacks. playerColor tells which pawns move up the board (the player's);
    // without it every pawn counts as the computer's.
    const std::vector<int>& getOpponentCanEat(const Cells& cells,
                                              std::optional<PieceColor> playerColor);
};

struct Cell {
    std::int32_t index = 0;
    Piece* piece = nullptr;
    Point2 position;  // board coordinates of the cell's centre

    bool hint = false;
    std::string hintSprite;
    // Capture tint (red, green, blue, alpha); alpha 0 means none.
    std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 0.0f};
    bool imgCurMoveAlly = false;
    bool imgCurMoveEnemy = false;
    bool checkMate = false;
    // Move and capture animations: shown flag, name of the clip and a play counter.
    bool animMove = false;
    bool attAnim = false;
    std::string lastAnimation;
    int animationPlays = 0;

    void ShowMove(bool isAlly) {
        imgCurMoveAlly = isAlly;
        imgCurMoveEnemy = !isAlly;
    }
    void showCheckMate(bool on) { checkMate = on; }
    void PlayAnimation(bool capture);
};

class King {
public:
    // True when a piece of another colour than `color` attacks cellIndex.
    static bool CheckCellDanger(int cellIndex, Cells& cells, PieceColor color,
                                std::optional<PieceColor> playerColor);
};
