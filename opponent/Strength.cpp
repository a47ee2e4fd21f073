#include "opponent/Strength.h"

#include <algorithm>
#include <cmath>

namespace Opponent {

namespace {

struct Band {
    int strength, minElo, maxElo;
};

// The strength steps the game uses, each with the Elo band it stands for.
constexpr Band BANDS[] = {
    {0, -625, -573},   {10, -572, -397},  {20, -396, -146},  {30, -145, 203},    {45, 204, 472},
    {60, 473, 678},    {75, 679, 890},    {100, 891, 916},   {200, 917, 1054},   {300, 1055, 1320},
    {375, 1321, 1407}, {400, 1408, 1693}, {500, 1694, 1937}, {600, 1938, 2072},  {675, 2073, 2181},
    {750, 2182, 2293}, {875, 2294, 2359}, {950, 2360, 2409}, {1000, 2410, 2411},
};

double midpoint(const Band& b) {
    return (b.minElo + b.maxElo) / 2.0;
}

double lerp(double a, double b, double t) {
    return a + (b - a) * std::clamp(t, 0.0, 1.0);
}

}  // namespace

int eloFromStrength(int strength) {
    strength = std::clamp(strength, 0, 1000);
    for (size_t i = 0; i + 1 < std::size(BANDS); ++i) {
        const Band& lo = BANDS[i];
        const Band& hi = BANDS[i + 1];
        if (strength >= lo.strength && strength <= hi.strength) {
            double t = double(strength - lo.strength) / double(hi.strength - lo.strength);
            return int(std::lround(lerp(midpoint(lo), midpoint(hi), t)));
        }
    }
    return int(std::lround(midpoint(BANDS[std::size(BANDS) - 1])));
}

Handicap handicapForElo(int elo, uint64_t seed) {
    Handicap h;
    if (elo >= MAX_ELO) return h;
    h.active = true;
    h.seed = seed;
    double e = std::clamp(double(elo), double(MIN_ELO), double(MAX_ELO));
    // Thinking effort doubles every 230 Elo; the weakest levels still look one move ahead.
    double nodes = 60.0 * std::pow(2.0, (e + 200.0) / 230.0);
    h.nodeBudget = uint64_t(std::clamp(nodes, 30.0, 4.0e6));
    if (e < 200)
        h.maxDepth = 1;
    else if (e < 500)
        h.maxDepth = 2;
    else if (e < 800)
        h.maxDepth = 3;
    else if (e < 1100)
        h.maxDepth = 4;
    else if (e < 1400)
        h.maxDepth = 5;
    else if (e < 1700)
        h.maxDepth = 7;
    else if (e < 2000)
        h.maxDepth = 9;
    else
        h.maxDepth = 64;
    h.wallCapMs = int64_t(lerp(150.0, 1000.0, (e - 0.0) / 2400.0));
    // Overlooked replies: common at the bottom, rare near the top.
    h.blindBase = lerp(0.40, 0.0, (e + 200.0) / 2500.0);
    h.blindGrowth = lerp(0.10, 0.0, (e + 200.0) / 2300.0);
    h.evalNoise = int(lerp(220.0, 0.0, (e + 625.0) / 2900.0));
    // Random moves only where the Elo calls for near-random play.
    h.randomMove = lerp(1.0, 0.0, (e + 625.0) / 1100.0);
    return h;
}

}  // namespace Opponent
