/*
 * Feeds protocol lines to a UciEngine in-process and checks the text it writes back. The harness
 * passes a line in through handleLine, the engine hands its answers to a callback, and the
 * callback stores them in a list that the tests search. A search can still be running after send
 * returns, so the list is guarded by a mutex, and tests call waitForSearch or waitFor before they
 * judge search output. Tests that compare only new output note the list's size first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "opponent/MoveGen.h"
#include "opponent/Strength.h"
#include "opponent/Uci.h"

using namespace Opponent;

namespace {

// Runs the UCI front end in-process and collects what it writes.
class UciHarness {
public:
    UciHarness()
        : engine_([this](const std::string& line) {
              std::lock_guard<std::mutex> lock(mu_);
              lines_.push_back(line);
              cv_.notify_all();
          }) {}
    // Runs on the test's thread. It can return while a search still goes on: the tests send "go
    // infinite" and then "stop" from the same thread, so an endless search must not hold up this
    // call.
    void send(const std::string& line) { engine_.handleLine(line); }
    // Waits (bounded) for a line starting with `prefix` at or after index `from`.
    std::string waitFor(const std::string& prefix, size_t from = 0) {
        std::unique_lock<std::mutex> lock(mu_);
        std::string found;
        // The condition is tested before the first wait, so a line that came earlier is found at
        // once. On a timeout `found` stays empty, and the caller's comparison fails instead of the
        // test hanging.
        cv_.wait_for(lock, std::chrono::seconds(20), [&] {
            for (size_t i = from; i < lines_.size(); ++i)
                if (lines_[i].rfind(prefix, 0) == 0) {
                    found = lines_[i];
                    return true;
                }
            return false;
        });
        return found;
    }
    // Hands out a copy made under the lock, so callers can loop over it while the engine goes on
    // writing. Its size also serves as a mark: later output starts at that index.
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(mu_);
        return lines_;
    }
    int count(const std::string& prefix) {
        // Goes through lines() and takes no lock here: std::mutex is not recursive, so holding mu_
        // around this call would lock it twice.
        auto all = lines();
        return int(std::count_if(all.begin(), all.end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    bool saw(const std::string& fragment) {
        for (const std::string& l : lines())
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
    UciEngine& engine() { return engine_; }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    // Must stay the last member. Members are built in this order and destroyed in reverse, so the
    // mutex, the condition variable and the list exist before the engine can write and until its
    // destructor has ended.
    UciEngine engine_;
};

// "bestmove " has nine characters, so the move starts at index 9. For "bestmove e2e4 ponder e7e5"
// the next space is at 13 and 13 - 9 = 4 characters are taken. Without a second space find gives
// npos, the length becomes huge and substr stops at the end of the line. A line shorter than nine
// characters would throw.
std::string moveOf(const std::string& bestLine) {
    return bestLine.substr(9, bestLine.find(' ', 9) - 9);
}

TEST(UciTest, HandshakeAdvertisesOptionsAndIgnoresByteOrderMark) {
    UciHarness h;
    // The three bytes before "uci" are the UTF-8 byte order mark. If they were taken as part of
    // the word, the answer would be "unknown command" instead of "uciok".
    h.send("\xEF\xBB\xBFuci");
    EXPECT_EQ(h.waitFor("uciok"), "uciok");
    EXPECT_TRUE(h.saw("option name UCI_Elo type spin default " + std::to_string(MAX_ELO) +
                      " min -625 max " + std::to_string(MAX_ELO)));
    EXPECT_TRUE(h.saw("option name Strength type spin"));
    EXPECT_TRUE(h.saw("option name Move Overhead type spin"));
    EXPECT_FALSE(h.saw("unknown command"));
    h.send("isready");
    EXPECT_EQ(h.waitFor("readyok"), "readyok");
}

TEST(UciTest, BadInputIsReportedAndNeverBreaksTheSession) {
    UciHarness h;
    struct Case {
        const char* line;
        const char* reply;
    };
    // Each reply is a fragment, since the engine may put more text around it. Several cases share
    // one, such as "out of range", so the search below has to start after the output of the
    // earlier cases.
    const Case cases[] = {
        {"xyzzy 1 2 3", "info string unknown command xyzzy 1 2 3"},
        {"setoption name Hash value lots", "needs a whole number"},
        {"setoption name Hash value 0", "out of range"},
        {"setoption name uci_elo value strong", "needs a whole number"},
        {"setoption name strength value -1", "out of range"},
        {"setoption name Ponder value maybe", "needs true or false"},
        {"setoption name NoSuchThing value 3", "unknown option NoSuchThing"},
        {"setoption", "needs a name"},
        {"go depth x nodes 2000", "go depth needs a number"},
        {"position fen 8/8/8 w - - 0 1", "invalid fen"},
        {"position sideways", "position needs startpos or fen"},
    };
    for (const Case& c : cases) {
        size_t before = h.lines().size();
        h.send(c.line);
        // Should the line start a search, as a go line can, its output ends up within this case
        // and not in the next one's range.
        h.engine().waitForSearch();
        auto all = h.lines();
        bool found = false;
        for (size_t i = before; i < all.size(); ++i)
            if (all[i].find(c.reply) != std::string::npos) found = true;
        EXPECT_TRUE(found) << c.line;
    }
    // Option names are matched without regard to case; valid values pass silently.
    size_t before = h.lines().size();
    // Keywords and option name both come in unusual case here. Silence is checked straight after
    // sending, by the unchanged number of lines.
    h.send("SETOPTION NAME move overhead VALUE 100");
    h.send("setoption name MultiPV value 3");
    EXPECT_EQ(h.lines().size(), before);
    h.send("isready");
    EXPECT_EQ(h.waitFor("readyok"), "readyok");
}

TEST(UciTest, IllegalMoveInPositionStopsThereAndSaysSo) {
    UciHarness h;
    // A king cannot go from e1 to e3, while g1f3 would be legal after e7e5. If the engine skipped
    // the bad move and went on, the knight would stand on f3 in the FEN below and black would be
    // to move.
    h.send("position startpos moves e2e4 e7e5 e1e3 g1f3");
    EXPECT_TRUE(h.saw("illegal move e1e3"));
    // The moves before the bad one were applied, none after it.
    const std::string expected = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2";
    EXPECT_EQ(h.engine().position().fen(), expected);
    // A broken FEN leaves the previous position in place.
    h.send("position fen this is not a fen");
    EXPECT_EQ(h.engine().position().fen(), expected);
}

TEST(UciTest, EveryGoGetsExactlyOneLegalBestMove) {
    UciHarness h;
    // Back-to-back searches, a stop during an endless search, go during a search, and
    // a position with no move at all.
    h.send("position startpos moves e2e4");
    h.send("go depth 3");
    h.engine().waitForSearch();
    h.send("go infinite");
    h.send("stop");
    // Sent right after the stop with no wait between them, so the ended search must still report a
    // move for the old position, not for this one.
    h.send("position fen r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1");
    h.send("go movetime 50");
    // Arrives while the 50 ms search may still be running. That search owes its own bestmove
    // before this one gives another.
    h.send("go wtime 1 btime 1");
    h.engine().waitForSearch();
    h.send("go infinite");
    h.send("go nodes 500");
    h.engine().waitForSearch();
    // The rook on d8 gives check along the back rank and black's own pawns block f7, g7 and h7, so
    // there is no legal move to report.
    h.send("position fen 3R2k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    h.send("go depth 5");
    h.engine().waitForSearch();
    h.send("isready");
    h.waitFor("readyok");
    std::vector<std::string> bests;
    for (const std::string& l : h.lines())
        if (l.rfind("bestmove", 0) == 0) bests.push_back(l);
    // One answer per go: two from the position after e2e4 (depth 3, the stopped search), four from
    // the second position (movetime, wtime, infinite, nodes) and one from the mate. The index
    // ranges below rely on this order.
    ASSERT_EQ(bests.size(), 7u);
    Position first;
    first.setFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(first.parseUci(moveOf(bests[i])), MOVE_NONE) << bests[i];
    Position second;
    second.setFen("r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1");
    for (size_t i = 2; i < 6; ++i)
        EXPECT_NE(second.parseUci(moveOf(bests[i])), MOVE_NONE) << bests[i];
    EXPECT_EQ(bests[6], "bestmove 0000");
}

TEST(UciTest, LimitedStrengthIgnoresTheOneMillisecondClock) {
    UciHarness h;
    // What the game sends before every computer move.
    h.send("setoption name uci_limitstrength value true");
    h.send("setoption name uci_elo value 1500");
    h.send("setoption name strength value 400");
    h.send("position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    h.send("go wtime 1 btime 1");
    h.engine().waitForSearch();
    // It searched to a real depth rather than stopping after the first iteration.
    int deepest = 0;
    // "info depth " has eleven characters, so substr(11) begins at the number and stoi stops
    // behind its digits: "info depth 7 score" gives 7.
    for (const std::string& l : h.lines())
        if (l.rfind("info depth ", 0) == 0) deepest = std::max(deepest, std::stoi(l.substr(11)));
    EXPECT_GE(deepest, 3);
    EXPECT_EQ(h.count("bestmove"), 1);
    // strength -1 (sent above the top band) is refused, so the Elo stays as it was.
    h.send("setoption name uci_elo value 2500");
    h.send("setoption name strength value -1");
    // Only the refusal is checked here. That the Elo keeps its value is covered by the 2500 and -1
    // case of the next test.
    EXPECT_TRUE(h.saw("out of range"));
}

TEST(UciTest, StrengthNamingTheBandOfTheEloKeepsTheElo) {
    struct Case {
        const char* elo;  // nullptr: no UCI_Elo sent
        const char* strength;
        int expected;
    };
    // The Elo is sent first and the strength second. 1200 lies in the band of step 300, so the
    // finer Elo stays; step 45 belongs to another band, so its own Elo replaces 1200. With no Elo
    // sent, the strength alone decides.
    const Case cases[] = {
        {"0", "30", 0},  // levels 1-3 share the band of step 30
        {"150", "30", 150},
        {"1200", "300", 1200},
        {"1200", "45", eloFromStrength(45)},  // a step for another band wins
        {nullptr, "300", eloFromStrength(300)},
        {"2500", "-1", 2500},  // out of range: ignored
    };
    for (const Case& c : cases) {
        // A new engine for each case, so no Elo from an earlier case can stand in for the one left
        // out.
        UciHarness h;
        h.send("setoption name uci_limitstrength value true");
        if (c.elo) h.send(std::string("setoption name uci_elo value ") + c.elo);
        h.send(std::string("setoption name strength value ") + c.strength);
        EXPECT_EQ(h.engine().limitElo(), c.expected) << (c.elo ? c.elo : "-") << " " << c.strength;
    }
}

TEST(UciTest, EloOutOfRangeOrFractionalIsHeldToTheScaleAndSaysSo) {
    struct Case {
        const char* value;
        int expected;
        bool told;
    };
    // `told` says whether an info line must report the change. 1500.6 is rounded to 1501 and
    // reported; -625 is exactly the lower end and passes silently. The twenty-digit value does not
    // fit a 64-bit integer, yet must end at the maximum.
    const Case cases[] = {
        {"5000", MAX_ELO, true},
        {"99999999999999999999", MAX_ELO, true},
        {"-1000", MIN_ELO, true},
        {"1500.6", 1501, true},
        {"-625", MIN_ELO, false},
        {"1200", 1200, false},
    };
    for (const Case& c : cases) {
        UciHarness h;
        // Moves the Elo off its advertised default, MAX_ELO, so that an ignored 5000 cannot pass
        // for one held to the maximum.
        h.send("setoption name uci_elo value 1000");
        h.send(std::string("setoption name UCI_Elo value ") + c.value);
        EXPECT_EQ(h.engine().limitElo(), c.expected) << c.value;
        EXPECT_EQ(h.saw("info string UCI_Elo"), c.told) << c.value;
    }
    // Text that is no number at all leaves the Elo as it was.
    UciHarness h;
    h.send("setoption name uci_elo value 1000");
    h.send("setoption name uci_elo value strong");
    EXPECT_EQ(h.engine().limitElo(), 1000);
}

TEST(UciTest, PerftPrintsEachRootMoveAndTheTotal) {
    UciHarness h;
    h.send("position startpos");
    h.send("go perft 3");
    auto all = h.lines();
    int moveLines = 0;
    // A root move line looks like "e2e4: 600": four characters of move, then the colon at index 4.
    // The start position has 20 legal moves, and their counts add up to the 8902 checked below.
    for (const std::string& l : all)
        if (l.size() > 6 && l[4] == ':') ++moveLines;
    EXPECT_EQ(moveLines, 20);
    EXPECT_TRUE(h.saw("e2e4: 600"));
    auto blank = std::find(all.begin(), all.end(), "");
    // Both assertions end the test before the dereference if the blank line is missing or is the
    // last one.
    ASSERT_NE(blank, all.end());
    ASSERT_NE(blank + 1, all.end());
    EXPECT_EQ(*(blank + 1), "Nodes searched: 8902");
    EXPECT_EQ(h.count("bestmove"), 0);
}

TEST(UciTest, RandomGarbageNeverCrashesOrHangs) {
    // Bounded random input: words of the protocol mixed with noise and broken numbers.
    UciHarness h;
    const char* words[] = {"position",
                           "fen",
                           "startpos",
                           "moves",
                           "go",
                           "depth",
                           "nodes",
                           "1",
                           "-5",
                           "e2e4",
                           "e7e5",
                           "setoption",
                           "name",
                           "value",
                           "Hash",
                           "uci_elo",
                           "stop",
                           "ponderhit",
                           "isready",
                           "8/8/8/8/8/8/8/8",
                           "w",
                           "b",
                           "KQkq",
                           "-",
                           "99999999999999999999",
                           "movetime",
                           "infinite",
                           "searchmoves",
                           "\xEF\xBB\xBF",
                           "\xFF\xFE",
                           "d",
                           "ucinewgame",
                           "perft",
                           "mate"};
    // The seed is fixed and the standard defines this generator's sequence, so a failing run can
    // be repeated with the same lines.
    std::mt19937 rng(12345);
    for (int i = 0; i < 400; ++i) {
        std::string line;
        int n = 1 + int(rng() % 8);
        for (int k = 0; k < n; ++k) {
            // About one piece in five is four raw bytes, which may include zero bytes, line breaks
            // or invalid UTF-8. The others are protocol words in random order.
            if (rng() % 5 == 0) {
                for (int c = 0; c < 4; ++c) line += char(rng() % 256);
            } else {
                line += words[rng() % std::size(words)];
            }
            line += ' ';
        }
        h.send(line);
        // Keep searches bounded: endless ones are stopped right away.
        if (line.find("go") != std::string::npos) h.send("stop");
    }
    h.send("stop");
    // "isready" is among the random words, so old "readyok" lines may already be in the list.
    // Starting from this mark proves that the engine still answers now.
    size_t before = h.lines().size();
    h.send("isready");
    EXPECT_EQ(h.waitFor("readyok", before), "readyok");
}

}  // namespace
