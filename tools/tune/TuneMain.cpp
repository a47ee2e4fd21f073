// Tunes the engine's evaluation weights on positions with known game results.
//
//   pawnwick-tune -data FILE [-data FILE...] [-iters N] [-rate R] [-threads T] [-lambda L]
//                 [-l2 X] [-out FILE]
//
// Each data line is "<fen>|<result for White: 1, 0.5, 0>|<search score for White>". The
// target is lambda * result + (1 - lambda) * sigmoid(k * score). The tuned table is written
// to FILE as C++ source for opponent/Evaluate.cpp.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "opponent/Evaluate.h"
#include "tools/tune/Tuner.h"

using namespace Opponent;

namespace {

// Handed to the tuner through opt.report. The flush makes each line appear at once even when
// stdout is a pipe or a file, which would otherwise hold it back during a long run.
void report(int it, double err) {
    std::printf("iteration %d error %.7f\n", it, err);
    std::fflush(stdout);
}

// Weights are interleaved, so parameter idx has its middlegame value at w[2 * idx] and its endgame
// value at w[2 * idx + 1]. Both are rounded to whole numbers here, so the printed table can score
// slightly differently from the unrounded weights whose error main reports.
std::string formatTable(const std::vector<double>& w) {
    std::string out = "// clang-format off\nScore Params[NUM_PARAMS] = {\n";
    char buf[64];
    for (int s = 0; s < Eval::NUM_SECTIONS; ++s) {
        const Eval::Section& sec = Eval::SECTIONS[s];
        out += std::string("    // ") + sec.name + "\n";
        for (int i = 0; i < sec.count; ++i) {
            if (i % sec.perLine == 0) out += "   ";
            int idx = sec.start + i;
            std::snprintf(buf, sizeof buf, " {%4ld, %4ld},", std::lround(w[2 * idx]),
                          std::lround(w[2 * idx + 1]));
            out += buf;
            // A row ends when it is full or the section runs out. With perLine 8 and count 10,
            // breaks follow i = 7 and i = 9; a count of 8 meets both conditions at i = 7 but still
            // gets one break.
            if (i % sec.perLine == sec.perLine - 1 || i == sec.count - 1) out += "\n";
        }
    }
    out += "};\n// clang-format on\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string outPath;
    Tune::AdamOptions opt;
    opt.threads = 4;
    double lambda = 1.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "-data")
            files.push_back(v);
        else if (a == "-iters")
            opt.iterations = std::max(0, std::atoi(v.c_str()));
        else if (a == "-rate")
            opt.rate = std::atof(v.c_str());
        else if (a == "-threads")
            opt.threads = std::max(1, std::atoi(v.c_str()));
        else if (a == "-l2")
            opt.l2 = std::max(0.0, std::atof(v.c_str()));
        else if (a == "-lambda")
            lambda = std::clamp(std::atof(v.c_str()), 0.0, 1.0);
        else if (a == "-out")
            outPath = v;
        else {
            std::cerr << "unknown option " << a << "\n";
            return 2;
        }
    }
    if (files.empty()) {
        std::cerr << "usage: pawnwick-tune -data FILE [-iters N] [-rate R] [-threads T] "
                     "[-lambda L] [-l2 X] [-out FILE]\n";
        return 2;
    }
    initBitboards();

    // Every tenth position is kept aside to show whether the fit generalises.
    Tune::Dataset data, held;
    std::vector<double> results, scores;
    // Shared by all input files, so a position repeated in a later file is dropped too and the
    // first result read for it stands.
    std::unordered_set<Key> seen;
    Eval::Trace trace;
    std::vector<Tune::Term> terms;
    long lines = 0, bad = 0, special = 0, dup = 0;
    double mismatch = 0;
    std::vector<double> w(2 * Eval::NUM_PARAMS);
    for (int i = 0; i < Eval::NUM_PARAMS; ++i) {
        w[2 * i] = Eval::Params[i].mg;
        w[2 * i + 1] = Eval::Params[i].eg;
    }
    for (const std::string& file : files) {
        std::ifstream in(file);
        if (!in) {
            std::cerr << "cannot read " << file << "\n";
            return 1;
        }
        std::string line;
        Position pos;
        while (std::getline(in, line)) {
            ++lines;
            // When there is no first bar, npos is passed on as the start, so the second search
            // fails as well. For "fen|0.5|34" a is 3 and b is 7, and the result is the 3
            // characters from index 4.
            size_t a = line.find('|'), b = line.find('|', a == std::string::npos ? a : a + 1);
            if (a == std::string::npos || b == std::string::npos ||
                !pos.setFen(line.substr(0, a))) {
                ++bad;
                continue;
            }
            double result = std::atof(line.substr(a + 1, b - a - 1).c_str());
            double score = std::atof(line.substr(b + 1).c_str());
            if (!seen.insert(pos.key()).second) {
                ++dup;
                continue;
            }
            int e = Eval::evaluateTrace(pos, trace);
            if (trace.special) {
                ++special;
                continue;
            }
            terms.clear();
            // Only parameters with a nonzero coefficient are stored, which keeps each sample
            // sparse.
            for (int p = 0; p < Eval::NUM_PARAMS; ++p)
                if (trace.coef[p]) terms.push_back({uint16_t(p), trace.coef[p]});
            // The count is of distinct positions, including those dropped as special. If the 10th
            // is special, nothing is held out until the 20th. Held positions skip the pushes
            // below, so results[i] and scores[i] stay in step with data.samples[i].
            if (seen.size() % 10 == 0) {
                held.add(terms, trace.phase, trace.scale, result);
                continue;
            }
            data.add(terms, trace.phase, trace.scale, result);
            results.push_back(result);
            scores.push_back(score);
            // The engine's score is for the side to move, while the linear one is for White: 30
            // with Black to move becomes -30.
            int white = pos.sideToMove() == WHITE ? e : -e;
            mismatch += std::abs(white - Tune::linearEval(data, data.samples.back(), w));
        }
    }
    size_t n = data.samples.size();
    std::printf("lines %ld, unreadable %ld, duplicates %ld, endgame-rule positions %ld, used %zu\n",
                lines, bad, dup, special, n);
    // Leaves before the division by n and the fit, both of which need at least one sample.
    if (!n) return 1;
    std::printf("mean |linear - engine eval| = %.3f cp\n", mismatch / double(n));

    // Must come before the blending below, which uses k to turn scores into expected results; the
    // targets are still the plain game results here.
    double k = Tune::fitK(data, w, opt.threads);
    // With lambda 0.75, a win whose score maps to 0.6 gets the target 0.75 + 0.25 * 0.6 = 0.9.
    // Held-out targets remain plain results, so below lambda 1 the two printed errors measure
    // different things.
    if (lambda < 1.0)
        for (size_t i = 0; i < n; ++i)
            data.samples[i].target =
                float(lambda * results[i] + (1 - lambda) * Tune::sigmoid(k, scores[i]));
    std::printf("k = %.6f\nerror before %.7f (held out %.7f)\n", k,
                Tune::meanError(data, w, k, opt.threads), Tune::meanError(held, w, k, opt.threads));
    std::fflush(stdout);
    opt.report = report;
    // Updates w in place while k stays fixed, so the errors before and after are on the same
    // scale.
    double after = Tune::tune(data, w, k, opt);
    std::printf("error after %.7f (held out %.7f)\n", after,
                Tune::meanError(held, w, k, opt.threads));
    std::string table = formatTable(w);
    if (outPath.empty()) {
        std::fputs(table.c_str(), stdout);
    } else {
        std::ofstream out(outPath);
        out << table;
    }
    return 0;
}
