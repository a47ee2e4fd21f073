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
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
}

std::string AutoPlayer::FolderFromEnvironment() {
    const char* value = std::getenv("PAWNWICK_AUTOPLAY");
    return value ? std::string(value) : std::string();
}

void AutoPlayer::InstallFromEnvironment() {
    const std::string folder = FolderFromEnvironment();
    if (folder.empty()) return;
    GameAIManagerObject::makeCompanion = [folder](GameAIManagerObject& scene) {
        auto player = std::make_unique<AutoPlayer>(scene.match(), scene.chessBoard(), folder);
        QPointer<PlayAISceneView> view = scene.sceneView();
        player->requestScreenshot = [view](const std::string& file, bool last) {
            if (view) emit view->screenshotRequested(QString::fromStdString(file), last);
        };
        return std::unique_ptr<GameAIManagerObject::Companion>(std::move(player));
    };
}

void AutoPlayer::Shot(const std::string& name, bool last) {
    Platform::Log::Info("[autoplay] screenshot " + name);
    if (requestScreenshot) requestScreenshot(folder + "/" + name + ".png", last);
}

void AutoPlayer::LogFrameTimes() const {
    if (frameTimes.empty()) return;
    std::vector<double> sorted = frameTimes;
    std::sort(sorted.begin(), sorted.end());
    const auto ms = [&](double p) {
        return std::to_string(sorted[static_cast<std::size_t>(p * (sorted.size() - 1))] * 1000.0);
    };
    Platform::Log::Info("[autoplay] frame time ms over " + std::to_string(sorted.size()) +
                        " frames: p50 " + ms(0.5) + " p95 " + ms(0.95) + " p99 " + ms(0.99) +
                        " max " + ms(1.0));
}

void AutoPlayer::Update(double dt) {
    if (!shotResult) frameTimes.push_back(dt);
    const int moves = static_cast<int>(match.history.chessMoves.size());
    if (!shotOpening && moves >= 3) {
        shotOpening = true;
        Shot("1-opening");
    }
    if (!shotMiddle && moves >= 13) {
        shotMiddle = true;
        Shot("2-middlegame");
    }
    if (!shotSpecial && moves > 1) {
        const std::string& last = match.history.chessMoves.back();
        const bool castled = last.find("K-e1 = g1") != std::string::npos ||
                             last.find("K-e1 = c1") != std::string::npos ||
                             last.find("K-e8 = g8") != std::string::npos ||
                             last.find("K-e8 = c8") != std::string::npos ||
                             last.find("K-d1 = b1") != std::string::npos ||
                             last.find("K-d1 = f1") != std::string::npos ||
                             last.find("K-d8 = b8") != std::string::npos ||
                             last.find("K-d8 = f8") != std::string::npos;
        const auto& move = match.history.historyUndos.back().historyBoardUndo.curentMove;
        if (castled || move.promotion != 0) {
            shotSpecial = true;
            Shot(castled ? "3-castling" : "3-promotion");
        }
    }
    if (match.popups.winPanel.open || match.popups.drawPanel.open || match.popups.losePanel.open) {
        resultShownFor += dt;
        if (!shotResult && resultShownFor > 1.0) {
            shotResult = true;
            Platform::Log::Info(std::string("[autoplay] result ") +
                                (match.popups.winPanel.open    ? "win"
                                 : match.popups.drawPanel.open ? "draw"
                                                               : "lose") +
                                " after " + std::to_string(match.history.chessMoves.size() - 1) +
                                " half-moves");
            LogFrameTimes();
            // PAWNWICK_AUTOPLAY_STAY keeps the window open after the result for scripted presses.
            Shot("4-result", std::getenv("PAWNWICK_AUTOPLAY_STAY") == nullptr);
        }
        return;
    }
    if (match.GameEnded()) return;
    if (match.popups.popupLevelUp.open) match.LevelUpOkClick();
    if (!board.IsMyTurn() || !board.slides.empty()) {
        wait = kThinkSeconds;
        return;
    }
    wait -= dt;
    if (wait > 0) return;
    wait = kThinkSeconds;
    if (board.IsPromoting()) {
        board.OnPromoteClick(static_cast<PieceType>(promotionType ? promotionType : QUEEN));
        return;
    }
    if (pendingTarget >= 0) {
        board.PressCell(pendingTarget);
        pendingTarget = -1;
        return;
    }
    PlayOneMove();
}

void AutoPlayer::PlayOneMove() {
    const auto& moves = match.curentBoard->GetValidMoves();
    if (moves.empty()) return;
    TarnChess::Evaluator::SetRandomEngine(std::mt19937(rng()));
    // Search a copy: the boards a search memoises must not stay attached to the game's board.
    TarnChess::ChessMove move =
        TarnChess::Evaluator::GetBestMove(match.curentBoard->Clone(), kDepth);
    const auto& before = *match.curentBoard;
    const auto mates = [&before](const TarnChess::ChessMove& m) {
        auto after = before.Clone();
        after->ApplyMove(m);
        return after->IsCheckmate();
    };
    // A weak computer can be mated within a few moves; hold the mate back until the middle game
    // and a castling have been shown, so that every run has all its screenshots.
    const bool holdMate =
        !shotMiddle || (!shotSpecial && match.history.chessMoves.size() < kHoldMateUntilHalfMove);
    const bool searchMoveMates = mates(move);
    bool develop = TarnChess::KindOf(before[move.target]) == TarnChess::Empty && !searchMoveMates;
    if (holdMate && searchMoveMates) {
        const auto other = std::find_if(moves.begin(), moves.end(),
                                        [&](const TarnChess::ChessMove& m) { return !mates(m); });
        if (other != moves.end()) {
            move = *other;
            develop = true;
        }
    }
    // When the search finds nothing to take: develop the king's side and castle, as a person
    // would (and so every run shows a castling).
    if (develop) {
        const bool white = match.AIColor == BLACK;
        static const char* kWhitePlan[] = {"g1-f3", "e2-e3", "f1-e2"};
        static const char* kBlackPlan[] = {"g8-f6", "e7-e6", "f8-e7"};
        for (const char* text : white ? kWhitePlan : kBlackPlan) {
            const TarnChess::ChessMove planned(text);
            if (std::find(moves.begin(), moves.end(), planned) != moves.end() && !mates(planned)) {
                move = planned;
                break;
            }
        }
        for (const auto& m : moves) {
            if (TarnChess::KindOf(before[m.source]) == TarnChess::King &&
                std::abs(m.source.col - m.target.col) == 2 && !mates(m)) {
                move = m;
                break;
            }
        }
    }
    const auto cellOf = [this](const TarnChess::Coordinate& c) {
        const int index = c.col + 8 * (7 - c.row);
        return match.AIColor == WHITE ? 63 - index : index;
    };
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
    board.PressCell(cellOf(move.source));
    pendingTarget = cellOf(move.target);
}
