// pawnwick-ladder-human: how human the play of each player in a ladder's games.pgn looks, judged
// by Stockfish at a fixed depth. Every position of every game is searched to the given depth and
// to depth 1; a move's loss is the mover's evaluation before it minus the evaluation after it
// (both held to +-1000 cp, a mate counting as 1000).
//
//   pawnwick-ladder-human GAMES.pgn [--stockfish PATH] [--depth D] [--jobs N] [--games N]
//
// Per player it prints, over the games it played:
//   obvious   moves losing 300 cp or more that a one-ply look already sees losing 300 or more
//             (Stockfish at depth 1 agrees): moves no sensible look would give
//   first     share of its first moves as White that are e4, d4, c4 or Nf3
//   king walk share of its moves 1-10 that move the king without castling: all of them, those
//             not out of a check, and the share of games with one of those
//   blunders  moves losing 300 cp or more, per game
//   loss      average centipawn loss, overall and in the opening (moves 1-10), middlegame and
//             endgame (queens, rooks and minors together worth 26 pawns or less)
//   sharp     share of blunders in sharp positions (in check, or a capture available) and in
//             quiet ones, and the average loss in each
//   queens    moves after which Stockfish's best reply takes the mover's queen, losing 500 cp or
//             more, per game
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/connection/EngineProcess.h"
#include "engine/logic/MoveGen.h"
#include "engine/logic/Piece.h"
#include "engine/logic/TextIO.h"

namespace {

using ChessEngine::EngineProcess;
using ChessLogic::MoveGen;
using ChessLogic::Piece;
using ChessLogic::Position;
using ChessLogic::TextIO;

// One game as read from the PGN: the player names as its tags give them, and the moves in order
// without move numbers or result.
struct Game {
    std::string white, black;
    std::vector<std::string> san;
};

// Collects tag lines and move words into `g` and closes a game when a tag line follows move text,
// or at the end of the input. A blank line means nothing here, so games are told apart purely by
// that switch from moves back to tags.
std::vector<Game> readPgn(std::istream& in) {
    std::vector<Game> games;
    Game g;
    bool inMoves = false;
    std::string line;
    // A game with neither a move nor a White name is dropped, so an empty input gives an empty
    // list instead of one blank game.
    auto finish = [&]() {
        if (!g.san.empty() || !g.white.empty()) games.push_back(g);
        g = Game{};
        inMoves = false;
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            if (inMoves) finish();
            auto tag = [&](const char* name) -> std::optional<std::string> {
                std::string head = std::string("[") + name + " \"";
                if (line.rfind(head, 0) != 0) return std::nullopt;
                // Without a closing quote `end` is npos, and the value runs to the end of the
                // line.
                size_t end = line.find('"', head.size());
                return line.substr(head.size(), end - head.size());
            };
            if (auto v = tag("White")) g.white = *v;
            if (auto v = tag("Black")) g.black = *v;
            continue;
        }
        std::istringstream words(line);
        std::string w;
        while (words >> w) {
            // Set before the result is skipped, so a game that holds just "1-0" is still closed by
            // the tags of the next one.
            inMoves = true;
            if (w == "1-0" || w == "0-1" || w == "1/2-1/2" || w == "*") continue;
            // Handles a number glued to its move as well as one standing alone: "12.e4" gives
            // "e4", while "12." and "12..." leave nothing and are skipped.
            size_t dot = w.find_last_of('.');
            if (dot != std::string::npos) w = w.substr(dot + 1);
            if (!w.empty()) g.san.push_back(w);
        }
    }
    finish();
    return games;
}

// The result of one search. Because the score is seen from the side to move, its sign changes
// meaning from one position to the next.
struct Look {
    int score = 0;         // side to move's view, held to +-1000
    std::string best;      // UCI, empty when there is no legal move
};

