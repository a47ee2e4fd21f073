/*
 * Turns a played move into a sentence in two stages. Describe compares the boards before and after
 * the move and gathers plain facts; Move and CheckOnly then word those facts, and Result words the
 * end of the game. The wording goes through Fill, which takes a locale template or its English
 * fallback, so a missing translation still yields a sentence.
 */
#include "match/MoveAnnouncer.h"

#include <cstdlib>
#include <string_view>
#include <utility>

namespace MoveAnnouncer {
namespace {

using TarnChess::ChessPiece;

// The template with {0}, {1} ... replaced; the English text when the locale has no such key.
std::string Fill(const Texts& texts, const std::string& key, std::string_view english,
                 std::initializer_list<std::string> args) {
    // An unset lookup function is accepted and leads to the English text.
    std::string text = texts ? texts(key) : std::string();
    if (text.empty()) text = std::string(english);
    int i = 0;
    for (const std::string& arg : args) {
        const std::string mark = "{" + std::to_string(i++) + "}";
        // The search resumes behind the inserted text, so an argument that contains its own mark
        // cannot loop forever.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + arg.size()))
            text.replace(at, mark.size(), arg);
    }
    return text;
}

std::string PieceName(bool black, ChessPiece kind, const Texts& texts) {
    // Entries are indexed by piece kind, so their order must follow the ChessPiece values.
    static constexpr std::pair<const char*, const char*> kKinds[] = {
        {"", ""},         {"PAWN", "pawn"}, {"ROOK", "rook"}, {"KNIGHT", "knight"},
        {"BISHOP", "bishop"}, {"QUEEN", "queen"}, {"KING", "king"}};
    const auto& k = kKinds[kind <= TarnChess::King ? kind : 0];
    const std::string side = black ? "BLACK" : "WHITE";
    return Fill(texts, "TXT_" + side + "_" + k.first, (black ? "black " : "white ") + std::string(k.second), {});
}

// A sentence starts with a capital (the piece names are written in lower case).
std::string Capitalised(std::string text) {
    // Only ASCII letters change; a name starting with a multi-byte UTF-8 letter is left as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

MoveFacts Describe(const TarnChess::ChessBoard& before, const TarnChess::ChessMove& move,
                   const TarnChess::ChessBoard& after) {
    MoveFacts f;
    const ChessPiece piece = before[move.source];
    f.black = TarnChess::IsBlackPiece(piece);
    f.kind = TarnChess::KindOf(piece);
    f.from = move.source.ToString();
    f.to = move.target.ToString();
    // Read from the earlier board, because afterwards the moving piece stands on the target
    // square.
    f.captured = TarnChess::KindOf(before[move.target]);
    // A pawn that changes column onto an empty square took en passant, so the captured pawn has to
    // be filled in by hand.
    if (f.kind == TarnChess::Pawn && f.captured == TarnChess::Empty && move.source.col != move.target.col) {
        f.enPassant = true;
        f.captured = TarnChess::Pawn;
    }
    // Two columns is further than a king's normal step, so it marks castling; a higher target
    // column means king side.
    if (f.kind == TarnChess::King && std::abs(move.target.col - move.source.col) == 2)
        f.castle = move.target.col > move.source.col ? MoveFacts::Castle::KingSide : MoveFacts::Castle::QueenSide;
    f.promotion = TarnChess::KindOf(move.promotion);
    f.check = f.black ? after.IsWhiteInCheck() : after.IsBlackInCheck();
    // The list of replies is requested only when there is a check, so a stalemate does not count
    // as mate.
    f.mate = f.check && after.GetValidMoves().empty();
    return f;
}

std::string Move(const MoveFacts& f, const Texts& texts) {
    const std::string mover = PieceName(f.black, f.kind, texts);
    std::string text;
    if (f.castle != MoveFacts::Castle::None) {
        const std::string side = Fill(texts, f.black ? "TXT_SAY_BLACK" : "TXT_SAY_WHITE", f.black ? "Black" : "White", {});
        text = f.castle == MoveFacts::Castle::KingSide ? Fill(texts, "TXT_SAY_CASTLE_KING", "{0} castles kingside", {side})
                                                      : Fill(texts, "TXT_SAY_CASTLE_QUEEN", "{0} castles queenside", {side});
    } else if (f.enPassant) {
        // The marks are numbered by argument, not by position, so a translation may place the
        // captured piece {2} before the square {1}.
        text = Fill(texts, "TXT_SAY_EN_PASSANT", "{0} takes {2} en passant on {1}",
                    {mover, f.to, PieceName(!f.black, TarnChess::Pawn, texts)});
    } else if (f.captured != TarnChess::Empty) {
        text = Fill(texts, "TXT_SAY_CAPTURE", "{0} takes {2} on {1}", {mover, f.to, PieceName(!f.black, f.captured, texts)});
    } else {
        text = Fill(texts, "TXT_SAY_MOVE", "{0} to {1}", {mover, f.to});
    }
    // Each suffix wraps the sentence built so far, giving for example "White pawn to e8, promotes
    // to white queen, check".
    if (f.promotion != TarnChess::Empty)
        text = Fill(texts, "TXT_SAY_PROMOTES", "{0}, promotes to {1}", {text, PieceName(f.black, f.promotion, texts)});
    // Mate is tested first because a mating move has check set as well.
    if (f.mate) {
        text = Fill(texts, "TXT_SAY_WITH_MATE", "{0}, checkmate", {text});
    } else if (f.check) {
        text = Fill(texts, "TXT_SAY_WITH_CHECK", "{0}, check", {text});
    }
    return Capitalised(text);
}

std::string CheckOnly(const MoveFacts& f, const Texts& texts) {
    if (f.mate) return Fill(texts, "TXT_SAY_MATE", "Checkmate", {});
    if (f.check) return Fill(texts, "TXT_SAY_CHECK", "Check", {});
    return {};
}

std::string Result(const std::string& result, const std::string& reason, const Texts& texts) {
    // A result other than "win" or "draw" is told as a loss.
    const std::string outcome = result == "win"    ? Fill(texts, "TXT_SAY_WIN", "You win", {})
                                : result == "draw" ? Fill(texts, "TXT_SAY_DRAW", "Draw", {})
                                                   : Fill(texts, "TXT_SAY_LOSE", "You lose", {});
    return reason.empty() ? outcome : Fill(texts, "TXT_SAY_RESULT", "{0}. {1}", {outcome, reason});
}

}  // namespace MoveAnnouncer
