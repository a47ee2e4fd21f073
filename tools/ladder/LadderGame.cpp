/*
 * Starts UCI engines and plays one game between two of them, with a Referee as the only judge of
 * legality and of the end of the game. startSeat must have succeeded for both seats before
 * playGame uses them; it also records whether the engine offers a seed. playGame then loops: ask
 * the Referee for a verdict, send the side to move its position and search command, time the
 * answer, and hand the move back to the Referee. However the game ends, the outcome, timings and
 * PGN are gathered at one place after the loop. Arrays of two are indexed by colour, 0 for White
 * and 1 for Black.
 */
#include "tools/ladder/LadderGame.h"

#include <sstream>

#include "engine/logic/TextIO.h"

namespace Ladder {

namespace {

using Clock = EngineProcess::Clock;

std::string join(const std::vector<std::string>& words, size_t from = 0) {
    std::string s;
    for (size_t i = from; i < words.size(); ++i) s += (s.empty() ? "" : " ") + words[i];
    return s;
}

// Tests the game protocol before the depth, in the same order as playGame, so the PGN tag names
// the mode really used when a player has both set. A real clock reads like "4+0.04".
std::string clockText(const LadderConfig& cfg, const PlayerSpec& p) {
    if (p.gameProtocol) return "game protocol";
    if (p.depth) return "depth " + std::to_string(*p.depth);
    std::ostringstream s;
    s << p.baseSec.value_or(cfg.baseSec) << "+" << p.incSec.value_or(cfg.incSec);
    return s.str();
}

std::string pgnOf(const LadderConfig& cfg, const Seat& white, const Seat& black, const Referee& ref,
                  const std::string& result, const std::string& reason, int round) {
    std::ostringstream pgn;
    pgn << "[Event \"pawnwick ladder\"]\n[Site \"local\"]\n[Round \"" << round << "\"]\n"
        << "[White \"" << white.spec->name << "\"]\n[Black \"" << black.spec->name << "\"]\n"
        << "[Result \"" << result << "\"]\n[WhiteClock \"" << clockText(cfg, *white.spec)
        << "\"]\n[BlackClock \"" << clockText(cfg, *black.spec) << "\"]\n[Termination \"" << reason
        << "\"]\n[PlyCount \"" << ref.plies()
        << "\"]\n"
        // Where the game stopped, so endings (stalemates, won positions left unplayed) can be
        // studied without replaying the moves.
        << "[FinalFEN \"" << ChessLogic::TextIO::ToFEN(ref.position()) << "\"]\n\n";
    // col is the length of the current line. The move number is part of its token, so "12. Nf3" is
    // never split. At col 73 a five-character token still fits with its space (79); at col 74 it
    // starts a new line.
    size_t col = 0;
    const auto& sans = ref.sanMoves();
    for (size_t i = 0; i < sans.size(); ++i) {
        std::string tok = (i % 2 == 0 ? std::to_string(i / 2 + 1) + ". " : "") + sans[i];
        if (col && col + tok.size() + 1 > 79) {
            pgn << '\n';
            col = 0;
        } else if (col) {
            pgn << ' ';
            ++col;
        }
        pgn << tok;
        col += tok.size();
    }
    pgn << (col ? " " : "") << result << "\n\n";
    return pgn.str();
}

}  // namespace

// Anything but a win gives the draw text, including Ongoing.
std::string resultText(Outcome outcome) {
    return outcome == Outcome::WhiteWins   ? "1-0"
           : outcome == Outcome::BlackWins ? "0-1"
                                           : "1/2-1/2";
}

// seat.spec must be set before the call, since it decides which options are sent. On failure after
// the process has started, seat.process still holds it.
bool startSeat(Seat& seat, const std::string& command, int timeoutMs) {
    std::string error;
    seat.process = EngineProcess::StartCommand(command, error);
    if (!seat.process) return false;
    EngineProcess& e = *seat.process;
    e.WriteLine("uci");
    seat.hasSeedOption = false;
    // One deadline covers the whole answer to "uci", however many lines it has. The wait for
    // "readyok" gets a fresh timeout, so the call can take about twice timeoutMs.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool ok = false;
    while (auto line = e.ReadLine(deadline)) {
        // The space after Seed keeps options whose names merely begin with "Seed" from matching.
        if (line->rfind("option name Seed ", 0) == 0) seat.hasSeedOption = true;
        if (line->rfind("uciok", 0) == 0) {
            ok = true;
            break;
        }
    }
    if (!ok) return false;
    // A game-protocol player's own options are left out here because playGame sends them before
    // every search.
    if (seat.spec->gameProtocol) {
        e.WriteLine("setoption name Ponder value true");
    } else {
        for (const auto& [name, value] : seat.spec->options)
            e.WriteLine("setoption name " + name + " value " + value);
    }
    e.WriteLine("isready");
    return e.WaitFor("readyok", std::chrono::milliseconds(timeoutMs));
}

GameRecord playGame(const LadderConfig& cfg, Seat& white, Seat& black,
                    const std::vector<std::string>& opening, unsigned long long seed, int round) {
    GameRecord rec;
    Referee ref(cfg.maxPlies);
    // Stops at the first illegal move and plays on from the position reached. Opening moves count
    // towards maxPlies, because the Referee counts them like any others.
    for (const std::string& m : opening)
        if (!ref.play(m)) break;
    Seat* seats[2] = {&white, &black};
    for (int c = 0; c < 2; ++c) {
        EngineProcess& e = *seats[c]->process;
        // The sides get neighbouring seeds, so an engine playing itself does not use one seed for
        // both colours. The mask keeps the value within 31 bits: seed 2147483647 stays so for
        // White and becomes 0 for Black.
        if (seats[c]->hasSeedOption)
            e.WriteLine("setoption name Seed value " +
                   std::to_string((seed + unsigned(c)) & 0x7fffffff));
        e.WriteLine("ucinewgame");
        e.WriteLine("isready");
        // A non-empty reason keeps the move loop below from starting, but the result row and the
        // PGN are still written.
        if (!e.WaitFor("readyok", std::chrono::seconds(10))) {
            rec.engineFailed[c] = true;
            rec.outcome = c == 0 ? Outcome::BlackWins : Outcome::WhiteWins;
            rec.reason = "engine not ready";
        }
    }
    int64_t clock[2], inc[2];
    for (int c = 0; c < 2; ++c) {
        // Seconds to whole milliseconds: a base of 4 becomes 4000. Both entries are filled for
        // every kind of player, because a real-clock player is told its opponent's clock too; for
        // an opponent without a real clock that value never changes.
        clock[c] = int64_t(seats[c]->spec->baseSec.value_or(cfg.baseSec) * 1000);
        inc[c] = int64_t(seats[c]->spec->incSec.value_or(cfg.incSec) * 1000);
    }
    double totalMs[2] = {0, 0}, maxMs[2] = {0, 0};
    int moves[2] = {0, 0};
    int aheadFor[2] = {0, 0};  // plies in a row a rook or more ahead, by colour
    bool rookUp[2] = {false, false};
    Verdict v;
    while (rec.reason.empty()) {
        // Asked before each search, so a side that is mated or stalemated is never asked for a
        // move.
        v = ref.verdict();
        if (v.outcome != Outcome::Ongoing) {
            rec.outcome = v.outcome;
            rec.reason = v.reason;
            break;
        }
        const int side = ref.position().GetWhiteMove() ? 0 : 1;
        Seat& seat = *seats[side];
        EngineProcess& e = *seat.process;
        const auto& played = ref.uciMoves();
        int64_t limitMs;
        if (seat.spec->gameProtocol) {
            // The computer player's exact lines: its options, the position after the last capture
            // or pawn move with every move since, and a clock of 1 ms that the strength model
            // is meant to ignore.
            for (const auto& [name, value] : seat.spec->options)
                e.WriteLine("setoption name " + name + " value " + value);
            std::string pos;
            // After e2e4 e7e5 g1f3, the normal form sends the position after e7e5 plus "moves
            // g1f3". The longer history lets the engine see repetitions, which the last move alone
            // cannot show. Before the first move both forms send the start position without
            // "moves".
            if (seat.spec->lastMoveOnly) {
                pos = "position fen " + ChessLogic::TextIO::ToFEN(ref.previous());
                if (!played.empty()) pos += " moves " + played.back();
            } else {
                pos = "position fen " + ChessLogic::TextIO::ToFEN(ref.repetitionBase());
                std::vector<std::string> since = ref.movesSinceBase();
                if (!since.empty()) pos += " moves " + join(since);
            }
            e.WriteLine(pos);
            e.WriteLine("go wtime 1 btime 1");
            limitMs = cfg.moveCapMs;
        } else if (seat.spec->depth) {
            e.WriteLine("position startpos" + (played.empty() ? "" : " moves " + join(played)));
            e.WriteLine("go depth " + std::to_string(*seat.spec->depth));
            limitMs = cfg.moveCapMs;
        } else {
            e.WriteLine("position startpos" + (played.empty() ? "" : " moves " + join(played)));
            e.WriteLine("go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                   " winc " + std::to_string(inc[0]) + " binc " + std::to_string(inc[1]));
            limitMs = clock[side] + cfg.timeMarginMs;
        }
        // With 1000 ms on the clock and a margin of 100, limitMs is 1100 and the wait lasts until
        // 3100 ms. An answer at 1500 loses on time; none by 3100 counts as an engine failure.
        auto start = Clock::now();
        // Wait a little past the limit so a late answer is told apart from a hung engine.
        auto deadline = start + std::chrono::milliseconds(limitMs + 2000);
        std::optional<std::string> best;
        while (auto line = e.ReadLine(deadline)) {
            if (line->rfind("bestmove", 0) == 0) {
                best = *line;
                break;
            }
        }
        double used = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const Outcome otherWins = side == 0 ? Outcome::BlackWins : Outcome::WhiteWins;
        const std::string who = side == 0 ? "White" : "Black";
        if (!best) {
            rec.outcome = otherWins;
            rec.reason = who + " gave no answer";
            rec.engineFailed[side] = true;
            break;
        }
        totalMs[side] += used;
        maxMs[side] = std::max(maxMs[side], used);
        ++moves[side];
        // The late move is not played, but its time is already in the average and maximum.
        // engineFailed stays false, because the engine did answer.
        if (used > double(limitMs)) {
            rec.outcome = otherWins;
            rec.reason = who + (seat.spec->gameProtocol || seat.spec->depth ? " exceeded the move cap"
                                                                            : " lost on time");
            break;
        }
        // Fractions of a millisecond are not charged: 4000 left, 40 increment and 250.9 used leave
        // 3790.
        if (!seat.spec->gameProtocol && !seat.spec->depth) clock[side] += inc[side] - int64_t(used);
        // Only the word after "bestmove" is used, so a "ponder" move behind it is ignored. If
        // there is no second word, move stays empty.
        std::istringstream words(*best);
        std::string word, move;
        words >> word >> move;
        if (!ref.play(move)) {
            rec.outcome = otherWins;
            rec.reason = who + " played an illegal move " + (move.empty() ? "(none)" : move);
            break;
        }
        int balance = ref.materialBalance();
        // A ply below the threshold resets the streak, so a passing lead during an exchange does
        // not count. Balances of 5, 5, 3, 5, 5, 5, 5 give White 1, 2, 0, 1, 2, 3, 4, and only the
        // last sets rookUp, which then stays set. Opening moves are not counted.
        aheadFor[0] = balance >= 5 ? aheadFor[0] + 1 : 0;
        aheadFor[1] = balance <= -5 ? aheadFor[1] + 1 : 0;
        for (int c = 0; c < 2; ++c) rookUp[c] |= aheadFor[c] >= 4;
    }
    ResultRow& row = rec.row;
    row.white = white.spec->name;
    row.black = black.spec->name;
    row.result = resultText(rec.outcome);
    row.reason = rec.reason;
    row.plies = ref.plies();
    // A side that never answered has no moves to divide by, so its average is 0.
    row.whiteAvgMs = moves[0] ? totalMs[0] / moves[0] : 0;
    row.blackAvgMs = moves[1] ? totalMs[1] / moves[1] : 0;
    row.whiteMaxMs = maxMs[0];
    row.blackMaxMs = maxMs[1];
    row.whiteRookUp = rookUp[0];
    row.blackRookUp = rookUp[1];
    rec.pgn = pgnOf(cfg, white, black, ref, row.result, rec.reason, round);
    return rec;
}

}  // namespace Ladder
