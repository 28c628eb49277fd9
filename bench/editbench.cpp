// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/benchrows.h"
#include "bench/floors.h"
#include "bench/ratio.h"
#include "core/editing.h"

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

} // namespace

BENCHMARK(BM_Remplace)->Iterations(10)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Echange)->Iterations(10)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
