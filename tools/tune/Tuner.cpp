/*
 * Fits the weights of a linear evaluation to samples with known target scores. Samples are ranges
 * in one shared pool of terms; linearEval turns a range into a score, sigmoid maps that to 0..1,
 * and meanError averages the squared misses. fitK searches for the k that suits given weights, and
 * tune then moves the weights by gradient steps with k held fixed. Both lean on a helper that
 * splits the samples over threads, where each thread writes only to its own slot and the caller
 * adds the slots up after the join.
 */
#include "tools/tune/Tuner.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace Tune {

void Dataset::add(const std::vector<Term>& t, int phase, int scale, double target) {
    Sample s;
    // Taken before the insert below, while the pool's size is still the index of this sample's
    // first term.
    s.first = uint32_t(terms.size());
    s.size = uint32_t(t.size());
    s.phase = uint8_t(std::clamp(phase, 0, 24));
    s.scale = uint8_t(std::clamp(scale, 0, 64));
    s.target = float(target);
    terms.insert(terms.end(), t.begin(), t.end());
    samples.push_back(s);
}

double linearEval(const Dataset& d, const Sample& s, const std::vector<double>& w) {
    double mg = 0, eg = 0;
    for (uint32_t i = 0; i < s.size; ++i) {
        const Term& t = d.terms[s.first + i];
        mg += t.count * w[2 * t.index];
        eg += t.count * w[2 * t.index + 1];
    }
    // With phase 6, scale 32, mg 20 and eg 200 this is (20 * 6 + 200 * 0.5 * 18) / 24 = 80.
    return (mg * s.phase + eg * (s.scale / 64.0) * (24 - s.phase)) / 24.0;
}

double sigmoid(double k, double eval) {
    return 1.0 / (1.0 + std::exp(-k * eval));
}

namespace {

// Runs fn(begin, end, slot) over the samples split into `threads` parts.
template <typename Fn>
void parallel(size_t n, int threads, Fn fn) {
    threads = std::max(1, threads);
    std::vector<std::thread> pool;
    // Rounded up so that no sample is left over: 5 samples on 4 threads give chunks of 2 and the
    // ranges 0-2, 2-4, 4-5 and 5-5. The clamps to n make the surplus ranges empty, but fn still
    // runs for them.
    size_t chunk = (n + threads - 1) / threads;
    for (int t = 0; t < threads; ++t) {
        size_t b = std::min(n, t * chunk), e = std::min(n, b + chunk);
        pool.emplace_back(fn, b, e, t);
    }
    for (auto& th : pool) th.join();
}

}  // namespace

double meanError(const Dataset& d, const std::vector<double>& w, double k, int threads) {
    if (d.samples.empty()) return 0;
    std::vector<double> sums(std::max(1, threads), 0.0);
    parallel(d.samples.size(), threads, [&](size_t b, size_t e, int slot) {
        double s = 0;
        for (size_t i = b; i < e; ++i) {
            double diff = d.samples[i].target - sigmoid(k, linearEval(d, d.samples[i], w));
            s += diff * diff;
        }
        sums[slot] = s;
    });
    double total = 0;
    for (double s : sums) total += s;
    return total / double(d.samples.size());
}

double fitK(const Dataset& d, const std::vector<double>& w, int threads) {
    // The error is smooth and has one minimum in k; golden-section search on a wide bracket.
    double lo = 1e-4, hi = 0.1;
    // Since g * g = 1 - g, one inner point of the old bracket is also an inner point of the new
    // one, so each step needs just one new meanError.
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    double fa = meanError(d, w, a, threads), fb = meanError(d, w, b, threads);
    for (int i = 0; i < 40; ++i) {
        if (fa < fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - g * (hi - lo);
            fa = meanError(d, w, a, threads);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + g * (hi - lo);
            fb = meanError(d, w, b, threads);
        }
    }
    return (lo + hi) / 2;
}

double tune(const Dataset& d, std::vector<double>& w, double k, const AdamOptions& opt) {
    const size_t n = w.size();
    const int threads = std::max(1, opt.threads);
    const std::vector<double> start = w;
    std::vector<double> m(n, 0.0), v(n, 0.0);
    std::vector<std::vector<double>> grads(threads, std::vector<double>(n));
    const double beta1 = 0.9, beta2 = 0.999, eps = 1e-8;
    const double invN = d.samples.empty() ? 0 : 1.0 / double(d.samples.size());
    for (int it = 1; it <= opt.iterations; ++it) {
        parallel(d.samples.size(), threads, [&](size_t b, size_t e, int slot) {
            std::vector<double>& g = grads[slot];
            // Cleared by the worker itself, even for an empty range, so nothing from the last
            // iteration reaches the sum over slots.
            std::fill(g.begin(), g.end(), 0.0);
            for (size_t i = b; i < e; ++i) {
                const Sample& s = d.samples[i];
                double p = sigmoid(k, linearEval(d, s, w));
                // d/d eval of (target - p)^2
                double de = -2.0 * (s.target - p) * p * (1 - p) * k;
                // The same phase and scale shares as in linearEval; a change to that formula has
                // to be made here too.
                double gm = de * s.phase / 24.0;
                double ge = de * (s.scale / 64.0) * (24 - s.phase) / 24.0;
                for (uint32_t j = 0; j < s.size; ++j) {
                    const Term& t = d.terms[s.first + j];
                    g[2 * t.index] += gm * t.count;
                    g[2 * t.index + 1] += ge * t.count;
                }
            }
        });
        // Undoes the bias of averages that start at zero. At it = 1, c1 is 0.1 and m is 0.1 * g,
        // so the first step is about opt.rate long whatever the size of g.
        double c1 = 1 - std::pow(beta1, it), c2 = 1 - std::pow(beta2, it);
        for (size_t j = 0; j < n; ++j) {
            // The frozen list, when not empty, needs an entry for each of the n interleaved
            // weights.
            if (!opt.frozen.empty() && opt.frozen[j]) continue;
            double g = 0;
            for (int t = 0; t < threads; ++t) g += grads[t][j];
            g = g * invN + 2 * opt.l2 * (w[j] - start[j]);
            m[j] = beta1 * m[j] + (1 - beta1) * g;
            v[j] = beta2 * v[j] + (1 - beta2) * g * g;
            w[j] -= opt.rate * (m[j] / c1) / (std::sqrt(v[j] / c2) + eps);
        }
        if (opt.report && opt.reportEvery > 0 && it % opt.reportEvery == 0)
            opt.report(it, meanError(d, w, k, threads));
    }
    return meanError(d, w, k, threads);
}

}  // namespace Tune
