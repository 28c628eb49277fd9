// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/benchrows.h"
#include "bench/fixtures.h"
#include "bench/floors.h"
#include "bench/ratio.h"
#include "core/rename.h"
#include "core/scan.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace {

constexpr int RenameCount = 10000;

// Moves every file back from "final" to its old name, untimed.
bool MoveBack(int workFd, int finalFd, const std::vector<std::string> &raws, const std::vector<std::string> &targets)
{
    return FloorRename(finalFd, targets, workFd, raws) == int(raws.size());
}

// RenameFiles (the rescan that follows it is the scan's own benchmark)
// against renameat2 of the same files to the same names. The files are small:
// a move does not depend on the size. Every final name is distinct, so both
// sides do exactly one move per file.
void BM_Rename(benchmark::State &state)
{
    const std::string folder = BenchDir() + "/rename-" + std::to_string(RenameCount) + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteSongs(folder, MakeSongNames(RenameCount, true), true);

    std::vector<FileRow> rows;
    std::vector<std::string> raws, targets;
    std::set<std::string> taken;
    for (FileRow &row : ScanDirectory(folder, false)) {
        std::string target = FinalFileName(row.FinalName);
        if (target.empty() || !taken.insert(target).second)
            continue;
        raws.push_back(row.RawName);
        targets.push_back(std::move(target));
        rows.push_back(std::move(row));
    }

    RatioClock clock;
    for (auto _ : state) {
        double projectSeconds = 0;
        bool moved = true;
        auto runProject = [&] {
            RenameReport report;
            projectSeconds = clock.project([&] { report = RenameFiles(folder, rows, {}); });
            const RenameFolders folders(folder);
            moved =
                moved && report.final == int(rows.size()) && MoveBack(folders.work(), folders.final(), raws, targets);
        };
        auto runFloor = [&] {
            const RenameFolders folders(folder);
            int done = 0;
            clock.floor([&] { done = FloorRename(folders.work(), raws, folders.final(), targets); });
            moved = moved && done == int(rows.size()) && MoveBack(folders.work(), folders.final(), raws, targets);
        };
        clock.inTurns(runProject, runFloor);
        if (!moved) {
            state.SkipWithError("a file was not moved as expected");
            break;
        }
        clock.endIteration(state, projectSeconds);
    }
    clock.report(state);
    state.counters["files"] = double(rows.size());
}

} // namespace

BENCHMARK(BM_Rename)->Iterations(4)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);
