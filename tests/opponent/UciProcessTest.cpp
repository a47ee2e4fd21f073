// Drives the real pawnwick-engine executable through its standard input and output.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "opponent/MoveGen.h"
#include "opponent/Position.h"

using namespace Opponent;

namespace {

// Owns one engine process and this side's two pipe ends. Commands go out through `toChild_`;
// replies come back through `fromChild_` into `buffer_`, which keeps bytes already read but not
// yet handed out as lines, so a later `readUntil` carries on where the previous one stopped.
class EngineChild {
public:
    EngineChild() {
        // With SIGPIPE ignored, writing to an engine that has already exited returns -1, which
        // `sendRaw` reports as a failure. The default action would kill the whole test program.
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) || pipe(out)) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            // If the child kept the write end of its own input open, it would never see end of
            // file when the parent closes `toChild_`.
            close(in[1]);
            close(out[0]);
            execl(PAWNWICK_ENGINE_PATH, PAWNWICK_ENGINE_PATH, (char*)nullptr);
            // `_exit` skips the exit handlers and stdio flushing that the forked copy inherited
            // from the test program.
            _exit(127);
        }
        // The parent must let go of the child's ends too: while it held `out[1]`, `read` could not
        // report end of file after the engine exits.
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    // The order matters. Input is closed first because the wait relies on the engine seeing end of
    // file; the wait polls for up to 200 * 10 ms = 2 s before SIGKILL; the output pipe stays open
    // until then, so an engine still printing does not hit a closed pipe.
    ~EngineChild() {
        if (toChild_ >= 0) close(toChild_);
        if (pid_ > 0) {
            // Closed input ends the engine; make sure it does not linger.
            for (int i = 0; i < 200 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(10000);
            if (kill(pid_, 0) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
        if (fromChild_ >= 0) close(fromChild_);
    }
    // False after a failed pipe or fork, and once `exitsWithin` has reaped the process. A failed
    // `execl` still counts as running here, because the fork itself succeeded; it shows up later
    // as missing output.
    bool running() const { return pid_ > 0; }
    void send(const std::string& text) { sendRaw(text + "\n"); }
    // Writes `text` (several lines, say) in one write, as a fast client may.
    void sendRaw(const std::string& text) {
        // A fatal assertion returns from this function only; the calling test goes on and fails
        // again at its next read.
        ASSERT_EQ(write(toChild_, text.data(), text.size()), ssize_t(text.size()));
    }
    void closeInput() {
        close(toChild_);
        // Marks the descriptor as closed so that the destructor does not close the same number a
        // second time.
        toChild_ = -1;
    }
    // Whether the engine process ends within `ms`.
    bool exitsWithin(int ms) {
        for (int waited = 0; waited <= ms; waited += 10) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                // The process is reaped, so its id no longer belongs to this object; -1 makes the
                // destructor skip waiting and killing.
                pid_ = -1;
                return true;
            }
            usleep(10000);
        }
        return false;
    }
    // Collects lines until one starts with `prefix` (returned last) or `timeout` passes;
    // `quiet` leaves a missing line to the caller.
    std::vector<std::string> readUntil(const std::string& prefix,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20),
                                       bool quiet = false) {
        std::vector<std::string> lines;
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            size_t nl;
            // Buffered lines are used up before polling, since one read may bring several.
            // Returning at the first match leaves the rest in `buffer_`: two "bestmove" lines
            // arriving together are handed out by two successive calls.
            while ((nl = buffer_.find('\n')) != std::string::npos) {
                lines.push_back(buffer_.substr(0, nl));
                buffer_.erase(0, nl + 1);
                if (lines.back().rfind(prefix, 0) == 0) return lines;
            }
            // Waiting at most 100 ms at a time lets the loop recheck the deadline, which a silent
            // engine can therefore overrun by about that much.
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            ssize_t n = read(fromChild_, buf, sizeof buf);
            // Zero means the engine closed its output, so there is no point in waiting for the
            // deadline. The lines gathered so far are still returned.
            if (n <= 0) break;
            buffer_.append(buf, size_t(n));
        }
        if (!quiet) ADD_FAILURE() << "no line starting with '" << prefix << "'";
        return lines;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffer_;
};

// The move of the only "bestmove" line among `lines`; fails the test when there is not one.
std::string bestMoveOf(const std::vector<std::string>& lines) {
    std::string best;
    int count = 0;
    for (const std::string& l : lines)
        if (l.rfind("bestmove ", 0) == 0) {
            ++count;
            // "bestmove " is 9 characters long. In "bestmove e2e4 ponder e7e5" the next space is
            // at 13, giving 13 - 9 = 4 characters, "e2e4". Without a ponder move `find` returns
            // npos and the length runs to the end of the line.
            best = l.substr(9, l.find(' ', 9) - 9);
        }
    EXPECT_EQ(count, 1);
    return best;
}


