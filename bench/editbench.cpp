// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/benchrows.h"
#include "bench/floors.h"
#include "bench/ratio.h"
#include "bench/fixtures.h"
#include "core/cleanup.h"
#include "core/editing.h"
#include "core/scan.h"

namespace {

constexpr int EditRows = 100000;

// An edit of every final name against one case-blind indexOf of "-" per
// row; every name holds " - ", so each run does the whole work again.
template<typename Edit>
void EditAllRows(benchmark::State &state, Edit &&edit)
{
    std::vector<FileRow> rows = MakeRows(EditRows);
    std::vector<QString> floorTexts;
    floorTexts.reserve(rows.size());
    for (const FileRow &row : rows)
        floorTexts.push_back(row.FinalName);
    const QString dash = QStringLiteral("-");
    RatioClock clock;
    CountingSink sink;
    for (auto _ : state) {
        clock.floor([&] { benchmark::DoNotOptimize(FloorIndexOf(floorTexts, dash)); });
        clock.endIteration(state, clock.project([&] { edit(rows, &sink); }));
    }
    clock.report(state);
}

void BM_Remplace(benchmark::State &state)
{
    EditAllRows(state, [](std::vector<FileRow> &rows, ProgressSink *sink) {
        ApplyPattern(rows, {}, PatternMode::Exact, QStringLiteral("-"), QStringLiteral("-"), sink);
    });
}

void BM_Echange(benchmark::State &state)
{
    EditAllRows(state, [](std::vector<FileRow> &rows, ProgressSink *sink) { SwapArtistTitle(rows, {}, sink); });
}

// "Nettoyer" on every row of a collection of messy files, against opening
// and reading the same files (one read of as many bytes) and making one name
// each.
void BM_Nettoie(benchmark::State &state)
{
    const std::string folder = MessyCollection(int(state.range(0)));
    std::vector<FileRow> rows = ScanDirectory(folder, false);
    std::vector<QString> asRead;
    std::vector<std::string> rawNames;
    for (const FileRow &row : rows) {
        asRead.push_back(row.FinalName);
        rawNames.push_back(row.RawName);
    }
    std::vector<QString> floorNames;
    RatioClock clock;
    CountingSink sink;
    int cleaned = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].FinalName = asRead[i];
        double seconds = 0;
        clock.inTurns([&] { seconds = clock.project([&] { cleaned = CleanFinalNames(rows, {}, folder, &sink); }); },
                      [&] {
                          clock.floor([&] {
                              benchmark::DoNotOptimize(
                                  FloorReadAndName(folder, rawNames, SongTextsReadSize, floorNames));
                          });
                      });
        clock.endIteration(state, seconds);
    }
    state.counters["cleaned"] = cleaned;
    clock.report(state);
}

} // namespace

BENCHMARK(BM_Nettoie)->Arg(100000)->Iterations(3)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remplace)->Iterations(10)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Echange)->Iterations(10)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
