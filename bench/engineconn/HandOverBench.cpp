// Time the player waits for the computer's move beyond the fixed 2000 ms hand-over delay: from
// the player's move (GameAINewComputer::MakeMove) to GameAIManager.DoAIMove, less 2000 ms.
//
// The frame loop is driven as in the game: by Platform::FrameDriver on a Qt event loop (a frame
// every 16 ms, and the frames that the engine's output, the monitor thread's answer, the fixed
// tick of queued lines and the end of the delay ask for). The player's move is made inside a
// frame. The adapter's clock jumps forward by all but the last 100 ms of the delay, so most of
// the delay is not waited out while its end is still met in real time; what is measured is the
// frame at the delay's end, the fixed tick that sends the lines, the engine, the pipe, the
// monitor thread and the frame that hands the move over.
//
// Run: <build>/bin/pawnwick_engineconn_bench   (median, 90th percentile and maximum of 15 runs
// per engine and level)

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "data/StaticData.h"
#include "engine/connection/GameAINewComputer.h"
#include "engine/connection/StockFishBridge.h"
#include "engine/connection/UciEngine.h"
#include "engine/logic/TextIO.h"
#include "platform/FrameDriver.h"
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

// The part of the delay waited in real time.
constexpr double kRealWaitMillis = 100.0;

// Runs the Qt event loop (and so the frames) until done() or 20 s.
bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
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
    Platform::FrameDriver driver(loop,
                                 [&](double seconds) { loop.Step(std::clamp(seconds, 0.0, 0.25)); });
    loop.Spawn<StockFishBridge>();
    auto& adapter = loop.Spawn<GameAINewComputer>(&match);
    double offset = 0;
    adapter.SetClock([&] { return EpochMs() + offset; });
    loop.Step(0.0);  // the bridge opens at its start
    driver.start();

    double requested = 0;
    static int run = 0;
    for (auto _ : state) {
        adapter.SetOldMove("");
        adapter.StartEngineStockfishUndo(ChessLogic::TextIO::START_POS_FEN_STANDARD);
        match.got = false;
        bool ready = RunUntil([&] {
            return match.failed || (adapter.IsStockfishReadyOk() &&
                                    adapter.ctrl->GetComputerPlayer()->GetEngineState().State ==
                                        ChessEngine::MainState::Idle);
        });
        if (!ready || match.failed) {
            state.SkipWithError("engine did not start");
            break;
        }
        // The player thinks a while (regular frames only, as in the game), a little longer each
        // run so that the moves fall at every phase of the frames against the fixed ticks; then
        // the move is made inside a frame, as the match makes it.
        const auto thinkEnd = Clock::now() + std::chrono::milliseconds(150 + 3 * (run++ % 20));
        RunUntil([&] { return Clock::now() >= thinkEnd; });
        Clock::time_point start{};
        const auto framesBefore = driver.requestedFrames();
        loop.Post([&] {
            start = Clock::now();
            adapter.MakeMove(12, 28, 0);  // e2e4
            offset += GameAINewComputer::kHandOverMillis - kRealWaitMillis;
        });
        if (!RunUntil([&] { return match.got || match.failed; }) || match.failed) {
            state.SkipWithError("no answer");
            break;
        }
        requested += static_cast<double>(driver.requestedFrames() - framesBefore);
        state.SetIterationTime(std::chrono::duration<double>(match.at - start).count() -
                               kRealWaitMillis / 1000.0);
    }
    state.counters["requested_frames"] = requested;
    ChessEngine::UciEngine::SetEnginePath("texel", "");
}

double Percentile(const std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(s.size() - 1) + 0.5);
    return s[std::min(i, s.size() - 1)];
}

void Configure(benchmark::internal::Benchmark* b) {
    b->UseManualTime()
        ->Iterations(1)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("p90", [](const std::vector<double>& v) { return Percentile(v, 0.9); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return Percentile(v, 1.0); })
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(HandOver, scripted_engine, SCRIPTED_ENGINE_PATH, 1200)->Apply(Configure);
BENCHMARK_CAPTURE(HandOver, pawnwick_engine_level1, "", -500)->Apply(Configure);
BENCHMARK_CAPTURE(HandOver, pawnwick_engine_elo900, "", 900)->Apply(Configure);
BENCHMARK_CAPTURE(HandOver, pawnwick_engine_elo1700, "", 1700)->Apply(Configure);
BENCHMARK_CAPTURE(HandOver, pawnwick_engine_elo2500, "", 2500)->Apply(Configure);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the event loop the frames run on
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
