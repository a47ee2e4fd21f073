/*
 * Fits Elo ratings by maximising the likelihood of game results with Newton's method and estimates
 * their errors in two ways. Games are first condensed into one record per pair of players, from
 * which fitRatings and curvatureErrors both work; players with fixed ratings stay out of the
 * equations, the others get a variable index. fitWithErrors runs the fit, takes half-widths from
 * the curvature at the result, then refits resampled games and reads bounds from their spread.
 */
#include "tools/ladder/EloFit.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

namespace Ladder {

namespace {

// Slope factor of the logistic curve: expectedScore changes by SCALE * e * (1 - e) per Elo point,
// about 0.00144 between equal players.
constexpr double SCALE = 2.302585092994046 / 400.0;  // ln(10) / 400

// The games between two players regardless of colour, with a < b; b's points are games - scoreA.
struct Pairing {
    int a, b;
    double games = 0, scoreA = 0;
};

// Colours are folded so that scoreA is seen from the lower index. If player 1 beats player 0 once
// as White and priorDraws is 2, the pair gets games 1 + 2 = 3 and scoreA 0 + 1 = 1. Pairs that
// never met get no prior, so it cannot link strangers.
std::vector<Pairing> pairings(int players, const std::vector<Game>& games, double priorDraws) {
    std::map<std::pair<int, int>, Pairing> byPair;
    for (const Game& g : games) {
        if (g.white < 0 || g.white >= players || g.black < 0 || g.black >= players)
            throw std::invalid_argument("game refers to an unknown player");
        if (g.white == g.black) continue;
        int a = std::min(g.white, g.black), b = std::max(g.white, g.black);
        Pairing& p = byPair.try_emplace({a, b}, Pairing{a, b}).first->second;
        p.games += 1;
        p.scoreA += g.white == a ? g.whiteScore : 1.0 - g.whiteScore;
    }
    std::vector<Pairing> out;
    for (auto& [key, p] : byPair) {
        p.games += priorDraws;
        p.scoreA += priorDraws / 2;
        out.push_back(p);
    }
    return out;
}

// Solves m x = rhs in place (m symmetric negative definite here); Gaussian elimination with
// partial pivoting.
std::vector<double> solve(std::vector<std::vector<double>> m, std::vector<double> rhs) {
    // m and rhs are copies, so curvatureErrors can pass the same matrix again for the next player.
    size_t n = rhs.size();
    for (size_t c = 0; c < n; ++c) {
        size_t piv = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::abs(m[r][c]) > std::abs(m[piv][c])) piv = r;
        std::swap(m[c], m[piv]);
        std::swap(rhs[c], rhs[piv]);
        if (std::abs(m[c][c]) < 1e-300) throw std::invalid_argument("ratings are not determined");
        for (size_t r = c + 1; r < n; ++r) {
            double f = m[r][c] / m[c][c];
            if (f == 0) continue;
            for (size_t k = c; k < n; ++k) m[r][k] -= f * m[c][k];
            rhs[r] -= f * rhs[c];
        }
    }
    std::vector<double> x(n);
    for (size_t i = n; i-- > 0;) {
        double s = rhs[i];
        for (size_t k = i + 1; k < n; ++k) s -= m[i][k] * x[k];
        x[i] = s / m[i][i];
    }
    return x;
}

// Flood fill from the roots over pairs that have played. A group without a path to a root could
// move up or down as a whole without changing any expected score, so its ratings would have no
// unique solution.
void checkConnected(int players, const std::vector<Pairing>& pairs, const std::vector<int>& roots) {
    std::vector<std::vector<int>> adj(static_cast<size_t>(players));
    for (const Pairing& p : pairs) {
        adj[size_t(p.a)].push_back(p.b);
        adj[size_t(p.b)].push_back(p.a);
    }
    std::vector<bool> seen(static_cast<size_t>(players), false);
    std::vector<int> todo = roots;
    for (int r : roots) seen[size_t(r)] = true;
    while (!todo.empty()) {
        int v = todo.back();
        todo.pop_back();
        for (int w : adj[size_t(v)])
            if (!seen[size_t(w)]) {
                seen[size_t(w)] = true;
                todo.push_back(w);
            }
    }
    for (int i = 0; i < players; ++i)
        if (!seen[size_t(i)])
            throw std::invalid_argument("player " + std::to_string(i) +
                                        " has no games linking it to an anchor");
}

}  // namespace

// Equal ratings give 0.5 and a lead of 400 gives 1 / 1.1 = 0.909; the results for diff and -diff
// add up to 1.
double expectedScore(double diff) {
    return 1.0 / (1.0 + std::pow(10.0, -diff / 400.0));
}

