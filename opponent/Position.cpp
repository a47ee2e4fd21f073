/*
 * Keeps a chess position in matching forms: a piece per square, bitboards by colour and type, and
 * a stack of states with keys, rights and clocks. setFen builds them all, and makeMove changes
 * them in step; unmakeMove puts the pieces back and pops the state, so moves must be taken back in
 * reverse order. Attack lookups on the bitboards serve the tests for check, pins and legality,
 * while the draw tests read back through the stack. The exchange test works on its own copy of the
 * occupancy and leaves the board alone.
 */
#include "opponent/Position.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "opponent/MoveGen.h"

namespace Opponent {

namespace Zobrist {
// Numbers xored together into a position's key. As xor undoes itself, makeMove takes a piece out
// of the key with the same step that puts it in.
Key psq[12][64];
// One number for each combination of the four rights, so a change swaps one entry for another.
Key castling[16];
// The file is enough, since the rank follows from the side to move.
Key epFile[8];
Key side;
}  // namespace Zobrist

// Indexed by piece type. The king's value is far above all that an exchange can win, so giving it
// up never pays.
const int SeeValue[6] = {100, 320, 330, 500, 950, 20000};

namespace {

// For each square, the castling rights that survive a move from or to it.
int castleMask[64];

void initZobrist() {
    static bool done = false;
    if (done) return;
    // A fixed seed gives the same keys in every run. It must not be zero, as the shifts and xors
    // would then yield zero for ever.
    uint64_t s = 0x2545F4914F6CDD1DULL;
    auto next = [&]() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    };
    for (auto& p : Zobrist::psq)
        for (auto& k : p) k = next();
    for (auto& k : Zobrist::castling) k = next();
    for (auto& k : Zobrist::epFile) k = next();
    Zobrist::side = next();
    // 15 keeps all four rights; corners and king squares drop theirs. A move touching a8 (56),
    // whether the rook leaves or is captured there, ends Black's queen-side right.
    for (int& m : castleMask) m = 15;
    castleMask[0] = 15 & ~WQ_SIDE;
    castleMask[7] = 15 & ~WK_SIDE;
    castleMask[4] = 15 & ~(WK_SIDE | WQ_SIDE);
    castleMask[56] = 15 & ~BQ_SIDE;
    castleMask[63] = 15 & ~BK_SIDE;
    castleMask[60] = 15 & ~(BK_SIDE | BQ_SIDE);
    done = true;
}

// The position in this string is the piece code: 0 to 5 for White, 6 to 11 for Black. setFen and
// fen both rely on it.
const char* PIECE_CHARS = "PNBRQKpnbrqk";

}  // namespace

const char* Position::startFen() {
    return "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
}

Position::Position() {
    // The attack tables and hash numbers must be ready first, because setFen uses both.
    initBitboards();
    initZobrist();
    setFen(startFen());
}

// Leaves the state stack empty, so nothing may call st() until setFen has pushed a state.
void Position::clear() {
    for (int& p : board_) p = NO_PIECE;
    std::memset(byType_, 0, sizeof(byType_));
    std::memset(byColor_, 0, sizeof(byColor_));
    side_ = WHITE;
    fullMove_ = 1;
    startSide_ = WHITE;
    states_.clear();
}

// Changes only the board and bitboards; keys and dirty lists are left to the caller. The square
// must be empty, or the old piece's bits would stay behind.
void Position::putPiece(int p, int sq) {
    board_[sq] = p;
    byType_[pieceColor(p)][pieceType(p)] |= bit(sq);
    byColor_[pieceColor(p)] |= bit(sq);
}

// The square must hold a piece, since its colour and type pick the bitboards to clear.
void Position::removePiece(int sq) {
    int p = board_[sq];
    byType_[pieceColor(p)][pieceType(p)] &= ~bit(sq);
    byColor_[pieceColor(p)] &= ~bit(sq);
    board_[sq] = NO_PIECE;
}

void Position::movePiece(int from, int to) {
    int p = board_[from];
    // One xor clears the start and sets the target, which works only if the target is empty; a
    // captured piece has to be removed first.
    Bitboard ft = bit(from) | bit(to);
    byType_[pieceColor(p)][pieceType(p)] ^= ft;
    byColor_[pieceColor(p)] ^= ft;
    board_[to] = p;
    board_[from] = NO_PIECE;
}

