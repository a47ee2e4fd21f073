// Perft nodes per second of the engine-side chess model: start position to depth 5 (and the
// Kiwipete position to depth 4 for a middle-game mix). The "nodes/s" counter is the figure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/logic/MoveGen.h"
#include "engine/logic/TextIO.h"

namespace {

using ChessLogic::MoveGen;
using ChessLogic::Position;
using ChessLogic::Stockfish_Move;
using ChessLogic::TextIO;
using ChessLogic::UndoInfo;

// Walks the tree on one board in place: each move is made, its subtree counted and the move taken
// back, so pos returns to the caller unchanged. depth must be at least 1, since the recursion
// stops at exactly 1.
std::uint64_t Perft(Position& pos, int depth) {
    const std::vector<Stockfish_Move> moves = MoveGen::LegalMoves(pos);
    // The last ply is counted from the move list without playing it, so depth 1 from the start
    // position returns 20 at once.
    if (depth == 1) return moves.size();
    std::uint64_t nodes = 0;
    // One UndoInfo serves the whole loop because each move is undone before the next is made;
    // deeper calls hold their own.
    UndoInfo undo;
    for (const Stockfish_Move& m : moves) {
        pos.MakeMove(m, undo);
        nodes += Perft(pos, depth - 1);
        pos.UnMakeMove(m, undo);
    }
    return nodes;
}

void RunPerft(benchmark::State& state, const char* fen, int depth, std::uint64_t expected) {
    auto pos = TextIO::ReadFEN(fen);
    if (!pos) throw std::runtime_error("bad FEN");
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        const std::uint64_t n = Perft(*pos, depth);
        if (n != expected) state.SkipWithError("wrong perft count");
        nodes += n;
        benchmark::DoNotOptimize(n);
    }
    // "nodes" is the size of one tree, while "nodes/s" divides the sum over all iterations by the
    // measured time.
    state.counters["nodes"] = static_cast<double>(expected);
    state.counters["nodes/s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_PerftStartDepth5(benchmark::State& state) {
    RunPerft(state, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609);
}
BENCHMARK(BM_PerftStartDepth5)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PerftKiwipeteDepth4(benchmark::State& state) {
    RunPerft(state, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4,
             4085603);
}
BENCHMARK(BM_PerftKiwipeteDepth4)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
