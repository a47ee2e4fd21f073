// The record of one game as it is played: a position record per half-move (the board after it,
// the engine's position, the panels' counters, the repetition key and the fifty-move count),
// the move log lines, and undo and forward over them two half-moves at a time.
#pragma once

#include <string>
#include <vector>

#include "data/GameTypes.h"
#include "data/UserData.h"
#include "match/LogMoveController.h"
#include "rules/ChessBoard.h"
#include "rules/PieceTypes.h"

struct HistoryUndo {
    UserData::HistoryBoard historyBoardUndo;
    TarnChess::BoardPtr chessBoardUndo;
    // For the repetition and fifty-move draws.
    std::string repetitionKey;
    int halfMoveClock = 0;
};

class UndoHistory {
public:
    // What the board says about a finished move.
    struct MoveCells {
        int cellFrom = -1;
        int cellTo = -1;
        std::string typeChessSource;
        int cellCheckKing = -1;
    };

    // Adds the record of `move` leading to `after`, after dropping what was undone. `counters`
    // carries the panels' capture counters; the filed form of the record goes to `filed`.
    void Record(const TarnChess::BoardPtr& after, const TarnChess::ChessMove& move,
                const MoveCells& cells, const std::string& engineFen, PieceColor aiColor,
                UserData::HistoryBoard counters, std::vector<UserData::HistoryBoard>& filed);
    // Drops the records after the current one (undone moves that can no longer come forward).
    void ForgetUndone(std::vector<UserData::HistoryBoard>& filed);
    // A draw by the fifty-move rule or threefold repetition at the current record, which must be
    // the record of `current`.
    enum class RuleDraw { None, FiftyMoves, Repetition };
    RuleDraw DrawRuleAt(const TarnChess::BoardPtr& current) const;
    bool DrawByRule(const TarnChess::BoardPtr& current) const {
        return DrawRuleAt(current) != RuleDraw::None;
    }

    bool CanUndo() const { return curentMoveIndex - 2 >= 0; }
    bool CanForward() const { return static_cast<int>(historyUndos.size()) >= curentMoveIndex + 3; }
    // Moves two records back (undo) or forward; null when there is no such record.
    const HistoryUndo* Step(bool isUndo);

    // Undo credits: adds `undo` (negative to spend) and writes the button's text.
    void SetCountUndo(int undo);
    // Empties the record (a new game or a set-up position).
    void Clear();
    // Counters and locks back to a new game's.
    void ResetCounters();

    std::vector<HistoryUndo> historyUndos;
    std::vector<std::string> chessMoves;
    int curentMoveIndex = -1;
    LogMoveController logMove;

    int maxUndo = 9999;
    int countUndo = 0;         // undos and forwards taken in this game
    int curentNumberUndo = 0;  // credits left
    bool enableUndoAction = true;
    bool getUndoFromAds = false, getForwardFromAds = false;
    bool imageAddUndo = true;
    std::string txtCountUndo;
};
