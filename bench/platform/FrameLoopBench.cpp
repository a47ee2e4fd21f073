// Cost of one frame with many live objects, each with a waiting routine and a running tween
// (a busy menu has a few hundred). Run: <build>/bin/pawnwick_platform_bench
#include <benchmark/benchmark.h>

#include "platform/FrameLoop.h"

namespace {

class Busy : public Platform::SceneObject {
public:
    void Start() override {
        StartRoutine([this]() -> Platform::Routine {
            for (;;) {
                co_await Platform::WaitForSeconds(0.5);
                ++ticks;
            }
        });
        tweens().Float(0, 1, 1e9, [this](float v) { value = v; });
    }
    void Update() override { ++updates; }
    int ticks = 0;
    int updates = 0;
    float value = 0;
};

void BM_FrameWithObjects(benchmark::State& state) {
    Platform::FrameLoop loop;
    for (int i = 0; i < state.range(0); ++i) loop.Spawn<Busy>();
    loop.Step(1.0 / 60.0);
    for (auto _ : state) loop.Step(1.0 / 60.0);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FrameWithObjects)->Arg(10)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
