#pragma once
// The computer player: drives one UCI engine process through a small state machine. Requests
// arrive on the frame loop; the engine's replies are read and acted on by a monitor thread. Both
// sides share the request and the engine state under one lock, which the monitor thread never
// holds while it waits for a line.
//
// An engine that cannot be started, that ends while a request is pending, or that owes a reply
// (to "uci", "isready", "go" or "stop") for longer than replyTimeoutMillis, whatever else it
// prints meanwhile, is started again and the request repeated; the listener hears
// NotifyEngineRestarting at each restart. After kMaxRestarts failures in a row, or once a request
// has waited giveUpMillis, the listener hears NotifyEngineFailed and the player stays without an
// engine until the next request.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "engine/connection/UciEngine.h"
#include "engine/logic/Position.h"
#include "engine/logic/Stockfish_Move.h"

namespace ChessEngine {

enum class MainState : std::int32_t {
    ReadOptions = 0,
    WaitReady = 1,
    Idle = 2,
    Search = 3,
    Ponder = 4,
    StopSearch = 5,
    Dead = 6,
};

const char* ToString(MainState state);

struct LevelElo {
    std::int32_t minElo = 0;
    std::int32_t maxElo = 0;
};

struct SearchRequest {
    std::int32_t searchId = 0;
    std::int64_t startTime = 0;  // ms since the Unix epoch
    std::int32_t moveTime = 0;
    ChessLogic::Position prevPos;
    std::vector<ChessLogic::Stockfish_Move> moves;
    ChessLogic::Position currPos;
    bool isSearch = false;
    std::int32_t wTime = 0;
    std::int32_t bTime = 0;
    std::int32_t wInc = 0;
    std::int32_t bInc = 0;
    std::int32_t movesToGo = 0;
    std::string engine;
    std::int32_t strength = 0;
    // The computer's Elo (StaticData.indexStreng), copied when the request is queued on the frame
    // loop; the option lines use it.
    std::int32_t elo = 0;
    bool ponderEnabled = false;
    std::optional<ChessLogic::Stockfish_Move> ponderMove;
    std::optional<std::vector<ChessLogic::Stockfish_Move>> searchMoves;

    // A request that only makes sure the engine runs.
    static SearchRequest StartRequest(std::int32_t id, const std::string& engine);
};

class ISearchListener {
public:
    virtual ~ISearchListener() = default;
    // The best move for request `id` as UCI text (empty when there is no legal move).
    virtual void NotifySearchResult(std::int32_t id, const std::string& cmd,
                                    std::optional<ChessLogic::Stockfish_Move> ponder) = 0;
    virtual void NotifyEngineName(const std::string& name) = 0;
    virtual void ReportEngineError(const std::string& message) = 0;
    // The engine could not be started (or kept ending) despite the restarts.
    virtual void NotifyEngineFailed(const std::string& message) = 0;
    // The engine failed and is being started again (attempt 1 .. kMaxRestarts).
    virtual void NotifyEngineRestarting(int attempt) { (void)attempt; }
};

struct EngineState {
    std::string Engine;
    MainState State = MainState::Dead;
    std::int32_t SearchId = -1;
};

class ComputerPlayer {
public:
    // Failed starts (or ends) in a row before the player gives up on the engine.
    static constexpr int kMaxRestarts = 3;
    // How often the waiting monitor thread checks for an overdue reply.
    static constexpr int kWatchdogPollMillis = 250;
    // Longest wait for an engine's reply; the requests of this game (go wtime 1 btime 1) are
    // answered in about a second at most. Settable for tests.
    static constexpr int kDefaultReplyTimeoutMillis = 10000;
    static inline std::atomic<int> replyTimeoutMillis{kDefaultReplyTimeoutMillis};
    // Longest wait for one request, restarts included: the player hears of a failed opponent
    // within this (plus a watchdog poll). Settable for tests.
    static constexpr int kDefaultGiveUpMillis = 40000;
    static inline std::atomic<int> giveUpMillis{kDefaultGiveUpMillis};

    // Strength value -> Elo band, both ends included.
    static const std::map<std::int32_t, LevelElo>& eloToStrength();
    // The strength whose band holds `elo`, or -1.
    static std::int32_t GetStrengthFromElo(std::int32_t elo);

    explicit ComputerPlayer(ISearchListener* listener);
    // Ends the engine and every monitor thread.
    ~ComputerPlayer();
    ComputerPlayer(const ComputerPlayer&) = delete;
    ComputerPlayer& operator=(const ComputerPlayer&) = delete;

    void QueueStartEngine(std::int32_t id, const std::string& engine);
    void QueueSearchRequest(SearchRequest request);
    bool StopSearch();
    void ShutdownEngine();

    // Set by the controller when a new game starts.
    void SetNewGame(bool value);
    // Id of the pending or running request, if any.
    std::optional<std::int32_t> PendingRequestId() const;

    EngineState GetEngineState() const;
    std::string GetEngineName() const;

private:
    void SetState(MainState state);
    void SetRequest(SearchRequest request);
    bool RequestTooOld() const;
    bool ReplyOverdue(const std::shared_ptr<IUciEngine>& engine) const;
    void KillOldEngine(const std::string& engine);
    void ShutdownEngineLocked();
    bool StopSearchLocked();
    void HandleQueue();
    void HandleIdleState();
    void StartEngine();
    void MonitorLoop(std::shared_ptr<IUciEngine> engine, std::stop_token stop);
    void ProcessEngineOutput(const std::shared_ptr<IUciEngine>& engine, const std::string& line);
    void EngineEnded(const std::shared_ptr<IUciEngine>& engine);
    void ReportMove(const std::string& bestMove, const std::string& ponderMove);
    void JoinRetired(std::vector<std::jthread>& threads);

    ISearchListener* const listener;
    mutable std::mutex mutex;
    std::shared_ptr<IUciEngine> uciEngine;
    bool newGame = false;
    EngineState engineState;
    std::optional<SearchRequest> searchRequest;
    std::jthread engineMonitor;
    std::vector<std::jthread> retiredMonitors;
    std::string EngineName = "Computer";
    int failedStarts = 0;
    std::chrono::steady_clock::time_point stateSince;
    std::chrono::steady_clock::time_point requestSince;  // when searchRequest was queued
};

}  // namespace ChessEngine
