/*
 * Checks the text formats of the ladder tool: configuration, clock overrides, result rows and
 * opening lists, all fed from strings instead of files on disk. Several tests parse the same
 * sample configuration, whose player order fixes the indices that pairings and games refer to.
 * Accepted input is compared field by field, while refused input has to throw
 * std::invalid_argument.
 */
#include "tools/ladder/LadderConfig.h"
#include "tools/ladder/Openings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using namespace Ladder;

namespace {

LadderConfig parse(const std::string& text) {
    std::istringstream in(text);
    return parseConfig(in);
}

// The tc above the first section is the ladder's clock; the one inside [player sf] belongs to that
// player alone. The tests below rely on level5 being listed first (index 0) and sf second (index
// 1).
const char* const SAMPLE = R"(
tc = 10+0.1   # every clocked player
maxplies = 300
[player level5]
command = pawnwick-engine
protocol = game
option = uci_limitstrength true
option = uci_elo 425
target = 425
[player sf]
command = /usr/games/stockfish
option = Move Overhead 30
option = UCI_Elo 1350
anchor = 1350
tc = 5+0.05
depth = 12
[pairings]
level5 sf
)";

}  // namespace

TEST(LadderConfig, ReadsPlayersOptionsClocksAndPairings) {
    LadderConfig c = parse(SAMPLE);
    ASSERT_EQ(c.players.size(), 2u);
    EXPECT_DOUBLE_EQ(c.baseSec, 10);
    EXPECT_DOUBLE_EQ(c.incSec, 0.1);
    EXPECT_EQ(c.maxPlies, 300);
    const PlayerSpec& level = c.players[0];
    EXPECT_TRUE(level.gameProtocol);
    ASSERT_EQ(level.options.size(), 2u);
    EXPECT_EQ(level.options[1], (std::pair<std::string, std::string>{"uci_elo", "425"}));
    EXPECT_EQ(level.target, 425);
    EXPECT_FALSE(level.anchor);
    // A setting the player section leaves out stays unset, so a player without its own tc can be
    // told from one that has it.
    EXPECT_FALSE(level.baseSec);
    const PlayerSpec& sf = c.players[1];
    EXPECT_FALSE(sf.gameProtocol);
    // An option name may have spaces; the value is the last word.
    EXPECT_EQ(sf.options[0], (std::pair<std::string, std::string>{"Move Overhead", "30"}));
    EXPECT_EQ(sf.anchor, 1350);
    EXPECT_EQ(sf.baseSec, 5);
    EXPECT_EQ(sf.incSec, 0.05);
    EXPECT_EQ(sf.depth, 12);
    EXPECT_FALSE(level.depth);
    ASSERT_EQ(c.pairs.size(), 1u);
    EXPECT_EQ(c.pairs[0], (std::pair<int, int>{0, 1}));
}

TEST(LadderConfig, ClockOverrideSetsTheLadderClockAndKeepsPlayersOwn) {
    LadderConfig c = parse(SAMPLE);
    setLadderClock(c, "20+0.2");
    EXPECT_DOUBLE_EQ(c.baseSec, 20);
    EXPECT_DOUBLE_EQ(c.incSec, 0.2);
    EXPECT_EQ(c.players[1].baseSec, 5);
    ASSERT_EQ(c.pairs.size(), 1u);
    EXPECT_THROW(setLadderClock(c, "fast"), std::invalid_argument);
    // The refused text must leave the clock from the earlier override, 20, in place.
    EXPECT_DOUBLE_EQ(c.baseSec, 20);
}

TEST(LadderConfig, RejectsWhatItCannotReadNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"[player a]\ncommand = x\n[pairings]\na b\n", "line 4: unknown player"},
        {"[player a]\ncommand = x\n[pairings]\na a\n", "cannot meet itself"},
        {"[player a]\noption = x\n", "needs a name and a value"},
        {"[player a]\nprotocol = fast\n", "protocol is game or clock"},
        {"[player a]\n", "has no command"},
        {"[player a]\ncommand = x\n[player a]\n", "listed twice"},
        {"tc = ten\n", "line 1: not a number"},
        {"tc = 0+1\n", "must be positive"},
        {"speed = 3\n", "unknown setting"},
        {"[player a]\ncommand = x\nanchor = 12x\n", "line 3: not a number"},
        {"[players]\n", "unknown section"},
        {"[pairings]\na\n", "two player names"},
        {"[player a]\ncommand = x\ndepth = 0\n", "depth is a whole number"},
        {"[player a]\ncommand = x\ndepth = 2.5\n", "depth is a whole number"},
        {"[player a]\ncommand = x\nprotocol = game\ndepth = 3\n", "depth is for a clock player"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.text);
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.text << " gave " << e.what();
        }
    }
}

TEST(LadderConfig, ResultsRoundTripAndBadLinesAreRefused) {
    LadderConfig c = parse(SAMPLE);
    std::stringstream file;
    writeResultHeader(file);
    ResultRow row;
    row.white = "sf";
    row.black = "level5";
    for (const char* result : {"1-0", "1/2-1/2", "0-1"}) {
        row.result = result;
        writeResultRow(file, row);
    }
    // Reads back the stream just written. The header must not count as a game: one header and
    // three rows give three games.
    std::vector<Game> games = readResults(file, c);
    ASSERT_EQ(games.size(), 3u);
    // Names come back as player indices: sf played white and is index 1, level5 is index 0.
    EXPECT_EQ(games[0].white, 1);
    EXPECT_EQ(games[0].black, 0);
    EXPECT_EQ(games[0].whiteScore, 1.0);
    EXPECT_EQ(games[1].whiteScore, 0.5);
    EXPECT_EQ(games[2].whiteScore, 0.0);

    std::istringstream unknownPlayer("0,0,sf,nobody,1-0,checkmate,20\n");
    EXPECT_THROW(readResults(unknownPlayer, c), std::invalid_argument);
    std::istringstream badResult("0,0,sf,level5,2-0,checkmate,20\n");
    EXPECT_THROW(readResults(badResult, c), std::invalid_argument);
}

TEST(LadderConfig, OpeningsFileReadsMoveLinesAndStartposAsTheStandardPosition) {
    // Five lines give three openings: the comment line and the blank line are skipped, but
    // startpos yields an empty move list each time, and the repeated entry is kept.
    std::istringstream in("# comment\ne2e4 e7e5  # king's pawn\n\nstartpos\n  startpos # again\n");
    std::vector<std::vector<std::string>> openings = readOpenings(in);
    ASSERT_EQ(openings.size(), 3u);
    EXPECT_EQ(openings[0], (std::vector<std::string>{"e2e4", "e7e5"}));
    EXPECT_TRUE(openings[1].empty());
    EXPECT_TRUE(openings[2].empty());
}
