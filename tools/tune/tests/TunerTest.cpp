#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tools/tune/Tuner.h"

using namespace Tune;

namespace {

// Samples whose targets come from known weights through the sigmoid, so the best fit is known.
Dataset syntheticSet(const std::vector<double>& truth, double k, int count, bool tapered) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> countDist(-3, 3), phaseDist(0, 24);
    Dataset d;
    int weights = int(truth.size() / 2);
    for (int i = 0; i < count; ++i) {
        std::vector<Term> terms;
        for (int j = 0; j < weights; ++j) {
            int c = countDist(rng);
            if (c) terms.push_back({uint16_t(j), int16_t(c)});
        }
        int phase = tapered ? phaseDist(rng) : 24;
        d.add(terms, phase, 64, 0);
        d.samples.back().target = float(sigmoid(k, linearEval(d, d.samples.back(), truth)));
    }
    return d;
}

}  // namespace

TEST(Tuner, RecoversKnownWeights) {
    // Three weights, middlegame and endgame apart; the tuner starts from zero.
    const std::vector<double> truth = {100, 40, -60, 20, 25, 150};
    const double k = 0.01;
    Dataset d = syntheticSet(truth, k, 3000, true);
    std::vector<double> w(truth.size(), 0.0);
    AdamOptions opt;
    opt.iterations = 1500;
    opt.rate = 2.0;
    opt.threads = 2;
    double before = meanError(d, w, k, 2);
    double after = tune(d, w, k, opt);
    EXPECT_LT(after, before / 100);
    for (size_t i = 0; i < truth.size(); ++i) EXPECT_NEAR(w[i], truth[i], 3.0) << "weight " << i;
}

TEST(Tuner, FitsTheSigmoidScale) {
    const std::vector<double> truth = {80, 80, -30, -30};
    Dataset d = syntheticSet(truth, 0.004, 2000, false);
    EXPECT_NEAR(fitK(d, truth, 1), 0.004, 0.0002);
}

TEST(Tuner, FrozenWeightsStay) {
    const std::vector<double> truth = {50, 50, 70, 70};
    Dataset d = syntheticSet(truth, 0.01, 500, false);
    std::vector<double> w = {0, 0, 0, 0};
    AdamOptions opt;
    opt.iterations = 200;
    opt.frozen = {true, true, false, false};
    tune(d, w, 0.01, opt);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 0);
    EXPECT_GT(w[2], 10);
}

TEST(Tuner, EndgameScaleAndPhaseWeighTheParts) {
    // Endgame weight counts only through the unscaled endgame share.
    Dataset d;
    d.add({{0, 2}}, 6, 32, 1);
    std::vector<double> w = {10, 100};
    EXPECT_DOUBLE_EQ(linearEval(d, d.samples[0], w), (20.0 * 6 + 200.0 * 0.5 * 18) / 24);
    Dataset none;
    EXPECT_EQ(meanError(none, w, 0.01, 3), 0);
}

TEST(Tuner, L2KeepsUnusedWeightsAtTheirStart) {
    // Weight 1 appears in a single sample; with the pull it barely moves, without it it does.
    Dataset d;
    for (int i = 0; i < 400; ++i) d.add({{0, 1}}, 24, 64, sigmoid(0.01, 100));
    d.add({{0, 1}, {1, 1}}, 24, 64, 1.0);
    AdamOptions opt;
    opt.iterations = 600;
    opt.rate = 2;
    std::vector<double> free = {0, 0, 0, 0};
    tune(d, free, 0.01, opt);
    opt.l2 = 1e-6;
    std::vector<double> pulled = {0, 0, 0, 0};
    tune(d, pulled, 0.01, opt);
    EXPECT_GT(std::abs(free[2]), 50);
    EXPECT_LT(std::abs(pulled[2]), 10);
    EXPECT_GT(pulled[0], 70);  // a weight that many samples use still moves
}