// The text is parsed and checked in local variables, and the board is replaced only after that.
// The two last tests need the real board and put the saved copy back when they fail, so a refused
// FEN leaves the position as it was. Fields after the side to move may be left out.
bool Position::setFen(const std::string& fenText, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::istringstream in(fenText);
    std::string placement, sideText, castleText = "-", epText = "-";
    int halfmove = 0, fullmove = 1;
    if (!(in >> placement >> sideText)) return fail("FEN needs a placement and a side to move");
    in >> castleText >> epText;
    std::string hm, fm;
    if (in >> hm) {
        try {
            size_t used = 0;
            halfmove = std::stoi(hm, &used);
            // Text after the number is refused: "12x" converts to 12 but uses only two of its
            // three characters.
            if (used != hm.size() || halfmove < 0) return fail("bad halfmove clock");
        } catch (...) {
            return fail("bad halfmove clock");
        }
        if (in >> fm) {
            try {
                size_t used = 0;
                fullmove = std::stoi(fm, &used);
                if (used != fm.size()) return fail("bad fullmove number");
            } catch (...) {
                return fail("bad fullmove number");
            }
            if (fullmove < 1) fullmove = 1;
        }
    }
    // Large clocks are cut down rather than refused, so 5000 becomes 1000.
    if (halfmove > 1000) halfmove = 1000;
    if (fullmove > 100000) fullmove = 100000;

    int board[64];
    for (int& p : board) p = NO_PIECE;
    // FEN lists rank 8 first and each rank from the a-file.
    int rank = 7, file = 0;
    for (char ch : placement) {
        if (ch == '/') {
            // A slash must follow exactly eight files, and none may come after the last rank.
            if (file != 8 || rank == 0) return fail("bad rank in placement");
            --rank;
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
            if (file > 8) return fail("rank too long in placement");
        } else {
            const char* found = std::strchr(PIECE_CHARS, ch);
            // strchr also finds the terminating zero, so a zero character needs its own test.
            if (!found || ch == 0) return fail(std::string("bad piece letter in placement"));
            if (file > 7) return fail("rank too long in placement");
            board[makeSquare(file, rank)] = int(found - PIECE_CHARS);
            ++file;
        }
    }
    if (rank != 0 || file != 8) return fail("placement must have eight ranks of eight squares");
    int side;
    if (sideText == "w")
        side = WHITE;
    else if (sideText == "b")
        side = BLACK;
    else
        return fail("side to move must be w or b");

    int kings[2] = {0, 0}, counts[2] = {0, 0}, pawns[2] = {0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        int p = board[sq];
        if (p == NO_PIECE) continue;
        counts[pieceColor(p)]++;
        if (pieceType(p) == KING) kings[pieceColor(p)]++;
        if (pieceType(p) == PAWN) {
            pawns[pieceColor(p)]++;
            if (rankOf(sq) == 0 || rankOf(sq) == 7) return fail("pawn on the first or last rank");
        }
    }
    if (kings[0] != 1 || kings[1] != 1) return fail("each side needs exactly one king");
    // The limit of 16 a side also holds the board to the 32 pieces that the net's int16 sums allow
    // for.
    if (counts[0] > 16 || counts[1] > 16 || pawns[0] > 8 || pawns[1] > 8)
        return fail("too many pieces");

    int castling = 0;
    if (castleText != "-") {
        for (char ch : castleText) {
            switch (ch) {
                case 'K':
                    castling |= WK_SIDE;
                    break;
                case 'Q':
                    castling |= WQ_SIDE;
                    break;
                case 'k':
                    castling |= BK_SIDE;
                    break;
                case 'q':
                    castling |= BQ_SIDE;
                    break;
                default:
                    return fail("bad castling field");
            }
        }
    }
    // Keep only rights whose king and rook stand on their home squares.
    int wk = makePiece(WHITE, KING), wr = makePiece(WHITE, ROOK);
    int bk = makePiece(BLACK, KING), br = makePiece(BLACK, ROOK);
    // makeMove moves the rook without looking whether it is there, so a right without its rook
    // must not get through.
    if (board[4] != wk || board[7] != wr) castling &= ~WK_SIDE;
    if (board[4] != wk || board[0] != wr) castling &= ~WQ_SIDE;
    if (board[60] != bk || board[63] != br) castling &= ~BK_SIDE;
    if (board[60] != bk || board[56] != br) castling &= ~BQ_SIDE;

    int ep = -1;
    if (epText != "-") {
        if (epText.size() != 2 || epText[0] < 'a' || epText[0] > 'h' || epText[1] < '1' ||
            epText[1] > '8')
            return fail("bad en passant square");
        ep = makeSquare(epText[0] - 'a', epText[1] - '1');
    }

    Position saved = *this;
    clear();
    for (int sq = 0; sq < 64; ++sq)
        if (board[sq] != NO_PIECE) putPiece(board[sq], sq);
    side_ = side;
    startSide_ = side;
    fullMove_ = fullmove;
    // An en passant square counts only when a double push just happened and a capture is
    // possible; otherwise it would split equal positions in the hash.
    if (ep >= 0) {
        int them = side ^ 1;
        // With White to move and e6 (44) given, the pushed pawn must stand on e5 (36) and have
        // come from e7 (52), which must now be empty.
        int pushedTo = side == WHITE ? ep - 8 : ep + 8;
        int origin = side == WHITE ? ep + 8 : ep - 8;
        bool ok = relativeRank(side, ep) == 5 && board_[ep] == NO_PIECE &&
                  board_[origin] == NO_PIECE && board_[pushedTo] == makePiece(them, PAWN) &&
                  (PawnAttacks[them][ep] & byType_[side][PAWN]);
        if (!ok) ep = -1;
    }
    StateInfo s{};
    s.castling = castling;
    s.epSquare = ep;
    s.rule50 = halfmove;
    s.pliesFromNull = 0;
    s.captured = NO_PIECE;
    s.move = MOVE_NONE;
    s.key = 0;
    s.pawnKey = 0;
    // Builds both keys from the same terms that makeMove updates one by one; if the two differed,
    // equal positions would get different keys. The pawn key takes in pawns and kings only.
    for (int sq = 0; sq < 64; ++sq) {
        if (board_[sq] == NO_PIECE) continue;
        s.key ^= Zobrist::psq[board_[sq]][sq];
        if (pieceType(board_[sq]) == PAWN || pieceType(board_[sq]) == KING)
            s.pawnKey ^= Zobrist::psq[board_[sq]][sq];
    }
    s.key ^= Zobrist::castling[castling];
    if (ep >= 0) s.key ^= Zobrist::epFile[fileOf(ep)];
    if (side == BLACK) s.key ^= Zobrist::side;
    states_.push_back(s);
    // The side that just moved may not be in check.
    if (attacked(kingSquare(side ^ 1), side, occupied())) {
        *this = saved;
        return fail("the side not to move is in check");
    }
    // Needs the pieces, side_ and a pushed state all in place.
    st().checkers = computeCheckers();
    if (popcount(st().checkers) > 2) {
        *this = saved;
        return fail("impossible check");
    }
    return true;
}

