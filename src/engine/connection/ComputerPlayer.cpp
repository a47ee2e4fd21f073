/*
 * Drives one UCI engine at a time through a small state machine, from start and handshake to a
 * search and its best move. Callers queue a request; if the engine is idle it is handled at once,
 * otherwise it waits until the monitor thread reads the reply that makes the engine idle. Both
 * sides share the engine, its state and the single request slot under one mutex, which the
 * internal helpers expect their caller to hold. An engine that ends or owes a reply too long is
 * started again while a request waits, up to a limit of restarts and of request age.
 */
#include "engine/connection/ComputerPlayer.h"

#include <chrono>
#include <sstream>

#include "data/StaticData.h"
#include "engine/connection/EngineLog.h"
#include "engine/logic/MoveGen.h"
#include "engine/logic/TextIO.h"

namespace ChessEngine {

using ChessLogic::MoveGen;
using ChessLogic::TextIO;

namespace {

std::int64_t EpochMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::vector<std::string> SplitSpaces(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The reply some engines give to "uci" when a byte-order mark precedes it.
const std::string kBomUciReply = "Unknown command: \xEF\xBB\xBFuci";

// The player hears of a failed opponent within 45 s of the request at most.
static_assert(ComputerPlayer::kDefaultGiveUpMillis + ComputerPlayer::kWatchdogPollMillis < 45000);

}  // namespace

const char* ToString(MainState state) {
    switch (state) {
        case MainState::ReadOptions:
            return "ReadOptions";
        case MainState::WaitReady:
            return "WaitReady";
        case MainState::Idle:
            return "Idle";
        case MainState::Search:
            return "Search";
        case MainState::Ponder:
            return "Ponder";
        case MainState::StopSearch:
            return "StopSearch";
        case MainState::Dead:
            return "Dead";
    }
    return "?";
}

// A request that asks for no search: HandleIdleState drops it as soon as the engine is ready, so
// its one effect is a running engine.
SearchRequest SearchRequest::StartRequest(std::int32_t id, const std::string& engine) {
    SearchRequest r;
    r.searchId = id;
    r.isSearch = false;
    r.engine = engine;
    return r;
}

const std::map<std::int32_t, LevelElo>& ComputerPlayer::eloToStrength() {
    static const std::map<std::int32_t, LevelElo> table = {
        {0, {-625, -573}},   {10, {-572, -397}},  {20, {-396, -146}},   {30, {-145, 203}},
        {45, {204, 472}},    {60, {473, 678}},    {75, {679, 890}},     {100, {891, 916}},
        {200, {917, 1054}},  {300, {1055, 1320}}, {375, {1321, 1407}},  {400, {1408, 1693}},
        {500, {1694, 1937}}, {600, {1938, 2072}}, {675, {2073, 2181}},  {750, {2182, 2293}},
        {875, {2294, 2359}}, {950, {2360, 2409}}, {1000, {2410, 2411}},
    };
    return table;
}

// Both ends of a band belong to it and the bands join without gaps, so -1 means a rating below
// -625 or above 2411. For example, 1500 lies in 1408 to 1693 and gives 400.
std::int32_t ComputerPlayer::GetStrengthFromElo(std::int32_t elo) {
    for (const auto& [strength, band] : eloToStrength()) {
        if (elo >= band.minElo && elo <= band.maxElo) return strength;
    }
    return -1;
}

ComputerPlayer::ComputerPlayer(ISearchListener* searchListener) : listener(searchListener) {}

ComputerPlayer::~ComputerPlayer() {
    ShutdownEngine();
}

// Call this without holding the mutex: a monitor thread may be waiting for that mutex, and joining
// it would then block forever. A thread cannot join itself, so if the caller is one of the retired
// monitors it is detached instead.
void ComputerPlayer::JoinRetired(std::vector<std::jthread>& threads) {
    for (auto& t : threads) {
        if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
        if (t.joinable()) t.detach();
    }
    threads.clear();
}

void ComputerPlayer::SetNewGame(bool value) {
    std::lock_guard lock(mutex);
    newGame = value;
}

std::optional<std::int32_t> ComputerPlayer::PendingRequestId() const {
    std::lock_guard lock(mutex);
    if (!searchRequest) return std::nullopt;
    return searchRequest->searchId;
}

EngineState ComputerPlayer::GetEngineState() const {
    std::lock_guard lock(mutex);
    return engineState;
}

std::string ComputerPlayer::GetEngineName() const {
    std::lock_guard lock(mutex);
    return EngineName;
}

// Also restarts the clock for the reply the new state waits for, so a state change must go through
// here rather than set the field directly.
void ComputerPlayer::SetState(MainState state) {
    engineState.State = state;
    stateSince = std::chrono::steady_clock::now();
}

void ComputerPlayer::SetRequest(SearchRequest request) {
    searchRequest = std::move(request);
    requestSince = std::chrono::steady_clock::now();
}

// The age counts from SetRequest. A restart keeps the request without setting it again, so this
// limit spans the restarts, while the reply limit begins anew with each state change.
bool ComputerPlayer::RequestTooOld() const {
    return searchRequest && std::chrono::steady_clock::now() - requestSince >=
                                std::chrono::milliseconds(giveUpMillis.load());
}

bool ComputerPlayer::ReplyOverdue(const std::shared_ptr<IUciEngine>& engine) const {
    std::lock_guard lock(mutex);
    // The monitor of a replaced engine must not judge its successor's state.
    if (engine != uciEngine) return false;
    switch (engineState.State) {
        case MainState::ReadOptions:
        case MainState::WaitReady:
        case MainState::Search:
        case MainState::StopSearch:
            return std::chrono::steady_clock::now() - stateSince >=
                       std::chrono::milliseconds(replyTimeoutMillis.load()) ||
                   RequestTooOld();
        // Idle and Dead wait for no reply, and a ponder search may last as long as the player
        // thinks.
        default:
            return false;
    }
}

void ComputerPlayer::KillOldEngine(const std::string& engine) {
    if (engine != engineState.Engine) ShutdownEngineLocked();
}

void ComputerPlayer::ShutdownEngine() {
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(mutex);
        ShutdownEngineLocked();
        threads.swap(retiredMonitors);
    }
    JoinRetired(threads);
}

void ComputerPlayer::ShutdownEngineLocked() {
    if (uciEngine) {
        // The stop request comes before ShutDown so that the monitor, once its read ends, sees a
        // wanted stop and does not report the engine as failed.
        engineMonitor.request_stop();
        // The thread is set aside, not joined: the caller holds the mutex the monitor may need,
        // and in EngineEnded the caller is that monitor. The public methods join it after
        // releasing the mutex.
        retiredMonitors.push_back(std::move(engineMonitor));
        uciEngine->ShutDown();
        uciEngine.reset();
    }
    SetState(MainState::Dead);
}

bool ComputerPlayer::StopSearch() {
    std::lock_guard lock(mutex);
    return StopSearchLocked();
}

// Drops the waiting request in whatever state the engine is, but returns true only if a search or
// ponder was under way. The engine still owes a "bestmove" for it, and the StopSearch state
// swallows that line so that it cannot pass for the answer to the next request.
bool ComputerPlayer::StopSearchLocked() {
    searchRequest.reset();
    if (engineState.State == MainState::Search || engineState.State == MainState::Ponder) {
        if (uciEngine) uciEngine->WriteLineToEngine("stop");
        SetState(MainState::StopSearch);
        return true;
    }
    return false;
}

void ComputerPlayer::QueueStartEngine(std::int32_t id, const std::string& engine) {
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(mutex);
        KillOldEngine(engine);
        // Stopping clears the request slot, so it has to come before SetRequest.
        StopSearchLocked();
        SetRequest(SearchRequest::StartRequest(id, engine));
        HandleQueue();
        threads.swap(retiredMonitors);
    }
    JoinRetired(threads);
}