// The number after `key` in an info line, or -1.
int64_t fieldOf(const std::string& line, const std::string& key) {
    // The spaces on both sides make the key match whole words, so "depth" does not match inside
    // "seldepth". In "info depth 5" the match is at 4, and 4 + 5 + 2 = 11 is where the number
    // starts.
    size_t at = line.find(" " + key + " ");
    if (at == std::string::npos) return -1;
    return std::stoll(line.substr(at + key.size() + 2));
}

// The last "info ... nodes" line among `lines`.
std::string lastSearchInfo(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (it->rfind("info depth ", 0) == 0) return *it;
    // `fieldOf` turns this empty string into -1, so a search without info lines fails the caller's
    // expectation and does not throw.
    return "";
}

bool legalIn(const std::string& fen, const std::string& uci) {
    Position pos;
    return pos.setFen(fen) && pos.parseUci(uci) != MOVE_NONE;
}

// White to move: Nxe5 wins the black queen.
const char* HANGING_QUEEN = "rnb1kbnr/pppp1ppp/8/4q3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1";

// One process serves the whole script, so options and position carry over from step to step and
// the order of the commands matters.
TEST(UciProcessTest, ScriptedSessionWithBadInput) {
    EngineChild e;
    ASSERT_TRUE(e.running());
    // The three bytes before "uci" are a UTF-8 byte order mark, which must not hide the command.
    e.send("\xEF\xBB\xBFuci");
    auto lines = e.readUntil("uciok");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("id name ", 0), 0u);

    // Garbage and bad option values get an info string; the engine keeps answering.
    e.send("hello engine");
    e.send("setoption name Hash value -3");
    e.send("setoption name UCI_Elo value abc");
    e.send("setoption name uci_limitstrength value true");
    e.send("setoption name uci_elo value 1200");
    e.send("setoption name strength value 300");
    e.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 e1e8");
    e.send("isready");
    lines = e.readUntil("readyok");
    int infos = 0;
    bool sawIllegal = false;
    for (const std::string& l : lines) {
        if (l.rfind("info string", 0) == 0) ++infos;
        if (l.find("illegal move e1e8") != std::string::npos) sawIllegal = true;
    }
    // One each for "hello engine", the negative Hash, the non-numeric UCI_Elo and the illegal
    // move. The lower-case option names must add none, so names have to match whatever their case.
    EXPECT_EQ(infos, 4);
    EXPECT_TRUE(sawIllegal);

    // Mirrors the six legal moves sent above. Later replies are checked against this position, so
    // the illegal seventh move must not cost the engine the six before it.
    Position pos;
    for (const char* mv : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"})
        pos.makeMove(pos.parseUci(mv));
    // The game's own request: limited strength, a 1 ms clock.
    e.send("go wtime 1 btime 1");
    std::string best = bestMoveOf(e.readUntil("bestmove"));
    EXPECT_NE(pos.parseUci(best), MOVE_NONE) << best;

    // Full strength again; go, stop and go again in quick succession.
    e.send("setoption name UCI_LimitStrength value false");
    e.send("go infinite");
    e.send("stop");
    best = bestMoveOf(e.readUntil("bestmove"));
    EXPECT_NE(pos.parseUci(best), MOVE_NONE) << best;
    e.send("go movetime 100");
    best = bestMoveOf(e.readUntil("bestmove"));
    EXPECT_NE(pos.parseUci(best), MOVE_NONE) << best;
    // A clock nearly run out still gets a legal move in time.
    e.send("go wtime 20 btime 20");
    auto start = std::chrono::steady_clock::now();
    best = bestMoveOf(e.readUntil("bestmove"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_NE(pos.parseUci(best), MOVE_NONE) << best;
    // Nothing left to play.
    e.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    e.send("go depth 4");
    lines = e.readUntil("bestmove");
    EXPECT_EQ(lines.back(), "bestmove 0000");

    e.send("position startpos");
    e.send("go perft 4");
    lines = e.readUntil("Nodes searched");
    // 197281 is the well-known count of move sequences four plies deep from the starting position.
    EXPECT_EQ(lines.back(), "Nodes searched: 197281");
    e.send("d");
    lines = e.readUntil("Fen:");
    EXPECT_EQ(lines.back(), "Fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    e.send("isready");
    lines = e.readUntil("readyok");
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("bestmove", 0), std::string::npos) << l;
    e.send("quit");
}


TEST(UciProcessTest, PonderhitRightAfterGoPonderIsAnswered) {
    EngineChild e;
    ASSERT_TRUE(e.running());
    for (int attempt = 0; attempt < 5; ++attempt) {
        // In one write: the search thread may start after ponderhit was already handled.
        e.sendRaw("position startpos moves e2e4\ngo ponder wtime 2000 btime 2000\nponderhit\n");
        // A lost ponderhit would leave the engine pondering without an answer, which shows here as
        // a timeout. The race need not occur on every run, hence the repeated attempts.
        auto lines = e.readUntil("bestmove", std::chrono::seconds(5));
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back().rfind("bestmove ", 0), 0u) << "attempt " << attempt;
        EXPECT_TRUE(legalIn("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
                            bestMoveOf({lines.back()})));
    }
}

TEST(UciProcessTest, GoMateSearchesUntilAShortEnoughMateIsFound) {
    // Mates the search only proves well beyond 2N+1 plies.
    struct Case {
        int moves;
        const char* fen;
    };
    const Case cases[] = {
        {2, "6k1/3Q4/p1P5/1p4pp/1PP2P2/P7/6K1/8 w - - 5 49"},
        {3, "r1r3k1/3p2pp/3qp3/p1n4P/2B5/4P1R1/6PK/1q6 b - - 0 39"},
        {3, "1Q6/1p4pk/p3N2r/P2P1n1p/8/3b2P1/1P3KP1/4R3 w - - 7 31"},
    };
    EngineChild e;
    ASSERT_TRUE(e.running());
    for (const Case& c : cases) {
        e.send(std::string("position fen ") + c.fen);
        e.send("go mate " + std::to_string(c.moves));
        auto lines = e.readUntil("bestmove");
        std::string info = lastSearchInfo(lines);
        // UCI counts mates in moves, not plies. A centipawn score gives -1 and a mate against the
        // side to move is negative, so both fail the lower bound.
        int64_t mate = fieldOf(info, "score mate");
        EXPECT_GE(mate, 1) << c.fen << ": " << info;
        EXPECT_LE(mate, c.moves) << c.fen << ": " << info;
        EXPECT_TRUE(legalIn(c.fen, bestMoveOf(lines))) << c.fen;
    }
}

TEST(UciProcessTest, EndOfInputStopsAnySearchAnswersAndExits) {
    for (const char* go : {"go", "go depth 60", "go infinite", "go ponder"}) {
        EngineChild e;
        ASSERT_TRUE(e.running());
        e.sendRaw(std::string("position startpos\n") + go + "\n");
        // Bytes already written stay readable after the close, so the engine receives both
        // commands first and end of file after them.
        e.closeInput();
        auto lines = e.readUntil("bestmove", std::chrono::seconds(3));
        ASSERT_FALSE(lines.empty()) << go;
        EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u) << go;
        EXPECT_TRUE(e.exitsWithin(2000)) << go;
    }
}

