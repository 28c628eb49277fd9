// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/benchrows.h"
#include "bench/fixtures.h"
#include "bench/floors.h"
#include "bench/ratio.h"
#include "core/scan.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

bool DropCaches()
{
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool done = ::write(fd, "3", 1) == 1;
    ::close(fd);
    return done;
}

// ScanDirectory to a sorted catalogue against the one-thread read loop; the
// cold variant empties the page cache before each of the two.
void Scan(benchmark::State &state, bool cold)
{
    const std::string folder = Collection(int(state.range(0)));
    if (cold && !DropCaches()) {
        state.SkipWithError("the page cache can only be dropped as root");
        return;
    }
    FloorScan(folder);
    RatioClock clock;
    CountingSink sink;
    std::size_t rowCount = 0;
    for (auto _ : state) {
        std::vector<FileRow> rows;
        double projectSeconds = 0;
        auto runProject = [&] {
            if (cold)
                DropCaches();
            projectSeconds = clock.project([&] { rows = ScanDirectory(folder, false, &sink); });
        };
        auto runFloor = [&] {
            if (cold)
                DropCaches();
            clock.floor([&] { benchmark::DoNotOptimize(FloorScan(folder)); });
        };
        clock.inTurns(runProject, runFloor);
        rowCount = rows.size();
        clock.endIteration(state, projectSeconds);
    }
    clock.report(state);
    state.counters["rows"] = double(rowCount);
}

void BM_WarmScan(benchmark::State &state)
{
    Scan(state, false);
}

void BM_ColdScan(benchmark::State &state)
{
    Scan(state, true);
}

// The engine's scan of a million small files against the same scan of
// 100,000 of them, in the same iteration and taking turns at going first
// (two iterations, so that each goes first once): vs_floor is what a file
// costs at a million over what it costs at 100,000.
void BM_ScanMillion(benchmark::State &state)
{
    const std::string million = Collection(1000000, SongSize::Small);
    const std::string hundredThousand = Collection(100000, SongSize::Small);
    // Both folders in the page cache before the first measure.
    ScanDirectory(million, false);
    ScanDirectory(hundredThousand, false);
    RatioClock clock;
    CountingSink sink;
    std::size_t millionRows = 0;
    std::size_t fewerRows = 0;
    for (auto _ : state) {
        double millionSeconds = 0;
        clock.inTurns(
            [&] {
                std::vector<FileRow> rows;
                millionSeconds = clock.project([&] { rows = ScanDirectory(million, false, &sink); });
                millionRows = rows.size();
            },
            [&] {
                std::vector<FileRow> rows;
                // Ten times the 100,000: the floor is the time a million
                // files would take at the smaller folder's cost per file.
                clock.floor([&] { rows = ScanDirectory(hundredThousand, false, &sink); }, 10);
                fewerRows = rows.size();
            });
        clock.endIteration(state, millionSeconds);
    }
    clock.report(state);
    state.counters["rows"] = double(millionRows);
    if (millionRows != 1000000 || fewerRows != 100000)
        state.SkipWithError("the small collections do not hold 1,000,000 and 100,000 rows");
}

} // namespace

BENCHMARK(BM_ScanMillion)->Iterations(2)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmScan)->Arg(100000)->Iterations(3)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
// A handful of files: the threads must not cost anything there.
BENCHMARK(BM_WarmScan)->Arg(20)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdScan)->Arg(10000)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
