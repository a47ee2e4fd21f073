/*
 * Translates between the engine's positions and moves and their text forms: FEN, UCI and algebraic
 * notation. Reading a FEN fills a Position through its setters, then drops castle and en-passant
 * rights the board does not support and rejects implausible positions. Move text is resolved
 * against a list of legal moves, which the caller may supply to save generating it again. Unusable
 * text mostly yields an empty optional, while some board layout errors throw ChessParseError, so
 * callers of ReadFEN must handle both.
 */
#include "engine/logic/TextIO.h"

#include <array>
#include <charconv>
#include <limits>

#include "engine/logic/MoveGen.h"

namespace ChessLogic {

namespace {

// Drops leading and trailing spaces and control characters.
std::string_view Trim(std::string_view s) {
    // The cast matters where char is signed: bytes above 127 would be negative there and would
    // count as blanks.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits at each single space, so two spaces in a row give an empty field between them and shift
// the later fields by one. The result has at least one field, even for empty text.
std::vector<std::string_view> SplitFields(std::string_view s) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = s.find(' ', start);
        if (space == std::string_view::npos) {
            fields.push_back(Trim(s.substr(start)));
            break;
        }
        fields.push_back(Trim(s.substr(start, space - start)));
        start = space + 1;
    }
    return fields;
}

// A whole-field decimal number with an optional sign, or none.
std::optional<std::int32_t> ParseInt(std::string_view s) {
    // from_chars accepts a leading minus but no plus, so the plus is removed by hand. The second
    // test turns down "++5" and a lone "+".
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Stopping short of the end means trailing characters, as in "12x", and an overflowing number
    // sets ec. Both give none.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// The letters are indexed by piece code, so their order must follow Piece. EMPTY throws as well;
// ToFEN counts empty squares before it gets here.
char FenLetter(std::int32_t piece) {
    static constexpr std::array<char, Piece::nPieceTypes> letters = {
        '\0', 'K', 'Q', 'R', 'B', 'N', 'P', 'k', 'q', 'r', 'b', 'n', 'p'};
    if (piece < 1 || piece >= Piece::nPieceTypes)
        throw std::logic_error("Position holds an invalid piece code");
    return letters[piece];
}

// The inverse of FenLetter. -1 marks a character that is no piece, since 0 already means EMPTY.
std::int32_t FenPiece(char c) {
    switch (c) {
        case 'K':
            return Piece::WKING;
        case 'Q':
            return Piece::WQUEEN;
        case 'R':
            return Piece::WROOK;
        case 'B':
            return Piece::WBISHOP;
        case 'N':
            return Piece::WKNIGHT;
        case 'P':
            return Piece::WPAWN;
        case 'k':
            return Piece::BKING;
        case 'q':
            return Piece::BQUEEN;
        case 'r':
            return Piece::BROOK;
        case 'b':
            return Piece::BBISHOP;
        case 'n':
            return Piece::BKNIGHT;
        case 'p':
            return Piece::BPAWN;
        default:
            return -1;
    }
}

// Returns the caller's list if there is one, otherwise generates the moves into storage. The
// result may refer to storage, so the caller must keep that vector alive and unchanged while using
// it.
const std::vector<Stockfish_Move>& MovesOrLegal(const Position& pos,
                                                const std::vector<Stockfish_Move>* moves,
                                                std::vector<Stockfish_Move>& storage) {
    if (moves) return *moves;
    storage = MoveGen::LegalMoves(pos);
    return storage;
}

// Compares source, target and promoted piece, so a promotion written without its piece does not
// match.
bool Contains(const std::vector<Stockfish_Move>& moves, const Stockfish_Move& m) {
    for (const Stockfish_Move& candidate : moves)
        if (candidate == m) return true;
    return false;
}

}  // namespace

std::optional<Position> TextIO::ReadFEN(std::string_view fen) {
    // Trimming first keeps outer spaces from creating empty fields. Placement and side to move are
    // required; the remaining fields may be missing.
    const std::vector<std::string_view> fields = SplitFields(Trim(fen));
    if (fields.size() < 2) return std::nullopt;

    Position pos;

    // Piece placement, from a8 onwards.
    std::int32_t row = 7;
    std::int32_t col = 0;
    // Squares not mentioned stay empty, so short rows and missing ranks are accepted here. In
    // "4P3" the 4 moves col to 4, the pawn lands on the e-file, and the 3 brings col to 8.
    for (const char c : fields[0]) {
        if (c == '/') {
            // Past rank 1 any placement raises, so the row need not go lower than -1.
            if (row >= 0) --row;
            col = 0;
        } else if (c >= '1' && c <= '8') {
            // Beyond h any placement raises; capping keeps the counter small.
            col = std::min(col + (c - '0'), 8);
        } else {
            const std::int32_t piece = FenPiece(c);
            // Tested before the row and column checks, so an unknown character, including '0' and
            // '9', gives none and not an exception.
            if (piece < 0) return std::nullopt;
            if (row < 0) throw ChessParseError("Too many rows");
            if (col > 7) throw ChessParseError("Too many columns");
            if ((piece == Piece::WPAWN || piece == Piece::BPAWN) && (row == 0 || row == 7))
                throw ChessParseError("Error pawn on first last rank");
            pos.SetPiece(Position::GetSquare(col, row), piece);
            ++col;
        }
    }

    // Side to move.
    if (fields[1].empty()) return std::nullopt;
    // Only the first character of the field is looked at.
    if (fields[1][0] == 'w')
        pos.SetWhiteMove(true);
    else if (fields[1][0] == 'b')
        pos.SetWhiteMove(false);
    else
        return std::nullopt;

    // Castle rights.
    std::int32_t castleMask = 0;
    if (fields.size() > 2) {
        // The letters may come in any order and may repeat. "KQ" gives 2 | 1 = 3 and "KQkq" gives
        // 15; "-" adds nothing.
        for (const char c : fields[2]) {
            switch (c) {
                case '-':
                    break;
                case 'K':
                    castleMask |= 1 << Position::H1_CASTLE;
                    break;
                case 'Q':
                    castleMask |= 1 << Position::A1_CASTLE;
                    break;
                case 'k':
                    castleMask |= 1 << Position::H8_CASTLE;
                    break;
                case 'q':
                    castleMask |= 1 << Position::A8_CASTLE;
                    break;
                default:
                    return std::nullopt;
            }
        }
    }
    pos.SetCastleMask(castleMask);
    // Needs the finished board. Rights without a king and rook at home are dropped, and the FEN is
    // still accepted.
    RemoveBogusCastleFlags(pos);

    // En-passant square, kept only where a pawn has just passed over it.
    if (fields.size() > 3) {
        const std::string_view ep = fields[3];
        if (ep != "-") {
            if (ep.size() < 2) return std::nullopt;
            // A field of two or more characters that names no square is ignored, while a single
            // character other than "-" rejects the FEN.
            const std::int32_t sq = GetSquare(ep);
            if (sq >= 0) {
                // With White to move the square must be on rank 6, empty, with a black pawn just
                // below: for e6 (44) that pawn is on 36. The rank test comes first and so keeps sq
                // - 8 and sq + 8 on the board.
                const bool usable = pos.GetWhiteMove() ? Position::GetY(sq) == 5 &&
                                                             pos.GetPiece(sq) == Piece::EMPTY &&
                                                             pos.GetPiece(sq - 8) == Piece::BPAWN
                                                       : Position::GetY(sq) == 2 &&
                                                             pos.GetPiece(sq) == Piece::EMPTY &&
                                                             pos.GetPiece(sq + 8) == Piece::WPAWN;
                if (usable) pos.SetEpSquare(sq);
            }
        }
    }

    // Move counters; a field that is not a number keeps the default.
    if (fields.size() > 4) {
        if (const auto n = ParseInt(fields[4])) pos.halfMoveClock = *n;
    }
    if (fields.size() > 5) {
        if (const auto n = ParseInt(fields[5])) pos.fullMoveCounter = *n;
    }

    // Plausibility: one king each, and no more pawns than promotions allow.
    std::array<std::int32_t, Piece::nPieceTypes> count{};
    for (std::int32_t sq = 0; sq < 64; ++sq) ++count[pos.GetPiece(sq)];
    if (count[Piece::WKING] != 1 || count[Piece::BKING] != 1) return std::nullopt;
    // Counts the pieces beyond the starting set, each of which must be a promoted pawn. Three
    // knights and two queens give 1 + 1 = 2, which leaves room for at most 8 - 2 = 6 pawns.
    auto excess = [&](bool white) {
        auto over = [&](std::int32_t whitePiece, std::int32_t limit) {
            return std::max(0, count[Piece::OfColor(white, whitePiece)] - limit);
        };
        return over(Piece::WKNIGHT, 2) + over(Piece::WBISHOP, 2) + over(Piece::WROOK, 2) +
               over(Piece::WQUEEN, 1);
    };
    if (8 - excess(true) < count[Piece::WPAWN]) return std::nullopt;
    if (8 - excess(false) < count[Piece::BPAWN]) return std::nullopt;

    // The side that just moved must not be in check.
    Position other(pos);
    other.SetWhiteMove(!pos.GetWhiteMove());
    if (MoveGen::InCheck(other)) return std::nullopt;

    // Runs last because it generates legal moves, which calls for the final board, side to move
    // and castle rights.
    FixupEPSquare(pos);
    return pos;
}

std::string TextIO::ToFEN(const Position& pos) {
    std::string fen;
    fen.reserve(90);
    // FEN lists rank 8 first, so y runs downwards while the files run from a to h.
    for (std::int32_t y = 7; y >= 0; --y) {
        std::int32_t empty = 0;
        for (std::int32_t x = 0; x < 8; ++x) {
            const std::int32_t p = pos.GetPiece(Position::GetSquare(x, y));
            if (p == Piece::EMPTY) {
                ++empty;
                continue;
            }
            // A run of empty squares is written when a piece ends it, and the line after the inner
            // loop writes a run that reaches the h-file. A run is at most 8 long, so one digit is
            // enough.
            if (empty > 0) {
                fen += static_cast<char>('0' + empty);
                empty = 0;
            }
            fen += FenLetter(p);
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (y > 0) fen += '/';
    }
    fen += pos.GetWhiteMove() ? " w " : " b ";
    // The length is remembered to find out whether any castle letter was added; if none was, the
    // field must still hold "-".
    const std::size_t castleStart = fen.size();
    if (pos.H1Castle()) fen += 'K';
    if (pos.A1Castle()) fen += 'Q';
    if (pos.H8Castle()) fen += 'k';
    if (pos.A8Castle()) fen += 'q';
    if (fen.size() == castleStart) fen += '-';
    fen += ' ';
    fen += pos.GetEpSquare() >= 0 ? SquareToString(pos.GetEpSquare()) : "-";
    fen += ' ';
    fen += std::to_string(pos.halfMoveClock);
    fen += ' ';
    fen += std::to_string(pos.fullMoveCounter);
    return fen;
}

// Clears the rights whose king or rook is not on its home square and never adds one. The squares
// are e1 = 4, a1 = 0 and h1 = 7 for White, e8 = 60, a8 = 56 and h8 = 63 for Black.
void TextIO::RemoveBogusCastleFlags(Position& pos) {
    std::int32_t mask = pos.GetCastleMask();
    // Holds the mask as it was on entry, for the comparison at the end.
    const std::int32_t valid = mask;
    const bool wKingHome = pos.GetPiece(4) == Piece::WKING;
    const bool bKingHome = pos.GetPiece(60) == Piece::BKING;
    if (!(wKingHome && pos.GetPiece(0) == Piece::WROOK)) mask &= ~(1 << Position::A1_CASTLE);
    if (!(wKingHome && pos.GetPiece(7) == Piece::WROOK)) mask &= ~(1 << Position::H1_CASTLE);
    if (!(bKingHome && pos.GetPiece(56) == Piece::BROOK)) mask &= ~(1 << Position::A8_CASTLE);
    if (!(bKingHome && pos.GetPiece(63) == Piece::BROOK)) mask &= ~(1 << Position::H8_CASTLE);
    if (mask != valid) pos.SetCastleMask(mask);
}

// Keeps the en-passant square only if some legal pawn move lands on it. A capture that would
// expose the king does not count, which is stricter than MakeMove, where an enemy pawn beside the
// target is enough.
void TextIO::FixupEPSquare(Position& pos) {
    const std::int32_t ep = pos.GetEpSquare();
    if (ep < 0) return;
    const std::int32_t pawn = pos.GetWhiteMove() ? Piece::WPAWN : Piece::BPAWN;
    for (const Stockfish_Move& m : MoveGen::LegalMoves(pos))
        if (m.to == ep && pos.GetPiece(m.from) == pawn) return;
    pos.SetEpSquare(-1);
}

// Reads the first two characters and ignores the rest. "e4" gives 4 + 8 * 3 = 28; anything off the
// board or too short gives -1.
std::int32_t TextIO::GetSquare(std::string_view text) {
    if (text.size() < 2) return -1;
    const char f = text[0];
    const char r = text[1];
    if (f < 'a' || f > 'h' || r < '1' || r > '8') return -1;
    return Position::GetSquare(f - 'a', r - '1');
}

// The inverse of GetSquare. A square off the board gives an empty string, which lets ToString and
// the other writers go on without an exception.
std::string TextIO::SquareToString(std::int32_t square) {
    if (square < 0 || square > 63) return {};
    return {static_cast<char>('a' + Position::GetX(square)),
            static_cast<char>('1' + Position::GetY(square))};
}

std::string TextIO::MoveToUCIString(const Stockfish_Move& move) {
    std::string s = SquareToString(move.from) + SquareToString(move.to);
    // UCI writes the promoted piece in lower case for both colours, so the two codes share a
    // letter. Other codes, 0 among them, add nothing.
    switch (move.promoteTo) {
        case Piece::WQUEEN:
        case Piece::BQUEEN:
            s += 'q';
            break;
        case Piece::WROOK:
        case Piece::BROOK:
            s += 'r';
            break;
        case Piece::WBISHOP:
        case Piece::BBISHOP:
            s += 'b';
            break;
        case Piece::WKNIGHT:
        case Piece::BKNIGHT:
            s += 'n';
            break;
        default:
            break;
    }
    return s;
}

// Checks the form only, not whether the move is legal. "e7e8q" gives from 52, to 60 and promoteTo
// 2. Use IsValid with a position to test the result.
std::optional<Stockfish_Move> TextIO::UCIstringToMove(std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return std::nullopt;
    const std::int32_t from = GetSquare(text.substr(0, 2));
    const std::int32_t to = GetSquare(text.substr(2, 2));
    if (from < 0 || to < 0) return std::nullopt;
    std::int32_t promoteTo = Piece::EMPTY;
    if (text.size() == 5) {
        bool white;
        // No position is at hand, so the colour of the promoted piece follows from the target
        // rank: rank 8 means White, rank 1 Black. Any other rank cannot take a fifth character.
        if (Position::GetY(to) == 7)
            white = true;
        else if (Position::GetY(to) == 0)
            white = false;
        else
            return std::nullopt;
        switch (text[4]) {
            case ' ':
                break;
            case 'q':
                promoteTo = Piece::OfColor(white, Piece::WQUEEN);
                break;
            case 'r':
                promoteTo = Piece::OfColor(white, Piece::WROOK);
                break;
            case 'b':
                promoteTo = Piece::OfColor(white, Piece::WBISHOP);
                break;
            case 'n':
                promoteTo = Piece::OfColor(white, Piece::WKNIGHT);
                break;
            default:
                return std::nullopt;
        }
    }
    return Stockfish_Move(from, to, promoteTo);
}

std::string TextIO::MoveToString(const Position& pos, const std::optional<Stockfish_Move>& move,
                                 bool longForm, bool /*localized*/,
                                 const std::vector<Stockfish_Move>* moves) {
    // Only the squares are compared, so a missing move and a move from a1 to a1 both print as
    // "--".
    if (!move || (move->from == 0 && move->to == 0)) return "--";
    const Stockfish_Move& m = *move;
    std::vector<Stockfish_Move> storage;
    const std::vector<Stockfish_Move>& legal = MovesOrLegal(pos, moves, storage);

    const std::int32_t p = pos.GetPiece(m.from);
    std::string ret;
    // A king gets from e1 to g1 in one move only by castling, so the squares alone identify it.
    // The same holds for the other three cases.
    if (p == Piece::WKING && m.from == 4 && m.to == 6) {
        ret = "O-O";
    } else if (p == Piece::WKING && m.from == 4 && m.to == 2) {
        ret = "O-O-O";
    } else if (p == Piece::BKING && m.from == 60 && m.to == 62) {
        ret = "O-O";
    } else if (p == Piece::BKING && m.from == 60 && m.to == 58) {
        ret = "O-O-O";
    } else {
        // Empty for a pawn, so pawn moves start with a square or a file letter.
        ret = PieceToChar(p);
        const bool isPawn = p == Piece::WPAWN || p == Piece::BPAWN;
        if (longForm) {
            ret += SquareToString(m.from);
            ret += IsCapture(pos, m) ? 'x' : '-';
        } else {
            if (!isPawn) {
                // The counts include the move itself when it is in the list, so a value of 2 means
                // that another piece shares the property.
                std::int32_t same = 0, sameFile = 0, sameRank = 0;
                for (const Stockfish_Move& other : legal) {
                    // Only legal moves of the same piece code to the same target compete, so a
                    // pinned twin causes no extra letter.
                    if (other.to != m.to || pos.GetPiece(other.from) != p) continue;
                    ++same;
                    if (Position::GetX(other.from) == Position::GetX(m.from)) ++sameFile;
                    if (Position::GetY(other.from) == Position::GetY(m.from)) ++sameRank;
                }
                if (same >= 2) {
                    const std::string from = SquareToString(m.from);
                    // The file is preferred, then the rank, then both. Knights on b1 and f3 that
                    // both reach d2 give "Nbd2"; rooks on a1 and a5 that both reach a3 share the
                    // file and give "R1a3".
                    if (sameFile < 2)
                        ret += from[0];
                    else if (sameRank < 2)
                        ret += from[1];
                    else
                        ret += from;
                }
            } else if (IsCapture(pos, m)) {
                // A pawn capture names the file it comes from, as in "exd5".
                ret += SquareToString(m.from)[0];
            }
            if (IsCapture(pos, m)) ret += 'x';
        }
        ret += SquareToString(m.to);
        // Written without '=', as in "e8Q". StringToMove strips that sign and therefore reads both
        // spellings.
        if (m.promoteTo != Piece::EMPTY) ret += PieceToChar(m.promoteTo);
    }

    // The move is played on a copy to see whether it gives check. Legal replies are generated only
    // in that case: none means mate and '#', otherwise '+'.
    Position after(pos);
    UndoInfo undo;
    after.MakeMove(m, undo);
    if (MoveGen::InCheck(after)) ret += MoveGen::LegalMoves(after).empty() ? '#' : '+';
    return ret;
}

std::optional<Stockfish_Move> TextIO::StringToMove(const Position& pos, std::string_view text,
                                                   const std::vector<Stockfish_Move>* moves) {
    // Accepted without consulting the move list.
    if (text == "--") return Stockfish_Move();

    std::string s;
    s.reserve(text.size());
    // These marks add nothing the parser needs: promotion is read from the piece letter, and check
    // or mate claims are not verified.
    for (const char c : text)
        if (c != '=' && c != '+' && c != '#') s += c;

    std::vector<Stockfish_Move> storage;
    const std::vector<Stockfish_Move>& legal = MovesOrLegal(pos, moves, storage);
    const bool wtm = pos.GetWhiteMove();

    // Castling, in its usual spellings.
    std::int32_t castleToX = -1;
    if (s == "O-O" || s == "0-0" || s == "o-o") castleToX = 6;
    if (s == "O-O-O" || s == "0-0-0" || s == "o-o-o") castleToX = 2;
    if (castleToX >= 0) {
        const std::int32_t rank = wtm ? 0 : 7;
        const Stockfish_Move m(Position::GetSquare(4, rank), Position::GetSquare(castleToX, rank));
        // Castling is matched as the king's move, so it must be in the list with the king's source
        // and target squares.
        if (Contains(legal, m)) return m;
        return std::nullopt;
    }

    // -1 means the text did not say; the filter further down skips such a condition.
    std::int32_t piece = -1, fromX = -1, fromY = -1, toX = -1, toY = -1, promotion = -1;
    bool separator = false, capture = false;
    std::size_t i = 0;
    if (!s.empty()) {
        // CharToPiece does not know a lower-case 'b', so "b4" starts with a file and not with a
        // bishop.
        piece = CharToPiece(wtm, s[0]);
        if (piece >= 0) i = 1;
    }
    for (; i < s.size(); ++i) {
        const char c = s[i];
        const bool last = i == s.size() - 1;
        // Once the target square is complete, a last 'b' names a bishop ("d2d1b"), not a file.
        const std::int32_t promo =
            c == 'b' ? Piece::OfColor(wtm, Piece::WBISHOP) : CharToPiece(wtm, c);
        // In "e7e8q" the target is already complete when 'q' arrives, so it is the promotion.
        if (last && toX >= 0 && toY >= 0 && promo >= 0) {
            promotion = promo;
        } else if (c >= 'a' && c <= 'h') {
            // The first file read is taken as the source and the next as the target; after 'x' or
            // '-' all coordinates belong to the target. Ranks follow the same rule.
            if (separator || fromX >= 0)
                toX = c - 'a';
            else
                fromX = c - 'a';
        } else if (c >= '1' && c <= '8') {
            if (separator || fromY >= 0)
                toY = c - '1';
            else
                fromY = c - '1';
        } else if (c == 'x' || c == '-') {
            separator = true;
            // The 'x' is used only to choose between several candidates, not to reject a move that
            // captures nothing.
            if (c == 'x') capture = true;
        } else if (last && promo >= 0) {
            promotion = promo;
        }
    }
    // A coordinate given once belongs to the target. "Nbd2" reads b as fromX, d as toX and 2 as
    // fromY, and the second block then moves the 2 to toY. "e4" has both its coordinates moved
    // this way.
    if (fromX >= 0 && toX < 0) {
        toX = fromX;
        fromX = -1;
    }
    if (fromY >= 0 && toY < 0) {
        toY = fromY;
        fromY = -1;
    }
    // With both squares complete, as in "g1f3", the piece stays open and any piece may match.
    // Otherwise a missing letter means a pawn.
    if (piece < 0 && (fromX < 0 || fromY < 0 || toX < 0 || toY < 0))
        piece = wtm ? Piece::WPAWN : Piece::BPAWN;
    // A promotion left out must match moves without one, so "e8" finds no move for a pawn that has
    // to promote there.
    if (promotion < 0) promotion = Piece::EMPTY;

    std::vector<Stockfish_Move> candidates;
    for (const Stockfish_Move& m : legal) {
        if (piece >= 0 && pos.GetPiece(m.from) != piece) continue;
        if (fromX >= 0 && Position::GetX(m.from) != fromX) continue;
        if (fromY >= 0 && Position::GetY(m.from) != fromY) continue;
        if (toX >= 0 && Position::GetX(m.to) != toX) continue;
        if (toY >= 0 && Position::GetY(m.to) != toY) continue;
        if (m.promoteTo != promotion) continue;
        candidates.push_back(m);
    }
    if (candidates.empty()) return std::nullopt;
    if (candidates.size() == 1) return candidates.front();
    // Several moves fit. Without an 'x' nothing can separate them, and the text is refused as
    // ambiguous.
    if (!capture) return std::nullopt;
    std::optional<Stockfish_Move> found;
    // Keeps the candidates that land on an occupied square, and a second one makes the text
    // ambiguous again. For "Nxf" with a knight on d4, f3 empty and an enemy piece on f5, the
    // result is d4 to f5.
    for (const Stockfish_Move& m : candidates) {
        if (pos.GetPiece(m.to) == Piece::EMPTY) continue;
        if (found) return std::nullopt;
        found = m;
    }
    return found;
}

// Must be asked before the move is played, as it reads the target square and the side to move. The
// last line covers en passant, where the target is empty; an en-passant square of -1 cannot match
// because the target was checked to be at least 0.
bool TextIO::IsCapture(const Position& pos, const Stockfish_Move& move) {
    if (move.to < 0 || move.to > 63 || move.from < 0 || move.from > 63) return false;
    if (pos.GetPiece(move.to) != Piece::EMPTY) return true;
    const std::int32_t pawn = pos.GetWhiteMove() ? Piece::WPAWN : Piece::BPAWN;
    return pos.GetPiece(move.from) == pawn && move.to == pos.GetEpSquare();
}

// Generates the whole list of legal moves on each call, so to test many moves it is cheaper to
// keep a list.
bool TextIO::IsValid(const Position& pos, const std::optional<Stockfish_Move>& move) {
    if (!move) return false;
    return Contains(MoveGen::LegalMoves(pos), *move);
}

// Both colours share the upper-case letter. A pawn gives an empty string, as algebraic notation
// leaves it out, and so does EMPTY.
std::string TextIO::PieceToChar(std::int32_t piece) {
    switch (piece) {
        case Piece::WKING:
        case Piece::BKING:
            return "K";
        case Piece::WQUEEN:
        case Piece::BQUEEN:
            return "Q";
        case Piece::WROOK:
        case Piece::BROOK:
            return "R";
        case Piece::WBISHOP:
        case Piece::BBISHOP:
            return "B";
        case Piece::WKNIGHT:
        case Piece::BKNIGHT:
            return "N";
        default:
            return "";
    }
}

// Turns a letter of either case into the piece of the given colour, or -1. Lower-case 'b' is left
// out because it also names a file; StringToMove handles it as a promotion by itself.
std::int32_t TextIO::CharToPiece(bool white, char c) {
    switch (c) {
        case 'K':
        case 'k':
            return Piece::OfColor(white, Piece::WKING);
        case 'Q':
        case 'q':
            return Piece::OfColor(white, Piece::WQUEEN);
        case 'R':
        case 'r':
            return Piece::OfColor(white, Piece::WROOK);
        case 'B':
            return Piece::OfColor(white, Piece::WBISHOP);
        case 'N':
        case 'n':
            return Piece::OfColor(white, Piece::WKNIGHT);
        case 'P':
        case 'p':
            return Piece::OfColor(white, Piece::WPAWN);
        default:
            return -1;
    }
}

}  // namespace ChessLogic
