/*
 * Runs a game from a per-frame Update that works as a small state machine: it takes due
 * screenshots, then handles an open result panel, a level popup, the opponent's turn, a promotion
 * choice, a pending second tap and last a new move, with an early return wherever a state must
 * hold back the later ones. A move therefore spans several calls: PlayOneMove taps the source cell
 * and leaves the target in pendingTarget for a later Update. Taps and presses go through the
 * view's callbacks when they are set, else straight to the board and match.
 */
#include "automation/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <QPointer>

#include "board/ChessManager.h"
#include "match/GameAIManager.h"
#include "platform/Log.h"
#include "rules/Evaluator.h"

AutoPlayer::AutoPlayer(GameAIManager& m, ChessManager& b, std::string screenshotFolder)
    : match(m), board(b), folder(std::move(screenshotFolder)) {
    // The error_code overload keeps a folder that cannot be created from throwing; the run goes
    // on.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
}

int AutoPlayer::GamesFromEnvironment() {
    const char* value = std::getenv("PAWNWICK_AUTOPLAY_GAMES");
    // atoi gives 0 for text that is no number, so "abc", "0" and "-3" all end up as one game.
    const int games = value ? std::atoi(value) : 1;
    return games >= 1 ? games : 1;
}

std::string AutoPlayer::FolderFromEnvironment() {
    const char* value = std::getenv("PAWNWICK_AUTOPLAY");
    return value ? std::string(value) : std::string();
}

void AutoPlayer::InstallFromEnvironment() {
    const std::string folder = FolderFromEnvironment();
    if (folder.empty()) return;
    // The folder is captured by value because the factory runs after this function has returned.
    GameAIManagerObject::makeCompanion = [folder](GameAIManagerObject& scene) {
        auto player = std::make_unique<AutoPlayer>(scene.match(), scene.chessBoard(), folder);
        // QPointer turns null when the view is destroyed, so a late callback does nothing. The
        // direct calls to board and match do not step in then, since the callbacks are still set.
        QPointer<PlayAISceneView> view = scene.sceneView();
        player->requestScreenshot = [view](const std::string& file, bool last) {
            if (view) emit view->screenshotRequested(QString::fromStdString(file), last);
        };
        player->tapCell = [view](int cell) {
            if (view) emit view->cellTapRequested(cell);
        };
        player->pressButton = [view](const std::string& name) {
            if (view) emit view->buttonPressRequested(QString::fromStdString(name));
        };
        return std::unique_ptr<GameAIManagerObject::Companion>(std::move(player));
    };
}

void AutoPlayer::Shot(const std::string& name, bool last) {
    Platform::Log::Info("[autoplay] screenshot " + name);
    if (requestScreenshot) requestScreenshot(folder + "/" + name + ".png", last);
}

void AutoPlayer::LogFrameTimes() const {
    // Must come first: on an empty list the unsigned size() - 1 below would wrap around.
    if (frameTimes.empty()) return;
    std::vector<double> sorted = frameTimes;
    std::sort(sorted.begin(), sorted.end());
    const auto ms = [&](double p) {
        // The index is rounded down: with 200 frames p95 reads sorted[189] (0.95 * 199 = 189.05)
        // and p = 1 reads the last, slowest one.
        return std::to_string(sorted[static_cast<std::size_t>(p * (sorted.size() - 1))] * 1000.0);
    };
    Platform::Log::Info("[autoplay] frame time ms over " + std::to_string(sorted.size()) +
                        " frames: p50 " + ms(0.5) + " p95 " + ms(0.95) + " p99 " + ms(0.99) +
                        " max " + ms(1.0));
}

void AutoPlayer::TapCell(int cell) {
    if (tapCell) {
        tapCell(cell);
    } else {
        board.PressCell(cell);
    }
}

void AutoPlayer::Press(const std::string& button) {
    Platform::Log::Info("[autoplay] press " + button);
    if (pressButton) {
        pressButton(button);
    } else if (button == "btnRetry") {
        match.OnClickRetry();
    } else if (button == "levelPopupOk") {
        match.LevelUpOkClick();
    }
}

