// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/besidewindow.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

void GiveWayToTheWindow()
{
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
}

void RowDisposal::dispose(std::vector<FileRow> rows)
{
    // The assignment joins the thread it replaces (a jthread joins what it
    // gives up).
    m_thread = std::jthread([rows = std::move(rows)]() mutable {
        GiveWayToTheWindow();
        rows.clear();
#ifdef __GLIBC__
        // The allocator keeps a million small blocks in its free lists, to
        // be sorted out by the next large allocation or release, on
        // whichever thread comes first: forty milliseconds taken from the
        // window when the forecast shows. It is done here, and the memory
        // goes back to the system.
        ::malloc_trim(0);
#endif
    });
}