std::vector<double> fitRatings(int players, const std::vector<Game>& games,
                               const std::map<int, double>& anchors, double priorDraws) {
    if (players <= 0) return {};
    for (const auto& [i, elo] : anchors)
        if (i < 0 || i >= players)
            throw std::invalid_argument("anchor refers to an unknown player");
    std::vector<Pairing> pairs = pairings(players, games, priorDraws);
    std::map<int, double> fixed = anchors;
    bool floating = fixed.empty();
    // Only rating differences enter the likelihood, so one player has to be pinned for the
    // equations to have a single solution.
    if (floating) fixed[0] = 0;  // the level is set afterwards
    std::vector<int> roots;
    for (const auto& [i, elo] : fixed) roots.push_back(i);
    checkConnected(players, pairs, roots);

    std::vector<double> elo(size_t(players), 0.0);
    std::vector<int> varOf(size_t(players), -1);
    int nVars = 0;
    double anchorMean = 0;
    for (const auto& [i, e] : fixed) anchorMean += e / double(fixed.size());
    for (int i = 0; i < players; ++i) {
        auto it = fixed.find(i);
        if (it != fixed.end()) {
            elo[size_t(i)] = it->second;
        } else {
            elo[size_t(i)] = anchorMean;
            varOf[size_t(i)] = nVars++;
        }
    }
    // Newton's method on the log-likelihood; it is concave, so damped steps converge unless a
    // player's score is perfect and no prior holds it back.
    bool converged = nVars == 0;
    for (int iter = 0; iter < 200 && !converged; ++iter) {
        std::vector<double> grad(size_t(nVars), 0.0);
        std::vector<std::vector<double>> hess(static_cast<size_t>(nVars),
                                              std::vector<double>(static_cast<size_t>(nVars)));
        for (const Pairing& p : pairs) {
            double e = expectedScore(elo[size_t(p.a)] - elo[size_t(p.b)]);
            // g is positive when a scored more than expected. b's gradient is the negative of a's,
            // because raising b shrinks the difference that raising a widens.
            double g = SCALE * (p.scoreA - p.games * e);
            double h = SCALE * SCALE * p.games * e * (1 - e);
            int va = varOf[size_t(p.a)], vb = varOf[size_t(p.b)];
            if (va >= 0) {
                grad[size_t(va)] += g;
                hess[size_t(va)][size_t(va)] -= h;
            }
            if (vb >= 0) {
                grad[size_t(vb)] -= g;
                hess[size_t(vb)][size_t(vb)] -= h;
            }
            // The ratings enter as a difference, so the mixed second derivatives have the opposite
            // sign to the diagonal ones.
            if (va >= 0 && vb >= 0) {
                hess[size_t(va)][size_t(vb)] += h;
                hess[size_t(vb)][size_t(va)] += h;
            }
        }
        std::vector<double> step = solve(hess, grad);
        double biggest = 0;
        for (double s : step) biggest = std::max(biggest, std::abs(s));
        // Capping the largest change at 200 points scales the whole step and keeps its direction:
        // a biggest of 500 gives damp 0.4.
        double damp = biggest > 200 ? 200 / biggest : 1.0;
        for (int i = 0; i < players; ++i)
            if (varOf[size_t(i)] >= 0) elo[size_t(i)] -= damp * step[size_t(varOf[size_t(i)])];
        converged = biggest < 1e-7;
    }
    if (!converged)
        throw std::invalid_argument("ratings do not converge (a perfect score needs a prior)");
    // Shifting all ratings equally changes no difference: 0 and 100 become -50 and 50.
    if (floating) {
        double mean = 0;
        for (double e : elo) mean += e / players;
        for (double& e : elo) e -= mean;
    }
    return elo;
}

