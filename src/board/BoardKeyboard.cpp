/*
 * Turns key presses and typed text into presses on a ChessManager. A key goes to one mode at a
 * time: an open promotion panel comes first, then an open move box, then the cursor on the board,
 * where a letter or digit opens the box. Text from the box goes through Resolve, which matches it
 * against the board's legal moves, and SubmitMove then presses the two cells. Resolve works in
 * board indices while the cursor and the presses use cells, so indices are converted between the
 * two.
 */
#include "board/BoardKeyboard.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <utility>

#include "board/ChessCommon.h"

namespace {

constexpr std::size_t kMaxMoveText = 12;

// Expects a lower-case letter: 'N' would fall through to PAWN, so callers lower the text first.
PieceType PieceOfLetter(char letter) {
    switch (letter) {
        case 'k': return KING;
        case 'q': return QUEEN;
        case 'r': return ROCK;
        case 'b': return BISHOP;
        case 'n': return KNIGHT;
        default: return PAWN;
    }
}

// A legal move as the board holds it: board indices and the promotion letter, if any.
struct Legal {
    int from, to;
    char promotion;
};

// Relies on fixed positions in the text: squares at 0 and 3, and a promotion letter at 5 only when
// there are more than five characters. So "e7-e8q" gives 52, 60 and 'q', and "e2-e4" gives 12, 28
// and '\0'.
Legal ReadLegal(const TarnChess::ChessMove& move) {
    const std::string text = move.ToString();  // "e2-e4" or "e7-e8q"
    return {ChessCommon::GetIndexFromMove(text.substr(0, 2)),
            ChessCommon::GetIndexFromMove(text.substr(3, 2)),
            text.size() > 5 ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[5])))
                            : '\0'};
}

}  // namespace

PieceType BoardKeyboard::PromotionType(int choice) {
    static constexpr PieceType kOrder[4] = {KNIGHT, BISHOP, ROCK, QUEEN};
    return kOrder[std::clamp(choice, 0, 3)];
}

// Column and row are clamped separately, so the cursor stops at an edge instead of wrapping: Right
// on cell 7 stays on 7.
void BoardKeyboard::MoveCursor(int dCol, int dRow) {
    const int col = std::clamp(cursor % 8 + dCol, 0, 7);
    const int row = std::clamp(cursor / 8 + dRow, 0, 7);
    cursor = row * 8 + col;
    cursorShown = true;
}

void BoardKeyboard::Activate() {
    cursorShown = true;
    if (board.IsPromoting()) {
        board.OnPromoteClick(PromotionType(promotionChoice));
        return;
    }
    board.PressCell(cursor);
}

bool BoardKeyboard::DropPick() {
    if (board.selectedPiece == nullptr) return false;
    board.DropSelection();
    return true;
}

void BoardKeyboard::OpenMoveBox(std::string_view firstText) {
    moveBoxOpen = true;
    moveBoxText = std::string(firstText.substr(0, kMaxMoveText));
    message.clear();
}

void BoardKeyboard::CloseMoveBox() {
    moveBoxOpen = false;
    moveBoxText.clear();
    message.clear();
}

