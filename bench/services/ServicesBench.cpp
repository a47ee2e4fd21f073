// What one analytics event costs the frame loop, and whether a stalled disk or a stalled upload
// address changes a frame's time. Every case sends through the real facade into the real log.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "services/analytics/AnalyticController.h"
#include "services/analytics/AnalyticsHelper.h"
#include "services/analytics/EventLog.h"
#include "services/net/HttpClient.h"

namespace {

enum class Trouble { None, StalledDisk, StalledEndpoint };

// A listening socket nobody accepts from: connections open, requests are never answered.
struct SilentServer {
    int fd = -1;
    int port = 0;
    SilentServer() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 64);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd); }
};

struct Rig {
    QTemporaryDir dir;
    std::atomic<bool> release{false};
    std::unique_ptr<SilentServer> server;
    std::shared_ptr<Services::EventLog> log;

    explicit Rig(Trouble trouble) {
        Services::EventLogOptions o;
        o.folder = dir.path().toStdString() + "/analytics";
        o.installId = "bench";
        if (trouble == Trouble::StalledDisk) {
            o.beforeWrite = [this] {
                while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            };
        }
        if (trouble == Trouble::StalledEndpoint) {
            server = std::make_unique<SilentServer>();
            o.uploadUrl = "http://127.0.0.1:" + std::to_string(server->port) + "/";
            o.batchSize = 20;
            o.flushSeconds = 0.05;
            o.uploadTimeoutMs = 60000;
        }
        log = std::make_shared<Services::EventLog>(o);
        Quenrix::AnalyticsHelper::SetSink(log);
    }
    ~Rig() {
        release = true;
        Quenrix::AnalyticsHelper::SetSink(nullptr);
        log.reset();
    }
};

void Counters(benchmark::State& state, const Rig& rig) {
    state.counters["written"] = static_cast<double>(rig.log->written());
    state.counters["dropped"] = static_cast<double>(rig.log->dropped());
}

// Lets the writer catch up every 1000 events (outside the timing) so the healthy cases measure
// the queued path, not the full-queue drop; a stalled disk never catches up and drops.
void CatchUp(benchmark::State& state, Rig& rig, std::int64_t& sent) {
    if (++sent % 1000 != 0) return;
    state.PauseTiming();
    rig.log->Flush(rig.release ? 5000 : 0);
    state.ResumeTiming();
}

// One "click_button_ev" (two parameters, the player level computed) from the frame loop.
void BM_OneEvent(benchmark::State& state) {
    Rig rig(static_cast<Trouble>(state.range(0)));
    if (state.range(0) != static_cast<int>(Trouble::StalledDisk)) rig.release = true;
    std::int64_t sent = 0;
    for (auto _ : state) {
        AnalyticController::SendEventClickButton("PlayBtn");
        CatchUp(state, rig, sent);
    }
    Counters(state, rig);
}
BENCHMARK(BM_OneEvent)->Arg(0)->Arg(1)->Arg(2)->ArgName("trouble");

// The 23-parameter "level_up", the largest event of the game.
void BM_LevelUpEvent(benchmark::State& state) {
    Rig rig(static_cast<Trouble>(state.range(0)));
    if (state.range(0) != static_cast<int>(Trouble::StalledDisk)) rig.release = true;
    std::int64_t sent = 0;
    for (auto _ : state) {
        AnalyticController::SendEventLevelUp({"Win", QUICK, 3, 40, 1});
        CatchUp(state, rig, sent);
    }
    Counters(state, rig);
}
BENCHMARK(BM_LevelUpEvent)->Arg(0)->Arg(1)->ArgName("trouble");

// A frame of the loop whose update sends ten events (far more than any screen does), with a
// healthy disk (0), a disk that never returns (1) and an upload address that never answers (2).
void BM_FrameWithTenEvents(benchmark::State& state) {
    Rig rig(static_cast<Trouble>(state.range(0)));
    Platform::FrameLoop loop;
    loop.AddHook(Platform::FrameLoop::Hook::Update, [] {
        for (int i = 0; i < 10; ++i) AnalyticController::SendEventClickButton("UndoBtn");
    });
    if (state.range(0) != static_cast<int>(Trouble::StalledDisk)) rig.release = true;
    std::int64_t frames = 0;
    for (auto _ : state) {
        loop.Step(1.0 / 60.0);
        frames += 9;  // ten events a frame: catch up every hundred frames
        CatchUp(state, rig, frames);
    }
    Counters(state, rig);
}
BENCHMARK(BM_FrameWithTenEvents)->Arg(0)->Arg(1)->Arg(2)->ArgName("trouble")->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Platform::Log::SetStderrEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Services::HttpClient::ShutdownShared();
    return 0;
}
