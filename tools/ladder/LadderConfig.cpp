/*
 * Turns the text of a ladder file into a LadderConfig, and writes and reads the CSV rows that
 * record finished games. The parser goes line by line, with the current section deciding how a
 * line is read, and settles pairings after the last line, when all players are known. Players are
 * referred to by their index in `players`, in pairings as well as in games read back from results.
 * Bad input is reported by throwing std::invalid_argument, mostly with the line number in the
 * message.
 */
#include "tools/ladder/LadderConfig.h"

#include <sstream>
#include <stdexcept>

namespace Ladder {

namespace {

// Strips "\r" too, so files with Windows line endings read the same. Text of nothing but blanks
// becomes empty.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Accepts a number with blanks around it and nothing else: for "10s" stod stops after 2 characters
// and the leftover "s" is refused. What stod throws, out of range included, is swallowed so that
// every failure ends in the one message with the line number.
double number(const std::string& text, int line) {
    try {
        size_t used = 0;
        double v = std::stod(text, &used);
        if (trim(text.substr(used)).empty()) return v;
    } catch (const std::exception&) {
    }
    throw std::invalid_argument("line " + std::to_string(line) + ": not a number: " + text);
}

// Empty fields in the middle are kept, so positions stay right, but an empty one after the last
// separator is not returned: "a,b," gives two fields. Quotes have no special meaning.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep)) out.push_back(cur);
    return out;
}

}  // namespace

// Returns -1 for an unknown name; callers must test for it before using the result as an index.
int LadderConfig::indexOf(const std::string& name) const {
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].name == name) return int(i);
    return -1;
}

LadderConfig parseConfig(std::istream& in) {
    LadderConfig cfg;
    // TOP is what comes before the first header, and no header leads back to it, so the general
    // settings have to stand at the head of the file.
    enum { TOP, PLAYER, PAIRS } section = TOP;
    // Names are kept together with their line numbers until the end, which lets [pairings] stand
    // before the players it mentions.
    std::vector<std::pair<std::string, std::string>> pairNames;
    std::vector<int> pairLines;
    std::string raw;
    int lineNo = 0;
    // Reads `lineNo` at the time of the call, so the pairing check at the end can set it back to
    // the line it is about.
    auto fail = [&](const std::string& what) {
        throw std::invalid_argument("line " + std::to_string(lineNo) + ": " + what);
    };
    // "10+0.1" gives a base of 10 and an increment of 0.1; "60" alone gives an increment of 0.
    auto readClock = [&](const std::string& value, double& base, double& inc) {
        size_t plus = value.find('+');
        base = number(value.substr(0, plus), lineNo);
        inc = plus == std::string::npos ? 0 : number(value.substr(plus + 1), lineNo);
        if (base <= 0 || inc < 0) fail("time control must be positive");
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        // A "#" starts a comment anywhere in the line, so no value, a command included, can
        // contain one.
        std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.back() != ']') fail("unclosed section header");
            std::string head = trim(line.substr(1, line.size() - 2));
            if (head == "pairings") {
                section = PAIRS;
            } else if (head.rfind("player ", 0) == 0) {
                std::string name = trim(head.substr(7));
                // Pairing lines are split at blanks and result rows at commas, so a name holding
                // either could not be read back.
                if (name.empty() || name.find_first_of(" \t,") != std::string::npos)
                    fail("a player name is one word without commas");
                if (cfg.indexOf(name) >= 0) fail("player " + name + " listed twice");
                cfg.players.push_back({});
                cfg.players.back().name = name;
                section = PLAYER;
            } else {
                fail("unknown section " + head);
            }
            continue;
        }
        if (section == PAIRS) {
            std::istringstream words(line);
            std::string a, b, extra;
            // The third read has to fail: a further word on the line is an error, not ignored.
            if (!(words >> a >> b) || (words >> extra)) fail("a pairing is two player names");
            pairNames.emplace_back(a, b);
            pairLines.push_back(lineNo);
            continue;
        }
        // Splits at the first "=", so a command may contain more of them.
        size_t eq = line.find('=');
        if (eq == std::string::npos) fail("expected key = value");
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (section == TOP) {
            if (key == "tc") {
                readClock(value, cfg.baseSec, cfg.incSec);
            } else if (key == "maxplies") {
                // The conversion drops a fraction, here and for the other whole-number settings:
                // 2.9 becomes 2.
                cfg.maxPlies = int(number(value, lineNo));
            } else if (key == "games") {
                cfg.gamesPerPair = int(number(value, lineNo));
                if (cfg.gamesPerPair < 1) fail("games must be at least 1");
            } else if (key == "movecap_ms") {
                cfg.moveCapMs = int(number(value, lineNo));
            } else if (key == "margin_ms") {
                cfg.timeMarginMs = int(number(value, lineNo));
            } else if (key == "openings") {
                cfg.openingsFile = value;
            } else {
                fail("unknown setting " + key);
            }
            continue;
        }
        // There is a last player here: the section becomes PLAYER just after one is added.
        PlayerSpec& p = cfg.players.back();
        if (key == "command") {
            p.command = value;
        } else if (key == "protocol") {
            if (value != "game" && value != "clock") fail("protocol is game or clock");
            p.gameProtocol = value == "game";
        } else if (key == "position") {
            if (value != "last-move" && value != "since-capture")
                fail("position is last-move or since-capture");
            p.lastMoveOnly = value == "last-move";
        } else if (key == "option") {
            // Splits at the last blank, so an option name may have several words but its value is
            // one: "Skill Level 5" gives "Skill Level" and "5".
            size_t sp = value.find_last_of(" \t");
            if (sp == std::string::npos) fail("option needs a name and a value");
            p.options.emplace_back(trim(value.substr(0, sp)), trim(value.substr(sp + 1)));
        } else if (key == "anchor") {
            p.anchor = number(value, lineNo);
        } else if (key == "target") {
            p.target = number(value, lineNo);
        } else if (key == "depth") {
            double d = number(value, lineNo);
            // Comparing with the truncated value refuses fractions: 2.5 differs from 2.
            if (d < 1 || d != int(d)) fail("depth is a whole number from 1");
            p.depth = int(d);
        } else if (key == "tc") {
            // Both parts are read and checked before either is stored on the player.
            double base = 0, inc = 0;
            readClock(value, base, inc);
            p.baseSec = base;
            p.incSec = inc;
        } else {
            fail("unknown player setting " + key);
        }
    }
    // Checked after the whole file is read because a player's keys may come in any order.
    for (const PlayerSpec& p : cfg.players) {
        if (p.command.empty()) throw std::invalid_argument("player " + p.name + " has no command");
        if (p.depth && p.gameProtocol)
            throw std::invalid_argument("player " + p.name + ": depth is for a clock player");
    }
    for (size_t i = 0; i < pairNames.size(); ++i) {
        lineNo = pairLines[i];
        int a = cfg.indexOf(pairNames[i].first), b = cfg.indexOf(pairNames[i].second);
        if (a < 0 || b < 0)
            fail("unknown player in pairing " + pairNames[i].first + " " + pairNames[i].second);
        if (a == b) fail("a player cannot meet itself");
        cfg.pairs.emplace_back(a, b);
    }
    return cfg;
}

