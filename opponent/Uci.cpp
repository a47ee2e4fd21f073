/*
 * Reads UCI commands one line at a time and answers through a single output callback. Commands run
 * on the caller's thread, except that go starts a worker thread which searches and then prints the
 * bestmove line. The two threads share the searcher and its atomic flags, so commands that change
 * the position, the options or the hash first stop and join the worker. The position command fills
 * the stored position, setoption the stored settings, and go copies both into the search it
 * starts.
 */
#include "opponent/Uci.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <sstream>
#include <vector>

#include "opponent/Evaluate.h"
#include "opponent/MoveGen.h"
#include "opponent/Strength.h"

namespace Opponent {

namespace {

std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for negative values other than EOF, which a
    // plain char holding a non-ASCII byte can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Accepts an optional sign and then digits only; a lone sign, a blank or a trailing letter fails.
// The limit of 18 characters, sign included, keeps the value below 10^18, so the multiplication
// cannot overflow 64 bits. On failure `value` is left untouched, which callers rely on to keep an
// earlier setting.
bool parseInt(const std::string& text, int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    size_t i = 0;
    bool neg = false;
    if (text[0] == '-' || text[0] == '+') {
        neg = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        v = v * 10 + (text[i] - '0');
    }
    value = neg ? -v : v;
    return true;
}

// A clock above this (for the side to move) is a real one, not the game's token 1 ms.
constexpr int64_t REAL_CLOCK_MS = 50;

// Marks where a searchmoves list ends. It compares exactly, so the word must already be in lower
// case, and a new go parameter has to be added here too or it would be taken for a move.
bool isGoKeyword(const std::string& w) {
    static const char* KEYWORDS[] = {"wtime", "btime",    "winc",     "binc",   "movestogo",
                                     "depth", "nodes",    "mate",     "movetime", "infinite",
                                     "ponder", "perft",   "searchmoves"};
    for (const char* k : KEYWORDS)
        if (w == k) return true;
    return false;
}

// Mixes the random device with the clock and the game counter, so the seed still varies where the
// device yields a fixed sequence.
uint64_t freshSeed(int counter) {
    uint64_t t = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::random_device rd;
    return (uint64_t(rd()) << 32) ^ rd() ^ (t * 0x9E3779B97F4A7C15ULL) ^ uint64_t(counter);
}

// The bench node total depends on this exact set; changing a position makes totals from before and
// after incomparable.
const char* BENCH_FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bqkb1r/pp3ppp/2n1pn2/2pp4/3P4/2PBPN2/PP3PPP/RNBQK2R w KQkq - 0 6",
    "2r3k1/pp3ppp/2n1b3/q2p4/3P4/P1NQ1N2/1P3PPP/R5K1 b - - 0 20",
    "8/8/3k4/8/2PK4/8/8/8 w - - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "r1b2rk1/2q1bppp/p2p1n2/npp1p3/3PP3/2P2N1P/PPBN1PP1/R1BQR1K1 b - - 0 12",
    "3r1rk1/p4ppp/1pq1pn2/2p5/2P1P3/1PQ1BP2/P5PP/3R1RK1 w - - 0 18",
};

}  // namespace

// The output callback captures `this`, so the engine must stay at one address while its searcher
// lives.
UciEngine::UciEngine(Output out) : out_(std::move(out)) {
    elo_ = MAX_ELO;
    gameSeed_ = freshSeed(0);
    searcher_.setHash(size_t(hashMb_));
    searcher_.setOutput([this](const std::string& line) { send(line); });
    // Without a usable built-in net the engine still plays, with its hand-written evaluation.
    net_ = Nnue::loadEmbedded(nullptr);
    searcher_.setNetwork(activeNet());
}

// The worker has to be joined before the members go: it uses them through `this`, and destroying a
// joinable std::thread ends the program.
UciEngine::~UciEngine() {
    shutdown();
}

// Both the input thread and the search worker print through here; the lock keeps their lines from
// mixing and the callback from being entered twice at once.
void UciEngine::send(const std::string& line) {
    std::lock_guard<std::mutex> lock(outMutex_);
    out_(line);
}