std::string Position::fen() const {
    std::string out;
    for (int r = 7; r >= 0; --r) {
        int empty = 0;
        for (int f = 0; f < 8; ++f) {
            int p = board_[makeSquare(f, r)];
            if (p == NO_PIECE) {
                ++empty;
                continue;
            }
            // A run of empty squares is written when a piece ends it, or after the loop when the
            // rank does.
            if (empty) out += char('0' + empty);
            empty = 0;
            out += PIECE_CHARS[p];
        }
        if (empty) out += char('0' + empty);
        if (r) out += '/';
    }
    out += side_ == WHITE ? " w " : " b ";
    int c = st().castling;
    if (!c) out += '-';
    if (c & WK_SIDE) out += 'K';
    if (c & WQ_SIDE) out += 'Q';
    if (c & BK_SIDE) out += 'k';
    if (c & BQ_SIDE) out += 'q';
    out += ' ';
    // The square is stored only when a pawn could take there, so after e2e4 from the start
    // position this prints a dash.
    out += st().epSquare >= 0 ? squareName(st().epSquare) : "-";
    out += ' ';
    out += std::to_string(st().rule50);
    out += ' ';
    out += std::to_string(fullMoveNumber());
    return out;
}

std::string Position::pretty() const {
    std::string out = " +---+---+---+---+---+---+---+---+\n";
    for (int r = 7; r >= 0; --r) {
        for (int f = 0; f < 8; ++f) {
            int p = board_[makeSquare(f, r)];
            out += " | ";
            out += p == NO_PIECE ? ' ' : PIECE_CHARS[p];
        }
        out += " | ";
        out += char('1' + r);
        out += "\n +---+---+---+---+---+---+---+---+\n";
    }
    out += "   a   b   c   d   e   f   g   h\n\nFen: ";
    out += fen();
    out += "\n";
    char keyText[32];
    std::snprintf(keyText, sizeof keyText, "%016llX", (unsigned long long)key());
    out += "Key: ";
    out += keyText;
    out += "\nCheckers:";
    for (Bitboard b = checkers(); b;) {
        out += ' ';
        out += squareName(popLsb(b));
    }
    out += "\n";
    return out;
}