void ComputerPlayer::QueueSearchRequest(SearchRequest request) {
    std::vector<std::jthread> threads;
    {
        std::lock_guard lock(mutex);
        KillOldEngine(request.engine);
        StopSearchLocked();
        request.elo = StaticData::indexStreng;  // read here, on the frame loop
        auto legal = MoveGen::LegalMoves(request.currPos);
        request.searchMoves.reset();
        // With one legal move or none there is nothing to search: the answer, empty when no move
        // exists, goes out at once and no request is left waiting. The listener runs with the
        // mutex held here, so it must not wait for another thread that needs this object.
        if (legal.size() == 1) {
            listener->NotifySearchResult(request.searchId, TextIO::MoveToUCIString(legal[0]),
                                         std::nullopt);
        } else if (legal.empty()) {
            listener->NotifySearchResult(request.searchId, "", std::nullopt);
        } else {
            SetRequest(std::move(request));
            HandleQueue();
        }
        threads.swap(retiredMonitors);
    }
    JoinRetired(threads);
}

// In the other states the request stays in its slot, and ProcessEngineOutput picks it up when
// "readyok" arrives.
void ComputerPlayer::HandleQueue() {
    if (engineState.State == MainState::Idle) {
        HandleIdleState();
    } else if (engineState.State == MainState::Dead) {
        engineState.Engine.clear();
        SetState(MainState::Idle);
        HandleIdleState();
    }
}