TEST(UciProcessTest, LimitedStrengthHonoursARealClockButKeepsItsBudgetOnTheGamesOne) {
    const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
    EngineChild e;
    ASSERT_TRUE(e.running());
    for (const char* line : {"setoption name uci_limitstrength value true",
                             "setoption name uci_elo value 2300"})
        e.send(line);
    e.send(std::string("position fen ") + fen);
    // The game's 1 ms clock: the level's own budget, a search far deeper than 1 ms allows.
    e.send("go wtime 1 btime 1");
    auto lines = e.readUntil("bestmove");
    // Both searches in this test run with the same Elo limit; what differs is the clock they are
    // given.
    EXPECT_GE(fieldOf(lastSearchInfo(lines), "depth"), 8) << lastSearchInfo(lines);
    // A real clock of 300 ms: the move comes well before it runs out.
    auto start = std::chrono::steady_clock::now();
    e.send("go wtime 300 btime 300 winc 0 binc 0");
    lines = e.readUntil("bestmove");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_TRUE(legalIn(fen, bestMoveOf(lines)));
}

TEST(UciProcessTest, AfterARefusedPositionGoAnswersNullUntilAValidOne) {
    const char* refused[] = {
        "position fen 8/8/8 w - - 0 1",
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 99999999999",
        "position sideways",
    };
    EngineChild e;
    ASSERT_TRUE(e.running());
    for (const char* bad : refused) {
        // A good position is set before every refused one. An engine that quietly kept it would
        // answer with a real move here, not with 0000.
        e.send(std::string("position fen ") + HANGING_QUEEN);
        e.send(bad);
        e.send("go depth 3");
        auto lines = e.readUntil("bestmove");
        EXPECT_EQ(lines.back(), "bestmove 0000") << bad;
        bool explained = false;
        for (const std::string& l : lines)
            explained |= l.find("info string") != std::string::npos && l.find("no position") != std::string::npos;
        EXPECT_TRUE(explained) << bad;
    }
    e.send("position startpos");
    e.send("go depth 3");
    EXPECT_TRUE(legalIn(Position::startFen(), bestMoveOf(e.readUntil("bestmove"))));
}