bool BoardKeyboard::HandleKey(int key, std::string_view text) {
    const bool confirm = key == Return || key == Enter || key == Space;
    // Tested first so that letters choose a piece here instead of opening the move box: 'n' takes
    // the knight at once, whatever promotionChoice holds.
    if (board.IsPromoting()) {
        if (key == Left || key == Down) {
            promotionChoice = std::max(0, promotionChoice - 1);
        } else if (key == Right || key == Up) {
            promotionChoice = std::min(3, promotionChoice + 1);
        } else if (confirm) {
            board.OnPromoteClick(PromotionType(promotionChoice));
        } else if (key == Escape) {
            board.CancelPromotion();  // the pawn goes back, and the Back key stays unused
        } else if (text.size() == 1 && std::string_view("nbrqNBRQ").find(text[0]) != std::string_view::npos) {
            board.OnPromoteClick(PieceOfLetter(static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])))));
        } else {
            return false;
        }
        return true;
    }
    if (moveBoxOpen) {
        if (key == Escape) {
            CloseMoveBox();
        } else if (key == Return || key == Enter) {
            if (SubmitMove(moveBoxText)) CloseMoveBox();
        } else if (key == Backspace) {
            if (!moveBoxText.empty()) moveBoxText.pop_back();
            message.clear();
        } else if (text.size() == 1 && std::isgraph(static_cast<unsigned char>(text[0])) != 0) {
            // Spaces and multi-byte characters fail the test above, so they are swallowed without
            // being added.
            if (moveBoxText.size() < kMaxMoveText) moveBoxText += text[0];
            message.clear();
        }
        return true;  // the box holds the keyboard while it is open
    }
    switch (key) {
        case Left: MoveCursor(-1, 0); return true;
        case Right: MoveCursor(1, 0); return true;
        case Up: MoveCursor(0, 1); return true;
        case Down: MoveCursor(0, -1); return true;
        case Escape: return DropPick();
        default: break;
    }
    if (confirm) {
        Activate();
        return true;
    }
    if (text.size() == 1 && std::isalnum(static_cast<unsigned char>(text[0])) != 0) {
        OpenMoveBox(text);
        return true;
    }
    return false;
}

// ToBoardIndex serves both ways, from cell to board index and back; here it yields a cell, as it
// does in SubmitMove.
bool BoardKeyboard::PieceAtIndex(int boardIndex, PieceType& type, PieceColor& color) const {
    return board.PieceAt(board.ToBoardIndex(boardIndex), type, color);
}

