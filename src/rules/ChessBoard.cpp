/*
 * Derives chess positions from one another: a first board comes from text or a compact key, and
 * Move hands out the successor for a legal move. GetMovesForPiece proposes targets from how the
 * pieces move; BuildMoveTable then plays each on a clone through ApplyMove and drops those that
 * leave the mover's king attacked. CheckForCheck sets the check bits that this filter, castling
 * and mate detection read. The move table, mate bits and material value are filled on first
 * request and kept in mutable fields. Row 0 is Black's home rank and row 7 White's, so White's
 * pawns move towards lower rows.
 */
#include "rules/ChessBoard.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "rules/Hooks.h"

namespace TarnChess {

namespace {

// Indexed by piece kind without the colour: 1 pawn, 2 rook, 3 knight, 4 bishop, 5 queen, 6 king.
// The king counts 0 because BoardValue scores mate separately.
constexpr int kPieceValues[8] = {0, 1, 5, 3, 3, 9, 0, 0};
// This order is also the order in which BuildMoveTable lists the four promotions of a pawn move.
constexpr ChessPiece kPromotionKinds[4] = {Rook, Knight, Bishop, Queen};

// Subtracting the two comparisons gives a unit step: Sign(-5) is 0 - 1 = -1, and Sign(0) is 0.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Marked noreturn so that FromUniqueKey can use it as a guard and carry on with values known to be
// in range.
[[noreturn]] void InvalidBoardCode() {
    throw std::invalid_argument("Invalid board code");
}

// Castling right lost when a move leaves or reaches a rook's corner square.
std::uint16_t CornerFlag(Coordinate c) {
    // ApplyMove asks for both ends of a move, so a rook captured at home costs the right just as
    // one that walks away does. The kind of piece is not examined: once the corner has been left
    // or entered, the home rook no longer stands there.
    if (c.row == 7 && c.col == 0) return WhiteQueenSideCastlingEnded;
    if (c.row == 7 && c.col == 7) return WhiteKingSideCastlingEnded;
    if (c.row == 0 && c.col == 0) return BlackQueenSideCastlingEnded;
    if (c.row == 0 && c.col == 7) return BlackKingSideCastlingEnded;
    return 0;
}

}  // namespace

ChessBoard::ChessBoard() {
    for (auto& row : board) row.fill(Empty);
}

BoardPtr ChessBoard::NewGame() {
    return Parse(newGame);
}

// Turning slashes into line breaks lets Parse handle both separators. Digits are not expanded, so
// a run of empty squares has to be written as blanks or by ending the row early.
BoardPtr ChessBoard::NewGame(std::string_view fen) {
    std::string text(fen);
    std::replace(text.begin(), text.end(), '/', '\n');
    return Parse(text);
}

// Reads eight rows from the top, Black's home rank first. The flags stay 0, which means White to
// move with every castling right, whatever the squares hold.
BoardPtr ChessBoard::Parse(std::string_view boardString) {
    auto result = std::make_shared<ChessBoard>();
    std::size_t index = 0;
    for (int row = 0; row < 8; ++row) {
        bool endedEarly = false;
        for (int col = 0; col < 8; ++col) {
            // A short row must be closed by a line break, even the last one; text that stops in
            // the middle of a row, or before the eighth row begins, ends here.
            if (index >= boardString.size()) {
                throw std::invalid_argument("Expected row " + std::to_string(row) + ", column " +
                                            std::to_string(col) + " at string index " +
                                            std::to_string(index) + ", but found end of string.");
            }
            const char ch = boardString[index++];
            // A line break before the eighth letter leaves the rest of the row Empty, as the
            // constructor set it. The four empty rows of newGame are each a lone line break.
            if (ch == '\n') {
                endedEarly = true;
                break;
            }
            result->board[row][col] = GetBoardPiece(ch);
        }
        // After eight letters the line break has not been read yet, so it is consumed here;
        // otherwise the next row would take it for an early end and come out empty. The text may
        // stop after a full row, which lets the last row go without a break.
        if (!endedEarly && index < boardString.size()) {
            if (boardString[index] != '\n') {
                throw std::invalid_argument("Expected row " + std::to_string(row) +
                                            " to be terminated by a newline");
            }
            ++index;
        }
    }
    return result;
}

std::string ChessBoard::ToString() const {
    std::string text;
    // Eight rows of eight letters and one line break: 8 * 9 = 72.
    text.reserve(72);
    for (const auto& row : board) {
        for (ChessPiece piece : row) text += GetBoardPieceChar(piece);
        text += '\n';
    }
    return text;
}

// Writes the squares row by row, replacing each run of empty squares before a piece with one
// distance code, then a dash and a code for castling rights and side to move. Empty squares after
// the last piece are left out, since FromUniqueKey starts from an empty board. In the opening
// position the 32 empty squares in the middle become code 31, the letter c.
std::string ChessBoard::GetUniqueKey() const {
    std::string key;
    int run = 0;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const ChessPiece piece = board[row][col];
            // There are 50 codes, so a run is cut off at 49: the fiftieth empty square in a row
            // writes code 48 for the 49 before it, then its own blank as if it were a piece, and
            // counting restarts at 0.
            if ((piece & PieceMask) != 0 || run == 49) {
                if (run > 0) key += uniqueKeyDistanceCodes[run - 1];
                key += GetBoardPieceChar(piece);
                run = 0;
            } else {
                ++run;
            }
        }
    }
    key += '-';
    // The low five flag bits are the four castling bits and BlacksTurn, giving 0 to 31, which fits
    // the code table. With Black to move and no right lost the value is 16, written as H. Check
    // and mate bits are left out because they follow from the squares.
    key += uniqueKeyDistanceCodes[flags & 31];
    return key;
}

