// pawnwick-match: plays two UCI engines against each other and estimates the Elo difference.
//
//   pawnwick-match -e1 ./pawnwick-engine -e2 /usr/games/stockfish -o2 UCI_LimitStrength=true
//                  -o2 UCI_Elo=2000 -tc 10+0.1 -games 200 -concurrency 4 -pgn out.pgn
//
// Games start from a list of balanced openings, each played with both colours. A game ends
// by the rules only (mate, stalemate, repetition, fifty moves, dead material), by a loss on
// time, or by an illegal move or a crashed engine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "opponent/Evaluate.h"
#include "opponent/MoveGen.h"
#include "opponent/Position.h"
#include "tools/ladder/EngineProcess.h"

using namespace Opponent;
using Ladder::EngineProcess;

namespace {

using Clock = std::chrono::steady_clock;

// An engine to run. main fills an empty name with the command, and the options are sent in the
// order they were given.
struct EngineSpec {
    std::string name;
    std::string command;
    std::vector<std::pair<std::string, std::string>> options;
};

// Splits at runs of whitespace, so text without words gives an empty list and no entry is ever
// empty.
std::vector<std::string> splitWords(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Short, well-known openings that leave the game balanced; each is played with both colours.
const char* DEFAULT_OPENINGS[] = {
    "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6", "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5",
    "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4", "e2e4 c7c5 g1f3 b8c6 d2d4 c5d4",
    "e2e4 c7c5 b1c3 b8c6 g2g3",      "e2e4 e7e6 d2d4 d7d5 b1c3 g8f6",
    "e2e4 e7e6 d2d4 d7d5 e4e5 c7c5", "e2e4 c7c6 d2d4 d7d5 e4e5 c8f5",
    "e2e4 c7c6 d2d4 d7d5 b1c3 d5e4", "e2e4 d7d6 d2d4 g8f6 b1c3 g7g6",
    "e2e4 g7g6 d2d4 f8g7 b1c3 d7d6", "e2e4 e7e5 g1f3 g8f6 f3e5 d7d6",
    "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6", "d2d4 d7d5 c2c4 c7c6 g1f3 g8f6",
    "d2d4 d7d5 c2c4 d5c4 g1f3 g8f6", "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4",
    "d2d4 g8f6 c2c4 e7e6 g1f3 b7b6", "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7",
    "d2d4 g8f6 c2c4 g7g6 b1c3 d7d5", "d2d4 g8f6 c2c4 c7c5 d4d5 e7e6",
    "d2d4 g8f6 g1f3 e7e6 c1g5 h7h6", "d2d4 f7f5 g2g3 g8f6 f1g2 e7e6",
    "d2d4 d7d5 g1f3 g8f6 c1f4 e7e6", "c2c4 e7e5 b1c3 g8f6 g1f3 b8c6",
    "c2c4 c7c5 b1c3 b8c6 g2g3 g7g6", "c2c4 g8f6 b1c3 e7e6 e2e4 d7d5",
    "g1f3 d7d5 g2g3 g8f6 f1g2 e7e6", "g1f3 g8f6 c2c4 b7b6 g2g3 c8b7",
    "e2e4 e7e5 b1c3 g8f6 f2f4 d7d5", "e2e4 d7d5 e4d5 d8d5 b1c3 d5a5",
    "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4", "d2d4 e7e6 c2c4 f8b4 c1d2 d8e7",
};

// Writes a move in standard algebraic notation. It needs the position before the move, both to see
// captures and to find other pieces that could reach the same square.
std::string san(const Position& pos, Move m) {
    int from = moveFrom(m), to = moveTo(m);
    int piece = pos.pieceOn(from), type = pieceType(piece);
    std::string s;
    if (moveKind(m) == CASTLING) {
        s = to > from ? "O-O" : "O-O-O";
    } else {
        bool capture = pos.isCapture(m);
        if (type == PAWN) {
            if (capture) s += char('a' + fileOf(from));
        } else {
            // Indexing the letters relies on piece types being numbered from pawn = 0 up to king =
            // 5. The promotion letter below depends on the same order.
            s += "PNBRQK"[type];
            MoveList list;
            generateLegal(pos, list);
            // Looks for another piece of the same kind with a legal move to the same square. The
            // file is preferred, then the rank, then the whole square: knights on b1 and f3 give
            // Nbd2, while knights on b1 and b3 share a file and give N1d2. Since the list holds
            // legal moves, a pinned piece causes no ambiguity.
            bool ambiguous = false, sameFile = false, sameRank = false;
            for (Move o : list) {
                if (o == m || moveTo(o) != to || pos.pieceOn(moveFrom(o)) != piece) continue;
                ambiguous = true;
                if (fileOf(moveFrom(o)) == fileOf(from)) sameFile = true;
                if (rankOf(moveFrom(o)) == rankOf(from)) sameRank = true;
            }
            if (ambiguous) {
                if (!sameFile)
                    s += char('a' + fileOf(from));
                else if (!sameRank)
                    s += char('1' + rankOf(from));
                else
                    s += squareName(from);
            }
        }
        if (capture) s += 'x';
        s += squareName(to);
        if (moveKind(m) == PROMOTION) {
            s += '=';
            s += "PNBRQK"[movePromo(m)];
        }
    }
    // The move is made on a copy, so the caller's position is unchanged. A check that leaves no
    // legal reply is mate and gets '#' instead of '+'.
    Position after = pos;
    after.makeMove(m);
    if (after.inCheck()) {
        MoveList replies;
        generateLegal(after, replies);
        s += replies.size() ? '+' : '#';
    }
    return s;
}

struct GameRecord {
    int result = 0;  // +1 first engine wins, 0 draw, -1 loses (from the first engine's side)
    std::string pgn;
    std::string reason;
    // Set both for a reply that came too late and for no reply at all.
    bool timeLoss = false;
};

// Settings of the whole match. main completes them before it starts the worker threads, which then
// share them and only read, so no lock is needed.
struct Config {
    EngineSpec engines[2];
    double baseSec = 10, incSec = 0.1;
    // Per-engine clocks (time odds); negative: the common control above.
    double engineBase[2] = {-1, -1}, engineInc[2] = {-1, -1};
    int games = 2;
    int concurrency = 1;
    std::vector<std::string> openings;
    std::string pgnPath;
    // Tolerance for overstepping the clock. It is added when the time limit is checked, not to the
    // time the engine is told it has.
    int64_t timeMarginMs = 0;
    bool quiet = false;
};

// Starts an engine and takes it through the UCI handshake. Options go out after uciok, and the
// isready exchange then makes sure they have been processed before the first game. False means the
// process did not start or one of the two answers did not come.
bool initEngine(EngineProcess& e, const EngineSpec& spec) {
    if (!e.start(spec.command)) return false;
    e.send("uci");
    if (!e.waitFor("uciok", 10000)) return false;
    for (auto& [name, value] : spec.options) e.send("setoption name " + name + " value " + value);
    e.send("isready");
    return e.waitFor("readyok", 10000);
}

// Plays one game between two engines that initEngine has already prepared. The opening is replayed
// first; then each turn tests for the end of the game, asks the side to move for a move, checks
// time and legality, and updates the position, the clock and the repetition count. Ending reasons
// and the result are collected on the way and turned into PGN at the end.
GameRecord playGame(const Config& cfg, EngineProcess* procs[2], int firstIsWhite,
                    const std::string& opening, int round) {
    GameRecord rec;
    Position pos;
    std::vector<Move> moves;
    std::vector<std::string> sans;
    std::map<Key, int> seen;
    // The first opening move that cannot be read ends the opening, and the game goes on from the
    // moves before it. Opening moves also enter the PGN.
    for (const std::string& text : splitWords(opening)) {
        Move m = pos.parseUci(text);
        if (m == MOVE_NONE) break;
        sans.push_back(san(pos, m));
        pos.makeMove(m);
        moves.push_back(m);
    }
    // Repetitions are counted from the position after the opening, which is its own first
    // occurrence.
    seen[pos.key()] = 1;
    std::string startMoves;
    // Every move carries a leading space, so the text can be joined directly to " moves" in the
    // position command.
    for (Move m : moves) startMoves += " " + moveToUci(m);
    // Engine index playing each colour.
    int engineOf[2] = {firstIsWhite ? 0 : 1, firstIsWhite ? 1 : 0};
    // Waiting for readyok keeps the preparation for a new game off the engine's clock. The answer
    // is not checked here; an engine that stays silent ends the game later through its missing
    // bestmove.
    for (int i = 0; i < 2; ++i) {
        procs[i]->send("ucinewgame");
        procs[i]->send("isready");
        procs[i]->waitFor("readyok", 10000);
    }
    // Clocks by colour, set from the control of the engine that plays that colour.
    int64_t clock[2], incOf[2];
    for (int c = 0; c < 2; ++c) {
        int k = engineOf[c];
        // Seconds become milliseconds: 10+0.1 gives a clock of 10000 and an increment of 100. Zero
        // counts as a value of its own; a negative one falls back to the common control.
        clock[c] = int64_t((cfg.engineBase[k] >= 0 ? cfg.engineBase[k] : cfg.baseSec) * 1000);
        incOf[c] = int64_t((cfg.engineInc[k] >= 0 ? cfg.engineInc[k] : cfg.incSec) * 1000);
    }
    int winnerColor = -1;  // -1 draw
    std::string reason;
    std::string played = startMoves;
    // The end of the game is tested before an engine is asked, starting with mate and stalemate. A
    // mating move that also completes the fifty moves therefore wins instead of drawing.
    while (true) {
        MoveList legal;
        generateLegal(pos, legal);
        if (legal.size() == 0) {
            if (pos.inCheck()) {
                // The side to move is the one that is mated, and flipping the lowest bit gives the
                // other colour.
                winnerColor = pos.sideToMove() ^ 1;
                reason = "checkmate";
            } else {
                reason = "stalemate";
            }
            break;
        }
        // The counter runs in half-moves, so fifty moves by each side are 100.
        if (pos.rule50() >= 100) {
            reason = "fifty-move rule";
            break;
        }
        // The count was raised when the position was reached, so it already includes the current
        // occurrence.
        if (seen[pos.key()] >= 3) {
            reason = "threefold repetition";
            break;
        }
        if (insufficientMaterial(pos)) {
            reason = "insufficient material";
            break;
        }
        int side = pos.sideToMove();
        EngineProcess* e = procs[engineOf[side]];
        // The whole game is sent each turn, from the starting position, so the engine also has the
        // history it needs to see repetitions.
        e->send("position startpos" + (played.empty() ? std::string() : " moves" + played));
        e->send("go wtime " + std::to_string(clock[WHITE]) + " btime " +
                std::to_string(clock[BLACK]) + " winc " + std::to_string(incOf[WHITE]) + " binc " +
                std::to_string(incOf[BLACK]));
        auto start = Clock::now();
        // Waits five seconds longer than the clock and margin allow, so that a slow engine can be
        // told from a dead one. With 2000 ms left and no margin, an answer after 2500 ms loses on
        // time, while silence up to 7000 ms counts as no reply.
        auto deadline = start + std::chrono::milliseconds(clock[side] + cfg.timeMarginMs + 5000);
        std::optional<std::string> best;
        // Other output, such as info lines, is read and dropped until bestmove arrives or reading
        // ends without a line.
        while (auto line = e->readLine(deadline)) {
            if (line->rfind("bestmove", 0) == 0) {
                best = *line;
                break;
            }
        }
        int64_t used =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        if (!best) {
            winnerColor = side ^ 1;
            reason = "no reply (crash or hang)";
            rec.timeLoss = true;
            break;
        }
        if (used > clock[side] + cfg.timeMarginMs) {
            winnerColor = side ^ 1;
            reason =
                (side == WHITE ? std::string("White") : std::string("Black")) + " lost on time";
            rec.timeLoss = true;
            break;
        }
        // The increment is credited after the time check, so it cannot rescue a late move. With
        // 10000 ms left, 300 used and an increment of 100, the clock goes to 9800.
        clock[side] += incOf[side] - used;
        auto words = splitWords(*best);
        // The move is the second word; anything after it, such as a ponder move, is ignored. A
        // bare bestmove is handled as an illegal move.
        Move m = words.size() > 1 ? pos.parseUci(words[1]) : MOVE_NONE;
        if (m == MOVE_NONE) {
            winnerColor = side ^ 1;
            reason = "illegal move " + (words.size() > 1 ? words[1] : std::string("(none)"));
            break;
        }
        sans.push_back(san(pos, m));
        played += " " + moveToUci(m);
        pos.makeMove(m);
        seen[pos.key()]++;
    }
    std::string resultText = winnerColor == WHITE   ? "1-0"
                             : winnerColor == BLACK ? "0-1"
                                                    : "1/2-1/2";
    // Turns the winning colour into a result for the first engine: if black wins and the first
    // engine has black, the result is +1.
    if (winnerColor < 0)
        rec.result = 0;
    else
        rec.result = engineOf[winnerColor] == 0 ? 1 : -1;
    rec.reason = reason;
    std::ostringstream pgn;
    pgn << "[Event \"pawnwick-match\"]\n[Site \"local\"]\n[Round \"" << round << "\"]\n"
        << "[White \"" << cfg.engines[engineOf[WHITE]].name << "\"]\n"
        << "[Black \"" << cfg.engines[engineOf[BLACK]].name << "\"]\n"
        << "[Result \"" << resultText << "\"]\n"
        << "[TimeControl \"" << cfg.baseSec << "+" << cfg.incSec << "\"]\n"
        << "[Termination \"" << reason << "\"]\n\n";
    int col = 0;
    for (size_t i = 0; i < sans.size(); ++i) {
        // Only white's moves carry a number, giving "1. e4", "e5", "2. Nf3". The number and its
        // move form one token, so a line break cannot part them.
        std::string tok = (i % 2 == 0 ? std::to_string(i / 2 + 1) + ". " : "") + sans[i];
        if (col + tok.size() > 79) {
            pgn << "\n";
            col = 0;
        } else if (col) {
            pgn << ' ';
            ++col;
        }
        pgn << tok;
        col += int(tok.size());
    }
    pgn << (col ? " " : "") << resultText << "\n\n";
    rec.pgn = pgn.str();
    return rec;
}

// Estimates the Elo difference from the mean score, with half the width of its 95% interval as the
// error. For +30 =40 -30 the score is 0.5 and the Elo 0; the variance per game is 0.15, the
// standard error about 0.039, and the error about 53 Elo.
void eloEstimate(int wins, int draws, int losses, double& elo, double& err) {
    int n = wins + draws + losses;
    // Without games there is no score to divide out. This happens when no worker could start its
    // engines.
    if (n == 0) {
        elo = err = 0;
        return;
    }
    double score = (wins + 0.5 * draws) / n;
    double var = (wins * std::pow(1 - score, 2) + draws * std::pow(0.5 - score, 2) +
                  losses * std::pow(0 - score, 2)) /
                 n;
    double se = std::sqrt(var / n);
    auto toElo = [](double s) {
        // A score of 0 or 1 would give an infinite rating, and the interval ends can fall outside
        // that range. Clamping keeps the result within about 2400 Elo either way.
        s = std::clamp(s, 1e-6, 1 - 1e-6);
        return -400.0 * std::log10(1.0 / s - 1.0);
    };
    elo = toElo(score);
    err = (toElo(score + 1.96 * se) - toElo(score - 1.96 * se)) / 2.0;
}

void usage() {
    std::cerr << "usage: pawnwick-match -e1 CMD [-n1 NAME] [-o1 Name=Value]... -e2 CMD [-n2 NAME] "
                 "[-o2 Name=Value]...\n"
                 "       [-tc BASE+INC seconds] [-tc1 BASE+INC] [-tc2 BASE+INC] [-games N] "
                 "[-concurrency N] [-openings FILE] "
                 "[-pgn FILE] [-margin MS] [-quiet]\n";
}

}  // namespace

int main(int argc, char** argv) {
    Config cfg;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the value that follows an option and moves i past it, so the loop does not read it
        // as an option. If there is none, the program ends with status 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "-e1" || a == "-e2") {
            // The digit in the option name selects the engine: '1' gives index 0 and '2' gives
            // index 1.
            cfg.engines[a[2] - '1'].command = next();
        } else if (a == "-n1" || a == "-n2") {
            cfg.engines[a[2] - '1'].name = next();
        } else if (a == "-o1" || a == "-o2") {
            std::string kv = next();
            // Splits at the first '=', so the value may itself contain one and the name may
            // contain spaces.
            size_t eq = kv.find('=');
            if (eq == std::string::npos) {
                usage();
                return 2;
            }
            cfg.engines[a[2] - '1'].options.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "-tc") {
            std::string tc = next();
            size_t plus = tc.find('+');
            // Without a plus sign the whole text is the base time and the increment is zero: "10"
            // means 10+0.
            cfg.baseSec = std::atof(tc.substr(0, plus).c_str());
            cfg.incSec = plus == std::string::npos ? 0 : std::atof(tc.substr(plus + 1).c_str());
        } else if (a == "-tc1" || a == "-tc2") {
            std::string tc = next();
            size_t plus = tc.find('+');
            int k = a[3] - '1';
            cfg.engineBase[k] = std::atof(tc.substr(0, plus).c_str());
            cfg.engineInc[k] =
                plus == std::string::npos ? 0 : std::atof(tc.substr(plus + 1).c_str());
        } else if (a == "-games") {
            cfg.games = std::max(1, std::atoi(next().c_str()));
        } else if (a == "-concurrency") {
            cfg.concurrency = std::max(1, std::atoi(next().c_str()));
        } else if (a == "-openings") {
            // Blank lines and lines starting with '#' are skipped. If no opening is read, the
            // built-in list is used.
            std::ifstream in(next());
            std::string line;
            while (std::getline(in, line))
                if (!line.empty() && line[0] != '#') cfg.openings.push_back(line);
        } else if (a == "-pgn") {
            cfg.pgnPath = next();
        } else if (a == "-margin") {
            cfg.timeMarginMs = std::atoi(next().c_str());
        } else if (a == "-quiet") {
            cfg.quiet = true;
        } else {
            usage();
            return 2;
        }
    }
    for (int k = 0; k < 2; ++k) {
        if (cfg.engines[k].command.empty()) {
            usage();
            return 2;
        }
        if (cfg.engines[k].name.empty()) cfg.engines[k].name = cfg.engines[k].command;
    }
    if (cfg.openings.empty())
        for (const char* o : DEFAULT_OPENINGS) cfg.openings.push_back(o);
    initBitboards();

    // Guards the counters, the PGN file and the printed output. Games are played outside the lock;
    // otherwise the workers would run one after another.
    std::mutex mu;
    // "e": close-on-exec, so engines started later do not hold the file.
    FILE* pgnOut = cfg.pgnPath.empty() ? nullptr : std::fopen(cfg.pgnPath.c_str(), "we");
    std::atomic<int> nextGame{0};
    int wins = 0, draws = 0, losses = 0, timeLosses = 0, done = 0;
    // Each worker owns a pair of engine processes and keeps them from game to game. Workers draw
    // game numbers from the shared atomic counter, so no number is played twice, and a worker that
    // cannot start its engines leaves the games to the others.
    auto worker = [&]() {
        EngineProcess a, b;
        if (!initEngine(a, cfg.engines[0]) || !initEngine(b, cfg.engines[1])) {
            std::lock_guard<std::mutex> lock(mu);
            std::cerr << "could not start the engines\n";
            return;
        }
        EngineProcess* procs[2] = {&a, &b};
        while (true) {
            int g = nextGame.fetch_add(1);
            if (g >= cfg.games) break;
            // Consecutive games share an opening with colours swapped: g = 0 and 1 use the first,
            // 2 and 3 the second. The list starts again when it runs out.
            const std::string& opening = cfg.openings[(g / 2) % cfg.openings.size()];
            GameRecord rec = playGame(cfg, procs, g % 2 == 0, opening, g + 1);
            std::lock_guard<std::mutex> lock(mu);
            if (rec.result > 0) ++wins;
            if (rec.result == 0) ++draws;
            if (rec.result < 0) ++losses;
            if (rec.timeLoss) ++timeLosses;
            ++done;
            // Flushed after each game, so finished games are in the file even if the run is cut
            // short. With several workers they appear in the order they end, not by round.
            if (pgnOut) {
                std::fputs(rec.pgn.c_str(), pgnOut);
                std::fflush(pgnOut);
            }
            double elo, err;
            eloEstimate(wins, draws, losses, elo, err);
            if (!cfg.quiet)
                std::printf("game %d (%s): %s; score %s vs %s: +%d =%d -%d  elo %+.1f +/- %.1f\n",
                            g + 1, g % 2 == 0 ? "first has white" : "first has black",
                            rec.result > 0   ? "first wins"
                            : rec.result < 0 ? "second wins"
                                             : "draw",
                            cfg.engines[0].name.c_str(), cfg.engines[1].name.c_str(), wins, draws,
                            losses, elo, err);
            if (!cfg.quiet) std::printf("  ended by %s\n", rec.reason.c_str());
            std::fflush(stdout);
            // A process that died cannot play on; start fresh ones.
            if (rec.reason.rfind("no reply", 0) == 0) {
                a.stop();
                b.stop();
                if (!initEngine(a, cfg.engines[0]) || !initEngine(b, cfg.engines[1])) break;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < cfg.concurrency; ++t) threads.emplace_back(worker);
    // Joining comes first because the file is closed and the counters are read without the lock
    // below.
    for (auto& t : threads) t.join();
    if (pgnOut) std::fclose(pgnOut);
    double elo, err;
    eloEstimate(wins, draws, losses, elo, err);
    // Counts the games actually finished, which can be fewer than requested when workers stop
    // early.
    int n = wins + draws + losses;
    std::printf(
        "FINAL %s vs %s: games %d +%d =%d -%d score %.1f%% elo %+.1f +/- %.1f (95%%) "
        "time losses %d\n",
        cfg.engines[0].name.c_str(), cfg.engines[1].name.c_str(), n, wins, draws, losses,
        n ? 100.0 * (wins + 0.5 * draws) / n : 0.0, elo, err, timeLosses);
    return 0;
}