void AutoPlayer::Update(double dt) {
    // Recording stops once the result is logged, so the time spent on the result card afterwards
    // is left out.
    if (!shotResult) frameTimes.push_back(dt);
    const int moves = static_cast<int>(match.history.chessMoves.size());
    const bool first = game == 1;
    // The history holds one entry more than the half-moves played, as the result log's subtraction
    // shows: 3 entries mean two half-moves.
    if (!shotOpening && moves >= 3) {
        shotOpening = true;
        Shot(first ? "1-opening" : "5-replay-opening");
    }
    if (first && !shotMiddle && moves >= 13) {
        shotMiddle = true;
        Shot("2-middlegame");
    }
    // With a single entry no move has been made yet, so the undo list is not read.
    if (first && !shotSpecial && moves > 1) {
        const std::string& last = match.history.chessMoves.back();
        // A king going from e1 or e8 to the g or c file can only be castling; both colours count,
        // so the computer's castling gives the picture too.
        const bool castled = last.find("K-e1 = g1") != std::string::npos ||
                             last.find("K-e1 = c1") != std::string::npos ||
                             last.find("K-e8 = g8") != std::string::npos ||
                             last.find("K-e8 = c8") != std::string::npos;
        const auto& move = match.history.historyUndos.back().historyBoardUndo.curentMove;
        if (castled || move.promotion != 0) {
            shotSpecial = true;
            Shot(castled ? "3-castling" : "3-promotion");
        }
    }
    if (match.popups.winPanel.open || match.popups.drawPanel.open || match.popups.losePanel.open) {
        resultShownFor += dt;
        pressWait -= dt;
        // The level popup covers the card: it is closed before the card's picture.
        if (match.popups.popupLevelUp.open) {
            if (pressWait <= 0) {
                // Spaces the presses half a second apart while the popup stays open.
                pressWait = 0.5;
                Press("levelPopupOk");
            }
            // Restarts the clock, so the card gets its full second in view after the popup has
            // closed.
            resultShownFor = 0.0;
            return;
        }
        if (!shotResult && resultShownFor > 1.0) {
            shotResult = true;
            // Static, so the player built for the next scene starts with game one higher; this
            // player's own game is const and keeps its number.
            ++gamesFinished;
            Platform::Log::Info(std::string("[autoplay] result ") +
                                (match.popups.winPanel.open    ? "win"
                                 : match.popups.drawPanel.open ? "draw"
                                                               : "lose") +
                                " after " + std::to_string(match.history.chessMoves.size() - 1) +
                                " half-moves (game " + std::to_string(game) + ")");
            LogFrameTimes();
            // PAWNWICK_AUTOPLAY_STAY keeps the window open after the result for scripted presses.
            Shot(first ? "4-result" : "6-replay-result",
                 game >= games && std::getenv("PAWNWICK_AUTOPLAY_STAY") == nullptr);
        }
        // Then Replay starts the next game.
        if (shotResult && game < games && !replayPressed && resultShownFor > 1.5) {
            // Latched so that later frames do not press Replay again before the scene is replaced.
            replayPressed = true;
            Press("btnRetry");
        }
        return;
    }
    if (match.GameEnded()) return;
    if (match.popups.popupLevelUp.open) {
        wait -= dt;
        if (wait <= 0) {
            wait = kThinkSeconds;
            Press("levelPopupOk");
        }
        return;
    }
    if (!board.IsMyTurn() || !board.slides.empty()) {
        // Refilled on each frame of the opponent's turn or a slide, so the pause starts only when
        // the board is at rest.
        wait = kThinkSeconds;
        return;
    }
    wait -= dt;
    if (wait > 0) return;
    wait = kThinkSeconds;
    // Comes before any new move: the tap on the target has already cleared pendingTarget, and the
    // turn waits for the piece choice made in PlayOneMove.
    if (board.IsPromoting()) {
        const int type = promotionType ? promotionType : QUEEN;
        if (pressButton) {
            Press("btnPromote" + std::to_string(type));
        } else {
            board.OnPromoteClick(static_cast<PieceType>(type));
        }
        return;
    }
    if (pendingTarget >= 0) {
        TapCell(pendingTarget);
        pendingTarget = -1;
        return;
    }
    PlayOneMove();
}