// Reverses GetUniqueKey by moving a position from 0 to 64 across the squares. Codes and piece
// letters cannot be confused, because the code table leaves out B, K, N, P, Q and R in both cases.
BoardPtr ChessBoard::FromUniqueKey(std::string_view key) {
    const auto dash = key.find('-');
    if (dash == std::string_view::npos || dash + 1 >= key.size()) InvalidBoardCode();
    auto result = std::make_shared<ChessBoard>();
    int position = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        const auto distance = uniqueKeyDistanceCodes.find(key[i]);
        if (distance != std::string_view::npos) {
            // Code 0 stands for one empty square, hence the + 1; the skipped squares are already
            // Empty.
            position += static_cast<int>(distance) + 1;
            // Exactly 64 is accepted here, since a run may end on the last square. A piece written
            // after that is refused below, before it could index row 8.
            if (position > 64) InvalidBoardCode();
            continue;
        }
        const ChessPiece piece = GetBoardPiece(key[i]);
        if (position >= 64) InvalidBoardCode();
        result->board[position / 8][position % 8] = piece;
        ++position;
    }
    const auto flagIndex = uniqueKeyDistanceCodes.find(key[dash + 1]);
    if (flagIndex == std::string_view::npos) InvalidBoardCode();
    // The table has 50 codes but the flags need 32, so the mask keeps a higher code from setting
    // check or mate bits.
    result->flags = static_cast<std::uint16_t>(flagIndex & 31);
    // The key has no check bits, and castling and stalemate detection read them, so they are
    // worked out again once all squares are placed.
    result->CheckForCheck();
    return result;
}

ChessBoard::PieceColor ChessBoard::PieceColorAt(int row, int col) const {
    const ChessPiece piece = board[row][col];
    // Emptiness is tested first because IsBlackPiece has just two answers and would give an empty
    // square a colour.
    if ((piece & PieceMask) == 0) return PieceColor::None;
    return IsBlackPiece(piece) ? PieceColor::Black : PieceColor::White;
}

// The check and mate bits travel along inside flags and still describe the old position; ApplyMove
// replaces them. The move table and value start unset, so the copy cannot serve results that
// belong to this board.
std::shared_ptr<ChessBoard> ChessBoard::Clone() const {
    auto copy = std::make_shared<ChessBoard>();
    copy->board = board;
    copy->flags = flags;
    copy->pawnJumpCol = pawnJumpCol;
    return copy;
}

// IsOwn and IsOpponent are not opposites: both are false for an empty square.
bool ChessBoard::IsOwn(int row, int col, bool isBlack) const {
    const ChessPiece piece = board[row][col];
    return (piece & PieceMask) != 0 && IsBlackPiece(piece) == isBlack;
}