// Passes the text through parseConfig as a one-line file, so it obeys the same rules as "tc" in a
// ladder file. Just the two clock fields are copied and the rest of `config` stays; a bad clock
// throws before anything is changed.
void setLadderClock(LadderConfig& config, const std::string& clock) {
    std::istringstream only("tc = " + clock + "\n");
    LadderConfig read = parseConfig(only);
    config.baseSec = read.baseSec;
    config.incSec = read.incSec;
}

// The columns must stay in step with writeResultRow, and readResults finds the players and the
// result by position, as fields 2, 3 and 4 counted from 0.
void writeResultHeader(std::ostream& out) {
    out << "pair,game,white,black,result,reason,plies,white_avg_ms,white_max_ms,black_avg_ms,"
           "black_max_ms,white_rook_up,black_rook_up\n";
}

// Values are written without quoting, so a comma inside a text field would shift all the fields
// after it.
void writeResultRow(std::ostream& out, const ResultRow& r) {
    out << r.pair << ',' << r.game << ',' << r.white << ',' << r.black << ',' << r.result << ','
        << r.reason << ',' << r.plies << ',' << r.whiteAvgMs << ',' << r.whiteMaxMs << ','
        << r.blackAvgMs << ',' << r.blackMaxMs << ',' << r.whiteRookUp << ',' << r.blackRookUp
        << '\n';
}

// Gives one Game per result row, in file order, with player indices from `config`. A player
// missing from `config` makes it throw, so the results need a ladder file that still lists
// everyone in them.
std::vector<Game> readResults(std::istream& in, const LadderConfig& config) {
    std::vector<Game> games;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Header rows are skipped wherever they occur, so several results files joined into one
        // can be read.
        if (line.empty() || line.rfind("pair,", 0) == 0) continue;
        std::vector<std::string> f = split(line, ',');
        auto fail = [&](const std::string& what) {
            throw std::invalid_argument("results line " + std::to_string(lineNo) + ": " + what);
        };
        // Nothing past the result is used, so rows that end there are accepted.
        if (f.size() < 5) fail("too few fields");
        Game g;
        g.white = config.indexOf(f[2]);
        g.black = config.indexOf(f[3]);
        if (g.white < 0 || g.black < 0) fail("unknown player " + (g.white < 0 ? f[2] : f[3]));
        if (f[4] == "1-0")
            g.whiteScore = 1;
        else if (f[4] == "0-1")
            g.whiteScore = 0;
        else if (f[4] == "1/2-1/2")
            g.whiteScore = 0.5;
        else
            fail("unknown result " + f[4]);
        games.push_back(g);
    }
    return games;
}

}  // namespace Ladder
