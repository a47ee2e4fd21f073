// A plain on-screen board for match tests: 64 cells from the player's side with the pieces the
// match and the player's moves put there, plus an engine adapter that records what it is asked.
#pragma once

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/ChessCommon.h"
#include "match/MatchRules.h"
#include "match/ports/MatchBoard.h"
#include "match/ports/MatchEngine.h"
#include "rules/ChessBoard.h"

// Stands in for the on-screen board and keeps real piece positions, so match code can be tested
// without drawing or animation. InitStartPiece fills the cells; after that the opponent's moves
// arrive through OpponentMove and OpponentMoveCastling, while a test makes the player's moves with
// Play, which changes the cells and then reports through the callbacks. Check tests write the
// cells out as a rules board and ask that. Cells count from the player's side, so a game as Black
// is turned by 63 - index. The engine double below keeps the calls it gets and hands out a new
// position text after each move.
class FakeMatchBoard : public IMatchBoard {
public:
    struct Piece {
        PieceType type;
        PieceColor color;
    };

    // Play calls the move and capture callbacks without testing them, so SetCallbacks has to come
    // first.
    Callbacks cb;
    bool myTurn = false;
    std::vector<TarnChess::ChessMove> validMoves;
    StatusCheckMate status = StatusCheckMate::None;
    // The king cells for a player with White, e1 and e8. With Black they become 3 and 59;
    // InitStartPiece and Place keep them current.
    int myKing = 4, opKing = 60;
    BoardGameState state = BoardGameState::WAITING;
    bool promoting = false;
    PieceColor myColor = WHITE;
    std::array<std::optional<Piece>, 64> cells{};
    // Collects the marked cells in order. Switching a mark off does not remove its entry; only
    // InitStartPiece clears the list.
    std::vector<int> checkMarks;
    int countMyMove = 0;
    int initCalls = 0;
    int slides = 0;

    void SetCallbacks(Callbacks c) override { cb = std::move(c); }
    bool IsMyTurn() const override { return myTurn; }
    void SetMyTurn(bool t) override { myTurn = t; }
    void SetValidMoves(const std::vector<TarnChess::ChessMove>& m) override { validMoves = m; }
    StatusCheckMate GetStatusCheckMate() const override { return status; }
    void SetStatusCheckMate(StatusCheckMate s) override { status = s; }
    int MyKingPos() const override { return myKing; }
    int OpKingPos() const override { return opKing; }
    BoardGameState GetGameState() const override { return state; }
    void SetGameState(BoardGameState s) override { state = s; }
    bool IsPromoting() const override { return promoting; }
    void SetPieceStyle(int) override {}
    bool PieceAt(int cell, PieceType& type, PieceColor& color) const override {
        // On false, type and color are left as the caller had them.
        if (cell < 0 || cell > 63 || !cells[static_cast<std::size_t>(cell)]) return false;
        type = cells[static_cast<std::size_t>(cell)]->type;
        color = cells[static_cast<std::size_t>(cell)]->color;
        return true;
    }
    void AlignBoardChess(const std::string&) override {}

    // The turn is its own inverse, so it also converts a cell back to a board index: 60 (e8)
    // becomes 3 for Black, and 3 becomes 60.
    int CellOfBoardIndex(int index) const { return myColor == BLACK ? 63 - index : index; }

    void InitStartPiece(bool isBlack, int, int, const TarnChess::ChessBoard* startBoard,
                        bool isSetStartBoard) override {
        ++initCalls;
        myColor = isBlack ? BLACK : WHITE;
        status = StatusCheckMate::None;
        checkMarks.clear();
        cells.fill(std::nullopt);
        // The given board is used only when the flag is set and the pointer is not null; otherwise
        // the normal start position is set up.
        const std::string text = isSetStartBoard && startBoard
                                     ? startBoard->ToString()
                                     : TarnChess::ChessBoard::NewGame()->ToString();
        int id = 0;
        for (char ch : text) {
            if (ch == '\n') continue;
            // The text runs from the top rank down while indexes start at a1: character 0 gives 0
            // + 8 * 7 = 56 (a8), character 63 gives 7 (h1).
            const int boardIndex = (id % 8) + 8 * (7 - id / 8);
            // Counted before the blank test, because a blank is a square too; skipping it would
            // shift the pieces that follow.
            ++id;
            if (ch == ' ') continue;
            Piece p{PAWN, (ch >= 'a' && ch <= 'z') ? BLACK : WHITE};
            // Setting bit 0x20 makes an ASCII letter lower case, so one case serves both colours.
            switch (ch | 0x20) {
                case 'b':
                    p.type = BISHOP;
                    break;
                case 'n':
                    p.type = KNIGHT;
                    break;
                case 'r':
                    p.type = ROCK;
                    break;
                case 'q':
                    p.type = QUEEN;
                    break;
                case 'k':
                    p.type = KING;
                    break;
                default:
                    p.type = PAWN;
                    break;
            }
            const int cell = CellOfBoardIndex(boardIndex);
            cells[static_cast<std::size_t>(cell)] = p;
            if (p.type == KING) (p.color == myColor ? myKing : opKing) = cell;
        }
        state = BoardGameState::PLAYING;
    }

