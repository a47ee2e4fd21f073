// Save and load of a player record with a full history (4 modes x 15 games x 80 positions).
//   ./pawnwick_data_bench
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "../../tests/data/SampleRecord.h"
#include "data/Commons.h"
#include "data/LoadData.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"

namespace {

// Points the process-wide player store and resources at a temporary folder for one benchmark. It
// has to be declared before StaticData is filled, because its constructor resets StaticData to
// defaults.
struct Store {
    QTemporaryDir dir;
    Store() {
        Platform::Log::SetStderrEnabled(false);
        // An instance left open from earlier is closed before the path changes, so the next use
        // opens the store under the new folder.
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::SetPersistentDataPath(dir.path().toStdString());
        Platform::Resources::SetOverrideFolder(PAWNWICK_BENCH_RESOURCES);
        StaticData::ResetToDefaults();
    }
    // The body runs before the member dir is destroyed, so the store is closed while its folder
    // still exists.
    ~Store() { Platform::PlayerPrefs::CloseInstance(); }
};

void BM_SerializeFullRecord(benchmark::State& state) {
    UserData::UserData record = DataSamples::FullRecord(1);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = UserData::Serialize(record);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerializeFullRecord)->Unit(benchmark::kMillisecond);

void BM_ParseFullRecord(benchmark::State& state) {
    // The text is built once outside the loop, so only parsing is timed, each pass into a fresh
    // record and issue list.
    std::string text = UserData::Serialize(DataSamples::FullRecord(1));
    for (auto _ : state) {
        UserData::UserData record;
        DataJson::ReadIssues issues;
        benchmark::DoNotOptimize(UserData::Parse(text, record, issues));
    }
}
BENCHMARK(BM_ParseFullRecord)->Unit(benchmark::kMillisecond);

// Commons::SaveUserData: serialise, store, commit (fsync).
void BM_SaveUserData(benchmark::State& state) {
    Store store;
    StaticData::userData = DataSamples::FullRecord(1);
    for (auto _ : state) {
        // The gold count rises by one each pass, so every save carries a record that differs from
        // the last.
        StaticData::userData->data.gold++;
        Commons::SaveUserData();
    }
}
BENCHMARK(BM_SaveUserData)->Unit(benchmark::kMillisecond);

// What start-up pays for the record: open the store, read and parse it.
void BM_LoadUserDataFromStore(benchmark::State& state) {
    Store store;
    StaticData::userData = DataSamples::FullRecord(1);
    Commons::SaveUserData();
    for (auto _ : state) {
        // Without this close, later passes would read from the store already open and leave out
        // the cost of opening it. The close itself is timed too.
        Platform::PlayerPrefs::CloseInstance();
        std::string text = Platform::PlayerPrefs::Instance().GetString(Params::DATABASE_USERDATA);
        UserData::UserData record;
        DataJson::ReadIssues issues;
        benchmark::DoNotOptimize(UserData::Parse(text, record, issues));
    }
}
BENCHMARK(BM_LoadUserDataFromStore)->Unit(benchmark::kMillisecond);

// The whole start-up sequence on a store holding the full record.
void BM_LoadDatasWithFullRecord(benchmark::State& state) {
    Store store;
    {
        // One load runs on the empty store, outside the timing, before the full record is put in
        // place and saved.
        LoadData first;
        first.LoadDatas();
    }
    StaticData::userData = DataSamples::FullRecord(1);
    Commons::SaveUserData();
    for (auto _ : state) {
        Platform::PlayerPrefs::CloseInstance();
        // The record in memory is reset as well, so the gold read below comes from this pass's
        // load and not from the setup.
        StaticData::ResetToDefaults();
        LoadData loader;
        loader.LoadDatas();
        benchmark::DoNotOptimize(StaticData::userData->data.gold);
    }
}
BENCHMARK(BM_LoadDatasWithFullRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
