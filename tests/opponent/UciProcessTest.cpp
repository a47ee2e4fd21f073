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

class EngineChild {
public:
    EngineChild() {
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) || pipe(out)) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(PAWNWICK_ENGINE_PATH, PAWNWICK_ENGINE_PATH, (char*)nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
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
    bool running() const { return pid_ > 0; }
    void send(const std::string& text) {
        std::string l = text + "\n";
        ASSERT_EQ(write(toChild_, l.data(), l.size()), ssize_t(l.size()));
    }
    // Collects lines until one starts with `prefix` (returned last) or 20 s pass.
    std::vector<std::string> readUntil(const std::string& prefix) {
        std::vector<std::string> lines;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            size_t nl;
            while ((nl = buffer_.find('\n')) != std::string::npos) {
                lines.push_back(buffer_.substr(0, nl));
                buffer_.erase(0, nl + 1);
                if (lines.back().rfind(prefix, 0) == 0) return lines;
            }
            pollfd p{fromChild_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            ssize_t n = read(fromChild_, buf, sizeof buf);
            if (n <= 0) break;
            buffer_.append(buf, size_t(n));
        }
        ADD_FAILURE() << "no line starting with '" << prefix << "'";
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
            best = l.substr(9, l.find(' ', 9) - 9);
        }
    EXPECT_EQ(count, 1);
    return best;
}

TEST(UciProcessTest, ScriptedSessionWithBadInput) {
    EngineChild e;
    ASSERT_TRUE(e.running());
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
    EXPECT_EQ(infos, 4);
    EXPECT_TRUE(sawIllegal);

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
    EXPECT_EQ(lines.back(), "Nodes searched: 197281");
    e.send("d");
    lines = e.readUntil("Fen:");
    EXPECT_EQ(lines.back(), "Fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    e.send("isready");
    lines = e.readUntil("readyok");
    for (const std::string& l : lines) EXPECT_EQ(l.rfind("bestmove", 0), std::string::npos) << l;
    e.send("quit");
}

}  // namespace