    // Moves whatever stands on from and overwrites to; an empty from changes nothing. The two
    // cells must differ, because the source is emptied after the copy.
    void Place(int from, int to) {
        auto& src = cells[static_cast<std::size_t>(from)];
        if (!src) return;
        cells[static_cast<std::size_t>(to)] = src;
        src.reset();
        const auto& p = cells[static_cast<std::size_t>(to)];
        if (p->type == KING) (p->color == myColor ? myKing : opKing) = to;
    }

    void OpponentMove(int from, int to) override {
        if (!cells[static_cast<std::size_t>(from)]) return;
        if (auto& target = cells[static_cast<std::size_t>(to)]) {
            const PieceType taken = target->type;
            // The taken piece is gone before the callback runs, while the moving piece still
            // stands on from. Only a piece on the target cell is taken here; a pawn captured en
            // passant has to be cleared with RemovePieceAt.
            target.reset();
            if (cb.callbackCapture) cb.callbackCapture(true, taken, to);
        }
        Place(from, to);
    }
    void OpponentMoveCastling(int from, int to, std::function<void()> action) override {
        Place(from, to);
        // The opponent's rooks stand on 56 and 63, and the king's direction picks one. Against a
        // White player, 60 to 62 brings the rook from 63 to 61; against Black, 59 to 57 brings it
        // from 56 to 58.
        if (to > from) {
            Place(63, to - 1);
        } else {
            Place(56, to + 1);
        }
        if (!action) return;
        // The real board runs the action when its castling animation ends.
        if (deferCastling) {
            pendingCastling = std::move(action);
        } else {
            action();
        }
    }
    void FinishCastling() {
        // Moved out and cleared before the call, so the action may store a new one and a second
        // FinishCastling does nothing.
        auto action = std::move(pendingCastling);
        pendingCastling = {};
        if (action) action();
    }
    bool deferCastling = false;
    std::function<void()> pendingCastling;

