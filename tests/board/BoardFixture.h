// A board controller wired to a rules board the way the match wires it: legal moves go in, the
// player's finished moves come back through the callbacks and are applied to the rules board.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/ChessCommon.h"
#include "board/ChessManager.h"
#include "rules/ChessBoard.h"

struct ReportedMove {
    int from, to;
    bool isPromote;
    PieceType piece;
    int enPawnIndex;
    std::string letter;
    bool operator==(const ReportedMove&) const = default;
};

struct ReportedCapture {
    bool isOpponent;
    PieceType type;
    int cell;
    bool operator==(const ReportedCapture&) const = default;
};

class BoardFixture : public ::testing::Test {
protected:
    ChessManager board{
        BoardServices{[this](const std::string& name) { sounds.push_back(name); }, [] {}}};
    TarnChess::BoardPtr rules;
    std::vector<ReportedMove> moves;
    std::vector<std::pair<int, int>> castlings;
    std::vector<std::pair<int, PieceType>> promotions;
    std::vector<ReportedCapture> captures;
    std::vector<int> undoGrants;
    std::vector<std::string> sounds;

    void SetUp() override {
        IMatchBoard::Callbacks cb;
        cb.callMove = [this](int from, int to, bool isPromote, PieceType piece, int en,
                             const std::string& letter) {
            moves.push_back({from, to, isPromote, piece, en, letter});
            std::string text = ChessCommon::GetStringMove(Mirror(from), Mirror(to));
            if (isPromote) text += ChessCommon::getPieceString(piece);
            rules = rules->Move(TarnChess::ChessMove(text));
        };
        cb.callCastlingMove = [this](int from, int to, const std::string& letter) {
            EXPECT_EQ(letter, "K");
            castlings.emplace_back(from, to);
            rules = rules->Move(
                TarnChess::ChessMove(ChessCommon::GetStringMove(Mirror(from), Mirror(to))));
        };
        cb.callPromoteMove = [this](int cell, PieceType type) {
            promotions.emplace_back(cell, type);
        };
        cb.callbackCapture = [this](bool isOpponent, PieceType type, int cell) {
            captures.push_back({isOpponent, type, cell});
        };
        cb.setCountUndo = [this](int n) { undoGrants.push_back(n); };
        board.SetCallbacks(cb);
    }

    // Board index <-> cell for the current player colour (the mirror is its own inverse).
    int Mirror(int index) const { return board.myColor == BLACK ? 63 - index : index; }
    // Cell showing a square.
    int CellOf(const std::string& square) const {
        return Mirror(ChessCommon::GetIndexFromMove(square));
    }

    // Sets the pieces up from a rules board with the player on the given colour; the player's
    // turn starts when that colour is to move.
    void Start(PieceColor player, TarnChess::BoardPtr start) {
        rules = std::move(start);
        board.InitStartPiece(player == BLACK, 1, 2, rules.get(), true);
        GiveTurnIfPlayers(player);
    }
    void StartNewGame(PieceColor player) {
        rules = TarnChess::ChessBoard::NewGame();
        board.InitStartPiece(player == BLACK, 1, 2, nullptr, false);
        GiveTurnIfPlayers(player);
    }
    void GiveTurnIfPlayers(PieceColor player) {
        const bool playersTurn = rules->IsBlacksTurn() == (player == BLACK);
        board.SetMyTurn(playersTurn);
        if (playersTurn) board.SetValidMoves(rules->GetValidMoves());
    }
    // What the match does once the player's move is in: the computer's turn.
    void EndPlayerTurn() { board.SetMyTurn(false); }
    // The computer's move shown the way the match shows it, then the player's turn.
    void ComputerMoves(const char* text) {
        const TarnChess::ChessMove move(text);
        rules = rules->Move(move);
        board.OpponentMove(CellOf(move.source.ToString()), CellOf(move.target.ToString()));
        if (rules->IsEnPassant()) board.RemovePieceAt(CellOf(rules->EnPassantCoor().ToString()));
        board.CheckKing();
        board.SetMyTurn(true);
        board.SetValidMoves(rules->GetValidMoves());
    }
    void Tap(const char* square) { board.PressCell(CellOf(square)); }
    void PlayerMoves(const char* from, const char* to) {
        Tap(from);
        Tap(to);
    }
    PieceType TypeAt(const char* square) const {
        PieceType type = PAWN;
        PieceColor color = WHITE;
        EXPECT_TRUE(board.PieceAt(CellOf(square), type, color)) << square;
        return type;
    }
    bool Empty(const char* square) const {
        PieceType type;
        PieceColor color;
        return !board.PieceAt(CellOf(square), type, color);
    }
};