// Looks outward from sq as each type of piece and keeps the squares where such a piece stands. For
// pawns the colours are crossed: white pawns hit sq from the squares a black pawn on sq would hit.
// Sliders see through whatever is missing from occ, but a piece missing from it can still be in
// the result, so callers that lift pieces must mask it.
Bitboard Position::attackersTo(int sq, Bitboard occ) const {
    return (PawnAttacks[WHITE][sq] & byType_[BLACK][PAWN]) |
           (PawnAttacks[BLACK][sq] & byType_[WHITE][PAWN]) | (KnightAttacks[sq] & typeBB(KNIGHT)) |
           (KingAttacks[sq] & typeBB(KING)) |
           (bishopAttacks(sq, occ) & (typeBB(BISHOP) | typeBB(QUEEN))) |
           (rookAttacks(sq, occ) & (typeBB(ROOK) | typeBB(QUEEN)));
}

// The same lookups for one side only, stopping at the first hit.
bool Position::attacked(int sq, int by, Bitboard occ) const {
    return (PawnAttacks[by ^ 1][sq] & byType_[by][PAWN]) ||
           (KnightAttacks[sq] & byType_[by][KNIGHT]) || (KingAttacks[sq] & byType_[by][KING]) ||
           (bishopAttacks(sq, occ) & (byType_[by][BISHOP] | byType_[by][QUEEN])) ||
           (rookAttacks(sq, occ) & (byType_[by][ROOK] | byType_[by][QUEEN]));
}

Bitboard Position::computeCheckers() const {
    // Depends on side_, so makeMove must change sides before it asks for checkers.
    return attackersTo(kingSquare(side_), occupied()) & byColor_[side_ ^ 1];
}

Bitboard Position::blockers(int c) const {
    int ksq = kingSquare(c);
    int them = c ^ 1;
    // Finds enemy sliders that would hit the king on an empty board; the loop then looks at what
    // stands between.
    Bitboard snipers = (rookAttacks(ksq, 0) & (byType_[them][ROOK] | byType_[them][QUEEN])) |
                       (bishopAttacks(ksq, 0) & (byType_[them][BISHOP] | byType_[them][QUEEN]));
    Bitboard result = 0, occ = occupied();
    while (snipers) {
        int s = popLsb(snipers);
        Bitboard b = Between[ksq][s] & occ;
        // b & (b - 1) drops the lowest bit, so this holds for exactly one piece in between: two
        // pieces shield each other from being pinned.
        if (b && !(b & (b - 1))) result |= b;
    }
    // A lone piece of the other colour can be in the way too; it is not pinned and is dropped
    // here.
    return result & byColor_[c];
}