// Owns one engine process and holds a strict question and answer dialogue with it. It has no
// locking, so each worker thread needs its own.
class Stockfish {
public:
    // Throws when the process cannot be started or does not answer "uciok" within 10 seconds; the
    // worker in main catches it and ends the run. The engine is kept to one thread because
    // parallel work comes from running several workers.
    explicit Stockfish(const std::string& path) {
        std::string error;
        proc_ = EngineProcess::Start(path, error);
        if (!proc_) throw std::runtime_error("cannot start " + path + ": " + error);
        proc_->WriteLine("uci");
        if (!proc_->WaitFor("uciok", std::chrono::seconds(10)))
            throw std::runtime_error(path + " is not a UCI engine");
        proc_->WriteLine("setoption name Threads value 1");
        proc_->WriteLine("setoption name Hash value 16");
        proc_->WriteLine("isready");
        proc_->WaitFor("readyok", std::chrono::seconds(10));
    }
    // Searches one position and blocks until "bestmove" arrives, so the next call starts with no
    // output of this search left to read. Each scored info line overwrites the score, and the last
    // one before "bestmove" is what counts.
    Look look(const std::string& fen, int depth) {
        proc_->WriteLine("position fen " + fen);
        proc_->WriteLine("go depth " + std::to_string(depth));
        Look out;
        // Set once before the loop: the 120 seconds cover the whole search, not each line of it.
        auto deadline = EngineProcess::Clock::now() + std::chrono::seconds(120);
        for (;;) {
            std::optional<std::string> line = proc_->ReadLine(deadline);
            if (!line) throw std::runtime_error("Stockfish stopped answering");
            std::istringstream words(*line);
            std::string w;
            words >> w;
            if (w == "bestmove") {
                words >> out.best;
                // A finished game has no move to offer; clearing the text lets callers test for
                // that by its length.
                if (out.best == "(none)") out.best.clear();
                return out;
            }
            if (w != "info") continue;
            while (words >> w) {
                if (w != "score") continue;
                std::string kind;
                int v = 0;
                words >> kind >> v;
                // "mate 0" means the side to move is already mated, and it falls in with the
                // negative mates at -1000.
                if (kind == "cp") out.score = std::clamp(v, -1000, 1000);
                else if (kind == "mate") out.score = v > 0 ? 1000 : -1000;
                break;
            }
        }
    }

private:
    std::unique_ptr<EngineProcess> proc_;
};

// Running sums for one player, kept as raw counts so that games can be added in any order and
// divided once when printed. `loss` and `phaseMoves` are indexed 0 opening, 1 middlegame, 2
// endgame; the `sharp` arrays 0 quiet, 1 sharp.
struct Tally {
    int games = 0, moves = 0;
    int obvious = 0, blunders = 0, hungQueens = 0;
    int firstMoves = 0, firstCentral = 0;
    int earlyMoves = 0, earlyKing = 0, earlyKingFree = 0, gamesWithKingWalk = 0;
    long long loss[3] = {0, 0, 0};
    int phaseMoves[3] = {0, 0, 0};
    int sharpMoves[2] = {0, 0}, sharpBlunders[2] = {0, 0};
    long long sharpLoss[2] = {0, 0};
    std::map<std::string, int> first;
    // Every field has to be summed here: analyse fills a fresh Tally per game, and a counter left
    // out would stay zero in the report.
    void add(const Tally& o) {
        games += o.games;
        moves += o.moves;
        obvious += o.obvious;
        blunders += o.blunders;
        hungQueens += o.hungQueens;
        firstMoves += o.firstMoves;
        firstCentral += o.firstCentral;
        earlyMoves += o.earlyMoves;
        earlyKing += o.earlyKing;
        earlyKingFree += o.earlyKingFree;
        gamesWithKingWalk += o.gamesWithKingWalk;
        for (int i = 0; i < 3; ++i) {
            loss[i] += o.loss[i];
            phaseMoves[i] += o.phaseMoves[i];
        }
        for (int i = 0; i < 2; ++i) {
            sharpMoves[i] += o.sharpMoves[i];
            sharpBlunders[i] += o.sharpBlunders[i];
            sharpLoss[i] += o.sharpLoss[i];
        }
        for (auto& [k, v] : o.first) first[k] += v;
    }
};