void UciEngine::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

// The flags must be set before the join, since a worker in an infinite or ponder search waits for
// them and the join would otherwise never return. The worker still prints its bestmove on the way
// out, so that line comes before any reply to the command that caused the stop.
void UciEngine::stopSearch() {
    searcher_.stop.store(true);
    searcher_.pondering.store(false);
    joinWorker();
}

void UciEngine::shutdown() {
    stopSearch();
}

void UciEngine::finishInput() {
    // Input ended: nobody is left to send stop, whatever the search was.
    stopSearch();
}

// Unlike stopSearch this sets no flag: the search runs to its own end, and an infinite one would
// block here until something else stops it.
void UciEngine::waitForSearch() {
    joinWorker();
}

// Returns false only for quit, which tells the caller to stop reading. Command words match in any
// case; blank lines are accepted silently.
bool UciEngine::handleLine(std::string line) {
    // A byte-order mark may lead the first line (or any line, from some writers).
    while (line.size() >= 3 && static_cast<unsigned char>(line[0]) == 0xEF &&
           static_cast<unsigned char>(line[1]) == 0xBB &&
           static_cast<unsigned char>(line[2]) == 0xBF)
        line.erase(0, 3);
    firstLine_ = false;
    line = trim(line);
    if (line.empty()) return true;
    std::string cmd, rest;
    // Without a blank in the line, `sp` is npos and substr(0, npos) takes the whole line as the
    // command.
    size_t sp = line.find_first_of(" \t");
    cmd = line.substr(0, sp);
    rest = sp == std::string::npos ? "" : trim(line.substr(sp));
    std::string lc = lower(cmd);

    if (lc == "uci") {
        cmdUci();
    } else if (lc == "isready") {
        // Answered without stopping or joining the worker, so the reply also comes while a search
        // is running.
        send("readyok");
    } else if (lc == "quit") {
        stopSearch();
        return false;
    } else if (lc == "stop") {
        stopSearch();
    } else if (lc == "ponderhit") {
        // The one search command that does not stop the worker: the search goes on from pondering
        // to normal play instead of being started again.
        searcher_.ponderHit();
        endless_.store(false);
    } else if (lc == "ucinewgame") {
        // The worker must be gone before the hash is cleared under it. The fresh seed makes
        // weakened play differ from the last game.
        stopSearch();
        searcher_.clearHash();
        pos_.setFen(Position::startFen());
        gameSeed_ = freshSeed(++gameCounter_);
    } else if (lc == "setoption") {
        stopSearch();
        cmdSetOption(rest);
    } else if (lc == "position") {
        stopSearch();
        cmdPosition(rest);
    } else if (lc == "go") {
        stopSearch();
        cmdGo(rest);
    } else if (lc == "d") {
        stopSearch();
        send(pos_.pretty());
    } else if (lc == "eval") {
        stopSearch();
        const Nnue::Network* net = activeNet();
        // Both evaluations are reported for the side to move, so the sign turns with the turn and
        // not with the colour.
        int e = net ? Nnue::adjusted(pos_, Nnue::evaluate(*net, pos_)) : evaluate(pos_);
        send("info string static evaluation " + std::to_string(e) + " (side to move, " +
             (net ? "network" : "hand-written") + ")");
    } else if (lc == "perft") {
        // perft N [nobulk]: like "go perft", optionally making every leaf move too.
        stopSearch();
        auto words = split(rest);
        int64_t depth = 0;
        if (words.empty() || !parseInt(words[0], depth) || depth < 1) {
            send("info string perft needs a depth");
        } else {
            // Depth is held to 15 before narrowing to int. Only the exact second word nobulk, in
            // any case, turns bulk counting off.
            cmdPerft(int(std::min<int64_t>(depth, 15)),
                     !(words.size() > 1 && lower(words[1]) == "nobulk"));
        }
    } else if (lc == "bench") {
        stopSearch();
        cmdBench();
    } else if (lc == "debug" || lc == "register") {
        // Accepted and ignored.
    } else {
        send("info string unknown command " + line);
    }
    return true;
}