void Position::makeMove(Move m) {
    // Refers to the top of the stack, so everything needed from it is copied before the new state
    // is pushed.
    const StateInfo& prev = st();
    StateInfo s;
    s.key = prev.key ^ Zobrist::side;
    s.pawnKey = prev.pawnKey;
    s.castling = prev.castling;
    s.epSquare = -1;
    s.rule50 = prev.rule50 + 1;
    s.pliesFromNull = prev.pliesFromNull + 1;
    s.captured = NO_PIECE;
    s.move = m;
    s.dirty = DirtyPieces{};
    // An en passant chance lasts one move, so its part leaves the key whatever is played.
    if (prev.epSquare >= 0) s.key ^= Zobrist::epFile[fileOf(prev.epSquare)];

    int us = side_, them = us ^ 1;
    int from = moveFrom(m), to = moveTo(m), kind = moveKind(m);
    int piece = board_[from];

    if (kind == CASTLING) {
        // King side, e1 to g1 (4 to 6) takes the rook from 7 to 5; queen side, e1 to c1 (4 to 2)
        // takes it from 0 to 3.
        int rookFrom = to > from ? from + 3 : from - 4;
        int rookTo = to > from ? from + 1 : from - 1;
        int rook = board_[rookFrom];
        movePiece(from, to);
        movePiece(rookFrom, rookTo);
        s.dirty.remove(piece, from);
        s.dirty.remove(rook, rookFrom);
        s.dirty.add(piece, to);
        s.dirty.add(rook, rookTo);
        s.key ^= Zobrist::psq[piece][from] ^ Zobrist::psq[piece][to] ^
                 Zobrist::psq[rook][rookFrom] ^ Zobrist::psq[rook][rookTo];
        // Only the king counts in the pawn key, not the rook.
        s.pawnKey ^= Zobrist::psq[piece][from] ^ Zobrist::psq[piece][to];
    } else {
        // In en passant the victim stands behind the target: White taking on e6 (44) removes the
        // pawn on e5 (36).
        int capSq = kind == EN_PASSANT ? (us == WHITE ? to - 8 : to + 8) : to;
        int captured = board_[capSq];
        if (captured != NO_PIECE) {
            s.captured = captured;
            // Must come before movePiece, which would overwrite the victim on the board and leave
            // its bits set.
            removePiece(capSq);
            s.dirty.remove(captured, capSq);
            s.key ^= Zobrist::psq[captured][capSq];
            if (pieceType(captured) == PAWN) s.pawnKey ^= Zobrist::psq[captured][capSq];
            s.rule50 = 0;
        }
        movePiece(from, to);
        s.dirty.remove(piece, from);
        s.key ^= Zobrist::psq[piece][from] ^ Zobrist::psq[piece][to];
        if (pieceType(piece) == PAWN || pieceType(piece) == KING)
            s.pawnKey ^= Zobrist::psq[piece][from] ^ Zobrist::psq[piece][to];
        if (pieceType(piece) == PAWN) {
            s.rule50 = 0;
            if (kind == PROMOTION) {
                // The pawn has already moved to the last rank, also in both keys, so it is taken
                // out there and the new piece put in. The dirty list skips that halfway stage and
                // names only the pawn leaving and the new piece arriving.
                int promoted = makePiece(us, movePromo(m));
                removePiece(to);
                putPiece(promoted, to);
                s.key ^= Zobrist::psq[piece][to] ^ Zobrist::psq[promoted][to];
                s.pawnKey ^= Zobrist::psq[piece][to];
                s.dirty.add(promoted, to);
            } else if ((from ^ to) == 16) {
                // Only a double step gives 16 here: e2 (12) to e4 (28), with e3 (20) halfway
                // between.
                int epSq = (from + to) / 2;
                // The same rule as in setFen, so that a position has one key whether it was played
                // or loaded.
                if (PawnAttacks[us][epSq] & byType_[them][PAWN]) {
                    s.epSquare = epSq;
                    s.key ^= Zobrist::epFile[fileOf(epSq)];
                }
            }
        }
    }
    // Castling and promotion have already listed what arrived.
    if (kind != CASTLING && kind != PROMOTION) s.dirty.add(piece, to);
    // Both ends count: a rook going from h1 to take on h8 ends the king-side right of both
    // players.
    int newCastling = s.castling & castleMask[from] & castleMask[to];
    if (newCastling != s.castling) {
        s.key ^= Zobrist::castling[s.castling] ^ Zobrist::castling[newCastling];
        s.castling = newCastling;
    }
    side_ = them;
    states_.push_back(s);
    st().checkers = computeCheckers();
}