// Adds up both sides' pieces, so the usual starting position counts 2 * (9 + 10 + 12) = 62. Two
// rooks and a minor piece each make exactly 26, which analyse still takes as an endgame; queen and
// rook each make 28, which it does not.
int nonPawnMaterial(const Position& pos) {
    int total = 0;
    for (int sq = 0; sq < 64; ++sq) {
        int p = pos.GetPiece(sq);
        if (p == Piece::EMPTY) continue;
        // Black codes are shifted down onto the white ones so that one table serves both colours.
        // The order of VALUE has to follow the numbering in Piece.
        int t = Piece::IsWhite(p) ? p : p - (Piece::BKING - Piece::WKING);
        static constexpr int VALUE[] = {0, 0, 9, 5, 3, 3, 0};
        total += VALUE[t];
    }
    return total;
}

// Judges the position for the side to move. Captures are looked for among legal moves, so one that
// a pin forbids does not make a position sharp.
bool sharp(const Position& pos) {
    if (MoveGen::InCheck(pos)) return true;
    for (const auto& m : MoveGen::LegalMoves(pos))
        if (TextIO::IsCapture(pos, m)) return true;
    return false;
}

// Analyses one game; the tallies of its two players go to `white` and `black`.
void analyse(const Game& g, Stockfish& sf, int depth, Tally& white, Tally& black) {
    std::optional<Position> start = TextIO::ReadFEN(TextIO::START_POS_FEN_STANDARD);
    Position pos = *start;
    std::vector<Position> positions{pos};
    std::vector<std::string> uci;
    for (const std::string& san : g.san) {
        std::optional<ChessLogic::Stockfish_Move> m = TextIO::StringToMove(pos, san);
        // A move that cannot be read ends the game here; the moves before it are still judged,
        // since later ones could not be placed on a board.
        if (!m) break;
        uci.push_back(TextIO::MoveToUCIString(*m));
        pos.MakeMove(*m);
        positions.push_back(pos);
    }
    // deep[i] and shallow[i] belong to positions[i]. Each position is searched once per depth and
    // serves both as "after" for one move and "before" for the next, so n moves cost n + 1
    // searches at each depth.
    std::vector<Look> deep, shallow;
    for (const Position& p : positions) {
        std::string fen = TextIO::ToFEN(p);
        deep.push_back(sf.look(fen, depth));
        shallow.push_back(sf.look(fen, 1));
    }
    Tally* side[2] = {&white, &black};
    bool kingWalk[2] = {false, false};
    // Move i leads from positions[i] to positions[i + 1], so the last position has no move to
    // judge.
    for (size_t i = 0; i + 1 < positions.size(); ++i) {
        const Position& p = positions[i];
        int s = p.GetWhiteMove() ? 0 : 1;
        Tally& t = *side[s];
        // Two half-moves share a number: i = 0 and 1 give 1, i = 19 gives 10 and i = 20 gives 11.
        int moveNo = int(i / 2) + 1;
        // The second score is the opponent's view, so adding it subtracts the mover's own
        // evaluation. From +50 to a position where the opponent stands at +300, the loss is 50 +
        // 300 = 350. Search noise can make a move look like a gain, which is held to 0; the
        // largest possible loss is 2000.
        int loss = std::max(0, deep[i].score + deep[i + 1].score);
        int loss1 = std::max(0, shallow[i].score + shallow[i + 1].score);
        ++t.moves;
        // The move number is tested first, so an early exchange of queens still counts as opening.
        // Material is taken before the move is played.
        int phase = moveNo <= 10 ? 0 : nonPawnMaterial(p) <= 26 ? 2 : 1;
        t.loss[phase] += loss;
        ++t.phaseMoves[phase];
        bool blunder = loss >= 300;
        t.blunders += blunder;
        t.obvious += blunder && loss1 >= 300;
        int sh = sharp(p) ? 1 : 0;
        ++t.sharpMoves[sh];
        t.sharpBlunders[sh] += blunder;
        t.sharpLoss[sh] += loss;
        const std::string& san = g.san[i];
        if (i == 0) {
            ++t.firstMoves;
            // Check and mate signs are cut off so that the same move is always counted under one
            // key.
            std::string key = san.substr(0, san.find_first_of("+#"));
            ++t.first[key];
            t.firstCentral += key == "e4" || key == "d4" || key == "c4" || key == "Nf3";
        }
        if (moveNo <= 10) {
            ++t.earlyMoves;
            // Castling is written with a leading O, so a leading K means a plain king move.
            if (san[0] == 'K') {
                ++t.earlyKing;
                // `p` is the position before the move: a king that had to answer a check is
                // counted as a king move but not as a walk.
                if (!MoveGen::InCheck(p)) {
                    ++t.earlyKingFree;
                    kingWalk[s] = true;
                }
            }
        }
        // The best reply takes the mover's queen.
        const std::string& reply = deep[i + 1].best;
        // The length test guards the substr below: `best` is empty when the opponent has no legal
        // move.
        if (loss >= 500 && reply.size() >= 4) {
            // The target square is characters 3 and 4 of the UCI move, "h4" in "d8h4". It is
            // looked up on the board after the mover's move, where the reply would be played.
            int to = TextIO::GetSquare(reply.substr(2, 2));
            int victim = positions[i + 1].GetPiece(to);
            if (victim == (s == 0 ? Piece::WQUEEN : Piece::BQUEEN)) ++t.hungQueens;
        }
    }
    ++white.games;
    ++black.games;
    // The flag adds at most one per game however many king moves there were, which keeps the
    // printed share within 100%.
    white.gamesWithKingWalk += kingWalk[0];
    black.gamesWithKingWalk += kingWalk[1];
}