// The spin ranges printed here are repeated as literals in cmdSetOption, apart from the Elo
// limits; change both together, or a front end will offer values that are then refused.
void UciEngine::cmdUci() {
    send("id name Pawnwick Engine 1.0");
    send("id author the Pawnwick developers");
    send("option name Hash type spin default 32 min 1 max 4096");
    send("option name Threads type spin default 1 min 1 max 1");
    send("option name Ponder type check default false");
    send("option name MultiPV type spin default 1 min 1 max 256");
    send("option name Move Overhead type spin default 30 min 0 max 5000");
    send("option name Clear Hash type button");
    send("option name UCI_LimitStrength type check default false");
    send("option name UCI_Elo type spin default " + std::to_string(MAX_ELO) + " min " +
         std::to_string(MIN_ELO) + " max " + std::to_string(MAX_ELO));
    send("option name Strength type spin default 1000 min 0 max 1000");
    send("option name UseNNUE type check default true");
    send("option name EvalFile type string default <empty>");
    send("uciok");
}

// Splits the words into a name and a value, either of which may hold several words: "name Move
// Overhead value 50" gives the key "move overhead" and the value "50". Words are joined again with
// single blanks, so a run of blanks inside a file path is not kept. Once the value has begun, a
// further "value" is part of it.
void UciEngine::cmdSetOption(const std::string& args) {
    std::vector<std::string> words = split(args);
    std::string name, value;
    bool inName = false, inValue = false;
    for (const std::string& w : words) {
        std::string lw = lower(w);
        if (lw == "name" && !inValue && name.empty()) {
            inName = true;
        } else if (lw == "value" && inName) {
            inName = false;
            inValue = true;
        } else if (inName) {
            name += (name.empty() ? "" : " ") + w;
        } else if (inValue) {
            value += (value.empty() ? "" : " ") + w;
        }
    }
    if (name.empty()) {
        send("info string setoption needs a name");
        return;
    }
    std::string key = lower(name);
    // Writes `out` only when the number parses and lies in range; otherwise it reports why and
    // returns false, so the old setting stays.
    auto spin = [&](int64_t lo, int64_t hi, int64_t& out) {
        int64_t v;
        if (!parseInt(value, v)) {
            send("info string option " + name + " needs a whole number, got '" + value + "'");
            return false;
        }
        if (v < lo || v > hi) {
            send("info string option " + name + " value " + value + " is out of range " +
                 std::to_string(lo) + ".." + std::to_string(hi) + ", ignored");
            return false;
        }
        out = v;
        return true;
    };
    // Takes true or false in any case; anything else is reported and leaves the flag as it was.
    auto check = [&](bool& out) {
        std::string lv = lower(value);
        if (lv == "true") {
            out = true;
        } else if (lv == "false") {
            out = false;
        } else {
            send("info string option " + name + " needs true or false, got '" + value + "'");
            return false;
        }
        return true;
    };
    int64_t v = 0;
    if (key == "hash") {
        if (spin(1, 4096, v)) {
            try {
                // Allocation may throw, so the remembered size is updated only afterwards. The
                // handler then still knows the last size that worked and asks for it again.
                searcher_.setHash(size_t(v));
                hashMb_ = int(v);
            } catch (const std::bad_alloc&) {
                send("info string not enough memory for " + value + " MB of hash; keeping " +
                     std::to_string(hashMb_) + " MB");
                searcher_.setHash(size_t(hashMb_));
            }
        }
    } else if (key == "threads") {
        // One thread is all that is accepted; the call is made for its error message and the
        // parsed number is not kept.
        spin(1, 1, v);
    } else if (key == "ponder") {
        check(ponder_);
    } else if (key == "multipv") {
        if (spin(1, 256, v)) multiPV_ = int(v);
    } else if (key == "move overhead") {
        if (spin(0, 5000, v)) moveOverhead_ = int(v);
    } else if (key == "clear hash") {
        searcher_.clearHash();
    } else if (key == "uci_limitstrength") {
        check(limitStrength_);
    } else if (key == "uci_elo") {
        // Any number is taken, rounded and held to the scale, so an Elo far out of range
        // still plays near what was asked rather than at whatever was set before.
        char* end = nullptr;
        // With an empty value `end` stays null, so the test below must check for emptiness before
        // it reads *end. Trailing text, infinity and NaN are refused there.
        double d = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !std::isfinite(d)) {
            send("info string option " + name + " needs a whole number, got '" + value + "'");
        } else {
            // Rounds first and then clamps: 1500.6 becomes 1501 and 3000 becomes 2600. Either
            // change makes `held` differ from `d`, which triggers the message naming the value in
            // use.
            double held = std::clamp(std::round(d), double(MIN_ELO), double(MAX_ELO));
            // A Strength option sent afterwards may replace this. With Elo 1100, Strength 300
            // covers 1055..1320 and leaves it alone, while Strength 400 sets the rounded midpoint
            // of 1408..1693, which is 1551.
            elo_ = int(held);
            if (held != d)
                send("info string UCI_Elo " + value +
                     (d < MIN_ELO || d > MAX_ELO ? " is outside " + std::to_string(MIN_ELO) +
                                                       ".." + std::to_string(MAX_ELO)
                                                 : std::string(" is not a whole number")) +
                     "; using " + std::to_string(elo_));
        }
    } else if (key == "strength") {
        // The game sends the step of its UCI_Elo right after it: a step that merely names the
        // band the current Elo lies in keeps that finer Elo, so levels sharing a band differ.
        if (spin(0, 1000, v) && !strengthCoversElo(int(v), elo_)) elo_ = eloFromStrength(int(v));
    } else if (key == "usennue") {
        if (check(useNnue_)) {
            if (useNnue_ && !net_)
                send("info string no net loaded; using the hand-written evaluation");
            searcher_.setNetwork(activeNet());
            searcher_.clearHash();  // stored evaluations came from the other evaluation
        }
    } else if (key == "evalfile") {
        setEvalFile(value == "<empty>" ? "" : value);
    } else {
        send("info string unknown option " + name);
    }
}

