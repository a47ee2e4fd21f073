/*
 * Applies the moves of player and computer to one engine-side position and decides whether the
 * computer player must search, ponder or just keep its engine ready. A player move goes through
 * DoMove to ProcessString; an engine answer enters through the listener, is posted to the frame
 * loop and reaches ProcessString from MakeComputerMove. Once a move is applied,
 * UpdateComputeThreads checks whose turn it is and queues the fitting request. The search id ties
 * these steps together: it changes when a search is aborted or answered, so late answers no longer
 * match. Until NewGame creates the computer player, moves are applied without a search.
 */
#include "engine/connection/ChessController.h"

#include <chrono>
#include <exception>

#include "data/StaticData.h"
#include "engine/connection/EngineLog.h"
#include "engine/logic/MoveGen.h"
#include "engine/logic/TextIO.h"

namespace ChessLogic {

using ChessEngine::LogInfo;
using ChessEngine::LogWarning;

namespace {
std::int64_t EpochMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

void ChessController::SearchListener::NotifySearchResult(std::int32_t id, const std::string& cmd,
                                                         std::optional<Stockfish_Move> ponder) {
    ctrl.gui->SetBestMove(cmd);
    std::weak_ptr<ChessController> weak = ctrl.weak_from_this();
    // The action may run after this call has returned, so the arguments are captured by value. The
    // weak pointer is locked when the action runs; a waiting action does not keep the controller
    // alive.
    ctrl.gui->RunOnUIThread([weak, id, cmd, ponder] {
        if (auto c = weak.lock()) c->MakeComputerMove(id, cmd, ponder);
    });
}

void ChessController::SearchListener::NotifyEngineName(const std::string& name) {
    LogInfo("engine name: " + name);
}

void ChessController::SearchListener::ReportEngineError(const std::string& message) {
    LogWarning("engine error: " + message);
}

void ChessController::SearchListener::NotifyEngineFailed(const std::string& message) {
    ctrl.gui->EngineFailed(message);
}

void ChessController::SearchListener::NotifyEngineRestarting(int attempt) {
    ctrl.gui->EngineRestarting(attempt);
}

ChessController::ChessController(IGuiInterface* guiInterface)
    : listener(*this), strength(StaticData::indexStreng), gui(guiInterface) {
    std::optional<Position> start;
    try {
        start = TextIO::ReadFEN(TextIO::START_POS_FEN);
    } catch (const std::exception& e) {
        LogWarning(std::string("start position rejected: ") + e.what());
    }
    if (!start) {
        LogWarning("start position \"" + TextIO::START_POS_FEN +
                   "\" cannot be read; using the standard start");
        start = TextIO::ReadFEN(TextIO::START_POS_FEN_STANDARD);
    }
    currPos = *start;
    prevPos = currPos;
    repetitionBase = currPos;
}

ChessController::~ChessController() {
    // The engine's monitor thread calls the listener, which uses this controller and its gui, so
    // the player is ended while those members still exist.
    computerPlayer.reset();
}

void ChessController::NewGame(GameMode mode) {
    gameMode = mode;
    if (!computerPlayer) computerPlayer = std::make_unique<ChessEngine::ComputerPlayer>(&listener);
    // The start request carries the old id and searchId moves on afterwards. With id 0 the start
    // is request 0 and searchId becomes 1, so UpdateComputeThreads does not take the pending start
    // for a search of the current position.
    computerPlayer->QueueStartEngine(searchId, engine);
    computerPlayer->SetNewGame(true);
    searchId++;
}

bool ChessController::HumansTurn() const {
    return gameMode.HumansTurn(currPos.GetWhiteMove());
}

void ChessController::MakeHumanMove(const Stockfish_Move& move) {
    if (!HumansTurn() || !DoMove(move)) return;
    AbortSearch();
    UpdateComputeThreads();
}

void ChessController::RequestSearchAgain() {
    if (!computerPlayer || HumansTurn()) return;
    AbortSearch();
    UpdateComputeThreads();
}

bool ChessController::DoMove(const Stockfish_Move& move) {
    try {
        auto moves = MoveGen::LegalMoves(currPos);
        for (const auto& m : moves) {
            if (m.from != move.from || m.to != move.to) continue;
            // A pawn reaching the last rank without a chosen piece changes nothing yet: the user
            // interface is asked for the piece, and the move has to come in again with promoteTo
            // set.
            if (m.promoteTo != 0 && move.promoteTo == 0) {
                promoteMove = m;
                gui->RequestPromotePiece();
                return false;
            }
            if (m.promoteTo != move.promoteTo) continue;
            std::string text = TextIO::MoveToString(currPos, m, false, false, &moves);
            ProcessString(text);
            gui->MovePlayed(prevPos, move, false);
            return true;
        }
        gui->ReportInvalidMove(move);
    } catch (const std::exception& e) {
        LogWarning(std::string("player move failed: ") + e.what());
    }
    return false;
}

std::pair<bool, std::optional<Stockfish_Move>> ChessController::ProcessString(
    const std::string& text) {
    std::optional<Stockfish_Move> m = TextIO::UCIstringToMove(text);
    // Text that reads as a UCI move but does not fit the position gets a second try as other
    // notation. If that fails too, the method returns before the position or the history is
    // touched.
    if (m && !TextIO::IsValid(currPos, *m)) m.reset();
    if (!m) m = TextIO::StringToMove(currPos, text);
    if (!m) return {false, std::nullopt};
    prevPos = currPos;
    UndoInfo ui;
    currPos.MakeMove(*m, ui);
    currMove = m;
    // No position before a capture or pawn move can come again.
    if (currPos.halfMoveClock == 0) {
        repetitionBase = currPos;
        movesSinceBase.clear();
    } else {
        // For example, after e4 the base is the position with that pawn moved and the list is
        // empty; Nf6 and Nf3 then leave the base alone and make the list two moves long.
        movesSinceBase.push_back(*m);
    }
    gui->SetFen(TextIO::ToFEN(currPos));
    return {true, m};
}

void ChessController::AbortSearch() {
    ponderMove.reset();
    searchId++;
    if (computerPlayer) computerPlayer->StopSearch();
}

void ChessController::UpdateComputeThreads() {
    if (!computerPlayer) return;
    const bool humansTurn = HumansTurn();
    const bool computerTurn = !humansTurn;
    const bool ponder = humansTurn && gui->PonderMode() && ponderMove.has_value();
    if (!computerTurn && !ponder) computerPlayer->StopSearch();
    // The request for this id is already waiting or being searched; queueing it again would stop
    // that search and start it over.
    if (computerPlayer->PendingRequestId() == searchId) return;
    if (computerTurn || ponder) {
        ChessEngine::SearchRequest sr = MakeSearchRequest();
        if (ponder) sr.ponderMove = ponderMove;
        computerPlayer->QueueSearchRequest(std::move(sr));
    } else {
        computerPlayer->QueueStartEngine(searchId, engine);
    }
}

ChessEngine::SearchRequest ChessController::MakeSearchRequest() const {
    ChessEngine::SearchRequest sr;
    sr.searchId = searchId;
    sr.startTime = EpochMillis();
    // The request's prevPos is the repetition base, not this class's prevPos. Playing the moves
    // from it must lead to currPos, since the engine gets the first two and the answer is checked
    // against the third.
    sr.prevPos = repetitionBase;
    sr.moves = movesSinceBase;
    sr.currPos = currPos;
    sr.isSearch = true;
    sr.engine = engine;
    sr.strength = strength;
    sr.ponderEnabled = gui->PonderMode();
    return sr;
}

void ChessController::MakeComputerMove(std::int32_t id, const std::string& cmd,
                                       std::optional<Stockfish_Move> ponder) {
    // With searchId 4, answer 4 is taken and the id becomes 5, so a second answer 4 is dropped.
    // The id moves on even when the text turns out to be unusable; the user interface then gets
    // MovePlayed without a move, and no new search starts by itself.
    if (id != searchId) return;
    searchId = id + 1;
    ponderMove = ponder;
    auto [applied, move] = ProcessString(cmd);
    gui->MovePlayed(prevPos, move, true);
    if (applied) UpdateComputeThreads();
}

}  // namespace ChessLogic