// Takes the waiting request one step further and returns where the engine must answer first. A
// request on a dead engine therefore passes here several times: once to start the engine, once
// more if "ucinewgame" is due, and then to send the search.
void ComputerPlayer::HandleIdleState() {
    if (!searchRequest) return;
    SearchRequest& sr = *searchRequest;
    if (!uciEngine || engineState.Engine != sr.engine) {
        ShutdownEngineLocked();
        StartEngine();
        return;
    }
    if (newGame) {
        uciEngine->WriteLineToEngine("ucinewgame");
        uciEngine->WriteLineToEngine("isready");
        SetState(MainState::WaitReady);
        // Cleared before the reply comes, otherwise the pass after "readyok" would send
        // "ucinewgame" again without end.
        newGame = false;
        return;
    }
    if (!sr.isSearch) {
        // Getting here means the engine completed its handshake, so earlier failed starts no
        // longer count.
        failedStarts = 0;
        searchRequest.reset();
        return;
    }
    engineState.SearchId = sr.searchId;
    // The time the request spent waiting, engine start included, comes off the clock of the side
    // to move. A clock of 60000 ms and a wait of 250 ms give 59750; a clock of 100 gives 1, as the
    // result is kept positive.
    auto elapsed = EpochMillis() - sr.startTime;
    auto remaining = [&](std::int32_t clock) {
        return static_cast<std::int32_t>(std::max<std::int64_t>(1, clock - elapsed));
    };
    if (sr.currPos.GetWhiteMove()) {
        sr.wTime = remaining(sr.wTime);
    } else {
        sr.bTime = remaining(sr.bTime);
    }
    const std::int32_t elo = sr.elo;
    uciEngine->SetOption("uci_limitstrength", "true");
    uciEngine->SetOption("uci_elo", std::to_string(elo));
    uciEngine->SetOption("strength", std::to_string(GetStrengthFromElo(elo)));

    // The engine replays the moves from the base position and so knows the earlier positions; a
    // bare FEN of currPos would hide repetitions.
    std::string posStr = "position fen " + TextIO::ToFEN(sr.prevPos);
    if (!sr.moves.empty()) {
        posStr += " moves";
        for (const auto& m : sr.moves) posStr += " " + TextIO::MoveToUCIString(m);
    }
    uciEngine->WriteLineToEngine(posStr);

    // The clock of the side not to move skipped the calculation above, so a zero or negative value
    // is raised to 1 here.
    if (sr.wTime < 1) sr.wTime = 1;
    if (sr.bTime < 1) sr.bTime = 1;
    std::string goStr =
        "go wtime " + std::to_string(sr.wTime) + " btime " + std::to_string(sr.bTime);
    if (sr.wInc > 0) goStr += " winc " + std::to_string(sr.wInc);
    if (sr.bInc > 0) goStr += " binc " + std::to_string(sr.bInc);
    if (sr.movesToGo > 0) goStr += " movestogo " + std::to_string(sr.movesToGo);
    if (sr.ponderMove) goStr += " ponder";
    if (sr.moveTime > 0) goStr += " movetime " + std::to_string(sr.moveTime);
    if (sr.searchMoves) {
        goStr += " searchmoves";
        for (const auto& m : *sr.searchMoves) goStr += " " + TextIO::MoveToUCIString(m);
    }
    uciEngine->WriteLineToEngine(goStr);
    LogInfo("search " + std::to_string(sr.searchId) + " sent");
    // The request stays in its slot during the search: ReportMove needs its id and position, and
    // EngineEnded needs it to ask a restarted engine again.
    SetState(sr.ponderMove ? MainState::Ponder : MainState::Search);
}