TEST(UciProcessTest, SearchmovesSkipsAnIllegalMoveAndEndsAtTheNextKeyword) {
    EngineChild e;
    ASSERT_TRUE(e.running());
    e.send(std::string("position fen ") + HANGING_QUEEN);
    // e7 is empty, so e7e5 is illegal, while f3e5 takes the queen. Reaching depth 5 exactly shows
    // that "depth" was read as a limit and not swallowed by the move list.
    e.send("go searchmoves a2a3 e7e5 f3e5 h2h3 depth 5");
    auto lines = e.readUntil("bestmove");
    EXPECT_EQ(bestMoveOf(lines), "f3e5");
    EXPECT_EQ(fieldOf(lastSearchInfo(lines), "depth"), 5);
    bool toldIllegal = false;
    for (const std::string& l : lines)
        toldIllegal |= l.rfind("info string", 0) == 0 && l.find("e7e5") != std::string::npos;
    EXPECT_TRUE(toldIllegal);
}

TEST(UciProcessTest, NodeLimitsAreHonouredExactlyAndTheLastInfoSaysSo) {
    EngineChild e;
    ASSERT_TRUE(e.running());
    e.send("position startpos");
    for (int64_t limit : {100, 1000, 5000, 20000}) {
        e.send("go nodes " + std::to_string(limit));
        auto lines = e.readUntil("bestmove");
        // The total must be the count at the moment the search stopped, even when the limit falls
        // in the middle of an iteration.
        EXPECT_EQ(fieldOf(lastSearchInfo(lines), "nodes"), limit) << lastSearchInfo(lines);
        EXPECT_TRUE(legalIn(Position::startFen(), bestMoveOf(lines)));
    }
    // One node may be too few to finish even the first ply, so this checks just that a legal move
    // still comes back.
    e.send("go nodes 1");
    EXPECT_TRUE(legalIn(Position::startFen(), bestMoveOf(e.readUntil("bestmove"))));
}

TEST(UciProcessTest, NpsMatchesNodesOverTimeEvenAtTimeZero) {
    EngineChild e;
    ASSERT_TRUE(e.running());
    e.send("position startpos");
    e.send("go depth 9");
    auto lines = e.readUntil("bestmove");
    int checked = 0;
    for (const std::string& l : lines) {
        if (l.rfind("info depth ", 0) != 0) continue;
        // The time is in whole milliseconds, so the true rate lies between nodes * 1000 / (ms + 1)
        // and nodes * 1000 / ms. For 5000 nodes and time 2, nps must be from 1666666 to 2500000.
        // The extra `ms + 1` subtracted below allows for nps being rounded down, and multiplying
        // avoids dividing by a zero time.
        int64_t nodes = fieldOf(l, "nodes"), nps = fieldOf(l, "nps"), ms = fieldOf(l, "time");
        ASSERT_GT(nodes, 0) << l;
        // The search took between `ms` and `ms + 1` milliseconds.
        EXPECT_GE(nps * (ms + 1), nodes * 1000 - (ms + 1)) << l;
        if (ms > 0) {
            EXPECT_LE(nps * ms, nodes * 1000) << l;
        }
        ++checked;
    }
    EXPECT_GE(checked, 9);
}

TEST(UciProcessTest, SecondGoEndsTheFirstSearchWhichStillAnswersASearchedMove) {
    EngineChild e;
    ASSERT_TRUE(e.running());
    e.send(std::string("position fen ") + HANGING_QUEEN);
    // Sent in one write so that the second command can arrive when the first search has barely
    // begun. Each must get its own answer, in order.
    e.sendRaw("go depth 40\ngo depth 4\n");
    auto first = e.readUntil("bestmove");
    auto second = e.readUntil("bestmove");
    // Even cut short at once, the first search looked far enough to take the queen.
    EXPECT_EQ(bestMoveOf({first.back()}), "f3e5");
    EXPECT_EQ(bestMoveOf({second.back()}), "f3e5");
    // Every line printed before "readyok" is collected here, so a third "bestmove" from the
    // interrupted search would be caught.
    e.send("isready");
    for (const std::string& l : e.readUntil("readyok"))
        EXPECT_EQ(l.rfind("bestmove", 0), std::string::npos) << l;
}

}  // namespace
