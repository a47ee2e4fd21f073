// Elo ratings from game results: maximum likelihood under the logistic model (a draw counts as
// half a win), with some players held at fixed ratings and error bars from a bootstrap over games.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace Ladder {

struct Game {
    int white = 0;
    int black = 0;
    double whiteScore = 0.5;  // 1, 0.5 or 0
};

struct FitOptions {
    // Virtual draws added to every pairing that has games, so a perfect score stays finite.
    double priorDraws = 2.0;
    int bootstrapRounds = 300;
    std::uint64_t seed = 1;
};

struct PlayerRating {
    double elo = 0;
    double low = 0;     // 2.5 % quantile of the bootstrap
    double high = 0;    // 97.5 % quantile of the bootstrap
    double fisher = 0;  // half-width of the 95 % interval from the curvature of the likelihood
    int games = 0;
    double score = 0;  // points won
};

// Expected score of a player rated `diff` Elo above the opponent.
double expectedScore(double diff);

// Ratings of `players` players. `anchors` maps a player to its fixed rating; without anchors
// the mean rating is 0. Throws std::invalid_argument when a player has no games linking it to
// an anchor (or, without anchors, to the others), an index is out of range, or a perfect score
// without a prior leaves a rating unbounded.
std::vector<double> fitRatings(int players, const std::vector<Game>& games,
                               const std::map<int, double>& anchors, double priorDraws);

// Half-widths of the 95 % intervals of `ratings` (the fit of these games) from the inverse of
// the likelihood's curvature; 0 for anchors.
std::vector<double> curvatureErrors(int players, const std::vector<Game>& games,
                                    const std::map<int, double>& anchors, double priorDraws,
                                    const std::vector<double>& ratings);

// Ratings with 95 % bounds from `bootstrapRounds` resamples of the games within each pairing.
std::vector<PlayerRating> fitWithErrors(int players, const std::vector<Game>& games,
                                        const std::map<int, double>& anchors,
                                        const FitOptions& options);

}  // namespace Ladder
