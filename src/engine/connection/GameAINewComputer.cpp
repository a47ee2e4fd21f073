#include "engine/connection/GameAINewComputer.h"

#include "data/StaticData.h"
#include "engine/connection/EngineLog.h"
#include "engine/connection/UciEngine.h"
#include "engine/logic/TextIO.h"
#include "platform/FrameLoop.h"
#include "rules/BoardText.h"
#include "rules/PieceTypes.h"

using ChessEngine::LogError;
using ChessEngine::LogWarning;
using ChessLogic::TextIO;

GameAINewComputer* GameAINewComputer::instance = nullptr;

namespace {
// Guards `instance` for the engine's line reader, which runs on the monitor thread.
std::mutex& InstanceMutex() {
    // Never destroyed: scene objects may still be torn down during static destruction.
    static std::mutex* m = new std::mutex;
    return *m;
}
}  // namespace

GameAINewComputer::GameAINewComputer(IGameAIManager* manager) : gameAIManager(manager) {}

GameAINewComputer::~GameAINewComputer() {
    OnDestroy();
}

void GameAINewComputer::OnDestroy() {
    {
        std::lock_guard lock(InstanceMutex());
        if (instance == this) instance = nullptr;
    }
    ctrl.reset();  // ends the engine and its monitor thread before the fields they report into
}

void GameAINewComputer::Start() {
    {
        std::lock_guard lock(InstanceMutex());
        instance = this;
    }
    ChessEngine::ExternalEngine::SetReadyOkObserver(&GameAINewComputer::MarkStockfishReadyOk);
    StaticData::arenaMode = ArenaMode::NORMAL;
}

void GameAINewComputer::MarkStockfishReadyOk() {
    std::lock_guard lock(InstanceMutex());
    if (instance) instance->isStockfishReadyOk = true;
}

double GameAINewComputer::Now() const {
    if (clock) return clock();
    return static_cast<double>(loop().clock().utcNowMilliseconds());
}

void GameAINewComputer::Update() {
    std::deque<std::function<void()>> actions;
    {
        std::lock_guard lock(mutex);
        actions.swap(runnables);
    }
    for (auto& action : actions) action();

    std::string move;
    int promote = 0;
    bool handOver = false;
    {
        std::lock_guard lock(mutex);
        // A fresh answer is handed over even when its text equals oldMove: two computer moves in
        // a row cannot legally be the same, so such an answer is an engine fault that the match
        // must see (and refuse) rather than wait for forever.
        if (ctrl && isStockfishReadyOk && !isGetAIMove) {
            if (bestMove == oldMove) LogWarning("engine repeated its last move: " + bestMove);
            move = bestMove;
            promote = promoteTo;
            // Marked before the call: the match may ask for a new move from inside DoAIMove.
            promoteTo = 0;
            isGetAIMove = true;
            handOver = true;
        }
    }
    if (handOver) {
        SetReconnecting(false);
        if (stockfishFirstMove) {
            ctrl->MakeComputerMove(1, TextIO::MoveToUCIString(*stockfishFirstMove), std::nullopt);
            stockfishFirstMove.reset();
        }
        if (gameAIManager) gameAIManager->DoAIMove(move, promote);
    }

    if (!isWaitingComThinking) return;
    const double remaining = kHandOverMillis - (Now() - timeUserMove);
    if (remaining <= 0) {
        isWaitingComThinking = false;
        auto action = std::move(actionStockfishMove);
        actionStockfishMove = nullptr;
        if (action) action();
    } else if (remaining < kWakeAheadMillis) {
        // The delay ends before the next regular frame: a frame at its end hands the move over.
        loop().RequestFrameIn(remaining / 1000.0);
    }
}

void GameAINewComputer::NewController(const std::string& startFen, std::int32_t mode) {
    TextIO::START_POS_FEN = startFen;
    auto previous = std::move(ctrl);
    {
        std::lock_guard lock(mutex);
        // An answer for the previous game must not reach the new one.
        isGetAIMove = true;
        promoteTo = 0;
    }
    isWaitingComThinking = false;
    actionStockfishMove = nullptr;
    engineFailed = false;
    SetReconnecting(false);
    ctrl = std::make_shared<ChessLogic::ChessController>(this);
    ctrl->NewGame(ChessLogic::GameMode(mode));
    previous.reset();  // its engine process and monitor thread end here
}