// Needs a waiting request, which names the engine. The caller's mutex keeps the new monitor from
// handling a line until the state is ReadOptions, so an early "uciok" is not lost.
void ComputerPlayer::StartEngine() {
    EngineName = "Computer";
    ISearchListener* l = listener;
    auto engine = UciEngine::GetEngine(
        searchRequest->engine, [l](const std::string& message) { l->ReportEngineError(message); });
    uciEngine = engine;
    engine->Initialize();
    // Assigning over a running jthread would stop and join it, which could not work when this runs
    // on the old monitor itself; ShutdownEngineLocked has moved that thread away beforehand. The
    // lambda shares ownership of the engine, so it outlives the reset of uciEngine while its
    // monitor still reads.
    engineMonitor = std::jthread(
        [this, engine](std::stop_token stop) { MonitorLoop(engine, std::move(stop)); });
    engine->WriteLineToEngine("uci");
    engineState.Engine = searchRequest->engine;
    SetState(MainState::ReadOptions);
}

void ComputerPlayer::MonitorLoop(std::shared_ptr<IUciEngine> engine, std::stop_token stop) {
    for (;;) {
        // The wait for the next line wakes now and then; after every line or wake-up the engine's
        // debt is checked, so steady output of other lines cannot hide a missing reply. An
        // overdue engine is treated as ended.
        auto line = engine->ReadLineFromEngine(kWatchdogPollMillis, stop);
        // No value ends the loop; an empty line is just a wake-up and goes straight to the overdue
        // check.
        if (!line) break;
        if (!line->empty()) ProcessEngineOutput(engine, *line);
        if (ReplyOverdue(engine)) {
            LogWarning("engine owes a reply for too long (limit " +
                       std::to_string(replyTimeoutMillis.load()) + " ms per reply, " +
                       std::to_string(giveUpMillis.load()) + " ms per request)");
            break;
        }
    }
    // After a requested stop the engine was shut down on purpose, and starting it again would be
    // wrong.
    if (!stop.stop_requested()) EngineEnded(engine);
    // Nobody reads this engine's lines any more.
    if (auto* external = dynamic_cast<ExternalEngine*>(engine.get())) external->ReaderGone();
}

// Runs on the monitor thread of the engine that ended. While a request waits, the engine is
// started again and the same request is served by its successor.
void ComputerPlayer::EngineEnded(const std::shared_ptr<IUciEngine>& engine) {
    std::lock_guard lock(mutex);
    if (engine != uciEngine) return;  // replaced meanwhile
    LogWarning(std::string("engine \"") + engineState.Engine + "\" stopped answering in state " +
               ToString(engineState.State));
    ShutdownEngineLocked();
    if (!searchRequest) return;  // nothing waits; the next request starts it again
    // The counter includes the present failure. If kMaxRestarts were 2, the third failure in a row
    // would give up and log 2 restarts; a request that is too old gives up sooner, even at the
    // first failure with 0 restarts.
    if (++failedStarts > kMaxRestarts || RequestTooOld()) {
        const int restarts = failedStarts - 1;
        failedStarts = 0;
        std::string engineName = searchRequest->engine;
        searchRequest.reset();
        LogError("engine \"" + engineName + "\" given up after " + std::to_string(restarts) +
                 " restarts");
        listener->NotifyEngineFailed("engine \"" + engineName + "\" could not be started");
        return;
    }
    LogInfo("restarting engine \"" + searchRequest->engine + "\" (attempt " +
            std::to_string(failedStarts) + ")");
    listener->NotifyEngineRestarting(failedStarts);
    // The state is Dead now, so this starts the engine again with the request that is still in the
    // slot.
    HandleQueue();
}

