// Time the player waits for the computer's move beyond the fixed 2000 ms hand-over delay: from
// the player's move (GameAINewComputer::MakeMove) to GameAIManager.DoAIMove, less 2000 ms.
//
// The frame loop runs in real time at 60 frames a second with its 0.02 s fixed tick, as in the
// game. The adapter's clock jumps 2000 ms forward at the player's move, so the delay itself is not
// waited out; what is measured is the frame that notices the delay is over, the fixed tick that
// sends the lines, the engine, the pipe, the monitor thread and the frame that hands the move
// over.
//
// Run: <build>/bin/pawnwick_engineconn_bench   (medians are printed per engine and level)

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "data/StaticData.h"
#include "engine/connection/GameAINewComputer.h"
#include "engine/connection/StockFishBridge.h"
#include "engine/connection/UciEngine.h"
#include "engine/logic/TextIO.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

double EpochMs() {
    using namespace std::chrono;
    return static_cast<double>(
               duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) /
           1000.0;
}

class TimingMatch : public IGameAIManager {
public:
    bool got = false;
    bool failed = false;
    Clock::time_point at;
    void DoAIMove(const std::string&, int) override {
        got = true;
        at = Clock::now();
    }
    void OnEngineFailed(const std::string&) override { failed = true; }
};

// Steps the loop at 60 Hz of real time until done() or 20 s.
bool RunFrames(Platform::FrameLoop& loop, Clock::time_point& last,
               const std::function<bool()>& done) {
    const auto frame = std::chrono::microseconds(16667);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_until(last + frame);
        auto now = Clock::now();
        loop.Step(std::chrono::duration<double>(now - last).count());
        last = now;
    }
    return true;
}

void HandOver(benchmark::State& state, const std::string& engine, int elo) {
    const std::string path =
        engine.empty() ? ChessEngine::UciEngine::ResolveEnginePath("texel") : engine;
    if (::access(path.c_str(), X_OK) != 0) {
        state.SkipWithError(("engine not built: " + path).c_str());
        return;
    }
    Platform::Log::SetMinimumLevel(Platform::Log::Level::Error);
    ChessEngine::UciEngine::SetEnginePath("texel", path);
    StaticData::indexStreng = elo;

    TimingMatch match;
    Platform::FrameLoop loop;
    loop.Spawn<StockFishBridge>();
    auto& adapter = loop.Spawn<GameAINewComputer>(&match);
    double offset = 0;
    adapter.SetClock([&] { return EpochMs() + offset; });
    auto last = Clock::now();
    loop.Step(0.0);

    for (auto _ : state) {
        adapter.SetOldMove("");
        adapter.StartEngineStockfishUndo(ChessLogic::TextIO::START_POS_FEN_STANDARD);
        match.got = false;
        bool ready = RunFrames(loop, last, [&] {
            return match.failed || (adapter.IsStockfishReadyOk() &&
                                    adapter.ctrl->GetComputerPlayer()->GetEngineState().State ==
                                        ChessEngine::MainState::Idle);
        });
        if (!ready || match.failed) {
            state.SkipWithError("engine did not start");
            break;
        }
        const auto start = Clock::now();
        adapter.MakeMove(12, 28, 0);  // e2e4
        offset += GameAINewComputer::kHandOverMillis;
        if (!RunFrames(loop, last, [&] { return match.got || match.failed; }) || match.failed) {
            state.SkipWithError("no answer");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(match.at - start).count());
    }
    ChessEngine::UciEngine::SetEnginePath("texel", "");
}

void Configure(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(HandOver, scripted_engine, SCRIPTED_ENGINE_PATH, 1200)->Apply(Configure);
BENCHMARK_CAPTURE(HandOver, pawnwick_engine_level1, "", -500)->Apply(Configure);
BENCHMARK_CAPTURE(HandOver, pawnwick_engine_elo900, "", 900)->Apply(Configure);
BENCHMARK_CAPTURE(HandOver, pawnwick_engine_elo1700, "", 1700)->Apply(Configure);
BENCHMARK_CAPTURE(HandOver, pawnwick_engine_elo2500, "", 2500)->Apply(Configure);

BENCHMARK_MAIN();