bool ChessBoard::IsOpponent(int row, int col, bool isBlack) const {
    const ChessPiece piece = board[row][col];
    return (piece & PieceMask) != 0 && IsBlackPiece(piece) != isBlack;
}

// Tests the target first, then the squares strictly between source and target. Source and target
// must share a row, column or diagonal, because the walk takes equal unit steps in both
// directions; knight moves therefore do not come through here.
bool ChessBoard::IsMoveBlocked(Coordinate source, Coordinate target, bool isBlack,
                               bool mustBeEmpty) const {
    if (mustBeEmpty) {
        if ((board[target.row][target.col] & PieceMask) != 0) return true;
    } else if (IsOwn(target.row, target.col, isBlack)) {
        return true;
    }
    const int dr = target.row - source.row;
    const int dc = target.col - source.col;
    // On a diagonal both differences have the same size, so the row difference serves unless it is
    // 0. From (7, 2) to (4, 5) the distance is 3 and the walk checks (6, 3) and (5, 4).
    const int distance = dr == 0 ? std::abs(dc) : std::abs(dr);
    if (distance <= 1) return false;
    const int stepRow = Sign(dr);
    const int stepCol = Sign(dc);
    for (int i = 1; i < distance; ++i) {
        if ((board[source.row + i * stepRow][source.col + i * stepCol] & PieceMask) != 0) {
            return true;
        }
    }
    return false;
}

// Looks at every piece of the given colour and asks whether it could reach the target. Pins are
// ignored, as chess requires: a pinned piece still gives check.
bool ChessBoard::IsUnderAttack(Coordinate target, PieceColor byColor) const {
    if (byColor == PieceColor::None) return false;
    const bool attackerIsBlack = byColor == PieceColor::Black;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!IsOwn(r, c, attackerIsBlack)) continue;
            const int dr = target.row - r;
            const int dc = target.col - c;
            const int adr = std::abs(dr);
            const int adc = std::abs(dc);
            bool attacks = false;
            switch (KindOf(board[r][c])) {
                case Pawn:
                    // Pawns attack diagonally forward whether or not the target is occupied,
                    // unlike their moves in AddPawnMoves. Black's go to higher rows, so a black
                    // pawn on (1, 3) attacks (2, 2) and (2, 4).
                    attacks = dr == (attackerIsBlack ? 1 : -1) && adc == 1;
                    break;
                case Knight:
                    attacks = (adr == 1 && adc == 2) || (adr == 2 && adc == 1);
                    break;
                case King:
                    attacks = adr <= 1 && adc <= 1 && (adr + adc) > 0;
                    break;
                case Rook:
                case Bishop:
                case Queen: {
                    const ChessPiece kind = KindOf(board[r][c]);
                    // Exactly one difference may be 0; if both are, the target is the piece's own
                    // square.
                    const bool straight = (dr == 0) != (dc == 0);
                    const bool diagonal = adr == adc && adr != 0;
                    const bool onLine = (kind == Rook && straight) ||
                                        (kind == Bishop && diagonal) ||
                                        (kind == Queen && (straight || diagonal));
                    // Checking the line first is what makes IsMoveBlocked usable. It also reports
                    // a target held by the attacker's own colour as blocked, so a sliding piece
                    // does not count as attacking the pieces it protects.
                    attacks =
                        onLine && !IsMoveBlocked(Coordinate(r, c), target, attackerIsBlack, false);
                    break;
                }
                default:
                    break;
            }
            if (attacks) return true;
        }
    }
    return false;
}

void ChessBoard::AddIfNotBlocked(std::vector<Coordinate>& out, Coordinate source, int row, int col,
                                 bool isBlack, bool mustBeEmpty) const {
    if (!InBounds(row, col)) return;
    const Coordinate target(row, col);
    if (IsMoveBlocked(source, target, isBlack, mustBeEmpty) || IsOwn(row, col, isBlack)) return;
    out.push_back(target);
}

// The result tells AddPawnMoves whether an ordinary capture was found, so that en passant is
// considered only when it was not.
bool ChessBoard::AddIfOpponent(std::vector<Coordinate>& out, int row, int col, bool isBlack) const {
    if (!InBounds(row, col) || !IsOpponent(row, col, isBlack)) return false;
    out.emplace_back(row, col);
    return true;
}

