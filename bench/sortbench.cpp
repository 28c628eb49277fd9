#include "bench/benchrows.h"
#include "core/cataloguemodel.h"
#include "core/editing.h"
#include "bench/floors.h"
#include "bench/ratio.h"

namespace {

constexpr int SortRows = 100000;

// The floor sorts the same texts, in the order the model holds them before
// the click.
void SortFloor(RatioClock &clock, const CatalogueModel &model, int column)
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
    model.columnClick(0);
    model.columnClick(1);
    RatioClock clock;
    int column = 0;
    for (auto _ : state) {
        SortFloor(clock, model, column);
        clock.endIteration(state, clock.project([&] { model.columnClick(column); }));
        column = 1 - column;
    }
    clock.report(state);
}

// The first click on "Nom Final" after every final name changed.
void BM_SortFirstClick(benchmark::State &state)
{
    CatalogueModel model;
    model.setRows(MakeRows(SortRows));
    model.columnClick(1);
    RatioClock clock;
    for (auto _ : state) {
        model.editFinalNames([](std::vector<FileRow> &rows) { SwapArtistTitle(rows, {}); });
        SortFloor(clock, model, 1);
        clock.endIteration(state, clock.project([&] { model.columnClick(1); }));
    }
    clock.report(state);
}

} // namespace

BENCHMARK(BM_SortRepeatedClick)->Iterations(10)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortFirstClick)->Iterations(6)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
