// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/benchrows.h"
#include "bench/floors.h"
#include "bench/ratio.h"
#include "core/cataloguemodel.h"
#include "core/editing.h"

namespace {

constexpr int SortRows = 100000;

// The floor sorts the same texts, in the order the model holds them before
// the click.
void SortFloor(RatioClock &clock, const CatalogueModel &model, Column column)
{
    std::vector<std::string> texts = ColumnTexts(model.rows(), column);
    clock.floor([&] { FloorSort(texts); });
}

// Clicks with the keys already made: each click sorts by the other column,
// so the input is never in order already.
void BM_SortRepeatedClick(benchmark::State &state)
{
    CatalogueModel model;
    model.setRows(MakeRows(SortRows));
    model.columnClick(Column::FileName);
    model.columnClick(Column::FinalName);
    RatioClock clock;
    Column column = Column::FileName;
    for (auto _ : state) {
        SortFloor(clock, model, column);
        clock.endIteration(state, clock.project([&] { model.columnClick(column); }));
        column = column == Column::FileName ? Column::FinalName : Column::FileName;
    }
    clock.report(state);
}

// The first click on "Nom Final" after every final name changed.
void BM_SortFirstClick(benchmark::State &state)
{
    CatalogueModel model;
    model.setRows(MakeRows(SortRows));
    model.columnClick(Column::FinalName);
    RatioClock clock;
    for (auto _ : state) {
        model.editFinalNames([](std::vector<FileRow> &rows) { SwapArtistTitle(rows, {}); });
        SortFloor(clock, model, Column::FinalName);
        clock.endIteration(state, clock.project([&] { model.columnClick(Column::FinalName); }));
    }
    clock.report(state);
}

} // namespace

BENCHMARK(BM_SortRepeatedClick)->Iterations(10)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortFirstClick)->Iterations(6)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