void ChessBoard::AddIfNotOwn(std::vector<Coordinate>& out, int row, int col, bool isBlack) const {
    if (!InBounds(row, col) || IsOwn(row, col, isBlack)) return;
    out.emplace_back(row, col);
}

// A first filter for king steps, not the final word, because the king still stands on its old
// square. With a white king on (7, 4) and a black rook on (7, 0), the step to (7, 5) looks free
// since the king itself shields it. BuildMoveTable and HasLegalMove reject it after playing it on
// a clone.
void ChessBoard::AddIfNotAttacked(std::vector<Coordinate>& out, int row, int col,
                                  bool isBlack) const {
    if (!InBounds(row, col)) return;
    if (IsUnderAttack(Coordinate(row, col), isBlack ? PieceColor::White : PieceColor::Black)) {
        return;
    }
    AddIfNotOwn(out, row, col, isBlack);
}

void ChessBoard::AddPawnMoves(std::vector<Coordinate>& out, int r, int c, bool isBlack) const {
    const int forward = isBlack ? 1 : -1;
    const int lastRow = isBlack ? 7 : 0;
    const int startRow = isBlack ? 1 : 6;
    const int jumpRow = isBlack ? 3 : 4;
    const int enPassantRow = isBlack ? 4 : 3;
    if (r == lastRow) return;
    const Coordinate source(r, c);
    AddIfNotBlocked(out, source, r + forward, c, isBlack, true);
    // The blocking test also covers the square jumped over, so a pawn cannot leap a piece in front
    // of it.
    if (r == startRow) AddIfNotBlocked(out, source, jumpRow, c, isBlack, true);
    for (int side : {-1, 1}) {
        const int targetCol = c + side;
        if (targetCol < 0 || targetCol > 7) continue;
        // En passant needs the neighbouring pawn to have jumped on the previous move, which
        // pawnJumpCol records; NoPawnJump is 99 and fails the range test. If a black pawn jumps
        // from (1, 4) to (3, 4), a white pawn on (3, 3) gets the target (2, 4), the square jumped
        // over.
        if (!AddIfOpponent(out, r + forward, targetCol, isBlack) && pawnJumpCol <= 7 &&
            r == enPassantRow && targetCol == pawnJumpCol &&
            (board[r + forward][targetCol] & PieceMask) == 0 &&
            KindOf(board[r][targetCol]) == Pawn && IsOpponent(r, targetCol, isBlack)) {
            out.emplace_back(r + forward, targetCol);
        }
    }
}

// Castling is offered as a king move of two columns, which ApplyMove recognises and completes with
// the rook. It requires that the king is not in check and neither crosses nor lands on an attacked
// square.
void ChessBoard::AddCastling(std::vector<Coordinate>& out, int r, int c, bool isBlack) const {
    if (isBlack ? IsBlackInCheck() : IsWhiteInCheck()) return;
    const int backRank = isBlack ? 0 : 7;
    // Castling rights are only meaningful for a king on its home square.
    if (r != backRank || c != 4) return;
    const ChessPiece rook = isBlack ? BlackRook : Rook;
    const PieceColor opponent = isBlack ? PieceColor::White : PieceColor::Black;
    const std::uint16_t kingSideFlag =
        isBlack ? BlackKingSideCastlingEnded : WhiteKingSideCastlingEnded;
    const std::uint16_t queenSideFlag =
        isBlack ? BlackQueenSideCastlingEnded : WhiteQueenSideCastlingEnded;
    auto emptyBetween = [&](int from, int to) {
        for (int k = from; k <= to; ++k) {
            if ((board[r][k] & PieceMask) != 0) return false;
        }
        return true;
    };
    // The rook is looked up besides the flag because a board read from text starts with every
    // right, wherever its rooks stand.
    if (c < 6 && (flags & kingSideFlag) == 0 && board[backRank][7] == rook &&
        !IsUnderAttack(Coordinate(r, c + 2), opponent) &&
        !IsUnderAttack(Coordinate(r, c + 1), opponent) && emptyBetween(c + 1, 6)) {
        out.emplace_back(r, c + 2);
    }
    // Column 1 must be empty for the rook to pass, but it may be attacked, since the king goes no
    // further than column 2.
    if (c >= 2 && (flags & queenSideFlag) == 0 && (board[r][1] & PieceMask) == 0 &&
        board[backRank][0] == rook && !IsUnderAttack(Coordinate(r, c - 2), opponent) &&
        !IsUnderAttack(Coordinate(r, c - 1), opponent) && emptyBetween(1, c - 1)) {
        out.emplace_back(r, c - 2);
    }
}