// Reads a line according to the state, which says what reply is awaited. Lines that do not fit,
// such as search info, are ignored and do not reset the reply clock.
void ComputerPlayer::ProcessEngineOutput(const std::shared_ptr<IUciEngine>& engine,
                                         const std::string& line) {
    std::lock_guard lock(mutex);
    if (engine != uciEngine || line.empty()) return;  // lines of an engine that was replaced
    const auto words = SplitSpaces(line);
    const std::string first = words.empty() ? std::string() : words[0];
    switch (engineState.State) {
        case MainState::ReadOptions:
            if (first == "uciok" || line == kBomUciReply) {
                uciEngine->SetOption("Ponder", true);
                uciEngine->WriteLineToEngine("ucinewgame");
                uciEngine->WriteLineToEngine("isready");
                SetState(MainState::WaitReady);
            } else if (words.size() >= 2 && first == "id" && words[1] == "name") {
                std::string name;
                // Joins the words after "id name" with single spaces: "id name My Engine" gives
                // "My Engine".
                for (std::size_t i = 2; i < words.size(); ++i) {
                    if (!name.empty()) name += ' ';
                    name += words[i];
                }
                EngineName = name;
                listener->NotifyEngineName(name);
            }
            break;
        case MainState::WaitReady:
            if (line == "readyok") {
                SetState(MainState::Idle);
                // A request queued during the handshake or while an old search was stopping is
                // taken up here.
                HandleIdleState();
            }
            break;
        case MainState::Search:
        case MainState::Ponder: {
            const auto parts = SplitSpaces(Trim(line));
            if (parts.empty() || parts[0] != "bestmove") break;
            // In "bestmove e2e4 ponder e7e5" the move is word 1 and the expected reply word 3;
            // without the ponder part that text stays empty.
            std::string bestMove = parts.size() > 1 ? parts[1] : std::string();
            std::string ponder =
                parts.size() > 3 && parts[2] == "ponder" ? parts[3] : std::string();
            // Must come before the request is reset, because the id and position are read from it.
            // The end of a ponder search is not reported as a move.
            if (engineState.State == MainState::Search) ReportMove(bestMove, ponder);
            failedStarts = 0;  // the engine did its work
            SetState(MainState::Idle);
            searchRequest.reset();
            HandleIdleState();
            break;
        }
        case MainState::StopSearch:
            if (first == "bestmove") {
                // "readyok" marks the point where the output of the stopped search has ended; the
                // next request waits for it.
                uciEngine->WriteLineToEngine("isready");
                SetState(MainState::WaitReady);
            }
            break;
        case MainState::Idle:
        case MainState::Dead:
            break;
    }
}

// Passes the best move on as text and the expected reply as a checked move. The reply is kept if
// it is legal after the best move and leaves the computer a move to answer with, so there is
// something to ponder on. The moves are tried on a copy, leaving the request's position as it is.
void ComputerPlayer::ReportMove(const std::string& bestMove, const std::string& ponderMove) {
    if (!searchRequest) return;
    SearchRequest& sr = *searchRequest;
    std::optional<ChessLogic::Stockfish_Move> ponder;
    ChessLogic::Position pos(sr.currPos);
    auto best = TextIO::StringToMove(pos, bestMove);
    if (best && !ponderMove.empty()) {
        auto p = TextIO::UCIstringToMove(ponderMove);
        if (p) {
            ChessLogic::UndoInfo ui;
            pos.MakeMove(*best, ui);
            if (TextIO::IsValid(pos, *p)) {
                pos.MakeMove(*p, ui);
                if (!MoveGen::LegalMoves(pos).empty()) ponder = p;
            }
        }
    }
    if (!best) LogWarning("engine answered a move that is not legal here: \"" + bestMove + "\"");
    // A best move that does not fit is still passed on, so the controller learns that the search
    // is over and can report an answer without a usable move.
    listener->NotifySearchResult(sr.searchId, bestMove, ponder);
}

}  // namespace ChessEngine