// Percentage of `a` in `b`. Zero when there is nothing to divide by, as for a player who never had
// White or never reached an endgame.
double share(long long a, long long b) {
    return b ? 100.0 * double(a) / double(b) : 0.0;
}
double avg(long long a, long long b) {
    return b ? double(a) / double(b) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string pgnPath, stockfish = "/usr/games/stockfish";
    // A perPairing of 0 means no limit.
    int depth = 10, jobs = 1, perPairing = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the value after the current option and moves `i` past it, so the loop does not
        // read it again as an argument.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        // atoi gives 0 for text that is no number, so a bad depth or job count ends up at 1 and a
        // bad --games at no limit.
        if (a == "--stockfish") stockfish = next();
        else if (a == "--depth") depth = std::max(1, std::atoi(next().c_str()));
        else if (a == "--jobs") jobs = std::clamp(std::atoi(next().c_str()), 1, 16);
        else if (a == "--games") perPairing = std::max(0, std::atoi(next().c_str()));
        else if (pgnPath.empty() && a[0] != '-') pgnPath = a;
        else {
            std::cerr << "usage: pawnwick-ladder-human GAMES.pgn [--stockfish PATH] [--depth D] "
                         "[--jobs N] [--games N]\n";
            return 2;
        }
    }
    std::ifstream in(pgnPath);
    if (pgnPath.empty() || !in) {
        std::cerr << "cannot read " << pgnPath << "\n";
        return 2;
    }
    std::vector<Game> all = readPgn(in), games;
    std::map<std::pair<std::string, std::string>, int> perPair;
    // Players in order of first appearance; both tables are printed in this order, not in the
    // map's alphabetical one.
    std::vector<std::string> order;
    for (const Game& g : all) {
        // The two names are sorted, so A against B and B against A count towards the same limit
        // whoever has White.
        auto key = std::minmax(g.white, g.black);
        if (perPairing && perPair[key] >= perPairing) continue;
        ++perPair[key];
        games.push_back(g);
        for (const std::string& n : {g.white, g.black})
            if (std::find(order.begin(), order.end(), n) == order.end()) order.push_back(n);
    }

    std::map<std::string, Tally> tallies;
    std::mutex lock;
    // Hands out games: each worker takes the next index with one atomic step, so no game is
    // analysed twice.
    std::atomic<size_t> nextGame{0};
    std::vector<std::thread> workers;
    std::string failure;
    for (int j = 0; j < jobs; ++j)
        workers.emplace_back([&]() {
            // An exception leaving a thread's function would terminate the whole program, so it is
            // caught here and passed to main through `failure`.
            try {
                Stockfish sf(stockfish);
                for (size_t k; (k = nextGame++) < games.size();) {
                    Tally w, b;
                    analyse(games[k], sf, depth, w, b);
                    // Taken after the slow analysis, so workers wait for each other just while
                    // adding up.
                    std::lock_guard<std::mutex> guard(lock);
                    tallies[games[k].white].add(w);
                    tallies[games[k].black].add(b);
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> guard(lock);
                failure = e.what();
                // Moves the counter to the end, so the other workers stop after the game they are
                // on.
                nextGame = games.size();
            }
        });
    // After the joins `failure` and `tallies` have no other user and are read without the lock. A
    // failure prints no table, since the sums would cover just part of the games.
    for (auto& w : workers) w.join();
    if (!failure.empty()) {
        std::cerr << failure << "\n";
        return 1;
    }

    std::printf("%zu games, Stockfish depth %d\n\n", games.size(), depth);
    std::printf("| player | games | moves | obvious | first e4/d4/c4/Nf3 | king moves (moves 1-10) "
                "| not out of check | games with one | blunders/game | loss | opening | middlegame | endgame "
                "| blunders sharp / quiet | loss sharp / quiet | hung queens/game |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string& name : order) {
        const Tally& t = tallies[name];
        // The phases split the moves without overlap, so their sum divided by all moves is the
        // overall average.
        long long total = t.loss[0] + t.loss[1] + t.loss[2];
        // For the "sharp / quiet" columns index 1 is passed before index 0. The arguments must
        // keep the order of the header row.
        std::printf(
            "| %s | %d | %d | %.1f%% | %.0f%% (%d) | %.1f%% | %.1f%% | %.0f%% | %.2f | %.0f | %.0f | %.0f "
            "| %.0f | %.1f%% / %.1f%% | %.0f / %.0f | %.2f |\n",
            name.c_str(), t.games, t.moves, share(t.obvious, t.moves),
            share(t.firstCentral, t.firstMoves), t.firstMoves, share(t.earlyKing, t.earlyMoves),
            share(t.earlyKingFree, t.earlyMoves), share(t.gamesWithKingWalk, t.games), avg(t.blunders, t.games), avg(total, t.moves),
            avg(t.loss[0], t.phaseMoves[0]), avg(t.loss[1], t.phaseMoves[1]),
            avg(t.loss[2], t.phaseMoves[2]), share(t.sharpBlunders[1], t.sharpMoves[1]),
            share(t.sharpBlunders[0], t.sharpMoves[0]), avg(t.sharpLoss[1], t.sharpMoves[1]),
            avg(t.sharpLoss[0], t.sharpMoves[0]), avg(t.hungQueens, t.games));
    }
    std::printf("\nFirst moves as White:\n");
    for (const std::string& name : order) {
        const Tally& t = tallies[name];
        std::vector<std::pair<int, std::string>> byCount;
        // Counts are negated so that an ascending sort puts the most frequent move first, with
        // ties in alphabetical order; the sign is turned back when printing.
        for (auto& [k, v] : t.first) byCount.emplace_back(-v, k);
        std::sort(byCount.begin(), byCount.end());
        std::printf("  %s:", name.c_str());
        for (size_t i = 0; i < byCount.size() && i < 8; ++i)
            std::printf(" %s %d", byCount[i].second.c_str(), -byCount[i].first);
        std::printf("\n");
    }
    return 0;
}
