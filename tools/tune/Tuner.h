// Texel-style tuning of a tapered linear evaluation: each sample is a sparse list of weight
// counts with a game phase and an endgame scale, and a target score in [0, 1].
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tune {

struct Term {
    uint16_t index;  // weight number
    int16_t count;   // White minus Black
};

struct Sample {
    uint32_t first, size;  // range in Dataset::terms
    uint8_t phase;         // 0..24: share of the middlegame weight, out of 24
    uint8_t scale;         // 0..64: endgame scale, out of 64
    float target;          // 1 White wins, 0 Black wins
};

struct Dataset {
    std::vector<Term> terms;
    std::vector<Sample> samples;
    void add(const std::vector<Term>& t, int phase, int scale, double target);
};

// Weights are interleaved: 2*i is the middlegame value of weight i, 2*i+1 its endgame value.
double linearEval(const Dataset& d, const Sample& s, const std::vector<double>& w);

double sigmoid(double k, double eval);

// Mean squared error of sigmoid(k * eval) against the targets.
double meanError(const Dataset& d, const std::vector<double>& w, double k, int threads);

// The k that gives the least error for the current weights.
double fitK(const Dataset& d, const std::vector<double>& w, int threads);

struct AdamOptions {
    int iterations = 1000;
    double rate = 1.0;
    int threads = 1;
    std::vector<bool> frozen;  // per weight (2 entries each); empty: none
    // Pull towards the starting weights: adds l2 * sum (w - w0)^2 to the error, so weights
    // that few samples use stay near their start instead of fitting noise.
    double l2 = 0;
    // Called every `reportEvery` iterations with the iteration and the current error.
    int reportEvery = 100;
    void (*report)(int, double) = nullptr;
};

// Full-batch Adam on the mean squared error; returns the final error.
double tune(const Dataset& d, std::vector<double>& w, double k, const AdamOptions& opt);

}  // namespace Tune
