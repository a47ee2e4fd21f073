#include "tools/ladder/LadderGame.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace Ladder;

namespace {

PlayerSpec player(const std::string& name, const std::string& command, bool gameProtocol) {
    PlayerSpec p;
    p.name = name;
    p.command = command;
    p.gameProtocol = gameProtocol;
    return p;
}

// A shell engine that says the minimum and answers "go" with `answer` (nothing when empty).
std::string fakeEngine(const std::string& answer) {
    std::string reply = answer.empty() ? ":" : "echo \"" + answer + "\"";
    return "sh -c 'while read l; do case \"$l\" in uci) echo uciok;; isready) echo readyok;; "
           "go*) " +
           reply + ";; quit) exit;; esac; done'";
}

struct Table {
    LadderConfig cfg;
    PlayerSpec white, black;
    Seat ws{&white, nullptr, false}, bs{&black, nullptr, false};
    Table(PlayerSpec w, PlayerSpec b) : white(std::move(w)), black(std::move(b)) {
        cfg.baseSec = 5;
        cfg.incSec = 0.05;
        cfg.moveCapMs = 300;
        EXPECT_TRUE(startSeat(ws, white.command));
        EXPECT_TRUE(startSeat(bs, black.command));
    }
};

}  // namespace

TEST(LadderGame, BaselinesPlayWholeGamesOnBothProtocols) {
    // The greedy player is driven as the game drives its computer player; the random mover on a
    // real clock. Both must reach an end by the rules.
    Table t(player("greedy", LADDER_GREEDY, true), player("random", LADDER_RANDOM_MOVER, false));
    EXPECT_TRUE(t.ws.hasSeedOption);
    const std::set<std::string> rules = {"checkmate",
                                         "stalemate",
                                         "threefold repetition",
                                         "fifty-move rule",
                                         "insufficient material",
                                         "maximum game length"};
    std::string firstPgn;
    for (int g = 0; g < 3; ++g) {
        GameRecord rec = playGame(t.cfg, t.ws, t.bs, {"e2e4", "e7e5"}, 100 + unsigned(g), g + 1);
        EXPECT_TRUE(rules.count(rec.reason)) << rec.reason;
        EXPECT_GT(rec.row.plies, 2);
        EXPECT_EQ(rec.row.white, "greedy");
        EXPECT_EQ(rec.row.result, resultText(rec.outcome));
        EXPECT_NE(rec.pgn.find("[Result \"" + rec.row.result + "\"]"), std::string::npos);
        EXPECT_NE(rec.pgn.find("1. e4 e5 "), std::string::npos);
        EXPECT_NE(rec.pgn.find("[WhiteClock \"game protocol\"]"), std::string::npos);
        EXPECT_NE(rec.pgn.find("[BlackClock \"5+0.05\"]"), std::string::npos);
        if (g == 0) firstPgn = rec.pgn;
    }
    // The same seed replays the same game.
    GameRecord again = playGame(t.cfg, t.ws, t.bs, {"e2e4", "e7e5"}, 100, 1);
    EXPECT_EQ(again.pgn, firstPgn);
}

TEST(LadderGame, FaultsLoseTheGame) {
    struct Case {
        std::string answer;
        bool gameProtocol;
        std::string reason;
        bool failed;
    };
    const Case cases[] = {
        {"bestmove e2e5", false, "White played an illegal move e2e5", false},
        {"bestmove", true, "White played an illegal move (none)", false},
        {"", true, "White gave no answer", true},
    };
    for (const Case& c : cases) {
        Table t(player("fake", fakeEngine(c.answer), c.gameProtocol),
                player("random", LADDER_RANDOM_MOVER, false));
        GameRecord rec = playGame(t.cfg, t.ws, t.bs, {}, 1, 1);
        EXPECT_EQ(rec.outcome, Outcome::BlackWins) << c.reason;
        EXPECT_EQ(rec.reason, c.reason);
        EXPECT_EQ(rec.engineFailed[0], c.failed) << c.reason;
        EXPECT_EQ(rec.row.plies, 0);
    }
}

TEST(LadderGame, ADepthPlayerIsAskedForItsDepthInsteadOfAClock) {
    // The fake answers only "go depth 7", always with e2e4: its first move is played, its second
    // is illegal. Had it been sent a clock it would not have answered at all.
    std::string engine =
        "sh -c 'while read l; do case \"$l\" in uci) echo uciok;; isready) echo readyok;; "
        "\"go depth 7\") echo bestmove e2e4;; quit) exit;; esac; done'";
    PlayerSpec fake = player("fake", engine, false);
    fake.depth = 7;
    Table t(fake, player("random", LADDER_RANDOM_MOVER, false));
    GameRecord rec = playGame(t.cfg, t.ws, t.bs, {}, 1, 1);
    EXPECT_EQ(rec.reason, "White played an illegal move e2e4");
    EXPECT_EQ(rec.row.plies, 2);
    EXPECT_NE(rec.pgn.find("[WhiteClock \"depth 7\"]"), std::string::npos);
}

TEST(LadderGame, AnEngineThatCannotStartIsReported) {
    PlayerSpec p = player("missing", "/nonexistent/engine", false);
    Seat s{&p, nullptr, false};
    EXPECT_FALSE(startSeat(s, p.command, 2000));
}
