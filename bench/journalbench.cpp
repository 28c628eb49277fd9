// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/fixtures.h"
#include "bench/ratio.h"
#include "core/journal.h"
#include "core/undo.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int JournalMoves = 1000000;

// A folder whose journal holds one run of a million moves, as a run writes
// them; with undone, the run is marked wholly undone, as an undo marks it.
std::string MillionJournal(bool undone)
{
    const std::string folder =
        BenchDir() + (undone ? "/journal-undone-" : "/journal-") + std::to_string(JournalMoves) + "/";
    const std::string journal = folder + JournalName;
    if (::access((folder + ".complete").c_str(), F_OK) == 0)
        return folder;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(journal, std::ios::binary);
        const std::string run = "20261215T080000Z-0badcafe";
        out << R"({"event":"start","run":")" << run << R"(","at":"2026-12-15T08:00:00Z"})" << '\n';
        out << R"({"event":"folder","run":")" << run << R"(","folder":"final"})" << '\n';
        for (int i = 0; i < JournalMoves; ++i) {
            out << R"({"event":"move","run":")" << run << R"(","from":"chanson )" << i
                << R"( (version karaoke).kar","to":"final","name":"Interprete )" << i << " - Titre de la chanson " << i
                << R"(.kar","dev":"2049","ino":")" << 1000000 + i << R"(","size":"48213","mtime":")"
                << 1765785600000000000LL + i << "\"}\n";
        }
        if (undone)
            out << R"({"event":"undone","run":")" << run << R"(","at":"2026-12-15T09:00:00Z","back":")" << JournalMoves
                << R"(","stayed":"0","start":"0"})" << '\n';
    }
    ::chmod(journal.c_str(), 0600);
    std::ofstream(folder + ".complete");
    return folder;
}

// Reads the file through in pieces, as any reader of it must at least.
std::size_t ReadThrough(const std::string &path, off_t from)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> piece(64 * 1024);
    std::size_t total = 0;
    ssize_t got = 0;
    ::lseek(fd, from, SEEK_SET);
    while ((got = ::read(fd, piece.data(), piece.size())) > 0)
        total += std::size_t(got);
    ::close(fd);
    return total;
}

// The window's check "is there a run to undo" on a journal of a million
// moves (range 0: the run is to undo; 1: it is wholly undone), against
// reading the journal's last 64 KiB.
void BM_UndoCheck(benchmark::State &state)
{
    const std::string folder = MillionJournal(state.range(0) == 1);
    const std::string journal = folder + JournalName;
    const off_t size = off_t(std::filesystem::file_size(journal));
    RatioClock clock;
    bool right = true;
    for (auto _ : state) {
        double projectSeconds = 0;
        clock.inTurns(
            [&] {
                UndoAvailability offered;
                projectSeconds = clock.project([&] { offered = CheckUndo(folder); });
                right = right && offered.enabled == (state.range(0) == 0) && offered.note.isEmpty();
            },
            [&] { clock.floor([&] { benchmark::DoNotOptimize(ReadThrough(journal, size - 64 * 1024)); }); });
        clock.endIteration(state, projectSeconds);
    }
    if (!right)
        state.SkipWithError("the check answered wrongly");
    clock.report(state);
    state.counters["journal_mb"] = double(size) / (1 << 20);
}

// An undo's reading of the run it undoes, a million moves, against reading
// the journal through.
void BM_UndoRead(benchmark::State &state)
{
    const std::string folder = MillionJournal(false);
    const std::string journal = folder + JournalName;
    RatioClock clock;
    bool right = true;
    for (auto _ : state) {
        double projectSeconds = 0;
        clock.inTurns(
            [&] {
                RunToUndo found;
                projectSeconds = clock.project([&] { found = ReadRunToUndo(folder); });
                right = right && found.run && found.run->moves.size() == std::size_t(JournalMoves);
            },
            [&] { clock.floor([&] { benchmark::DoNotOptimize(ReadThrough(journal, 0)); }); });
        clock.endIteration(state, projectSeconds);
    }
    if (!right)
        state.SkipWithError("the run was not read whole");
    clock.report(state);
}

} // namespace

BENCHMARK(BM_UndoCheck)->Arg(0)->Arg(1)->Iterations(20)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRead)->Iterations(2)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);