void AutoPlayer::PlayOneMove() {
    const auto& moves = match.curentBoard->GetValidMoves();
    if (moves.empty()) return;
    // The seeds come from a generator that starts at the same value in each player, so each game
    // draws the same series of seeds.
    TarnChess::Evaluator::SetRandomEngine(std::mt19937(rng()));
    // Search a copy: the boards a search memoises must not stay attached to the game's board.
    TarnChess::ChessMove move =
        TarnChess::Evaluator::GetBestMove(match.curentBoard->Clone(), kDepth);
    const auto& before = *match.curentBoard;
    const auto mates = [&before](const TarnChess::ChessMove& m) {
        // The move is tried on a clone, leaving the game's board untouched.
        auto after = before.Clone();
        after->ApplyMove(m);
        return after->IsCheckmate();
    };
    // A weak computer can be mated within a few moves; hold the mate back until the middle game
    // and a castling have been shown, so that every run has all its screenshots.
    const bool holdMate = game == 1 && (!shotMiddle || (!shotSpecial && match.history.chessMoves.size() <
                                                                           kHoldMateUntilHalfMove));
    const bool searchMoveMates = mates(move);
    bool develop = TarnChess::KindOf(before[move.target]) == TarnChess::Empty && !searchMoveMates;
    if (holdMate && searchMoveMates) {
        const auto other = std::find_if(moves.begin(), moves.end(),
                                        [&](const TarnChess::ChessMove& m) { return !mates(m); });
        // When every legal move mates, the search's move stands.
        if (other != moves.end()) {
            move = *other;
            develop = true;
        }
    }
    // When the search finds nothing to take: develop the king's side and castle, as a person
    // would (and so every run shows a castling).
    if (develop) {
        // The player has the colour the AI does not.
        const bool white = match.AIColor == BLACK;
        static const char* kWhitePlan[] = {"g1-f3", "e2-e3", "f1-e2"};
        static const char* kBlackPlan[] = {"g8-f6", "e7-e6", "f8-e7"};
        // Takes the first planned move that is legal now. Together the three clear the f and g
        // files between king and rook.
        for (const char* text : white ? kWhitePlan : kBlackPlan) {
            const TarnChess::ChessMove planned(text);
            if (std::find(moves.begin(), moves.end(), planned) != moves.end() && !mates(planned)) {
                move = planned;
                break;
            }
        }
        // Runs after the plan, so a legal castling on either side replaces a developing move
        // chosen above.
        for (const auto& m : moves) {
            if (TarnChess::KindOf(before[m.source]) == TarnChess::King &&
                std::abs(m.source.col - m.target.col) == 2 && !mates(m)) {
                move = m;
                break;
            }
        }
    }
    const auto cellOf = [this](const TarnChess::Coordinate& c) {
        // Cell 0 is the bottom left corner as the player sees it. Column 4, row 6 gives 4 + 8 * 1
        // = 12; with the AI as white the board is turned round and it becomes 63 - 12 = 51.
        const int index = c.col + 8 * (7 - c.row);
        return match.AIColor == WHITE ? 63 - index : index;
    };
    // Kept for the later Update that finds the board promoting; a move without promotion also
    // lands on the queen, which is then not used.
    switch (move.promotion) {
        case TarnChess::Knight:
            promotionType = KNIGHT;
            break;
        case TarnChess::Bishop:
            promotionType = BISHOP;
            break;
        case TarnChess::Rook:
            promotionType = ROCK;
            break;
        default:
            promotionType = QUEEN;
            break;
    }
    // Only the source is tapped now; the target follows after another kThinkSeconds.
    TapCell(cellOf(move.source));
    pendingTarget = cellOf(move.target);
}
