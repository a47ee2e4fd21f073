// Engine speed: move generation (perft with and without bulk counting), evaluation, search.
//   build/bin/opponent_bench
#include <benchmark/benchmark.h>

#include "opponent/Evaluate.h"
#include "opponent/MoveGen.h"
#include "opponent/Position.h"
#include "opponent/Search.h"

using namespace Opponent;

namespace {

// All four benchmarks use this one position, so their figures describe the same middle game with
// castling open to both sides.
const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

void BM_PerftBulk(benchmark::State& state) {
    Position pos;
    pos.setFen(KIWIPETE);
    uint64_t nodes = 0;
    // nodes adds up over the iterations and the rate counter divides the sum by the time: ten
    // passes of 4085603 nodes count as 40856030.
    for (auto _ : state) nodes += perft(pos, 4, true);
    state.counters["nps"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerftBulk)->Unit(benchmark::kMillisecond);

void BM_PerftNoBulk(benchmark::State& state) {
    Position pos;
    pos.setFen(KIWIPETE);
    uint64_t nodes = 0;
    // Same position and depth as the bulk run, so the two rates differ only by the last argument.
    for (auto _ : state) nodes += perft(pos, 4, false);
    state.counters["nps"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerftNoBulk)->Unit(benchmark::kMillisecond);

void BM_Evaluate(benchmark::State& state) {
    Position pos;
    pos.setFen(KIWIPETE);
    for (auto _ : state) benchmark::DoNotOptimize(evaluate(pos));
}
BENCHMARK(BM_Evaluate);

void BM_SearchDepth10(benchmark::State& state) {
    Position pos;
    pos.setFen(KIWIPETE);
    Searcher s;
    s.setSilent(true);
    uint64_t nodes = 0;
    for (auto _ : state) {
        // Entries kept from the previous pass would shorten the next search, so the table is
        // emptied each time; the clearing falls inside the timed loop.
        s.clearHash();
        SearchLimits limits;
        limits.depth = 10;
        nodes += s.run(pos, limits).nodes;
    }
    state.counters["nps"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchDepth10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