// An empty path means the built-in net. The new net is loaded into a local first, so a failed load
// reports its error and leaves the current net in play.
void UciEngine::setEvalFile(const std::string& path) {
    std::string error;
    std::unique_ptr<Nnue::Network> net =
        path.empty() ? Nnue::loadEmbedded(&error) : Nnue::loadFile(path, &error);
    std::string what = path.empty() ? "the built-in net" : path;
    if (!net) {
        send("info string cannot use " + what + ": " + error + "; keeping the current net");
        return;
    }
    send("info string loaded " + what + " (" + std::to_string(net->hidden) + " hidden neurons, " +
         std::to_string(net->buckets) +
         (net->buckets == 1 ? " output bucket)" : " output buckets)"));
    // Replaces the old net, so the searcher is given its network again before another search can
    // run. The hash is cleared because its stored evaluations came from the previous net.
    net_ = std::move(net);
    searcher_.setNetwork(activeNet());
    searcher_.clearHash();
}

// Builds the position in a local and stores it only at the end, so a bad command never leaves it
// half set. A bad FEN refuses the whole command, but an illegal move only cuts the list: "startpos
// moves e2e4 e2e5 d7d5" is accepted as the position after e2e4.
void UciEngine::cmdPosition(const std::string& args) {
    std::vector<std::string> words = split(args);
    // Until a position is accepted, go answers no move rather than one for an older position.
    positionRefused_ = true;
    if (words.empty()) {
        send("info string position needs startpos or fen");
        return;
    }
    size_t i = 0;
    Position next;
    std::string first = lower(words[0]);
    if (first == "startpos") {
        next.setFen(Position::startFen());
        i = 1;
    } else if (first == "fen") {
        std::string fen;
        // Collects the FEN fields up to the word "moves", leaving `i` on that word or at the end
        // for the move handling below.
        for (i = 1; i < words.size() && lower(words[i]) != "moves"; ++i)
            fen += (fen.empty() ? "" : " ") + words[i];
        std::string error;
        if (!next.setFen(fen, &error)) {
            send("info string invalid fen (" + error + "): " + fen);
            return;
        }
    } else {
        send("info string position needs startpos or fen, got " + words[0]);
        return;
    }
    if (i < words.size()) {
        if (lower(words[i]) != "moves") {
            send("info string unexpected '" + words[i] + "' in position");
        } else {
            for (++i; i < words.size(); ++i) {
                // Each move is read against the position its predecessors produced, so parsing and
                // making must alternate.
                Move m = next.parseUci(lower(words[i]));
                if (m == MOVE_NONE) {
                    send("info string illegal move " + words[i] +
                         " in position; moves from here on are not applied");
                    break;
                }
                next.makeMove(m);
            }
        }
    }
    pos_ = next;
    positionRefused_ = false;
}

