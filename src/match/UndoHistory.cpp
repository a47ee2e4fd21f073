/*
 * Keeps a game as parallel lists, one entry per record, with curentMoveIndex marking the current
 * one. Record first cuts what lies beyond the index and then appends, while Step only moves the
 * index, so undone records stay available for forward until the next Record. The draw test reads
 * the same list up to the index.
 */
#include "match/UndoHistory.h"

#include "match/DrawRules.h"
#include "platform/Log.h"

void UndoHistory::ForgetUndone(std::vector<UserData::HistoryBoard>& filed) {
    // The index is also the last entry to keep: at index 4 of 7 records, 5 stay. At -1 the sum is
    // 0 and the lists are emptied.
    const auto keep = static_cast<std::size_t>(curentMoveIndex + 1);
    if (historyUndos.size() > keep) historyUndos.resize(keep);
    if (chessMoves.size() > keep) chessMoves.resize(keep);
    if (filed.size() > keep) filed.resize(keep);
    logMove.CleanLogMoveForward();
}

void UndoHistory::Record(const TarnChess::BoardPtr& after, const TarnChess::ChessMove& move,
                         const MoveCells& cells, const std::string& engineFen, PieceColor aiColor,
                         UserData::HistoryBoard hb, std::vector<UserData::HistoryBoard>& filed) {
    ForgetUndone(filed);
    std::string line;
    // A record without cells, such as a starting position, gets an empty line that is still
    // stored. If it comes first it takes entry 0, and the first move is numbered 1.
    if (cells.cellFrom != -1 && cells.cellTo != -1) {
        line = std::string("<color=") + (move.isMyTurn ? "yellow" : "green") + ">" +
               std::to_string(chessMoves.size()) + " : " + cells.typeChessSource + "-" +
               move.source.logHistory(aiColor) + " = " + move.target.logHistory(aiColor) +
               "</color>";
    }
    chessMoves.push_back(line);
    // A failure in the log display is only logged, so the move still gets its record.
    try {
        logMove.AddLogMove(line);
    } catch (const std::exception& e) {
        Platform::Log::Warning(std::string("[match] AddHistoryAfterMove Error ") + e.what());
    }

    UserData::HistoryChessMove& hm = hb.curentMove;
    hm.isMyTurn = move.isMyTurn;
    hm.cellCheckKing = cells.cellCheckKing;
    hm.cellFrom = cells.cellFrom;
    hm.cellTo = cells.cellTo;
    hm.typeChessSource = cells.typeChessSource;
    hm.source = {move.source.row, move.source.col};
    hm.target = {move.target.row, move.target.col};
    hm.promotion = move.promotion;
    hb.fen = after->ToString();
    filed.push_back(hb);

    HistoryUndo undo;
    undo.historyBoardUndo = hb;
    // The filed copy above keeps the rules board's text; only the copy kept for undo carries the
    // engine's position.
    undo.historyBoardUndo.fen = engineFen;
    undo.chessBoardUndo = after;
    undo.repetitionKey = DrawRules::RepetitionKey(*after);
    // The last record is the position before this move, since undone ones were cut above. From a
    // count of 12 the move gives 13, or 0 if it resets the count; a first record stays at 0.
    if (!historyUndos.empty() && cells.cellFrom != -1) {
        const HistoryUndo& prev = historyUndos.back();
        undo.halfMoveClock = DrawRules::ResetsFiftyMoveCount(*prev.chessBoardUndo, move)
                                 ? 0
                                 : prev.halfMoveClock + 1;
    }
    historyUndos.push_back(std::move(undo));
    curentMoveIndex = static_cast<int>(historyUndos.size()) - 1;
}

UndoHistory::RuleDraw UndoHistory::DrawRuleAt(const TarnChess::BoardPtr& currentBoard) const {
    if (curentMoveIndex < 0) return RuleDraw::None;
    const HistoryUndo& current = historyUndos[static_cast<std::size_t>(curentMoveIndex)];
    if (current.chessBoardUndo != currentBoard) return RuleDraw::None;
    if (current.halfMoveClock >= DrawRules::kFiftyMoveHalfMoves) return RuleDraw::FiftyMoves;
    int seen = 0;
    // The current record counts itself, and undone records after it are left out. A key found at
    // entries 0, 4 and 8 is seen 3 times at index 8.
    for (int i = 0; i <= curentMoveIndex; ++i) {
        if (historyUndos[static_cast<std::size_t>(i)].repetitionKey == current.repetitionKey) {
            ++seen;
        }
    }
    return seen >= DrawRules::kRepetitionsForDraw ? RuleDraw::Repetition : RuleDraw::None;
}

// Two half-moves bring the same side back to move. One credit is spent in either direction, but
// whether there is one is not checked here. The returned pointer holds only until the list next
// changes.
const HistoryUndo* UndoHistory::Step(bool isUndo) {
    const int target = curentMoveIndex + (isUndo ? -2 : 2);
    if (target < 0 || target >= static_cast<int>(historyUndos.size())) return nullptr;
    ++countUndo;
    if (isUndo) {
        // Uses the index before it moves: at 6 it passes 5, the first of the two records being
        // undone.
        logMove.RemoveRange(curentMoveIndex - 1);
    } else {
        logMove.RecoveryRange(2);
    }
    curentMoveIndex = target;
    SetCountUndo(-1);
    return &historyUndos[static_cast<std::size_t>(curentMoveIndex)];
}

void UndoHistory::SetCountUndo(int undo) {
    curentNumberUndo += undo;
    if (curentNumberUndo <= 0) {
        imageAddUndo = true;
        txtCountUndo.clear();
    } else {
        imageAddUndo = false;
        txtCountUndo = std::to_string(curentNumberUndo);
    }
}

void UndoHistory::Clear() {
    historyUndos.clear();
    chessMoves.clear();
    curentMoveIndex = -1;
    logMove.Clear();
}

void UndoHistory::ResetCounters() {
    countUndo = 0;
    curentNumberUndo = 0;
    // Adds nothing, but brings the button's text and image in line with the zeroed count.
    SetCountUndo(0);
    enableUndoAction = true;
    getUndoFromAds = getForwardFromAds = false;
}
