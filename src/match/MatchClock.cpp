/*
 * Runs the clock of the side to move and derives the texts, the countdown signal and the rings
 * from it. In a timed mode, Tick takes off the elapsed time, WarningTimeLeft stores the time left
 * in curSecondsRemain, and DurationCountDown then divides that by durationTime to fill the active
 * ring, so this order matters. SetTimes only stores the totals; ResetForStart copies them into the
 * running clocks and so has to come after it.
 */
#include "match/MatchClock.h"

#include <algorithm>

#include "match/MatchRules.h"

double MatchClock::MoveTimeFor(GameMode mode) {
    switch (mode) {
        case CLASSIC:
            return 90.0;
        case QUICK:
            return 60.0;
        default:
            // Zero means no move clock; DurationCountDown tests for it to choose between the
            // player's move time and game time.
            return 0.0;
    }
}

Rgb MatchClock::ColorForRing(float fill, double timeCountdown) {
    // Tested before the fill, so a short ring still changes colour: 9 s left of 12 is a fill of
    // 0.75, yet this colour wins.
    if (timeCountdown < 10) return {241, 24, 17};
    if (fill >= 0.5f) return {34, 248, 98};
    return {241, 188, 17};
}

void MatchClock::SetTimes(double total, double move) {
    gameTimes = total;
    moveTime = move;
    // A configuration without a total keeps the default rather than losing on the first frame.
    if (gameTimes <= 0.0) gameTimes = 900.0;
}

// Ring and warning state are left as they are; ResetWarnings clears those.
void MatchClock::ResetForStart(GameMode mode) {
    myTimes = opponentTimes = gameTimes;
    myMoveTimes = opponentMoveTimes = MoveTimeFor(mode);
    txtTime1 = MatchRules::ConvertNumToTime(myTimes);
    txtTime2 = MatchRules::ConvertNumToTime(opponentTimes);
    txtMoveTime1 = MatchRules::ConvertNumToTime(myMoveTimes);
    txtMoveTime2 = MatchRules::ConvertNumToTime(myMoveTimes);
}

void MatchClock::RestartPlayerMove(GameMode mode) {
    myMoveTimes = MoveTimeFor(mode);
    WriteMoveTexts();
}

void MatchClock::RestartComputerMove(GameMode mode) {
    opponentMoveTimes = MoveTimeFor(mode);
    WriteMoveTexts();
}

void MatchClock::RestartBothMoves(GameMode mode) {
    myMoveTimes = opponentMoveTimes = MoveTimeFor(mode);
    WriteMoveTexts();
}

void MatchClock::WriteMoveTexts() {
    txtMoveTime1 = MatchRules::ConvertNumToTime(myMoveTimes);
    txtMoveTime2 = MatchRules::ConvertNumToTime(opponentMoveTimes);
}

MatchClock::Flag MatchClock::Tick(double dt, GameMode mode, bool playerTurn) {
    Flag flag = Flag::None;
    const bool movesLimited = mode == CLASSIC || mode == QUICK;
    // Nothing counts down here. Equal values of 1 give a fill of 1, so the ring stays full.
    if (mode == UNLIMITED) {
        durationTime = 1.0f;
        curSecondsRemain = 1.0f;
    } else if (playerTurn) {
        txtTime1 = MatchRules::ConvertNumToTime(myTimes);
        myTimes -= dt;
        if (movesLimited) {
            txtMoveTime1 = MatchRules::ConvertNumToTime(myMoveTimes);
            myMoveTimes -= dt;
            if (myMoveTimes < 0) flag = Flag::PlayerOut;
        }
        WarningTimeLeft(playerTurn, movesLimited ? myMoveTimes : myTimes, myTimes, movesLimited);
    } else {
        opponentTimes -= dt;
        txtTime2 = MatchRules::ConvertNumToTime(opponentTimes);
        if (movesLimited) {
            opponentMoveTimes -= dt;
            txtMoveTime2 = MatchRules::ConvertNumToTime(opponentMoveTimes);
            if (opponentMoveTimes < 0) flag = Flag::ComputerOut;
        }
        WarningTimeLeft(playerTurn, movesLimited ? opponentMoveTimes : opponentTimes,
                        opponentTimes, movesLimited);
    }
    DurationCountDown(mode, playerTurn);
    // A move clock that ran out takes precedence. Game time counts as out at exactly 0, a move
    // clock only below 0.
    if (mode != UNLIMITED && flag == Flag::None) {
        if (myTimes <= 0) {
            flag = Flag::PlayerOut;
        } else if (opponentTimes <= 0) {
            flag = Flag::ComputerOut;
        }
    }
    return flag;
}

void MatchClock::WarningTimeLeft(bool playerTurn, double secondsMoveTime, double secondsTime,
                                 bool ticks) {
    // The other side's clock may stand at the same second: after a signal at 5 for one side, a 5
    // for the other would otherwise stay silent.
    if (playerTurn != isChangeTurn) {
        isChangeTurn = playerTurn;
        oldSecondsRemain = 0;
    }
    // The clock that ends first counts: 60 s for the move with 25 s of game time left gives 25.
    curSecondsRemain = static_cast<float>(std::min(secondsMoveTime, secondsTime));
    const int r = static_cast<int>(curSecondsRemain);
    // Truncation turns 9.9 into 9, so with the default limit of 10 the signal comes for 9 down to
    // 1, once per new value rather than on every frame.
    if (ticks && r > 0 && r < timeStartCountRemain && r != oldSecondsRemain) {
        onCountdown();
        oldSecondsRemain = r;
    }
}

void MatchClock::DurationCountDown(GameMode mode, bool playerTurn) {
    // The first tick after RestartRing takes the time left as the full ring: starting at 40 s, the
    // fill is 1, and at 20 s it is 0.5. A duration of 0 gives an empty ring instead of a division
    // by zero.
    if (!isSetDuration) {
        isSetDuration = true;
        durationTime = curSecondsRemain;
    }
    const float fill =
        durationTime > 0.0f ? std::clamp(curSecondsRemain / durationTime, 0.0f, 1.0f) : 0.0f;
    ClockRing& active = playerTurn ? timeProgressPlayer : timeProgressCom;
    ClockRing& idle = playerTurn ? timeProgressCom : timeProgressPlayer;
    active.active = true;
    active.fill = fill;
    const double countdown =
        mode == UNLIMITED
            ? 1e9
            : (playerTurn ? (MoveTimeFor(mode) > 0 ? myMoveTimes : myTimes) : opponentTimes);
    active.color = ColorForRing(fill, countdown);
    idle.active = false;
    idle.fill = 1.0f;
    playerTurnHighlighted = playerTurn;
}
