#include "benchrows.h"
#include "fixtures.h"
#include "floors.h"
#include "ratio.h"
#include "scan.h"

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

} // namespace

BENCHMARK(BM_WarmScan)->Arg(100000)->Iterations(3)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
// A handful of files: the threads must not cost anything there.
BENCHMARK(BM_WarmScan)->Arg(20)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdScan)->Arg(10000)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
