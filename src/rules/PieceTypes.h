// Piece kinds and colours shared by the on-screen board, the match and the panels, and the one
// mapping between a promotion piece and its letter in move texts.
#pragma once

enum PieceType { PAWN = 0, BISHOP = 1, KNIGHT = 2, ROCK = 3, QUEEN = 4, KING = 5 };

enum PieceColor { WHITE = 0, BLACK = 1 };

// The letter a promotion adds to a move text: bishop 'b', knight 'n', rook 'r', else 'q'.
constexpr char PromotionLetter(int type) {
    switch (type) {
        case BISHOP:
            return 'b';
        case KNIGHT:
            return 'n';
        case ROCK:
            return 'r';
        default:
            return 'q';
    }
}

// The PieceType of a promotion letter (b, n, r, q in either case); PAWN (0, no promotion) for
// any other character.
constexpr int PromotionTypeOfLetter(char letter) {
    switch (letter | 0x20) {
        case 'b':
            return BISHOP;
        case 'n':
            return KNIGHT;
        case 'r':
            return ROCK;
        case 'q':
            return QUEEN;
        default:
            return PAWN;
    }
}
