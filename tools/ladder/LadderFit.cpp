// pawnwick-ladder-fit: fits Elo ratings to ladder results and prints the table.
//
//   pawnwick-ladder-fit CONFIG RESULTS.csv [MORE.csv ...] [--prior DRAWS] [--bootstrap N]
//                       [--anchor NAME]...
//
// --anchor keeps only the named players at their anchor rating and fits the other anchors too.
// Players with an `anchor` keep that rating; the others are fitted by maximum likelihood, with
// 95 % bounds from a bootstrap over games. Output is a Markdown table.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

#include "tools/ladder/EloFit.h"
#include "tools/ladder/LadderConfig.h"

using namespace Ladder;

// Player numbers change meaning halfway through. Up to the renumbering, a game's white and black
// are positions in cfg.players; after it they are positions in the fit, and only back leads to the
// PlayerSpec again. The exit code is 2 for bad usage or unreadable input, 1 when the fit throws,
// and 0 once the tables are printed.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: pawnwick-ladder-fit CONFIG RESULTS.csv [MORE.csv ...] "
                     "[--prior DRAWS] [--bootstrap N] [--anchor NAME]...\n";
        return 2;
    }
    FitOptions opt;
    std::vector<std::string> files, onlyAnchors;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last, with no value after it, falls through to the file list and is then
        // opened as a results file.
        if (a == "--anchor" && i + 1 < argc) {
            onlyAnchors.push_back(argv[++i]);
        } else if ((a == "--prior" || a == "--bootstrap") && i + 1 < argc) {
            // atof yields 0 for text that is not a number, so "--bootstrap abc" asks for 0 rounds.
            // Negative values are raised to 0 as well.
            double v = std::atof(argv[++i]);
            if (a == "--prior")
                opt.priorDraws = std::max(0.0, v);
            else
                opt.bootstrapRounds = std::max(0, int(v));
        } else {
            files.push_back(a);
        }
    }
    LadderConfig cfg;
    std::vector<Game> games;
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::invalid_argument(std::string("cannot read ") + argv[1]);
        cfg = parseConfig(in);
        for (const std::string& f : files) {
            std::ifstream rin(f);
            if (!rin) throw std::invalid_argument("cannot read " + f);
            std::vector<Game> more = readResults(rin, cfg);
            games.insert(games.end(), more.begin(), more.end());
        }
        if (!onlyAnchors.empty()) {
            // Each name must belong to a player that has an anchor in the config, so a misspelt
            // name stops the run instead of quietly releasing that anchor.
            for (const std::string& name : onlyAnchors) {
                int k = cfg.indexOf(name);
                if (k < 0 || !cfg.players[size_t(k)].anchor)
                    throw std::invalid_argument("no anchor named " + name);
            }
            for (PlayerSpec& p : cfg.players)
                if (std::find(onlyAnchors.begin(), onlyAnchors.end(), p.name) ==
                    onlyAnchors.end()) {
                    // A released anchor is judged against its nominal rating.
                    if (p.anchor) p.target = p.anchor;
                    p.anchor.reset();
                }
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
    // Players without games (not yet played) are left out of the fit.
    std::vector<int> present(cfg.players.size(), 0);
    for (const Game& g : games) present[size_t(g.white)] = present[size_t(g.black)] = 1;
    // idx maps a config position to a fit position (-1 when absent) and back is its inverse. With
    // four players of whom the second has no games, idx is {0, -1, 1, 2} and back is {0, 2, 3}.
    std::vector<int> idx(cfg.players.size(), -1), back;
    for (size_t i = 0; i < cfg.players.size(); ++i)
        if (present[i]) {
            idx[i] = int(back.size());
            back.push_back(int(i));
        }
    for (Game& g : games) {
        g.white = idx[size_t(g.white)];
        g.black = idx[size_t(g.black)];
    }
    // Keyed by fit position. An anchor without games is dropped here, so the count printed below
    // can be smaller than the number of anchors in the config.
    std::map<int, double> anchors;
    for (size_t i = 0; i < cfg.players.size(); ++i)
        if (present[i] && cfg.players[i].anchor) anchors[idx[i]] = *cfg.players[i].anchor;
    std::vector<PlayerRating> r;
    try {
        r = fitWithErrors(int(back.size()), games, anchors, opt);
    } catch (const std::exception& e) {
        std::cerr << "fit failed: " << e.what() << "\n";
        return 1;
    }

    std::printf(
        "%zu games; %zu anchors; prior %.1f virtual draws per pairing; %d bootstrap "
        "rounds\n\n",
        games.size(), anchors.size(), opt.priorDraws, opt.bootstrapRounds);
    std::printf(
        "| player | games | score | Elo | 95%% interval | +/- | +/- (curvature) | target | "
        "within 100 |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---|\n");
    for (size_t k = 0; k < back.size(); ++k) {
        const PlayerSpec& p = cfg.players[size_t(back[k])];
        const PlayerRating& pr = r[k];
        std::string target = p.target ? std::to_string(int(std::lround(*p.target))) : "";
        // An anchor is labelled as such even if it also has a target. The test uses the unrounded
        // Elo and includes 100 itself: with a target of 1350, 1450.0 gives "yes" and 1450.4 gives
        // "no", though both print as 1450.
        std::string within = p.anchor   ? "anchor"
                             : p.target ? (std::abs(pr.elo - *p.target) <= 100 ? "yes" : "no")
                                        : "";
        // The "+/-" column is half the width of the interval, wherever the Elo lies inside it:
        // 1300 .. 1420 gives 60.
        std::printf("| %s | %d | %.1f%% | %.0f | %.0f .. %.0f | %.0f | %.0f | %s | %s |\n",
                    p.name.c_str(), pr.games, pr.games ? 100.0 * pr.score / pr.games : 0.0, pr.elo,
                    pr.low, pr.high, (pr.high - pr.low) / 2, pr.fisher, target.c_str(),
                    within.c_str());
    }
    // Per pairing, from the first-named player's side.
    std::map<std::pair<int, int>, std::array<int, 3>> wdl;
    // Both colour assignments of a pairing share one entry, kept from the side of the lower fit
    // position, which is the player listed earlier in the config. If player 2 has White against
    // player 0 and wins, a is 0, sa is 1 - 1 = 0, and the game counts as a loss for player 0.
    for (const Game& g : games) {
        int a = std::min(g.white, g.black), b = std::max(g.white, g.black);
        double sa = g.white == a ? g.whiteScore : 1 - g.whiteScore;
        // Exact comparison works because 0, 0.5 and 1, and their differences from 1, have exact
        // double values.
        wdl[{a, b}][sa == 1 ? 0 : sa == 0.5 ? 1 : 2]++;
    }
    std::printf("\n| pairing | games | +wins =draws -losses (first player) | score |\n");
    std::printf("|---|---:|---|---:|\n");
    for (const auto& [key, t] : wdl) {
        // An entry exists only once a game has been counted in it, so n is at least 1 in the
        // division below.
        int n = t[0] + t[1] + t[2];
        std::printf("| %s vs %s | %d | +%d =%d -%d | %.1f%% |\n",
                    cfg.players[size_t(back[size_t(key.first)])].name.c_str(),
                    cfg.players[size_t(back[size_t(key.second)])].name.c_str(), n, t[0], t[1], t[2],
                    100.0 * (t[0] + 0.5 * t[1]) / n);
    }
    return 0;
}
