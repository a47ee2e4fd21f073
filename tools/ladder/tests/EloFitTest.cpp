#include "tools/ladder/EloFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

using namespace Ladder;

namespace {

// Games between each listed pair, drawn from the logistic model with draws (expected score
// unchanged by the draws), colours alternating.
std::vector<Game> simulate(const std::vector<double>& elo,
                           const std::vector<std::pair<int, int>>& pairs, int gamesEach,
                           std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Game> games;
    for (auto [a, b] : pairs)
        for (int k = 0; k < gamesEach; ++k) {
            double e = expectedScore(elo[size_t(a)] - elo[size_t(b)]);
            double draw = std::min(0.3, 2 * std::min(e, 1 - e));
            double x = u(rng);
            double scoreA = x < e - draw / 2 ? 1.0 : x < e + draw / 2 ? 0.5 : 0.0;
            if (k % 2 == 0)
                games.push_back({a, b, scoreA});
            else
                games.push_back({b, a, 1 - scoreA});
        }
    return games;
}

std::vector<std::pair<int, int>> chain(int n) {
    std::vector<std::pair<int, int>> p;
    for (int i = 0; i + 1 < n; ++i) p.emplace_back(i, i + 1);
    return p;
}

}  // namespace

TEST(EloFit, TwoPlayersMatchTheClosedForm) {
    // 75 % against a player held at 1000 is 1000 + 400 log10(3).
    std::vector<Game> games;
    for (int i = 0; i < 300; ++i) games.push_back({1, 0, 1.0});
    for (int i = 0; i < 100; ++i) games.push_back({0, 1, 1.0});
    std::vector<double> r = fitRatings(2, games, {{0, 1000}}, 0);
    EXPECT_DOUBLE_EQ(r[0], 1000);
    EXPECT_NEAR(r[1], 1000 + 400 * std::log10(3.0), 1e-6);
    // Variance of a two-player fit: 1 / (n p (1 - p)) in natural units.
    const double c = std::log(10.0) / 400;
    std::vector<double> err = curvatureErrors(2, games, {{0, 1000}}, 0, r);
    EXPECT_EQ(err[0], 0);
    EXPECT_NEAR(err[1], 1.96 / (c * std::sqrt(400 * 0.75 * 0.25)), 1e-6);
}

TEST(EloFit, RecoversAKnownLadderFromItsAnchors) {
    // A ladder as the real one is built: adjacent pairings plus extra games against two anchors.
    const std::vector<double> truth = {-350, 0, 180, 420, 700, 1000, 1350, 1600};
    auto pairs = chain(int(truth.size()));
    pairs.emplace_back(5, 6);
    pairs.emplace_back(4, 6);
    std::vector<Game> games = simulate(truth, pairs, 3000, 7);
    std::vector<double> r = fitRatings(int(truth.size()), games, {{6, 1350}, {7, 1600}}, 2);
    EXPECT_DOUBLE_EQ(r[6], 1350);
    EXPECT_DOUBLE_EQ(r[7], 1600);
    for (size_t i = 0; i < truth.size(); ++i) EXPECT_NEAR(r[i], truth[i], 40) << "player " << i;
}

TEST(EloFit, WithoutAnchorsTheMeanIsZero) {
    const std::vector<double> truth = {-200, 100, 400};
    std::vector<Game> games = simulate(truth, chain(3), 4000, 3);
    std::vector<double> r = fitRatings(3, games, {}, 0);
    EXPECT_NEAR(r[0] + r[1] + r[2], 0, 1e-6);
    EXPECT_NEAR(r[1] - r[0], 300, 30);
    EXPECT_NEAR(r[2] - r[1], 300, 30);
}

TEST(EloFit, APerfectScoreNeedsThePrior) {
    std::vector<Game> games(50, Game{1, 0, 1.0});
    std::vector<double> r = fitRatings(2, games, {{0, 0}}, 2);
    // 51 of 52 points: large but finite.
    EXPECT_NEAR(r[1], 400 * std::log10(51.0), 1e-6);
    EXPECT_THROW(fitRatings(2, games, {{0, 0}}, 0), std::invalid_argument);
}

TEST(EloFit, RejectsPlayersTheGamesCannotPlace) {
    std::vector<Game> games = {{0, 1, 1.0}, {1, 0, 0.5}, {2, 3, 1.0}};
    // Players 2 and 3 never meet an anchor.
    EXPECT_THROW(fitRatings(4, games, {{0, 1000}}, 2), std::invalid_argument);
    EXPECT_THROW(fitRatings(2, std::vector<Game>{{0, 5, 1.0}}, {{0, 0}}, 2), std::invalid_argument);
    EXPECT_THROW(fitRatings(2, games, {{9, 0}}, 2), std::invalid_argument);
}

TEST(EloFit, BootstrapBoundsCoverTheTruthAndShrinkWithMoreGames) {
    const std::vector<double> truth = {0, 150, 300};
    FitOptions opt;
    opt.bootstrapRounds = 200;
    auto width = [&](int gamesEach) {
        std::vector<Game> games = simulate(truth, chain(3), gamesEach, 11);
        std::vector<PlayerRating> r = fitWithErrors(3, games, {{0, 0}}, opt);
        EXPECT_EQ(r[0].low, 0);  // an anchor has no uncertainty
        EXPECT_EQ(r[0].high, 0);
        EXPECT_EQ(r[2].games, gamesEach);
        EXPECT_LT(r[2].low, r[2].elo);
        EXPECT_GT(r[2].high, r[2].elo);
        EXPECT_LT(r[2].low, truth[2]);
        EXPECT_GT(r[2].high, truth[2]);
        // The two kinds of error bar agree when every pairing has many games.
        EXPECT_NEAR(r[2].fisher, (r[2].high - r[2].low) / 2, 0.25 * r[2].fisher);
        return r[2].high - r[2].low;
    };
    double small = width(400), large = width(1600);
    // Four times the games: about half the width.
    EXPECT_GT(large / small, 0.35);
    EXPECT_LT(large / small, 0.7);
}
