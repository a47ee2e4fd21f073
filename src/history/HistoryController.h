// The replay of one stored game: its positions shown one by one on a board of its own, every 2 s
// by itself or by hand (Next, Back, Pause, Replay), then the game's result panel. No moves are
// played: each position is set up from the stored board text. Runs on the frame loop: call
// Update(dt) once per frame.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/UserData.h"
#include "history/HistoryServices.h"
#include "match/LogMoveController.h"
#include "rules/PieceTypes.h"

class ChessManager;

class HistoryController {
public:
    static constexpr double kAutoPlaySeconds = 2.0;
    static constexpr double kStepGuardSeconds = 1.0;
    static constexpr double kResultDelaySeconds = 2.0;

    enum class ResultPanel { None, Lose, Victory, Draw };

    // One side of the board: name, rating, avatar and the pieces it has taken.
    struct Panel {
        std::string name;
        std::string elo;
        std::string avatar;
        // Colour of the pieces this side took (the other side's colour).
        PieceColor capturedColor = BLACK;
        // Counters as stored: pawn, knight, bishop, rook, queen.
        std::array<std::string, 5> captured{"0", "0", "0", "0", "0"};
    };

    struct Buttons {
        bool next = false;
        bool back = false;
        bool pauseUsable = false;
        // The paused picture (a play sign); the running picture otherwise.
        bool pauseActive = false;
    };

    HistoryController(ChessManager& board, HistoryServices services = {});

    // The replay view opens on `record`; none keeps the record loaded before.
    void Open(const UserData::HistoryMatch* record);
    // The view closes: it forgets its position and stops every pending step.
    void Close();

    void OnClickNext();
    void OnClickBack();
    void OnPauseHistory();
    void OnReplayClick();
    void ShowBoard(int idMove);
    void Update(double dt);

    bool HasRecord() const { return historyMatch.has_value(); }
    int PositionCount() const;
    bool PlayerIsBlack() const { return historyMatch && historyMatch->myColor != 1; }

    // ---- State (read by the view and by tests) ----
    std::optional<UserData::HistoryMatch> historyMatch;
    int idMove = 0;
    bool autoPlay = true;
    std::vector<UserData::HistoryChessMove> historyChessMoves;
    std::string curBoard;
    double timeClick = -1e9;
    bool open = false;
    std::string modeTitle;
    std::string backgroundImage, boardImage;
    int pieceStyle = 0;
    Panel playerLeft, playerRight;
    Buttons buttons;
    ResultPanel result = ResultPanel::None;
    std::string txtGold, txtElo;
    LogMoveController logMove;
    // Vertical scroll of the move log: 1 at the top, 0 at the bottom.
    double logScroll = 1.0;
    // Set when a stored position cannot be shown; the board keeps the last one it could.
    std::string problem;


private:
    void SetUpFromRecord();
    void StartAutoPlay() { autoPlayAt = now + kAutoPlaySeconds; }
    void StopAutoPlay() { autoPlayAt.reset(); }
    void ReachedEnd();
    void ShowResultLater() { resultAt = now + kResultDelaySeconds; }
    void HideResult();
    void ShowResult();
    bool Guarded();

    ChessManager& board;
    HistoryServices services;
    double now = 0.0;
    std::optional<double> autoPlayAt;
    std::optional<double> resultAt;
};