    // The rules board of the cells, for attack tests.
    TarnChess::BoardPtr RulesBoard() const {
        std::string text;
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                const int boardIndex = col + 8 * (7 - row);
                const auto& p = cells[static_cast<std::size_t>(CellOfBoardIndex(boardIndex))];
                char ch = ' ';
                if (p) {
                    // The letters must stay in the order of the PieceType values, which index
                    // them.
                    const char letters[] = {'P', 'B', 'N', 'R', 'Q', 'K'};
                    ch = letters[p->type];
                    if (p->color == BLACK) ch = static_cast<char>(ch | 0x20);
                }
                text += ch;
            }
            text += '\n';
        }
        return TarnChess::ChessBoard::Parse(text);
    }

    bool KingAttacked(int kingCell, PieceColor kingColor) const {
        const int boardIndex = myColor == BLACK ? 63 - kingCell : kingCell;
        // Coordinate takes the row from the top and then the column, so e1, index 4, is (7, 4).
        const TarnChess::Coordinate c(7 - boardIndex / 8, boardIndex % 8);
        return RulesBoard()->IsUnderAttack(c, kingColor == WHITE
                                                  ? TarnChess::ChessBoard::PieceColor::Black
                                                  : TarnChess::ChessBoard::PieceColor::White);
    }

    void CheckKing() override {
        const PieceColor opColor = myColor == WHITE ? BLACK : WHITE;
        // The side to move is the one whose move is being judged: on the player's turn the
        // opponent's king is tested. It must therefore run before the turn is passed on. Without a
        // check, status keeps its earlier value.
        if (myTurn) {
            if (KingAttacked(opKing, opColor)) {
                status = StatusCheckMate::ComCheckMate;
                checkMarks.push_back(opKing);
            }
        } else if (KingAttacked(myKing, myColor)) {
            status = StatusCheckMate::PlayerCheckMate;
            checkMarks.push_back(myKing);
        }
    }

    // Bare kings, a single minor piece, or bishops all on one square colour.
    bool CheckDraw() const override {
        int minors = 0, knights = 0;
        int bishopSquareColours = 0;  // bit 0 light, bit 1 dark
        for (int cell = 0; cell < 64; ++cell) {
            const auto& p = cells[static_cast<std::size_t>(cell)];
            if (!p || p->type == KING) continue;
            if (p->type == BISHOP) {
                ++minors;
                const int boardIndex = myColor == BLACK ? 63 - cell : cell;
                // The a1 square, 0 + 0, is dark, so an even sum sets the dark bit. Bishops on c1
                // and f8 (sums 2 and 12) leave just that bit, which is a draw; one on each colour
                // gives 3, which is not.
                bishopSquareColours |= ((boardIndex % 8 + boardIndex / 8) % 2 == 0) ? 2 : 1;
            } else if (p->type == KNIGHT) {
                ++minors;
                ++knights;
            } else {
                // A pawn, rook or queen is enough to mate, so the rest need not be counted.
                return false;
            }
        }
        if (minors <= 1) return true;
        return knights == 0 && (bishopSquareColours == 1 || bishopSquareColours == 2);
    }
    void ResetSelected() override {}
    void PromotePiece(int cell, int, PieceType newType) override {
        if (auto& p = cells[static_cast<std::size_t>(cell)]) p->type = newType;
    }
    void RemovePieceAt(int cell) override { cells[static_cast<std::size_t>(cell)].reset(); }
    void ShowMove(int, bool) override {}
    void ShowCheckMate(int cell, bool on) override {
        if (on) checkMarks.push_back(cell);
    }
    void AnimateOpponentSlide(int, int, std::function<void()> onArrive) override {
        ++slides;
        // Arrival is reported at once, inside the call, so tests need not wait for a slide.
        if (onArrive) onArrive();
    }

    // The player's move as the real board reports it, given in square names ("e2-e4", "e7-e8n").
    void Play(const std::string& text) {
        const int fromIdx = MatchRules::BoardIndexOfSquare(text.substr(0, 2));
        const int toIdx = MatchRules::BoardIndexOfSquare(text.substr(3, 2));
        const int from = CellOfBoardIndex(fromIdx), to = CellOfBoardIndex(toIdx);
        // The from square must hold a piece, as the optional is read without a test. The copy
        // keeps its type available after the cells change.
        const Piece moving = *cells[static_cast<std::size_t>(from)];
        const std::string letter = ChessCommon::GetPieceChar(moving.type);
        // Every fifth move of the player calls setCountUndo(1) and starts the count again.
        if (++countMyMove > 4) {
            countMyMove = 0;
            if (cb.setCountUndo) cb.setCountUndo(1);
        }
        // Clears the last check before the callbacks run, since CheckKing sets a status but does
        // not reset it.
        status = StatusCheckMate::None;
        // A king moving two cells is castling. White's 4 to 6 takes the rook from 7 to 5; Black's
        // short side is 3 to 1, with the rook from 0 to 2. Only callCastlingMove reports it.
        if (moving.type == KING && std::abs(from - to) == 2) {
            Place(from, to);
            if (to > from) {
                Place(7, to - 1);
            } else {
                Place(0, to + 1);
            }
            cb.callCastlingMove(from, to, letter);
            return;
        }
        int enPawn = -1;
        if (auto& target = cells[static_cast<std::size_t>(to)]) {
            const PieceType taken = target->type;
            target.reset();
            cb.callbackCapture(false, taken, to);
        } else if (moving.type == PAWN && std::abs(from - to) % 8 != 0) {
            enPawn = to - 8;
            cells[static_cast<std::size_t>(enPawn)].reset();
            cb.callbackCapture(false, PAWN, enPawn);
        }
        Place(from, to);
        // A plain move such as "e2-e4" has five characters, so a sixth is the promotion letter.
        // The cell gets its new type before the two callbacks, so they find the promoted piece
        // there.
        if (text.size() > 5) {
            const auto type = static_cast<PieceType>(PromotionTypeOfLetter(text[5]));
            cells[static_cast<std::size_t>(to)]->type = type;
            cb.callMove(from, to, true, type, -1, "P");
            cb.callPromoteMove(to, type);
            return;
        }
        cb.callMove(from, to, false, PAWN, enPawn, letter);
    }
};

class FakeMatchEngine : public IMatchEngine {
public:
    std::vector<std::string> starts;
    std::vector<std::string> undoStarts;
    std::vector<std::array<int, 3>> moves;
    std::string fen = "engine-fen-0";
    std::string oldMove;
    int askedAgain = 0;
    int fenCount = 0;

    void StartEngineStockfish(const std::string& text) override { starts.push_back(text); }
    void StartEngineStockfishUndo(const std::string& f) override { undoStarts.push_back(f); }
    void MakeMove(int from, int to, int promo) override {
        moves.push_back({from, to, promo});
        // The first move gives engine-fen-1, the next engine-fen-2, so a test can tell which
        // position was stored. SetFen changes the text but not this count.
        fen = "engine-fen-" + std::to_string(++fenCount);
    }
    std::string GetFen() const override { return fen; }
    void SetFen(const std::string& f) override { fen = f; }
    void SetOldMove(const std::string& m) override { oldMove = m; }
    void RequestMoveAgain() override { ++askedAgain; }
};
