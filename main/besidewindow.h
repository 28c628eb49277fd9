// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Called first on a thread that works beside the window's (freeing rows,
// the forecast): it gives way to the window's thread and to a scan's readers
// when they need the processor, and takes what they leave.
void GiveWayToTheWindow();

// Has the allocator sort out each small block as it is freed, on the thread
// that frees it, rather than keep it aside in a "fast" list for the next
// large allocation to sort out: that was often the window's thread, whose
// next paint after a scan sorted out the million blocks of the rows freed
// beside (50 to 140 ms in one paint). For the whole process, once.
void SortOutBlocksAsFreed();

// Frees the rows of a previous scan on a thread beside the window's: a
// million rows take the better part of a second, which the window spends
// showing the new ones. Handing rows over never waits.
class RowDisposal
{
public:
    RowDisposal() = default;
    // Frees what it was handed, then ends its thread.
    ~RowDisposal();
    RowDisposal(const RowDisposal &) = delete;
    RowDisposal &operator=(const RowDisposal &) = delete;

    void dispose(std::vector<FileRow> rows);

    // Nothing is freed while a Pause lives (the window's operations). Freeing
    // takes the allocator's locks that a scan's readers and the window's
    // thread take too, and a thread that gives way holds them for long on a
    // busy machine: the window's thread then waited for it, seconds at a
    // time in the middle of a scan.
    class Pause
    {
    public:
        explicit Pause(RowDisposal &disposal);
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;

    private:
        RowDisposal &m_disposal;
    };

private:
    void run(std::stop_token stop);
    // The next rows to free, or none once asked to stop with nothing left.
    std::vector<FileRow> next(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<std::vector<FileRow>> m_handed;
    int m_pauses = 0;
    // Started with the first rows handed over.
    std::jthread m_thread;
};
