#pragma once
// The engine controller: keeps the engine-side game (current and previous position, whose turn
// it is) and the search id that ties each engine answer to the position it was asked for. All of
// it runs on the frame loop; engine answers are moved there through the user-interface callback.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/connection/ComputerPlayer.h"
#include "engine/logic/Position.h"
#include "engine/logic/Stockfish_Move.h"

namespace ChessLogic {

class GameMode {
public:
    static constexpr std::int32_t PLAYER_WHITE = 1;
    static constexpr std::int32_t PLAYER_BLACK = 2;

    explicit GameMode(std::int32_t mode = PLAYER_WHITE) : modeNr(mode) {}
    bool HumansTurn(bool whiteMove) const {
        return (whiteMove && modeNr == PLAYER_WHITE) || (!whiteMove && modeNr == PLAYER_BLACK);
    }

    std::int32_t modeNr;
};

// What the controller calls on its user interface (the match adapter).
class IGuiInterface {
public:
    virtual ~IGuiInterface() = default;
    virtual void SetPosition(const Position& position) = 0;
    // Runs the action on the frame loop; callable from any thread.
    virtual void RunOnUIThread(std::function<void()> action) = 0;
    virtual void RequestPromotePiece() = 0;
    virtual void ReportInvalidMove(const Stockfish_Move& move) = 0;
    virtual void MovePlayed(const Position& position, const std::optional<Stockfish_Move>& move,
                            bool computerMove) = 0;
    virtual bool PonderMode() = 0;
    // The FEN of the engine-side position after the last move.
    virtual void SetFen(const std::string& fen) = 0;
    // The engine's best move (UCI text); called from any thread.
    virtual void SetBestMove(const std::string& move) = 0;
    // The engine could not be started; called from any thread.
    virtual void EngineFailed(const std::string& message) = 0;
    // The engine failed and is being started again; called from any thread.
    virtual void EngineRestarting(int attempt) { (void)attempt; }
};

class ChessController : public std::enable_shared_from_this<ChessController> {
public:
    // Moves engine answers onto the frame loop.
    class SearchListener : public ChessEngine::ISearchListener {
    public:
        explicit SearchListener(ChessController& controller) : ctrl(controller) {}
        void NotifySearchResult(std::int32_t id, const std::string& cmd,
                                std::optional<Stockfish_Move> ponder) override;
        void NotifyEngineName(const std::string& name) override;
        void ReportEngineError(const std::string& message) override;
        void NotifyEngineFailed(const std::string& message) override;
        void NotifyEngineRestarting(int attempt) override;

    private:
        ChessController& ctrl;
    };

    static constexpr const char* kEngine = "texel";

    // Starts from TextIO::START_POS_FEN (the standard start when that cannot be read). Create it
    // with std::make_shared: queued answers hold it weakly, so a dropped controller ignores them.
    explicit ChessController(IGuiInterface* gui);
    // Ends the computer player, its engine process and its monitor thread.
    ~ChessController();
    ChessController(const ChessController&) = delete;
    ChessController& operator=(const ChessController&) = delete;

    void NewGame(GameMode mode);
    void MakeHumanMove(const Stockfish_Move& move);
    void MakeComputerMove(std::int32_t id, const std::string& cmd,
                          std::optional<Stockfish_Move> ponder);
    // The last engine answer could not be used: ask the engine again for the same position.
    // Does nothing when it is the player's turn.
    void RequestSearchAgain();
    bool HumansTurn() const;
    Position GetCurrPos() const { return currPos; }
    Position GetPrevPos() const { return prevPos; }
    GameMode GetGameMode() const { return gameMode; }
    std::int32_t GetSearchId() const { return searchId; }
    ChessEngine::ComputerPlayer* GetComputerPlayer() const { return computerPlayer.get(); }
    // The search request for the current position. Its position line starts after the last
    // capture or pawn move and carries every move since, so the engine sees repetitions.
    ChessEngine::SearchRequest MakeSearchRequest() const;

private:
    bool DoMove(const Stockfish_Move& move);
    std::pair<bool, std::optional<Stockfish_Move>> ProcessString(const std::string& text);
    void AbortSearch();
    void UpdateComputeThreads();

    SearchListener listener;
    std::unique_ptr<ChessEngine::ComputerPlayer> computerPlayer;
    std::int32_t searchId = 0;
    std::string engine = kEngine;
    std::int32_t strength;
    std::optional<Stockfish_Move> ponderMove;
    IGuiInterface* gui;
    GameMode gameMode{GameMode::PLAYER_WHITE};
    Position currPos;
    Position prevPos;
    Position repetitionBase;  // after the last capture or pawn move (or the start)
    std::vector<Stockfish_Move> movesSinceBase;
    std::optional<Stockfish_Move> currMove;
    std::optional<Stockfish_Move> promoteMove;
};

}  // namespace ChessLogic
