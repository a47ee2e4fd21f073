// The two clocks of a match: each side's game time and, in the modes that limit it, the time
// for one move, with their texts and the countdown rings the panels show.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/GameTypes.h"

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct ClockRing {
    bool active = false;
    float fill = 1.0f;
    Rgb color{34, 248, 98};
};

class MatchClock {
public:
    // Which clock ran out in a frame.
    enum class Flag { None, PlayerOut, ComputerOut };

    // Seconds for one move in `mode`; 0 where moves are not timed.
    static double MoveTimeFor(GameMode mode);
    static Rgb ColorForRing(float fill, double timeCountdown);

    // The configured totals of the mode; a total of 0 or less keeps the default of 900 s.
    void SetTimes(double total, double move);
    // Both game times full, both move times at the mode's limit.
    void ResetForStart(GameMode mode);
    // The player's move clock restarts (the computer has moved), or the computer's.
    void RestartPlayerMove(GameMode mode);
    void RestartComputerMove(GameMode mode);
    void RestartBothMoves(GameMode mode);
    // Runs the clock of the side to move for `dt` seconds; reports a flag at most once a frame.
    Flag Tick(double dt, GameMode mode, bool playerTurn);
    // The rings start over from the time left at the next tick.
    void RestartRing() { isSetDuration = false; }
    void ResetWarnings() {
        isSetDuration = false;
        oldSecondsRemain = 0;
    }

    // Called with each whole second of the last ten of a clock.
    std::function<void()> onCountdown = [] {};

    double gameTimes = 900.0;
    double moveTime = 0.0;
    double myTimes = 0.0, opponentTimes = 0.0;
    double myMoveTimes = 0.0, opponentMoveTimes = 0.0;
    float curSecondsRemain = 0.0f;
    float durationTime = 0.0f;
    bool isSetDuration = false;
    int oldSecondsRemain = 0;
    bool isChangeTurn = false;
    int timeStartCountRemain = 10;
    std::string txtTime1, txtMoveTime1, txtTime2, txtMoveTime2;
    ClockRing timeProgressPlayer, timeProgressCom;
    bool playerTurnHighlighted = true;

private:
    void WriteMoveTexts();
    // `ticks`: whether the mode sounds the countdown (Blitz has no move clock and no ticks).
    void WarningTimeLeft(bool playerTurn, double secondsMoveTime, double secondsTime, bool ticks);
    void DurationCountDown(GameMode mode, bool playerTurn);
};