// Reads the limits, adds the handicap and starts the worker, then returns while the search runs.
// After a refused position it answers with the null move at once, so the front end is not left
// waiting for a bestmove.
void UciEngine::cmdGo(const std::string& args) {
    if (positionRefused_) {
        send("info string no position to search: the last position command was refused");
        send("bestmove 0000");
        return;
    }
    std::vector<std::string> words = split(args);
    SearchLimits limits;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string w = lower(words[i]);
        // Consumes the following word only if it is a number. Otherwise `i` stays put and that
        // word is read as a parameter of its own: "go depth infinite" complains about depth and
        // then searches without end.
        auto number = [&](int64_t& out) {
            int64_t v;
            if (i + 1 < words.size() && parseInt(words[i + 1], v)) {
                out = v;
                ++i;
                return true;
            }
            send("info string go " + w + " needs a number");
            return false;
        };
        int64_t v = 0;
        if (w == "wtime") {
            if (number(v)) limits.wtime = std::max<int64_t>(0, v);
        } else if (w == "btime") {
            if (number(v)) limits.btime = std::max<int64_t>(0, v);
        } else if (w == "winc") {
            if (number(v)) limits.winc = std::max<int64_t>(0, v);
        } else if (w == "binc") {
            if (number(v)) limits.binc = std::max<int64_t>(0, v);
        } else if (w == "movestogo") {
            if (number(v)) limits.movestogo = int(std::clamp<int64_t>(v, 0, 1000));
        } else if (w == "depth") {
            // The ceiling is 128 - 8 = 120 plies, which leaves some room below MAX_PLY.
            if (number(v)) limits.depth = int(std::clamp<int64_t>(v, 1, MAX_PLY - 8));
        } else if (w == "nodes") {
            if (number(v)) limits.nodes = uint64_t(std::max<int64_t>(1, v));
        } else if (w == "mate") {
            if (number(v)) limits.mate = int(std::clamp<int64_t>(v, 1, 100));
        } else if (w == "movetime") {
            if (number(v)) limits.movetime = std::max<int64_t>(1, v);
        } else if (w == "infinite") {
            limits.infinite = true;
        } else if (w == "ponder") {
            limits.ponder = true;
        } else if (w == "perft") {
            // Perft runs here on the calling thread and ends the command: later words are ignored,
            // no worker starts and no bestmove is printed.
            if (number(v)) cmdPerft(int(std::clamp<int64_t>(v, 1, 15)), true);
            return;
        } else if (w == "searchmoves") {
            // Moves run to the next keyword; one that is not legal here is skipped.
            while (i + 1 < words.size() && !isGoKeyword(lower(words[i + 1]))) {
                Move m = pos_.parseUci(lower(words[i + 1]));
                if (m == MOVE_NONE)
                    send("info string searchmoves: " + words[i + 1] +
                         " is not a legal move here, skipped");
                else
                    limits.searchMoves.push_back(m);
                ++i;
            }
        } else {
            send("info string unknown go parameter " + words[i]);
        }
    }
    // Passed to the searcher below even when strength is not limited, so that a handicap from an
    // earlier go is replaced.
    Handicap handicap;
    if (limitStrength_) {
        handicap = handicapForElo(elo_, gameSeed_);
        // The level's own budget governs weakened play. The game says it has 1 ms; a real clock
        // is honoured too, and the smaller of the two budgets wins.
        int64_t mine = pos_.sideToMove() == WHITE ? limits.wtime : limits.btime;
        // Only the clock of the side to move decides, but both are dropped: "go wtime 1 btime 1"
        // searches on the level's budget alone, while 60000 ms stays in force. An explicit
        // movetime leaves the clocks as given.
        if (handicap.active && !limits.movetime && mine <= REAL_CLOCK_MS)
            limits.wtime = limits.btime = -1;
    }
    searcher_.setHandicap(handicap);
    searcher_.setMoveOverhead(moveOverhead_);
    searcher_.setMultiPV(multiPV_);
    // stopSearch left this flag set before this go. It is cleared here and not in the worker,
    // because a stop arriving just after the thread starts would otherwise be wiped out and lost.
    searcher_.stop.store(false);
    searcher_.prepare(limits.ponder);

    endless_.store(limits.infinite || limits.ponder);
    // The worker gets its own copies of the position, limits and handicap, so it never reads
    // `pos_` while the input thread may be replacing it.
    Position root = pos_;
    // The previous worker must have been joined by now, since assigning over a joinable
    // std::thread ends the program; handleLine sees to that by calling stopSearch before go.
    worker_ = std::thread([this, root, limits, handicap]() {
        bool random = false;
        SearchResult r = playWeakened(searcher_, root, limits, handicap, &random);
        // With infinite or ponder the best move waits for stop (or ponderhit).
        while ((limits.infinite || searcher_.pondering.load()) && !searcher_.stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::string line = "bestmove " + moveToUci(r.best);
        // A ponder move is offered only if the search supplied one; an arbitrary move was not
        // searched, so there is no expected reply to it.
        if (r.best != MOVE_NONE && r.ponder != MOVE_NONE && !random)
            line += " ponder " + moveToUci(r.ponder);
        send(line);
        endless_.store(false);
    });
}