// Only the pieces and the side are put back by hand; keys, rights, clocks and checkers return when
// the state is popped. m must be the last move made.
void Position::unmakeMove(Move m) {
    side_ ^= 1;
    int us = side_;
    int from = moveFrom(m), to = moveTo(m), kind = moveKind(m);
    // Has to be read while this move's state is still on top.
    int captured = st().captured;
    if (kind == CASTLING) {
        int rookFrom = to > from ? from + 3 : from - 4;
        int rookTo = to > from ? from + 1 : from - 1;
        movePiece(to, from);
        movePiece(rookTo, rookFrom);
    } else {
        if (kind == PROMOTION) {
            // Turns the piece back into a pawn on the last rank, so the common step below can
            // carry it home.
            removePiece(to);
            putPiece(makePiece(us, PAWN), to);
        }
        // The mover must leave before the captured piece returns, since both may need the same
        // square.
        movePiece(to, from);
        if (captured != NO_PIECE) {
            int capSq = kind == EN_PASSANT ? (us == WHITE ? to - 8 : to + 8) : to;
            putPiece(captured, capSq);
        }
    }
    states_.pop_back();
}

void Position::makeNullMove() {
    StateInfo s = st();
    s.key ^= Zobrist::side;
    if (s.epSquare >= 0) s.key ^= Zobrist::epFile[fileOf(s.epSquare)];
    s.epSquare = -1;
    s.rule50++;
    // Stops isRepetition from looking back past the null move.
    s.pliesFromNull = 0;
    s.captured = NO_PIECE;
    s.move = MOVE_NONE;
    s.dirty = DirtyPieces{};
    side_ ^= 1;
    // The side now to move cannot be in check: the other side had the move in a legal position,
    // and no piece has moved since.
    s.checkers = 0;
    states_.push_back(s);
}

void Position::unmakeNullMove() {
    side_ ^= 1;
    states_.pop_back();
}

bool Position::isRepetition(int plyFromRoot, int rootRepeats) const {
    const StateInfo& cur = st();
    // Earlier positions cannot recur across a capture, a pawn move or a null move, so the search
    // ends at the nearest of them.
    int end = std::min(cur.rule50, cur.pliesFromNull);
    int n = int(states_.size()) - 1;
    int hits = 0;
    // Steps of two keep the same side to move, and four plies is the shortest way back to a
    // position.
    for (int i = 4; i <= end && n - i >= 0; i += 2) {
        if (states_[n - i].key == cur.key) {
            // A match after the root counts at once; matches at or before the root must add up to
            // rootRepeats. With plyFromRoot 6, a match 4 plies back is enough alone, while one 6
            // plies back is the root itself and is only counted.
            if (i < plyFromRoot) return true;
            if (++hits >= rootRepeats) return true;
        }
    }
    return false;
}

bool Position::isDrawByRule50() const {
    if (st().rule50 < 100) return false;
    // Out of check the draw stands even without a legal move, as stalemate is a draw too. In
    // check, mate comes first, so a legal move has to exist.
    if (!inCheck()) return true;
    MoveList list;
    generateLegal(*this, list);
    return list.size() > 0;
}

// Tests whether a move that may come from another position fits this one; like the generator, it
// does not ask whether the king is left attacked.
bool Position::isPseudoLegal(Move m) const {
    if (m == MOVE_NONE) return false;
    int from = moveFrom(m), to = moveTo(m);
    int p = board_[from];
    if (p == NO_PIECE || pieceColor(p) != side_) return false;
    // Rare move kinds go through the generator; that keeps this check simple.
    if (moveKind(m) != NORMAL || pieceType(p) == PAWN) {
        MoveList list;
        generatePseudo(*this, list);
        for (Move x : list)
            if (x == m) return true;
        return false;
    }
    if (byColor_[side_] & bit(to)) return false;
    return pieceAttacks(pieceType(p), from, occupied()) & bit(to);
}