// Builds the negated Hessian of fitRatings at the given ratings, with the same choice of
// variables. Two unanchored players with equal ratings, 100 games and no prior get 0 and about 68.
std::vector<double> curvatureErrors(int players, const std::vector<Game>& games,
                                    const std::map<int, double>& anchors, double priorDraws,
                                    const std::vector<double>& ratings) {
    std::vector<Pairing> pairs = pairings(players, games, priorDraws);
    std::vector<int> varOf(static_cast<size_t>(players), -1);
    int nVars = 0;
    bool floating = anchors.empty();
    for (int i = 0; i < players; ++i)
        if (!anchors.count(i) && !(floating && i == 0)) varOf[size_t(i)] = nVars++;
    std::vector<double> out(static_cast<size_t>(players), 0.0);
    if (nVars == 0) return out;
    std::vector<std::vector<double>> info(static_cast<size_t>(nVars),
                                          std::vector<double>(static_cast<size_t>(nVars)));
    for (const Pairing& p : pairs) {
        double e = expectedScore(ratings[size_t(p.a)] - ratings[size_t(p.b)]);
        double h = SCALE * SCALE * p.games * e * (1 - e);
        int va = varOf[size_t(p.a)], vb = varOf[size_t(p.b)];
        if (va >= 0) info[size_t(va)][size_t(va)] += h;
        if (vb >= 0) info[size_t(vb)][size_t(vb)] += h;
        if (va >= 0 && vb >= 0) {
            info[size_t(va)][size_t(vb)] -= h;
            info[size_t(vb)][size_t(va)] -= h;
        }
    }
    // Without anchors player 0 stands in as the reference, so these are errors relative to it.
    for (int i = 0; i < players; ++i) {
        int v = varOf[size_t(i)];
        if (v < 0) continue;
        std::vector<double> unit(static_cast<size_t>(nVars), 0.0);
        unit[size_t(v)] = 1;
        // Solving against a unit vector yields one column of the inverse, whose diagonal entry is
        // the variance; 1.96 standard deviations either way cover 95 % of a normal distribution.
        double variance = solve(info, unit)[size_t(v)];
        out[size_t(i)] = 1.96 * std::sqrt(std::max(0.0, variance));
    }
    return out;
}

std::vector<PlayerRating> fitWithErrors(int players, const std::vector<Game>& games,
                                        const std::map<int, double>& anchors,
                                        const FitOptions& options) {
    // Has to come first: the fit rejects player indices out of range, which the loops below use
    // unchecked.
    std::vector<double> best = fitRatings(players, games, anchors, options.priorDraws);
    std::vector<PlayerRating> out(static_cast<size_t>(players));
    for (int i = 0; i < players; ++i)
        out[size_t(i)].elo = out[size_t(i)].low = out[size_t(i)].high = best[size_t(i)];
    std::vector<double> fisher = curvatureErrors(players, games, anchors, options.priorDraws, best);
    for (int i = 0; i < players; ++i) out[size_t(i)].fisher = fisher[size_t(i)];
    for (const Game& g : games) {
        if (g.white == g.black) continue;
        out[size_t(g.white)].games++;
        out[size_t(g.black)].games++;
        out[size_t(g.white)].score += g.whiteScore;
        out[size_t(g.black)].score += 1 - g.whiteScore;
    }
    if (options.bootstrapRounds <= 0) return out;

    // Resample within each pairing so every replica keeps the ladder's design.
    std::map<std::pair<int, int>, std::vector<size_t>> groups;
    for (size_t k = 0; k < games.size(); ++k)
        groups[{std::min(games[k].white, games[k].black), std::max(games[k].white, games[k].black)}]
            .push_back(k);
    std::mt19937_64 rng(options.seed);
    std::vector<std::vector<double>> samples(static_cast<size_t>(players));
    std::vector<Game> replica;
    replica.reserve(games.size());
    for (int r = 0; r < options.bootstrapRounds; ++r) {
        replica.clear();
        for (const auto& [key, idx] : groups) {
            // Draws, with replacement, as many games as the pairing had, so the links to the
            // anchors survive in each replica. A replica can still turn a mixed result into a
            // perfect score, so the prior matters here too.
            std::uniform_int_distribution<size_t> pick(0, idx.size() - 1);
            for (size_t n = 0; n < idx.size(); ++n) replica.push_back(games[idx[pick(rng)]]);
        }
        std::vector<double> elo = fitRatings(players, replica, anchors, options.priorDraws);
        for (int i = 0; i < players; ++i) samples[size_t(i)].push_back(elo[size_t(i)]);
    }
    auto quantile = [](std::vector<double>& v, double q) {
        std::sort(v.begin(), v.end());
        // Interpolates between neighbouring sorted samples: 300 samples at q = 0.025 give pos
        // 7.475, which is 47.5 % of the way from v[7] to v[8]. Clamping hi covers the case of a
        // single sample.
        double pos = q * double(v.size() - 1);
        size_t lo = size_t(std::floor(pos)), hi = std::min(v.size() - 1, lo + 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
    };
    for (int i = 0; i < players; ++i) {
        out[size_t(i)].low = quantile(samples[size_t(i)], 0.025);
        out[size_t(i)].high = quantile(samples[size_t(i)], 0.975);
    }
    return out;
}

}  // namespace Ladder