std::optional<std::vector<Coordinate>> ChessBoard::GetMovesForPiece(int row, int col) const {
    if (!InBounds(row, col)) return std::vector<Coordinate>{};
    return GetMovesForPiece(Coordinate(row, col));
}

// Lists targets without regard to whose turn it is or whether the own king ends up attacked;
// callers add those conditions.
std::optional<std::vector<Coordinate>> ChessBoard::GetMovesForPiece(Coordinate source) const {
    const ChessPiece piece = board[source.row][source.col];
    if ((piece & PieceMask) == 0) return std::nullopt;
    const bool isBlack = IsBlackPiece(piece);
    const int r = source.row;
    const int c = source.col;
    std::vector<Coordinate> out;
    out.reserve(30);
    // Tries every distance on all four diagonals and leaves edges and blockers to AddIfNotBlocked,
    // so squares behind a blocker are refused one by one.
    auto addBishopLines = [&] {
        for (int d = 1; d <= 7; ++d) {
            AddIfNotBlocked(out, source, r + d, c + d, isBlack, false);
            AddIfNotBlocked(out, source, r + d, c - d, isBlack, false);
            AddIfNotBlocked(out, source, r - d, c + d, isBlack, false);
            AddIfNotBlocked(out, source, r - d, c - d, isBlack, false);
        }
    };
    auto addRookLines = [&] {
        // The range includes the piece's own square twice, and both times it is dropped as a
        // square held by its own colour.
        for (int k = 0; k <= 7; ++k) {
            AddIfNotBlocked(out, source, r, k, isBlack, false);
            AddIfNotBlocked(out, source, k, c, isBlack, false);
        }
    };
    switch (KindOf(piece)) {
        case Pawn:
            AddPawnMoves(out, r, c, isBlack);
            break;
        case Rook:
            addRookLines();
            break;
        case Knight: {
            constexpr int jumps[8][2] = {{-1, -2}, {-2, -1}, {1, -2}, {2, -1},
                                         {2, 1},   {1, 2},   {-1, 2}, {-2, 1}};
            for (const auto& j : jumps) AddIfNotOwn(out, r + j[0], c + j[1], isBlack);
            break;
        }
        case Bishop:
            addBishopLines();
            break;
        case Queen:
            addBishopLines();
            addRookLines();
            break;
        case King: {
            constexpr int steps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1},
                                         {0, 1},   {1, -1}, {1, 0},  {1, 1}};
            for (const auto& s : steps) AddIfNotAttacked(out, r + s[0], c + s[1], isBlack);
            AddCastling(out, r, c, isBlack);
            break;
        }
        default:
            break;
    }
    return out;
}

