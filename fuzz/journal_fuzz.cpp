// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary journals through the reader of the runs to undo. Whatever the
// bytes, the reading ends, holds no more than its window of the file and the
// run it returns, and every move it gives can only put a file back under a
// name the scan lists, from one of the run's three folders.

#include "core/folders.h"
#include "core/journal.h"
#include "core/scan.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool IsOneName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

void CheckRun(const RunToUndo &found, std::size_t size, bool movesToo)
{
    if (!found.run)
        return;
    const JournalRun &run = *found.run;
    Require(!run.id.empty(), "a run without its id");
    Require(run.start < off_t(size), "a run that starts past the journal's end");
    Require(movesToo || run.moves.empty(), "moves read when only the run was asked for");
    for (const JournalMove &move : run.moves) {
        Require(IsOneName(move.from) && move.from[0] != '.' && HasKarExtension(move.from),
                "a move back to a name the scan does not list");
        Require(IsOneName(move.name), "a move from a name that is not one name");
        Require(move.folder == FinalFolder || move.folder == DoublonFolder || move.folder == TailleDifferenteFolder,
                "a move from a folder that is not the run's");
    }
    for (const std::string &folder : run.createdFolders)
        Require(folder == FinalFolder || folder == DoublonFolder || folder == TailleDifferenteFolder,
                "a created folder that is not the run's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A file in memory: the reader reads it as it reads a journal on disk.
    static const int fd = ::memfd_create("journal", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0)
        std::abort();
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::pwrite(fd, data + done, size - done, off_t(done));
        if (wrote <= 0)
            std::abort();
        done += std::size_t(wrote);
    }
    for (const bool movesToo : {true, false}) {
        CheckRun(ReadRunToUndo(fd, movesToo), size, movesToo);
        // With a small budget, the reading stops early and says so.
        const RunToUndo cut = ReadRunToUndo(fd, movesToo, 4096);
        CheckRun(cut, size, movesToo);
    }
    return 0;
}
