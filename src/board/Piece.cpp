/*
 * Builds piece sprites, lists the cells a piece attacks and, from those lists, tells whether a
 * cell is in danger. A piece works from its own cellIndex and type, while blockers are read from
 * the cells array, so both must describe the same position before the test runs.
 */
#include "board/Piece.h"

#include <algorithm>

#include "board/ChessCommon.h"

void Piece::SetPieceSprite(int blackStyle, int whiteStyle) {
    const int chosen = color == BLACK ? blackStyle : whiteStyle;
    style = std::to_string(chosen);
    sprite = ChessCommon::GetSpritePath(chosen, color, type);
}

void Piece::Promote(int pieceStyle, PieceType newType) {
    type = newType;
    style = std::to_string(pieceStyle);
    sprite = ChessCommon::GetSpritePath(pieceStyle, color, newType);
    ++promoteEffectPlays;
}

// Rebuilds arrCanEat and returns a reference to it, so the next call on the same piece replaces
// the result.
const std::vector<int>& Piece::getOpponentCanEat(const Cells& cells,
                                                 std::optional<PieceColor> playerColor) {
    arrCanEat.clear();
    // Cell 28 gives row 3, column 4.
    const int row = cellIndex / 8;
    const int col = cellIndex % 8;
    auto holdsOwn = [&](int r, int c) {
        const Piece* p = cells[ChessCommon::GetIndexFromRowCol(r, c)].piece;
        return p != nullptr && p->color == color;
    };
    auto addIfNotOwn = [&](int r, int c) {
        // The bounds tests must stay ahead of holdsOwn, which indexes the board unchecked.
        if (r < 0 || r > 7 || c < 0 || c > 7 || holdsOwn(r, c)) return;
        arrCanEat.push_back(ChessCommon::GetIndexFromRowCol(r, c));
    };
    // Steps along one line until the edge or a blocker: two empty cells and then an enemy rook add
    // three cells, while an own piece there adds only the two.
    auto walk = [&](int dr, int dc) {
        for (int r = row + dr, c = col + dc; r >= 0 && r <= 7 && c >= 0 && c <= 7;
             r += dr, c += dc) {
            const Piece* p = cells[ChessCommon::GetIndexFromRowCol(r, c)].piece;
            if (p == nullptr) {
                arrCanEat.push_back(ChessCommon::GetIndexFromRowCol(r, c));
                continue;
            }
            if (p->color == color) return;
            arrCanEat.push_back(ChessCommon::GetIndexFromRowCol(r, c));
            // Squares behind a checked king stay attacked, so the king cannot step back on the
            // line.
            if (p->type != KING) return;
        }
    };
    switch (type) {
        case PAWN: {
            // A pawn's diagonals count even when empty. From row 1, column 4 the player's pawn
            // attacks row 2, columns 5 and 3.
            const int dr = (playerColor && *playerColor == color) ? 1 : -1;
            if (row >= 1) {
                if (col <= 6) ChessCommon::AddBoundItemToList(arrCanEat, row + dr, col + 1);
                if (col >= 1) ChessCommon::AddBoundItemToList(arrCanEat, row + dr, col - 1);
            }
            break;
        }
        case KNIGHT: {
            constexpr int jumps[8][2] = {{2, 1}, {2, -1}, {-2, 1}, {-2, -1},
                                         {1, 2}, {1, -2}, {-1, 2}, {-1, -2}};
            for (const auto& j : jumps) addIfNotOwn(row + j[0], col + j[1]);
            break;
        }
        case KING:
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    if (dr != 0 || dc != 0) addIfNotOwn(row + dr, col + dc);
                }
            }
            break;
        case ROCK:
        case BISHOP:
        case QUEEN: {
            // A queen passes both this test and the next, so it walks all eight directions.
            if (type != BISHOP) {
                walk(1, 0);
                walk(-1, 0);
                walk(0, 1);
                walk(0, -1);
            }
            if (type != ROCK) {
                walk(1, 1);
                walk(1, -1);
                walk(-1, 1);
                walk(-1, -1);
            }
            break;
        }
    }
    return arrCanEat;
}

void Cell::PlayAnimation(bool capture) {
    attAnim = capture;
    animMove = !capture;
    // The clip name stays the same when a clip repeats; only the counter shows the new play.
    lastAnimation = capture ? "anim_Att" : "anim_Chess_Move";
    ++animationPlays;
}

// Here color is the threatened side. The test overwrites arrCanEat of the pieces it asks and stops
// at the first attacker.
bool King::CheckCellDanger(int cellIndex, Cells& cells, PieceColor color,
                           std::optional<PieceColor> playerColor) {
    for (Cell& cell : cells) {
        Piece* p = cell.piece;
        if (p == nullptr || p->color == color) continue;
        const auto& attacked = p->getOpponentCanEat(cells, playerColor);
        if (std::find(attacked.begin(), attacked.end(), cellIndex) != attacked.end()) return true;
    }
    return false;
}
