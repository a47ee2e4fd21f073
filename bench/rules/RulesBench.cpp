// Run: <build>/bin/pawnwick_rules_bench
#include <benchmark/benchmark.h>

#include <cstdint>

#include "rules/ChessBoard.h"
#include "rules/Evaluator.h"

using namespace TarnChess;

namespace {

std::uint64_t Perft(const ChessBoard& board, int depth) {
    const auto& moves = board.GetValidMoves();
    if (depth == 1) return moves.size();
    std::uint64_t nodes = 0;
    for (const auto& move : moves) nodes += Perft(*board.Move(move), depth - 1);
    return nodes;
}

// Fresh tree each time: measures generation, not the memoised lookups.
void BM_PerftStart(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        nodes = Perft(*ChessBoard::NewGame(), depth);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerftStart)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

// The one search the match runs per game: depth 1 from the initial position.
void BM_OpeningMove(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Evaluator::GetBestMove(ChessBoard::NewGame(), 1));
    }
}
BENCHMARK(BM_OpeningMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