// Expects a pseudo-legal move and judges only what it means for the mover's king.
bool Position::isLegal(Move m) const {
    int us = side_, them = us ^ 1;
    int from = moveFrom(m), to = moveTo(m);
    int ksq = kingSquare(us);
    if (moveKind(m) == EN_PASSANT) {
        int capSq = us == WHITE ? to - 8 : to + 8;
        // Two pawns leave their squares and one lands, which the pin test does not cover: both may
        // have stood between the king and a rook on the same rank.
        Bitboard occ = (occupied() ^ bit(from) ^ bit(capSq)) | bit(to);
        return !(rookAttacks(ksq, occ) & (byType_[them][ROOK] | byType_[them][QUEEN])) &&
               !(bishopAttacks(ksq, occ) & (byType_[them][BISHOP] | byType_[them][QUEEN]));
    }
    if (moveKind(m) == CASTLING) {
        // The generator checks the squares the king crosses.
        return true;
    }
    // The king is lifted off the board first; otherwise, stepping from e4 to e3 with a rook on e8,
    // it would shield its new square from that rook.
    if (from == ksq) return !attacked(to, them, occupied() ^ bit(from));
    if (checkers()) {
        // Against two checkers only a king move helps, and those were settled above. Against one,
        // the move must take it or land in between.
        if (popcount(checkers()) > 1) return false;
        int c = lsb(checkers());
        if (!((Between[ksq][c] | bit(c)) & bit(to))) return false;
    }
    // A pinned piece may still move along the line through its king, up to taking the pinning
    // piece.
    return !(blockers(us) & bit(from)) || (Line[ksq][from] & bit(to));
}

// Tells whether the exchange that m starts on its target square wins the mover at least threshold,
// with each side taking with its cheapest piece and free to stop.
bool Position::seeGE(Move m, int threshold) const {
    // Castling, promotions and en passant are counted as an even trade.
    if (moveKind(m) != NORMAL) return 0 >= threshold;
    int from = moveFrom(m), to = moveTo(m);
    // Swap list: gain[d] is what the side making capture d has won if the exchange stops there.
    int gain[32];
    int depth = 0;
    gain[0] = board_[to] == NO_PIECE ? 0 : SeeValue[pieceType(board_[to])];
    int onSquare = SeeValue[pieceType(board_[from])];
    // Either side may stop the exchange, so the outcome lies between losing the mover after
    // the first capture and the first capture alone.
    if (gain[0] < threshold) return false;
    if (gain[0] - onSquare >= threshold) return true;
    Bitboard occ = occupied() ^ bit(from);
    Bitboard diag = typeBB(BISHOP) | typeBB(QUEEN);
    Bitboard orth = typeBB(ROOK) | typeBB(QUEEN);
    // The mover is still on the bitboards, so the mask with occ is what keeps it from capturing
    // twice.
    Bitboard attackers = attackersTo(to, occ) & occ;
    int stm = side_ ^ 1;
    // The bound keeps depth inside the 32 entries of gain.
    while (depth < 31) {
        Bitboard mine = attackers & byColor_[stm];
        if (!mine) break;
        int type = PAWN;
        Bitboard b = 0;
        for (; type <= KING; ++type)
            if ((b = mine & byType_[stm][type])) break;
        // A king may only take last.
        if (type == KING && (attackers & byColor_[stm ^ 1])) break;
        ++depth;
        // Each entry is the piece just taken less what the other side had gained. A rook taking a
        // pawn guarded by a pawn gives 100, then 500 - 100 = 400.
        gain[depth] = onSquare - gain[depth - 1];
        onSquare = SeeValue[type];
        occ ^= bit(lsb(b));
        // A capturer that leaves may uncover a slider behind it: pawns, bishops and queens on
        // diagonals, rooks and queens on files and ranks. A knight uncovers none that already bore
        // on the square.
        if (type == PAWN || type == BISHOP || type == QUEEN)
            attackers |= bishopAttacks(to, occ) & diag;
        if (type == ROOK || type == QUEEN) attackers |= rookAttacks(to, occ) & orth;
        attackers &= occ;
        stm ^= 1;
    }
    while (depth > 0) {
        // Works back from the end, letting each side choose between stopping and going on. For the
        // rook above, -max(-100, 400) = -400, so a threshold of 0 is missed.
        gain[depth - 1] = -std::max(-gain[depth - 1], gain[depth]);
        --depth;
    }
    return gain[0] >= threshold;
}

// Compares the text with that of each legal move, so malformed text and illegal moves both give
// MOVE_NONE.
Move Position::parseUci(const std::string& text) const {
    MoveList list;
    generateLegal(*this, list);
    for (Move m : list)
        if (moveToUci(m) == text) return m;
    return MOVE_NONE;
}

}  // namespace Opponent