// Plays a move without checking that the piece can move that way; legality is settled by the
// callers. The order matters: the faults are thrown before squares change, and the target is read
// before it is overwritten. The move table is not reset, so this must run on a board that has not
// built one, such as a new clone.
void ChessBoard::ApplyMove(const ChessMove& move) {
    flags &= static_cast<std::uint16_t>(~EnPassant);
    const Coordinate src = move.source;
    const Coordinate dst = move.target;
    const ChessPiece piece = board[src.row][src.col];
    const bool moverIsBlack = IsBlackPiece(piece) && (piece & PieceMask) != 0;
    if (IsBlacksTurn() && !moverIsBlack) {
        throw std::invalid_argument("Attempted to move a white piece on black's turn");
    }
    if (!IsBlacksTurn() && moverIsBlack) {
        throw std::invalid_argument("Attempted to move a black piece on white's turn");
    }
    const ChessPiece kind = KindOf(piece);
    if (kind == Empty)
        throw std::invalid_argument("Attempted to move from a square without a piece.");
    const bool reachesLastRank = kind == Pawn && dst.row == (moverIsBlack ? 7 : 0);
    if (reachesLastRank && move.promotion != Rook && move.promotion != Knight &&
        move.promotion != Bishop && move.promotion != Queen) {
        throw std::invalid_argument("A pawn reaching the last rank must promote to R, N, B or Q");
    }

    std::uint8_t newJumpCol = NoPawnJump;
    if (kind == Pawn) {
        // A pawn changing column onto an empty square can only be capturing en passant. The victim
        // stands beside the starting square, not on the target: for white from (3, 3) to (2, 4) it
        // is removed from 2 + 1 = row 3. This has to come before the pawn is written to the
        // target.
        if (src.col != dst.col && (board[dst.row][dst.col] & PieceMask) == 0) {
            flags |= EnPassant;
            const int capturedRow = moverIsBlack ? dst.row - 1 : dst.row + 1;
            board[capturedRow][dst.col] = Empty;
            enPassantCoor = Coordinate(capturedRow, dst.col);
        }
        // Kept for one move: any other move stores NoPawnJump, which ends the chance to capture en
        // passant.
        if (std::abs(dst.row - src.row) > 1) newJumpCol = src.col;
    } else if (kind == King) {
        flags |= moverIsBlack ? (BlackQueenSideCastlingEnded | BlackKingSideCastlingEnded)
                              : (WhiteQueenSideCastlingEnded | WhiteKingSideCastlingEnded);
        // A king step covers one column, so two or more mean castling. The rook goes to the square
        // the king crossed: column 7 to 5, or column 0 to 3.
        if (dst.col - src.col >= 2) {
            board[src.row][5] = board[src.row][7];
            board[src.row][7] = Empty;
        } else if (src.col - dst.col >= 2) {
            board[src.row][3] = board[src.row][0];
            board[src.row][0] = Empty;
        }
    }
    flags |= CornerFlag(src) | CornerFlag(dst);
    pawnJumpCol = newJumpCol;

    // The promotion kind has no colour, so Black's bit is added here; without it a black pawn
    // would turn into a white piece.
    board[dst.row][dst.col] =
        reachesLastRank ? static_cast<ChessPiece>(move.promotion | (moverIsBlack ? Black : 0))
                        : piece;
    board[src.row][src.col] = Empty;

    flags ^= BlacksTurn;
    // These bits were copied from the previous position and would answer for the wrong one. The
    // enumerator needs its namespace because inside the class IsCheckmate names the method.
    flags &= static_cast<std::uint16_t>(~(CheckedForCheckmate | TarnChess::IsCheckmate));
    value = NoValue;
    CheckForCheck();
}

// Recomputes both sides' bits from the squares. ApplyMove needs the mover's bit to expose an
// illegal move and the opponent's to announce check.
void ChessBoard::CheckForCheck() {
    flags &= static_cast<std::uint16_t>(~(WhiteInCheck | BlackInCheck));
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (board[r][c] == King && IsUnderAttack(Coordinate(r, c), PieceColor::Black)) {
                flags |= WhiteInCheck;
            } else if (board[r][c] == BlackKing &&
                       IsUnderAttack(Coordinate(r, c), PieceColor::White)) {
                flags |= BlackInCheck;
            }
        }
    }
}

bool ChessBoard::LeavesOwnKingInCheck(const ChessMove& move, bool moverIsBlack) const {
    auto next = Clone();
    next->ApplyMove(move);
    return moverIsBlack ? next->IsBlackInCheck() : next->IsWhiteInCheck();
}

// Fills two parallel lists: boards[i] is the position after moves[i]. Building the successor is
// also the legality test, so the finished board is kept for Move instead of being computed again.
void ChessBoard::BuildMoveTable() const {
    auto table = std::make_unique<MoveTable>();
    const bool isMyTurn = QueryPlayerTurn();
    const bool blackToMove = IsBlacksTurn();
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!IsOwn(r, c, blackToMove)) continue;
            const Coordinate source(r, c);
            const bool isPawn = KindOf(board[r][c]) == Pawn;
            const auto targets = GetMovesForPiece(source);
            // The list is present for certain, because IsOwn has already skipped empty squares.
            for (const Coordinate& target : *targets) {
                if (isPawn && target.row == (blackToMove ? 7 : 0)) {
                    std::shared_ptr<ChessBoard> successors[4];
                    bool legal = true;
                    // Whether the own king is left attacked does not depend on the new piece's
                    // kind, so the first failure drops all four choices.
                    for (int k = 0; k < 4 && legal; ++k) {
                        successors[k] = Clone();
                        successors[k]->ApplyMove(
                            ChessMove(isMyTurn, source, target, kPromotionKinds[k]));
                        legal = !(blackToMove ? successors[k]->IsBlackInCheck()
                                              : successors[k]->IsWhiteInCheck());
                    }
                    if (!legal) continue;
                    for (int k = 0; k < 4; ++k) {
                        table->moves.emplace_back(isMyTurn, source, target, kPromotionKinds[k]);
                        table->boards.push_back(std::move(successors[k]));
                    }
                    continue;
                }
                ChessMove move(isMyTurn, source, target);
                auto next = Clone();
                next->ApplyMove(move);
                if (blackToMove ? next->IsBlackInCheck() : next->IsWhiteInCheck()) continue;
                table->moves.push_back(move);
                table->boards.push_back(std::move(next));
            }
        }
    }
    // Stored once complete, so an exception on the way leaves no half-filled table behind.
    moveResults = std::move(table);
}

