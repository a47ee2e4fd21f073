// pawnwick-ladder: plays the pairings of a ladder file, spreading games over several workers,
// and appends every finished game to results.csv and games.pgn in the output folder.
//
//   pawnwick-ladder ladder.conf --out /tmp/ladder [--games N] [--concurrency N] [--tc B+I]
//                   [--stop-after SECONDS] [--first-game K] [--bin DIR] [--pairs LIST]
//
// --pairs plays only the listed pairings (0-based in file order, e.g. "0-13,15"), so a ladder can
// be split over several runs that share one results folder each and one fit.
// Games go round the pairings one game at a time, so stopping early leaves every pairing with
// about the same number of games. Game k of a pairing uses opening k/2 with colours swapped
// between k and k+1.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "tools/ladder/LadderGame.h"
#include "tools/ladder/Openings.h"

namespace fs = std::filesystem;
using namespace Ladder;

namespace {

void usage() {
    std::cerr << "usage: pawnwick-ladder CONFIG --out DIR [--games N] [--concurrency N] "
                 "[--tc BASE+INC] [--stop-after SECONDS] [--first-game K] [--bin DIR] "
                 "[--pairs LIST]\n";
}

// A bare program name is looked up beside this executable first, so a ladder file can name
// pawnwick-engine or random-mover without a path.
std::string resolve(const std::string& command, const fs::path& binDir) {
    std::string program = command.substr(0, command.find(' '));
    if (program.find('/') != std::string::npos) return command;
    fs::path candidate = binDir / program;
    if (fs::exists(candidate)) return candidate.string() + command.substr(program.size());
    return command;
}

// "0-3,7" -> {0, 1, 2, 3, 7}; throws std::invalid_argument on anything else.
std::vector<int> pairList(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        size_t dash = item.find('-');
        int a = std::stoi(item.substr(0, dash));
        int b = dash == std::string::npos ? a : std::stoi(item.substr(dash + 1));
        if (a < 0 || b < a) throw std::invalid_argument("bad pairing list " + text);
        for (int i = a; i <= b; ++i) out.push_back(i);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    if (argc < 2) {
        usage();
        return 2;
    }
    std::string configPath = argv[1], outDir;
    int games = -1, concurrency = 1, firstGame = 0;
    double stopAfter = 0;
    std::string tc, pairsText;
    fs::path binDir = fs::canonical("/proc/self/exe").parent_path();
    try {
        for (int i = 2; i < argc; ++i) {
            std::string a = argv[i];
            if (i + 1 >= argc) {
                usage();
                return 2;
            }
            std::string v = argv[++i];
            if (a == "--out")
                outDir = v;
            else if (a == "--games")
                games = std::stoi(v);
            else if (a == "--concurrency")
                concurrency = std::max(1, std::stoi(v));
            else if (a == "--tc")
                tc = v;
            else if (a == "--stop-after")
                stopAfter = std::stod(v);
            else if (a == "--first-game")
                firstGame = std::max(0, std::stoi(v));
            else if (a == "--bin")
                binDir = v;
            else if (a == "--pairs")
                pairsText = v;
            else {
                usage();
                return 2;
            }
        }
    } catch (const std::exception&) {
        usage();
        return 2;
    }
    if (outDir.empty()) {
        usage();
        return 2;
    }
    LadderConfig cfg;
    std::vector<std::vector<std::string>> openings;
    std::vector<int> selected;
    try {
        std::ifstream in(configPath);
        if (!in) throw std::invalid_argument("cannot read " + configPath);
        std::stringstream text;
        text << in.rdbuf();
        cfg = parseConfig(text);
        if (!tc.empty()) setLadderClock(cfg, tc);
        if (games > 0) cfg.gamesPerPair = games;
        if (cfg.openingsFile.empty()) {
            openings = defaultOpenings();
        } else {
            fs::path p = fs::path(configPath).parent_path() / cfg.openingsFile;
            std::ifstream oin(p);
            if (!oin) throw std::invalid_argument("cannot read " + p.string());
            openings = readOpenings(oin);
        }
        if (openings.empty()) throw std::invalid_argument("no openings");
        if (cfg.pairs.empty()) throw std::invalid_argument("no pairings");
        for (int i = 0; i < int(cfg.pairs.size()); ++i) selected.push_back(i);
        if (!pairsText.empty()) selected = pairList(pairsText);
        for (int i : selected)
            if (i >= int(cfg.pairs.size()))
                throw std::invalid_argument("no pairing " + std::to_string(i));
    } catch (const std::exception& e) {
        std::cerr << configPath << ": " << e.what() << "\n";
        return 2;
    }
    fs::create_directories(outDir);
    bool fresh = !fs::exists(fs::path(outDir) / "results.csv");
    std::ofstream csv(fs::path(outDir) / "results.csv", std::ios::app);
    std::ofstream pgn(fs::path(outDir) / "games.pgn", std::ios::app);
    if (fresh) writeResultHeader(csv);
    csv.flush();

    struct Job {
        int pair, game;
    };
    std::vector<Job> jobs;
    for (int g = firstGame; g < firstGame + cfg.gamesPerPair; ++g)
        for (int p : selected) jobs.push_back({p, g});
    std::atomic<size_t> next{0};
    std::mutex mu;
    std::map<int, std::array<int, 3>> tally;  // pair -> first player's wins, draws, losses
    auto started = std::chrono::steady_clock::now();
    auto timeUp = [&] {
        return stopAfter > 0 &&
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >
                   stopAfter;
    };

    auto worker = [&]() {
        // Engines stay up between games; a worker keeps one process per player it has met.
        std::map<int, Seat> seats;
        auto seatFor = [&](int player) -> Seat* {
            Seat& s = seats[player];
            if (s.process && s.process->Running()) return &s;
            s = Seat{&cfg.players[size_t(player)], nullptr, false};
            if (!startSeat(s, resolve(cfg.players[size_t(player)].command, binDir))) {
                std::lock_guard<std::mutex> lock(mu);
                std::cerr << "could not start " << cfg.players[size_t(player)].name << "\n";
                s.process.reset();
                return nullptr;
            }
            return &s;
        };
        while (!timeUp()) {
            size_t k = next.fetch_add(1);
            if (k >= jobs.size()) break;
            const Job job = jobs[k];
            auto [a, b] = cfg.pairs[size_t(job.pair)];
            int w = job.game % 2 == 0 ? a : b, bl = job.game % 2 == 0 ? b : a;
            Seat* ws = seatFor(w);
            Seat* bs = seatFor(bl);
            if (!ws || !bs) continue;
            unsigned long long seed = 1000003ULL * unsigned(job.pair + 1) + unsigned(job.game);
            GameRecord rec =
                playGame(cfg, *ws, *bs, openings[size_t(job.game / 2) % openings.size()], seed,
                         job.game + 1);
            if (rec.engineFailed[0]) ws->process.reset();
            if (rec.engineFailed[1]) bs->process.reset();
            rec.row.pair = job.pair;
            rec.row.game = job.game;
            std::lock_guard<std::mutex> lock(mu);
            writeResultRow(csv, rec.row);
            csv.flush();
            pgn << rec.pgn;
            pgn.flush();
            double firstScore = rec.outcome == Outcome::Draw                      ? 0.5
                                : (rec.outcome == Outcome::WhiteWins) == (w == a) ? 1.0
                                                                                  : 0.0;
            auto& t = tally[job.pair];
            t[firstScore == 1.0 ? 0 : firstScore == 0.5 ? 1 : 2]++;
            std::printf("%s vs %s game %d: %s (%s, %d plies)  tally +%d =%d -%d\n",
                        cfg.players[size_t(a)].name.c_str(), cfg.players[size_t(b)].name.c_str(),
                        job.game + 1, rec.row.result.c_str(), rec.reason.c_str(), rec.row.plies,
                        t[0], t[1], t[2]);
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < concurrency; ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    std::printf("done\n");
    return 0;
}
