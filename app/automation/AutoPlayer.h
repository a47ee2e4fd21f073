// Plays the player's side by itself, for unattended runs of the real window (the end-to-end
// test, demos): on each turn it picks a move with the rules model's evaluator and taps it on the
// board like a person would, and it asks the view for screenshots at a few moments of the game.
// With PAWNWICK_AUTOPLAY_GAMES=N it presses Replay after each result and plays N games in all.
// Turned on by the environment variable PAWNWICK_AUTOPLAY, whose value is the folder for the
// screenshots (InstallFromEnvironment, called by the game's main).
#pragma once

#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

class ChessManager;
class GameAIManager;

#include "match/scene/PlayAIScene.h"

class AutoPlayer : public GameAIManagerObject::Companion {
public:
    // Seconds between the player's turn starting and the first tap, and between taps.
    static constexpr double kThinkSeconds = 0.15;
    // Search depth of the player's evaluator: enough to take what hangs and see short mates.
    static constexpr int kDepth = 3;
    // Until this half-move a mate waits for the castling screenshot (the middle game's always).
    static constexpr std::size_t kHoldMateUntilHalfMove = 40;

    AutoPlayer(GameAIManager& match, ChessManager& board, std::string screenshotFolder);

    // The folder from PAWNWICK_AUTOPLAY; empty when autoplay is off.
    static std::string FolderFromEnvironment();
    // With PAWNWICK_AUTOPLAY set, every game scene gets an autoplayer that asks its view for the
    // screenshots.
    static void InstallFromEnvironment();

    void Update(double dt) override;

    // Games to play in one run (PAWNWICK_AUTOPLAY_GAMES, 1 without it).
    static int GamesFromEnvironment();

    // Asked to save a picture of the screen to a file; `last` after the final result is shown.
    std::function<void(const std::string& file, bool last)> requestScreenshot;
    // Taps a cell (from the player's side) or a named button where the window shows it; without
    // them the board and the match are called directly.
    std::function<void(int cell)> tapCell;
    std::function<void(const std::string& name)> pressButton;

private:
    void Shot(const std::string& name, bool last = false);
    void LogFrameTimes() const;
    void PlayOneMove();
    void TapCell(int cell);
    void Press(const std::string& button);
    // Results seen in this run, across the scene reloads of Replay.
    static inline int gamesFinished = 0;

    GameAIManager& match;
    ChessManager& board;
    std::string folder;
    std::mt19937 rng{12345};
    double wait = 0.0;
    double resultShownFor = 0.0;
    int pendingTarget = -1;
    int promotionType = 0;
    std::vector<double> frameTimes;  // every frame's duration, as the window drove the loop
    const int game = gamesFinished + 1;
    const int games = GamesFromEnvironment();
    bool shotOpening = false, shotMiddle = false, shotSpecial = false, shotResult = false;
    bool replayPressed = false;
    double pressWait = 0.5;
};
