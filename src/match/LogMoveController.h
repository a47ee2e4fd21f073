// The scrolling move log beside the board. Rows live in a container that lays its visible
// children out two per row in child order; this class only decides that order. Lines form pairs
// (1, 2), (3, 4), ... newest pair on top; an incomplete newest pair gets the empty start row
// (the filler) beside it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/UserData.h"

class LogMoveController {
public:
    struct ItemLogMove {
        std::string text;
        std::string stepHistory;
        bool visible = false;
        void Show(const std::string& txt) {
            visible = true;
            text = txt;
            stepHistory = txt;
        }
    };
    using Row = std::shared_ptr<ItemLogMove>;

    LogMoveController();

    void AddLogMove(const std::string& log);
    // Undo: remove the rows from position `at` on, keeping their texts for a forward.
    void RemoveRange(int at);
    // Forward: bring back the last `step` removed lines.
    void RecoveryRange(int step);
    void CleanLogMoveForward() { logMoveForward.clear(); }
    // Start over with an empty container (a new game on the same scene).
    void Clear();
    // Replay of a stored game: every move but the start entry, oldest first, in pairs without a
    // filler. `pieceColor` is the stored myColor (1 when the player had White).
    void Show(const std::vector<UserData::HistoryChessMove>& strLogMoves, int pieceColor);
    // Adds a row at the top (replay).
    void AddLogMoveForHistory(const std::string& log);
    bool IsOpen() const { return open; }

    // Texts of the visible rows in container order (what the screen lays out, two per row).
    std::vector<std::string> VisibleTexts() const;
    const std::vector<Row>& Rows() const { return logMoves; }
    const std::vector<std::string>& ForwardTexts() const { return logMoveForward; }

    // Called after every change, so a view can refresh.
    std::function<void()> onChanged;

private:
    void MoveTo(const Row& row, std::size_t position);
    void Changed() {
        if (onChanged) onChanged();
    }

    Row logMoveDefault;
    std::vector<Row> container;  // every child, the hidden template included
    std::vector<Row> logMoves;
    std::vector<std::string> logMoveForward;
    bool isLeftHistory = true;
    Row itemLogMoveEmpty;
    bool open = false;
};
