/*
 * Keeps the move log in two orders over the same row objects: logMoves as the rows were added,
 * container as the screen lays them out. AddLogMove places a new line as the left or right half of
 * the top pair, with isLeftHistory remembering which comes next. RemoveRange stacks the removed
 * texts in logMoveForward, and RecoveryRange feeds them back through AddLogMove. Show is a
 * separate path that rebuilds both lists from a stored game.
 */
#include "match/LogMoveController.h"

#include <algorithm>

#include "rules/Coordinate.h"

LogMoveController::LogMoveController() {
    Clear();
}

void LogMoveController::Clear() {
    // The template row is never shown and never enters logMoves, so VisibleTexts skips it although
    // it takes up a place in container.
    logMoveDefault = std::make_shared<ItemLogMove>();
    container = {logMoveDefault};
    logMoves.clear();
    logMoveForward.clear();
    isLeftHistory = true;
    itemLogMoveEmpty.reset();
    Changed();
}

void LogMoveController::MoveTo(const Row& row, std::size_t position) {
    auto it = std::find(container.begin(), container.end(), row);
    if (it == container.end()) return;
    container.erase(it);
    // Clamped after the erase, so passing the old size means "to the end".
    position = std::min(position, container.size());
    container.insert(container.begin() + static_cast<std::ptrdiff_t>(position), row);
}

void LogMoveController::AddLogMove(const std::string& log) {
    auto row = std::make_shared<ItemLogMove>();
    container.push_back(row);
    if (!itemLogMoveEmpty && log.empty()) itemLogMoveEmpty = row;
    if (isLeftHistory && !log.empty()) {
        MoveTo(row, 0);
        if (itemLogMoveEmpty) MoveTo(itemLogMoveEmpty, 1);
        isLeftHistory = false;
    } else {
        MoveTo(row, 1);
        if (container.size() > 2 && itemLogMoveEmpty) MoveTo(itemLogMoveEmpty, container.size());
        isLeftHistory = true;
    }
    row->Show(log);
    logMoves.push_back(row);
    Changed();
}

void LogMoveController::RemoveRange(int at) {
    if (at < 0) at = 0;
    Row noted;
    // This equals the number of rows about to go, so with those on top it indexes the first row
    // below them: 5 rows and at = 3 give index 2. It must be read before the loop shifts the
    // container.
    const int notedPos = static_cast<int>(logMoves.size()) - at;
    if (notedPos >= 0 && notedPos < static_cast<int>(container.size())) {
        noted = container[static_cast<std::size_t>(notedPos)];
    }
    for (int i = static_cast<int>(logMoves.size()) - 1; i >= at; --i) {
        Row row = logMoves[static_cast<std::size_t>(i)];
        // Removal runs newest first, so the oldest removed line ends up at the back, where
        // RecoveryRange starts reading: removing 3 and 4 stores 4, 3 and brings back 3, then 4.
        logMoveForward.push_back(row->text);
        container.erase(std::remove(container.begin(), container.end(), row), container.end());
        if (row == itemLogMoveEmpty) itemLogMoveEmpty.reset();
        logMoves.erase(logMoves.begin() + i);
    }
    const bool stillThere =
        noted && std::find(container.begin(), container.end(), noted) != container.end();
    if (stillThere && noted->text.find("green") != std::string::npos) {
        MoveTo(noted, 0);
        if (itemLogMoveEmpty) MoveTo(itemLogMoveEmpty, 1);
    }
    Changed();
}

void LogMoveController::RecoveryRange(int step) {
    const int stored = static_cast<int>(logMoveForward.size());
    step = std::min(step, stored);
    std::vector<std::string> texts;
    for (int i = 0; i < step; ++i)
        texts.push_back(logMoveForward[static_cast<std::size_t>(stored - i - 1)]);
    for (const auto& t : texts) AddLogMove(t);
    // Cut only after the loop, so listeners called by AddLogMove still see these texts in
    // ForwardTexts; the last Changed reports the shorter list.
    logMoveForward.resize(static_cast<std::size_t>(stored - step));
    Changed();
}

std::vector<std::string> LogMoveController::VisibleTexts() const {
    std::vector<std::string> out;
    for (const auto& row : container) {
        if (row->visible) out.push_back(row->text);
    }
    return out;
}

void LogMoveController::AddLogMoveForHistory(const std::string& log) {
    auto row = std::make_shared<ItemLogMove>();
    container.insert(container.begin(), row);
    row->Show(log);
    logMoves.push_back(row);
}

void LogMoveController::Show(const std::vector<UserData::HistoryChessMove>& strLogMoves,
                             int pieceColor) {
    open = true;
    std::erase_if(container, [this](const Row& row) { return row != logMoveDefault; });
    logMoves.clear();
    itemLogMoveEmpty.reset();
    // The side parameter of the on-screen names: the computer's colour is the other one.
    const ::PieceColor computerColor = pieceColor == 1 ? BLACK : WHITE;
    // Each row is inserted at the top, so counting down leaves move 1 first. Entry 0 is the start
    // entry, and an empty list adds nothing.
    for (int a = static_cast<int>(strLogMoves.size()) - 1; a >= 1; --a) {
        const auto& m = strLogMoves[static_cast<std::size_t>(a)];
        const TarnChess::Coordinate source(m.source.row, m.source.col);
        const TarnChess::Coordinate target(m.target.row, m.target.col);
        AddLogMoveForHistory(std::string("<color=") + (m.isMyTurn ? "yellow" : "green") + ">" +
                             std::to_string(a) + " : " + m.typeChessSource + "-" +
                             source.logHistory(computerColor) + " = " +
                             target.logHistory(computerColor) + "</color>");
    }
    Changed();
}
