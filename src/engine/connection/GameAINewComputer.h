#pragma once
// The game scene's engine adapter: starts the engine controller from the match's board, hands
// the player's moves to it after a fixed delay, and passes the engine's best move to the match on
// the frame loop. The match calls, in this order: StartEngineStockfish once per game, MakeMove
// after each player move that leaves the computer a reply (exactly one DoAIMove follows, later),
// StartEngineStockfishUndo after an undo or redo (after clearing oldMove).

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/connection/ChessController.h"
#include "engine/connection/IGameAIManager.h"
#include "match/ports/MatchEngine.h"
#include "platform/SceneObject.h"

class GameAINewComputer : public Platform::SceneObject,
                          public ChessLogic::IGuiInterface,
                          public IMatchEngine {
public:
    static GameAINewComputer* instance;
    // Delay between the player's move and its hand-over to the engine.
    static constexpr double kHandOverMillis = 2000.0;
    // Within this much of the delay's end, each frame asks for a frame at its end.
    static constexpr double kWakeAheadMillis = 50.0;
    // What the player is told when no engine can be started.
    static constexpr const char* kEngineFailedMessage =
        "The computer opponent could not be started.";

    explicit GameAINewComputer(IGameAIManager* manager = nullptr);
    ~GameAINewComputer() override;
    GameAINewComputer(const GameAINewComputer&) = delete;
    GameAINewComputer& operator=(const GameAINewComputer&) = delete;

    // Scene start: becomes `instance`; the board variant is the normal one.
    void Start() override;
    // Every frame: runs pending actions, hands a new best move to the match, hands a waiting
    // player move to the controller once the delay is over.
    void Update() override;
    // Ends the engine side (its process and monitor thread).
    void OnDestroy() override;

    // Game start: `fen` is empty when the player moves first, else the rules-board text of the
    // position after the computer's first move.
    void StartEngineStockfish(const std::string& fen) override;
    // After an undo or redo: restarts the engine side from `fen` (the standard start when empty).
    void StartEngineStockfishUndo(const std::string& fen) override;
    // The player's move in engine squares and engine piece code (0 for none).
    void MakeMove(int fromSquare, int toSquare, int promoteTo) override;
    // The last move handed over was not legal on the match's board: ask the engine again for the
    // same position. Exactly one further DoAIMove follows (or OnEngineFailed).
    void RequestMoveAgain() override;

    // Rules-board text (rank 8 first, a line feed after each rank) to FEN with black to move.
    static std::string ConvertToFenStockfish(const std::string& boardText);
    // FEN placement back to rules-board text (start-board option).
    static std::string ConvertToFenGame(const std::string& fen);

    const std::string& Fen() const { return fenInGame; }
    std::string GetFen() const override { return fenInGame; }
    void SetFen(const std::string& fen) override;
    void SetOldMove(const std::string& move) override { oldMove = move; }
    // Sets bestMove from engine text (dashed, with its promotion code); any thread.
    void SetBestMove(const std::string& move) override;
    // Set from the engine's line reader when any engine says "readyok".
    static void MarkStockfishReadyOk();

    void SetGameAIManager(IGameAIManager* manager) { gameAIManager = manager; }
    // Clock in ms since the Unix epoch; the frame loop's clock unless set.
    void SetClock(std::function<double()> nowMillis) { clock = std::move(nowMillis); }
    // True once the engine could not be started; cleared by the next engine start.
    bool EngineHasFailed() const { return engineFailed; }
    // True from an engine restart until the next answer, the failure notice or the next start.
    bool EngineReconnecting() const { return engineReconnecting; }

    // IGuiInterface.
    void SetPosition(const ChessLogic::Position& position) override;
    void RunOnUIThread(std::function<void()> action) override;
    void RequestPromotePiece() override;
    void ReportInvalidMove(const ChessLogic::Stockfish_Move& move) override;
    void MovePlayed(const ChessLogic::Position& position,
                    const std::optional<ChessLogic::Stockfish_Move>& move,
                    bool computerMove) override;
    bool PonderMode() override { return false; }
    void EngineFailed(const std::string& message) override;
    void EngineRestarting(int attempt) override;

    std::shared_ptr<ChessLogic::ChessController> ctrl;
    IGameAIManager* gameAIManager;
    // The last best move the match applied (the match sets it). Kept for the match; every fresh
    // answer is handed over once, whatever its text.
    std::string oldMove;
    bool isWaitingComThinking = false;
    double timeUserMove = 0;
    std::function<void()> actionStockfishMove;
    // Scene text showing the FEN (optional).
    std::function<void(const std::string&)> txtFen;

    // Start-board option, from the scene's configuration.
    bool isSetStartBoard = false;
    std::string internationalFEN;
    std::string boardTarnChess;
    int idColorPlayer = 0;
    std::optional<ChessLogic::Stockfish_Move> stockfishFirstMove;

    // Result fields (guarded; read them through these on the frame loop).
    std::string BestMove() const;
    int PromoteTo() const;
    bool IsGetAIMove() const;
    bool IsStockfishReadyOk() const { return isStockfishReadyOk; }

private:
    double Now() const;
    void NewController(const std::string& startFen, std::int32_t mode);

    mutable std::mutex mutex;
    std::deque<std::function<void()>> runnables;
    std::string bestMove;
    int promoteTo = 0;
    bool isGetAIMove = true;
    std::atomic<bool> isStockfishReadyOk{false};
    std::string fenInGame;
    std::function<double()> clock;
    bool engineFailed = false;
    bool engineReconnecting = false;
    void SetReconnecting(bool value);
};