void GameAINewComputer::StartEngineStockfish(const std::string& fen) {
    std::string startFen;
    std::int32_t mode;
    if (isSetStartBoard) {
        startFen = internationalFEN;
        mode = idColorPlayer != 0 ? ChessLogic::GameMode::PLAYER_WHITE
                                  : ChessLogic::GameMode::PLAYER_BLACK;
    } else if (fen.empty()) {
        startFen = TextIO::START_POS_FEN_STANDARD;
        mode = ChessLogic::GameMode::PLAYER_WHITE;
    } else {
        startFen = ConvertToFenStockfish(fen);
        mode = ChessLogic::GameMode::PLAYER_BLACK;
    }
    NewController(startFen, mode);
}

void GameAINewComputer::StartEngineStockfishUndo(const std::string& fen) {
    std::int32_t mode = ctrl ? ctrl->GetGameMode().modeNr : ChessLogic::GameMode::PLAYER_WHITE;
    NewController(fen.empty() ? std::string(TextIO::START_POS_FEN_STANDARD) : fen, mode);
}

void GameAINewComputer::MakeMove(int fromSquare, int toSquare, int promote) {
    isWaitingComThinking = true;
    timeUserMove = Now();
    ChessLogic::Stockfish_Move move(fromSquare, toSquare, promote);
    actionStockfishMove = [this, move] {
        if (ctrl) ctrl->MakeHumanMove(move);
    };
}

void GameAINewComputer::RequestMoveAgain() {
    if (ctrl) ctrl->RequestSearchAgain();
}

std::string GameAINewComputer::ConvertToFenStockfish(const std::string& boardText) {
    return TarnChess::BoardTextToFen(boardText);
}

std::string GameAINewComputer::ConvertToFenGame(const std::string& fen) {
    return TarnChess::FenToBoardText(fen);
}

void GameAINewComputer::SetFen(const std::string& fen) {
    fenInGame = fen;
    if (txtFen) txtFen(fen);
}

void GameAINewComputer::SetBestMove(const std::string& t) {
    if (t.empty()) return;
    std::string move = t;
    if (move.find('-') == std::string::npos && move.size() >= 2) move.insert(2, "-");
    const int promote = move.size() > 5 ? PromotionTypeOfLetter(move.back()) : 0;
    std::lock_guard lock(mutex);
    bestMove = move;
    promoteTo = promote;
    isGetAIMove = false;
}

std::string GameAINewComputer::BestMove() const {
    std::lock_guard lock(mutex);
    return bestMove;
}

int GameAINewComputer::PromoteTo() const {
    std::lock_guard lock(mutex);
    return promoteTo;
}

bool GameAINewComputer::IsGetAIMove() const {
    std::lock_guard lock(mutex);
    return isGetAIMove;
}

void GameAINewComputer::SetPosition(const ChessLogic::Position&) {}

void GameAINewComputer::RunOnUIThread(std::function<void()> action) {
    {
        std::lock_guard lock(mutex);
        runnables.push_back(std::move(action));
    }
    // An answer from the monitor thread is handled in a frame at once, not a frame later.
    loop().RequestFrame();
}

void GameAINewComputer::RequestPromotePiece() {
    LogWarning("player move needs a promotion piece");
}

void GameAINewComputer::ReportInvalidMove(const ChessLogic::Stockfish_Move& move) {
    LogWarning("player move not legal on the engine side: " + TextIO::MoveToUCIString(move));
}

void GameAINewComputer::MovePlayed(const ChessLogic::Position&,
                                   const std::optional<ChessLogic::Stockfish_Move>&, bool) {}

void GameAINewComputer::SetReconnecting(bool value) {
    if (engineReconnecting == value) return;
    engineReconnecting = value;
    if (gameAIManager) gameAIManager->OnEngineReconnecting(value);
}

void GameAINewComputer::EngineRestarting(int attempt) {
    LogWarning("engine restarting, attempt " + std::to_string(attempt));
    RunOnUIThread([this] { SetReconnecting(true); });
}

void GameAINewComputer::EngineFailed(const std::string& message) {
    LogError("engine failed: " + message);
    RunOnUIThread([this] {
        SetReconnecting(false);
        engineFailed = true;
        if (gameAIManager) gameAIManager->OnEngineFailed(kEngineFailedMessage);
    });
}
