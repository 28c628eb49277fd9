// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/fixtures.h"
#include "bench/floors.h"
#include "bench/ratio.h"
#include "core/editing.h"
#include "core/predict.h"
#include "core/scan.h"

namespace {

constexpr int ForecastRows = 100000;

// The collection's rows as the window holds them after "Echange" changed
// every final name, and the floor's texts.
struct ExchangedRows
{
    std::string folder = Collection(ForecastRows);
    std::vector<FileRow> rows = ScanDirectory(folder, false);
    std::vector<QString> names;

    ExchangedRows()
    {
        SwapArtistTitle(rows, {});
        names.reserve(rows.size());
        for (const FileRow &row : rows)
            names.push_back(row.FinalName);
    }
};

// Times forecast against one hash-set pass over the final names.
template<typename Forecast>
void AgainstHashSet(benchmark::State &state, const ExchangedRows &exchanged, Forecast &&forecast)
{
    RatioClock clock;
    for (auto _ : state) {
        double seconds = 0;
        clock.inTurns([&] { seconds = clock.project([&] { benchmark::DoNotOptimize(forecast()); }); },
                      [&] { clock.floor([&] { benchmark::DoNotOptimize(FloorHashSet(exchanged.names)); }); });
        clock.endIteration(state, seconds);
    }
    clock.report(state);
}

// The forecast the window makes after an edit: the three folders listed,
// every row worked out.
void BM_Forecast(benchmark::State &state)
{
    const ExchangedRows exchanged;
    AgainstHashSet(state, exchanged, [&] { return PredictDestinations(exchanged.folder, exchanged.rows, {}); });
}

// The forecast the window makes when the selection changes (here to every
// other row), from the folders' listing it keeps.
void BM_ForecastSelection(benchmark::State &state)
{
    const ExchangedRows exchanged;
    const ForecastFolders folders(exchanged.folder);
    std::vector<int> selected;
    for (int row = 0; row < int(exchanged.rows.size()); row += 2)
        selected.push_back(row);
    AgainstHashSet(state, exchanged, [&] { return PredictDestinations(folders, exchanged.rows, selected); });
}

} // namespace

BENCHMARK(BM_Forecast)->Iterations(10)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForecastSelection)->Iterations(10)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
