// Piece kinds and colours shared by the on-screen board, the match and the panels.
#pragma once

enum PieceType { PAWN = 0, BISHOP = 1, KNIGHT = 2, ROCK = 3, QUEEN = 4, KING = 5 };

enum PieceColor { WHITE = 0, BLACK = 1 };
