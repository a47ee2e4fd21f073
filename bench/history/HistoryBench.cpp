// Figures of the history screen without a window:
//  - opening the popup over 60 stored games (the four lists built, and the view's state),
//  - opening the replay of a 200-ply game and one replay step (the board set up from its text),
//  - exporting 60 games as PGN (replayed on the engine-side model, written through a temporary).
// Run: <build>/bin/pawnwick_history_bench
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <random>

#include "GameRecords.h"
#include "board/ChessManager.h"
#include "data/StaticData.h"
#include "history/HistoryScreen.h"
#include "history/PgnExport.h"

namespace {

// A random legal game of exactly `plies` half-moves (a game that ends early is drawn again).
UserData::HistoryMatch RandomGame(int plies, std::uint32_t seed, GameMode mode) {
    std::mt19937 rng(seed);
    for (;;) {
        auto pos = *ChessLogic::TextIO::ReadFEN(ChessLogic::TextIO::START_POS_FEN_STANDARD);
        std::vector<std::string> moves;
        while (static_cast<int>(moves.size()) < plies) {
            const auto legal = ChessLogic::MoveGen::LegalMoves(pos);
            if (legal.empty()) break;
            const auto& m = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(rng)];
            moves.push_back(ChessLogic::TextIO::MoveToUCIString(m));
            pos.MakeMove(m);
        }
        if (static_cast<int>(moves.size()) == plies)
            return GameRecords::Record(moves, seed % 2 == 0, 1, mode);
    }
}

// 15 games in each of the four lists, `plies` half-moves each.
UserData::Data SixtyGames(int plies) {
    UserData::Data data;
    std::uint32_t seed = 1;
    for (auto [list, mode] : {std::pair{&data.history.basic, CLASSIC}, {&data.history.quick, QUICK},
                              {&data.history.blitz, BLIZT}, {&data.history.unlimited, UNLIMITED}})
        for (int i = 0; i < 15; ++i) list->push_back(RandomGame(plies, seed++, mode));
    return data;
}

void BM_OpenPopupWithSixtyGames(benchmark::State& state) {
    StaticData::userData.emplace();
    StaticData::userData->data = SixtyGames(80);
    auto parts = std::make_shared<HistoryScreenParts>(HistoryServices{});
    HistoryView view(parts, true);
    for (auto _ : state) {
        view.Open();
        benchmark::DoNotOptimize(view.state());
    }
}
BENCHMARK(BM_OpenPopupWithSixtyGames)->Unit(benchmark::kMicrosecond);

void BM_OpenReplayOf200Plies(benchmark::State& state) {
    const auto game = RandomGame(200, 7, CLASSIC);
    ChessManager board;
    HistoryController replay(board);
    for (auto _ : state) {
        replay.Open(&game);
        benchmark::DoNotOptimize(replay.curBoard);
    }
}
BENCHMARK(BM_OpenReplayOf200Plies)->Unit(benchmark::kMicrosecond);

// One step as the screen takes it: the position set up and the view's state rebuilt.
void BM_OneReplayStep(benchmark::State& state) {
    StaticData::userData.emplace();
    StaticData::userData->data.history.basic = {RandomGame(200, 7, CLASSIC)};
    auto parts = std::make_shared<HistoryScreenParts>(HistoryServices{});
    HistoryView view(parts, true);
    view.Open();
    view.openGame(0);
    int id = 0;
    for (auto _ : state) {
        id = id % 200 + 1;
        parts->replay.idMove = id;
        parts->replay.ShowBoard(id);
        view.Refresh();
        benchmark::DoNotOptimize(view.state());
    }
}
BENCHMARK(BM_OneReplayStep)->Unit(benchmark::kMicrosecond);

void BM_ExportSixtyGames(benchmark::State& state) {
    const UserData::Data data = SixtyGames(80);
    QTemporaryDir dir;
    const std::string path = dir.filePath("all.pgn").toStdString();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto pgn = PgnExport::GamesToPgn(PgnExport::AllGames(data.history));
        if (!pgn.ok || !PgnExport::WriteFile(path, pgn.text).empty()) {
            state.SkipWithError("export failed");
            break;
        }
        bytes = pgn.text.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportSixtyGames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
