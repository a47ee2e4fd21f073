/*
 * Keeps the state of one game and decides when it is over. play is the only way to change that
 * state: it checks the move, then updates the position, both move lists and the repetition counts
 * together. verdict only reads them, so it can be asked at any time.
 */
#include "tools/ladder/Referee.h"

#include "engine/logic/MoveGen.h"
#include "engine/logic/Piece.h"
#include "engine/logic/TextIO.h"
#include "tools/ladder/BaselineUci.h"

namespace Ladder {

using ChessLogic::MoveGen;
using ChessLogic::Piece;
using ChessLogic::Position;
using ChessLogic::TextIO;

bool insufficientMaterial(const Position& pos) {
    int knights = 0, bishops = 0, bishopColours = 0;
    for (int sq = 0; sq < 64; ++sq) {
        int p = pos.GetPiece(sq);
        if (p == Piece::EMPTY || p == Piece::WKING || p == Piece::BKING) continue;
        if (p == Piece::WKNIGHT || p == Piece::BKNIGHT) {
            ++knights;
        } else if (p == Piece::WBISHOP || p == Piece::BBISHOP) {
            ++bishops;
            // One bit per square colour: bishops on c1 and f8 set the same bit, while c1 and c8
            // set both and give 3.
            bishopColours |= 1 << ((Position::GetX(sq) + Position::GetY(sq)) & 1);
        } else {
            return false;  // a pawn, rook or queen can still mate
        }
    }
    if (knights + bishops <= 1) return true;
    // Two knights, or a knight with a bishop, are played on even when mate cannot be forced.
    return knights == 0 && bishopColours != 3;
}

Referee::Referee(int maxPlies)
    : maxPlies_(maxPlies),
      pos_(*TextIO::ReadFEN(TextIO::START_POS_FEN_STANDARD)),
      prev_(pos_),
      base_(pos_) {
    // The start position counts as its own first occurrence.
    seen_[pos_.ZobristHash()] = 1;
}

bool Referee::play(std::string_view uci) {
    std::optional<ChessLogic::Stockfish_Move> m = legalMoveFromUci(pos_, uci);
    if (!m) return false;
    // The text must be made before MakeMove, because it describes the move from the position it is
    // played in.
    std::string san = TextIO::MoveToString(pos_, *m, false);
    if (m->promoteTo != 0) {
        // PGN writes a promotion as "e8=Q".
        size_t at = san.find(TextIO::SquareToString(m->to));
        // Inserts the sign right after the two characters of the target square: "dxe8Q" becomes
        // "dxe8=Q".
        if (at != std::string::npos) san = san.substr(0, at + 2) + "=" + san.substr(at + 2);
    }
    san_.push_back(san);
    uci_.push_back(TextIO::MoveToUCIString(*m));
    prev_ = pos_;
    pos_.MakeMove(*m);
    seen_[pos_.ZobristHash()]++;
    if (pos_.halfMoveClock == 0) {
        base_ = pos_;
        // Taken after the move was appended, so movesSinceBase leaves out the capture or pawn move
        // that base_ already contains.
        baseIndex_ = uci_.size();
    }
    return true;
}

int Referee::materialBalance() const {
    int balance = 0;
    for (int sq = 0; sq < 64; ++sq) {
        int p = pos_.GetPiece(sq);
        static constexpr int VALUE[] = {0, 0, 9, 5, 3, 3, 1};  // by white piece code
        if (p == Piece::EMPTY) continue;
        int v = VALUE[Piece::IsWhite(p) ? p : p - (Piece::BKING - Piece::WKING)];
        balance += Piece::IsWhite(p) ? v : -v;
    }
    return balance;
}

Verdict Referee::verdict() const {
    // Comes before the draw rules, so a mate delivered on the hundredth quiet ply still wins.
    if (MoveGen::LegalMoves(pos_).empty()) {
        if (MoveGen::InCheck(pos_))
            return {pos_.GetWhiteMove() ? Outcome::BlackWins : Outcome::WhiteWins, "checkmate"};
        return {Outcome::Draw, "stalemate"};
    }
    if (insufficientMaterial(pos_)) return {Outcome::Draw, "insufficient material"};
    if (pos_.halfMoveClock >= 100) return {Outcome::Draw, "fifty-move rule"};
    auto it = seen_.find(pos_.ZobristHash());
    if (it != seen_.end() && it->second >= 3) return {Outcome::Draw, "threefold repetition"};
    if (maxPlies_ > 0 && plies() >= maxPlies_) return {Outcome::Draw, "maximum game length"};
    return {};
}

}  // namespace Ladder