// Counts the leaves below each legal root move separately, which lets a wrong total be traced to
// one move by comparing with another engine. It blocks the caller, so no stop can be read until it
// is done.
void UciEngine::cmdPerft(int depth, bool bulk) {
    auto start = std::chrono::steady_clock::now();
    MoveList list;
    generateLegal(pos_, list);
    uint64_t total = 0;
    Position p = pos_;
    for (Move m : list) {
        p.makeMove(m);
        uint64_t n = perft(p, depth - 1, bulk);
        // Restores `p` to the root position, so one copy serves the whole list.
        p.unmakeMove(m);
        total += n;
        send(moveToUci(m) + ": " + std::to_string(n));
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    send("");
    send("Nodes searched: " + std::to_string(total));
    send("info string perft time " + std::to_string(ms) + " ms");
}

// Uses a searcher of its own, which leaves the game's hash and handicap untouched; only the active
// network is shared.
void UciEngine::cmdBench() {
    Searcher bench;
    bench.setHash(16);
    bench.setSilent(true);
    bench.setNetwork(activeNet());
    uint64_t total = 0;
    auto start = std::chrono::steady_clock::now();
    for (const char* fen : BENCH_FENS) {
        Position p;
        p.setFen(fen);
        SearchLimits limits;
        limits.depth = 12;
        // Clearing before each position keeps its node count independent of those searched
        // earlier.
        bench.clearHash();
        bench.stop.store(false);
        SearchResult r = bench.run(p, limits);
        total += r.nodes;
    }
    // At least one microsecond is assumed, so the rate below never divides by zero. For example,
    // 2000000 nodes in 500000 us gives 4000000 nodes per second.
    auto us = std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
    send("Total time (ms) : " + std::to_string(us / 1000));
    send("Nodes searched  : " + std::to_string(total));
    send("Nodes/second    : " + std::to_string(total * 1000000 / uint64_t(us)));
    send(std::string("Evaluation      : ") + (activeNet() ? "network" : "hand-written"));
}

}  // namespace Opponent
