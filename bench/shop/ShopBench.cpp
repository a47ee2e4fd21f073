// The shop's costs: building it with the full catalogue, one carousel frame, and the save of a
// purchase (skin document and player record in one commit), with a new player's record and with
// a full history.
//   ./pawnwick_shop_bench
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "../../tests/data/SampleRecord.h"
#include "data/DataStore.h"
#include "data/LoadData.h"
#include "data/MainMenuData.h"
#include "data/Params.h"
#include "data/StaticData.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "shop/ShopManager.h"
#include "shop/ShopViewModels.h"

namespace {

struct Store {
    QTemporaryDir dir;
    Store() {
        Platform::Log::SetStderrEnabled(false);
        Platform::PlayerPrefs::CloseInstance();
        Platform::Device::SetPersistentDataPath(dir.path().toStdString());
        Platform::Resources::SetOverrideFolder(PAWNWICK_BENCH_RESOURCES);
        StaticData::ResetToDefaults();
        LoadData loader;
        loader.LoadDatas();
        MainMenuData::SeedDocuments();
    }
    ~Store() { Platform::PlayerPrefs::CloseInstance(); }
};

// The controller from the catalogue and the stored skin document, and the rows the view hands
// to the grid of each tab.
void BM_BuildShopWithFullCatalogue(benchmark::State& state) {
    Store store;
    std::size_t rows = 0;
    for (auto _ : state) {
        Shop::ShopManager shop({});
        Shop::ShopView view(shop);
        rows = 0;
        for (int tab = 0; tab < Shop::ShopManager::kTabs; ++tab) {
            shop.OnClickTab(tab);
            rows += view.rows().size();
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BuildShopWithFullCatalogue)->Unit(benchmark::kMicrosecond);

// One frame of a gliding carousel of the eight boards: the glide step, the rescale and the
// scales the view reads.
void BM_CarouselFrame(benchmark::State& state) {
    Shop::ScrollRectController carousel;
    carousel.minScale = 0.8f;
    carousel.GetChildItem(8, 300.0f);
    Shop::CarouselView view;
    view.Bind(&carousel);
    int target = 7;
    for (auto _ : state) {
        if (!carousel.isLerpMove()) {
            carousel.ScrollToItem(target);
            target = 7 - target;
        }
        carousel.Update(1.0f / 60);
        benchmark::DoNotOptimize(view.scales());
        benchmark::DoNotOptimize(view.contentX());
    }
}
BENCHMARK(BM_CarouselFrame)->Unit(benchmark::kNanosecond);

// One purchase from the confirmation to the commit. Arg 0: a new player's record; 1: a full
// history (4 modes x 15 games x 80 positions), which the record's save writes whole.
void BM_PurchaseSave(benchmark::State& state) {
    Store store;
    if (state.range(0) == 1) StaticData::userData = DataSamples::FullRecord(1, 15, 80);
    const std::string freshSkins = DataStore::ResourceText("Skin.json");
    std::size_t recordBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DataStore::SetString(Params::DATABASE_SKIN, freshSkins);
        StaticData::userData->data.gold = 1000000;
        DataStore::WriteUserData();
        DataStore::Save();
        Shop::ShopManager shop({});
        shop.OpenPreview(1, 7);
        shop.OnActiveBuyPopup();
        state.ResumeTiming();
        shop.OnClickSelectBuy();
        if (!shop.successShown) state.SkipWithError("the purchase failed");
    }
    recordBytes = DataStore::GetString(Params::DATABASE_USERDATA).size();
    state.counters["record_bytes"] = static_cast<double>(recordBytes);
}
BENCHMARK(BM_PurchaseSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
