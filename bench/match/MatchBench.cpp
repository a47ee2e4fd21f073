// Figures of the game scene without a window:
//  - frame time of the match, the board controller and the QML view's state during a game with
//    its slide and capture animations (percentiles over every frame of the game), and
//  - heap held by the match after 50, 100 and 200 half-moves (every position keeps its rules
//    board and that board's memoised successors, for undo and the stored history).
// Run: <build>/bin/pawnwick_match_bench
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "board/ChessManager.h"
#include "data/StaticData.h"
#include "match/GameAIManager.h"
#include "match/scene/PlayAIScene.h"

namespace {

// The engine side answers with a random legal move a few frames after the player's move.
class ScriptedEngine : public IMatchEngine {
public:
    int waiting = -1;
    void StartEngineStockfish(const std::string&) override {}
    void StartEngineStockfishUndo(const std::string&) override {}
    void MakeMove(int, int, int) override { waiting = 30; }
    std::string GetFen() const override { return "fen"; }
    void SetFen(const std::string&) override {}
    void SetOldMove(const std::string&) override {}
    void RequestMoveAgain() override { waiting = 1; }
};

void SetUpRecords() {
    StaticData::ResetToDefaults();
    StaticData::userData.emplace();
    StaticData::metaData.emplace();
    StaticData::metaData->data.gameConfig.timeGame.unlimited.total = 100000;
    StaticData::gameMode = UNLIMITED;
}

int CellOf(const GameAIManager& m, const TarnChess::Coordinate& c) {
    const int index = c.col + 8 * (7 - c.row);
    return m.AIColor == WHITE ? 63 - index : index;
}

// Moves that keep a game going: pawn moves first (they keep the fifty-move count low), never a
// capture of the last pieces.
TarnChess::ChessMove PickMove(const TarnChess::BoardPtr& board, std::mt19937& rng) {
    const auto& moves = board->GetValidMoves();
    std::vector<TarnChess::ChessMove> pawnMoves;
    for (const auto& m : moves) {
        if (TarnChess::KindOf((*board)[m.source]) == TarnChess::Pawn &&
            TarnChess::KindOf((*board)[m.target]) == TarnChess::Empty) {
            pawnMoves.push_back(m);
        }
    }
    const auto& pool = (!pawnMoves.empty() && rng() % 3 != 0) ? pawnMoves : moves;
    return pool[rng() % pool.size()];
}

struct Game {
    std::shared_ptr<ChessManager> board = std::make_shared<ChessManager>();
    ScriptedEngine engine;
    std::unique_ptr<GameAIManager> match;
    std::mt19937 rng{7};
    int pendingTap = -1;

    Game() {
        SetUpRecords();
        match = std::make_unique<GameAIManager>(*board, engine, MatchServices{}, 3);
        match->Start();
        board->SetBoardSize(520, 520);
    }
    // One frame of 1/60 s; the player taps as soon as no piece is sliding.
    void Frame() {
        const double dt = 1.0 / 60.0;
        if (engine.waiting > 0 && --engine.waiting == 0) {
            match->DoAIMove(PickMove(match->curentBoard, rng).ToString(), 0);
        }
        if (board->IsMyTurn() && board->slides.empty() && !match->GameEnded()) {
            if (board->IsPromoting()) {
                board->OnPromoteClick(QUEEN);
            } else if (pendingTap >= 0) {
                board->PressCell(pendingTap);
                pendingTap = -1;
            } else if (!match->curentBoard->GetValidMoves().empty()) {
                const auto move = PickMove(match->curentBoard, rng);
                board->PressCell(CellOf(*match, move.source));
                pendingTap = CellOf(*match, move.target);
            }
        }
        board->Update(dt);
        match->Update(dt);
        match->EndOfFrame();
    }
    int HalfMoves() const { return static_cast<int>(match->history.chessMoves.size()) - 1; }
};

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_GameFrameTime(benchmark::State& state) {
    std::vector<double> frames;
    int halfMoves = 0;
    for (auto _ : state) {
        Game game;
        while (game.HalfMoves() < 200 && !game.match->GameEnded()) {
            const auto t0 = std::chrono::steady_clock::now();
            game.Frame();
            benchmark::DoNotOptimize(ReadSceneState(*game.match));  // what the view reads
            const auto t1 = std::chrono::steady_clock::now();
            frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        halfMoves = game.HalfMoves();
    }
    std::sort(frames.begin(), frames.end());
    const auto pct = [&](double p) {
        return frames.empty() ? 0.0 : frames[static_cast<std::size_t>(p * (frames.size() - 1))];
    };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["half_moves"] = halfMoves;
    state.counters["p50_us"] = pct(0.50);
    state.counters["p95_us"] = pct(0.95);
    state.counters["p99_us"] = pct(0.99);
    state.counters["max_us"] = frames.empty() ? 0.0 : frames.back();
}
BENCHMARK(BM_GameFrameTime)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HeapAfterHalfMoves(benchmark::State& state) {
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        Game game;
        std::size_t at50 = 0, at100 = 0, at200 = 0;
        while (game.HalfMoves() < 200 && !game.match->GameEnded()) {
            game.Frame();
            if (!at50 && game.HalfMoves() >= 50) at50 = HeapInUse() - before;
            if (!at100 && game.HalfMoves() >= 100) at100 = HeapInUse() - before;
        }
        at200 = HeapInUse() - before;
        state.counters["half_moves"] = game.HalfMoves();
        state.counters["heap_kb_at_50"] = static_cast<double>(at50) / 1024.0;
        state.counters["heap_kb_at_100"] = static_cast<double>(at100) / 1024.0;
        state.counters["heap_kb_at_end"] = static_cast<double>(at200) / 1024.0;
        state.counters["kb_per_half_move"] =
            static_cast<double>(at200) / 1024.0 / std::max(1, game.HalfMoves());
    }
}
BENCHMARK(BM_HeapAfterHalfMoves)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