// Tries three readings in turn: castling, coordinates, then SAN. The first pattern that fits
// decides, and its legal candidates must come down to a single from and to pair: none is kIllegal,
// several are kAmbiguous, and text that fits no pattern is kUnreadable.
BoardKeyboard::Found BoardKeyboard::Resolve(std::string_view raw) const {
    std::string original;
    for (char c : raw) {
        if (std::isspace(static_cast<unsigned char>(c)) == 0) original += c;
    }
    while (!original.empty() && std::string_view("+#!?").find(original.back()) != std::string_view::npos) {
        original.pop_back();
    }
    // The lower-case copy does the matching, while original keeps the case that later separates a
    // b-pawn from a bishop.
    std::string text = original;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text.empty()) return {.error = kUnreadable};

    std::vector<Legal> legal;
    for (const auto& move : board.lsValidMove) legal.push_back(ReadLegal(move));

    // Every (from, to) a reading allows; a promotion move counts once whatever its piece.
    auto collect = [&](auto&& accepts, char promotion) {
        // The set merges the promotion moves of one pawn, which share from and to; without it,
        // e7e8 would be refused as ambiguous.
        std::set<std::pair<int, int>> found;
        for (const Legal& m : legal) {
            // A promotion letter on a move that does not promote is no such move.
            if (accepts(m) && (promotion == '\0' || m.promotion != '\0')) found.emplace(m.from, m.to);
        }
        return found;
    };
    auto verdict = [&](const std::set<std::pair<int, int>>& found, char promotion) -> Found {
        if (found.empty()) return {.error = kIllegal};
        if (found.size() > 1) return {.error = kAmbiguous};
        return {found.begin()->first, found.begin()->second, promotion, nullptr};
    };
    auto pieceIs = [&](int index, PieceType wanted) {
        PieceType type = PAWN;
        PieceColor color = WHITE;
        return PieceAtIndex(index, type, color) && type == wanted;
    };

    // Castling, with letter O or zero.
    static const std::regex castle("^([o0])-?\\1(-?\\1)?$");
    std::smatch parts;
    if (std::regex_match(text, parts, castle)) {
        // A king moves two files only when castling. With e1 at index 4, O-O looks for g1 at 6 and
        // O-O-O for c1 at 2.
        const int step = parts[2].matched ? -2 : 2;
        return verdict(collect([&](const Legal& m) {
            return pieceIs(m.from, KING) && m.to - m.from == step;
        }, '\0'), '\0');
    }

    // Coordinates: g1f3, g1-f3, e7e8q, e7e8=q.
    static const std::regex coordinates("^([a-h][1-8])-?([a-h][1-8])=?([qrbn])?$");
    // Must come before SAN: g1f3 also fits that pattern, where it would mean a pawn from g1 and
    // miss the knight.
    if (std::regex_match(text, parts, coordinates)) {
        const int from = ChessCommon::GetIndexFromMove(parts[1].str());
        const int to = ChessCommon::GetIndexFromMove(parts[2].str());
        const char promotion = parts[3].matched ? parts[3].str()[0] : '\0';
        return verdict(collect([&](const Legal& m) { return m.from == from && m.to == to; },
                               promotion),
                       promotion);
    }

    // SAN: piece letter, file and rank hints, capture mark, destination, promotion.
    static const std::regex san("^([kqrbn]?)([a-h]?)([1-8]?)x?([a-h][1-8])=?([qrbn])?$");
    if (!std::regex_match(text, parts, san)) return {.error = kUnreadable};
    const int to = ChessCommon::GetIndexFromMove(parts[4].str());
    const char promotion = parts[5].matched ? parts[5].str()[0] : '\0';
    // A hint narrows the candidates only when given: with knights on b1 and f3 both able to reach
    // d2, Nd2 finds two moves, while Nbd2 keeps the one whose from % 8 is 1.
    auto reading = [&](PieceType piece, char file, char rank) {
        return collect([&, piece, file, rank](const Legal& m) {
            if (m.to != to || !pieceIs(m.from, piece)) return false;
            if (file != '\0' && m.from % 8 != file - 'a') return false;
            if (rank != '\0' && m.from / 8 != rank - '1') return false;
            return true;
        }, promotion);
    };
    const std::string letter = parts[1].str();
    const char file = parts[2].matched && parts[2].length() > 0 ? parts[2].str()[0] : '\0';
    const char rank = parts[3].matched && parts[3].length() > 0 ? parts[3].str()[0] : '\0';
    if (letter.empty()) return verdict(reading(PAWN, file, rank), promotion);
    if (promotion != '\0') {
        // Only a pawn promotes: a leading "b" here is the pawn's file (bxa8=q).
        if (letter != "b" || file != '\0') return {.error = kIllegal};
        return verdict(reading(PAWN, 'b', rank), promotion);
    }
    // A lower-case "b" may be the b-file pawn (bxc3) or the bishop; an upper-case B is the bishop.
    if (letter == "b" && original[0] == 'b' && file == '\0') {
        auto pawn = reading(PAWN, 'b', rank);
        // So bxc3 is read as a bishop move only when no b-pawn can go to c3.
        if (!pawn.empty()) return verdict(pawn, '\0');
    }
    return verdict(reading(PieceOfLetter(letter[0]), file, rank), '\0');
}

bool BoardKeyboard::SubmitMove(std::string_view text) {
    message.clear();
    if (!board.IsMyTurn() || board.IsPromoting() || board.GetGameState() != BoardGameState::PLAYING) {
        message = kNotYourTurn;
        return false;
    }
    const Found found = Resolve(text);
    if (found.error != nullptr) {
        message = found.error;
        return false;
    }
    // Any earlier pick is cleared first, so the press on fromCell does not act with an old
    // selection still set.
    DropPick();
    const int fromCell = board.ToBoardIndex(found.from);
    const int toCell = board.ToBoardIndex(found.to);
    board.PressCell(fromCell);
    board.PressCell(toCell);
    // Without a typed letter, a panel opened by the second press stays open for the player to
    // choose; the move still counts as played and the box closes.
    if (found.promotion != '\0' && board.IsPromoting()) board.OnPromoteClick(PieceOfLetter(found.promotion));
    cursor = toCell;
    return true;
}