const std::vector<ChessMove>& ChessBoard::GetValidMoves() const {
    if (!moveResults) BuildMoveTable();
    return moveResults->moves;
}

// Repeated calls with the same move return the same shared board, so whatever that board has
// cached is reused too.
BoardPtr ChessBoard::Move(const ChessMove& move) const {
    RequestSound("sfx_move");
    if (!moveResults) BuildMoveTable();
    const auto& moves = moveResults->moves;
    // The comparison includes the promotion kind but not isMyTurn, so a promotion without a kind
    // finds nothing.
    const auto found = std::find(moves.begin(), moves.end(), move);
    if (found != moves.end()) return moveResults->boards[found - moves.begin()];
    // Not a legal move: report the specific fault when the move cannot even be applied.
    Clone()->ApplyMove(move);
    // Reached when ApplyMove raised no objection although the move is not in the table, as for a
    // pawn going three squares forward.
    throw std::invalid_argument("Illegal move " + move.ToString());
}

// Stops at the first move that keeps the king safe, which is cheaper than the full table when only
// mate is in question.
bool ChessBoard::HasLegalMove() const {
    const bool blackToMove = IsBlacksTurn();
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!IsOwn(r, c, blackToMove)) continue;
            const Coordinate source(r, c);
            const bool isPawn = KindOf(board[r][c]) == Pawn;
            const auto targets = GetMovesForPiece(source);
            for (const Coordinate& target : *targets) {
                const bool promotes = isPawn && target.row == (blackToMove ? 7 : 0);
                // ApplyMove insists on a kind for a promotion; Queen stands for all four because
                // king safety is the same with each.
                if (!LeavesOwnKingInCheck(
                        ChessMove(false, source, target, promotes ? Queen : Empty), blackToMove)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Two bits hold the cached answer: one says it has been worked out, the other what it was. An
// existing move table is used in preference to a new search.
bool ChessBoard::IsCheckmate() const {
    if ((flags & CheckedForCheckmate) != 0) return (flags & TarnChess::IsCheckmate) != 0;
    flags |= CheckedForCheckmate;
    // Only fully legal moves count: a side whose every move would leave its king attacked has none.
    const bool noMoves = moveResults ? moveResults->moves.empty() : !HasLegalMove();
    if (noMoves) flags |= TarnChess::IsCheckmate;
    return noMoves;
}

bool ChessBoard::IsStalemate() const {
    return IsCheckmate() && !(IsBlacksTurn() ? IsBlackInCheck() : IsWhiteInCheck());
}

// Material is the sum of White's pieces minus Black's. Even 64 queens would give 64 * 9 = 576, so
// it cannot reach the mate value and fits 16 bits.
std::int16_t ChessBoard::BoardValue() const {
    if (value != NoValue) return value;
    int result = 0;
    if (IsCheckmate()) {
        // The side to move is the one mated, so Black to move means White has won and the value is
        // positive. Stalemate leaves the 0.
        if (!IsStalemate()) result = IsBlacksTurn() ? MateValue : -MateValue;
    } else {
        for (const auto& row : board) {
            for (ChessPiece piece : row) {
                const int v = kPieceValues[piece & PieceMask];
                result += IsBlackPiece(piece) ? -v : v;
            }
        }
    }
    value = static_cast<std::int16_t>(result);
    return value;
}

}  // namespace TarnChess
