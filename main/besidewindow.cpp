// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/besidewindow.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <QtGlobal>

#include <utility>

namespace {

// Rows freed between two looks at whether the freeing must pause.
constexpr std::size_t RowsPerSlice = 16384;

} // namespace

void GiveWayToTheWindow()
{
    ::setpriority(PRIO_PROCESS, ::gettid(), 10);
}

void SortOutBlocksAsFreed()
{
#ifdef __GLIBC__
    static const bool done = ::mallopt(M_MXFAST, 0) != 0;
    Q_UNUSED(done);
#endif
}

RowDisposal::~RowDisposal()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void RowDisposal::dispose(std::vector<FileRow> rows)
{
    {
        const std::lock_guard lock(m_mutex);
        m_handed.push_back(std::move(rows));
    }
    m_changed.notify_one();
    if (!m_thread.joinable())
        m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
}

RowDisposal::Pause::Pause(RowDisposal &disposal)
    : m_disposal(disposal)
{
    const std::lock_guard lock(m_disposal.m_mutex);
    ++m_disposal.m_pauses;
}

RowDisposal::Pause::~Pause()
{
    {
        const std::lock_guard lock(m_disposal.m_mutex);
        --m_disposal.m_pauses;
    }
    m_disposal.m_changed.notify_one();
}

std::vector<FileRow> RowDisposal::next(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    // Asked to stop (the window goes), it frees what is left at once.
    m_changed.wait(lock, stop, [&] { return !m_handed.empty() && m_pauses == 0; });
    if (m_handed.empty())
        return {};
    std::vector<FileRow> rows = std::move(m_handed.back());
    m_handed.pop_back();
    return rows;
}

void RowDisposal::run(std::stop_token stop)
{
    GiveWayToTheWindow();
    for (;;) {
        std::vector<FileRow> rows = next(stop);
        if (rows.empty() && rows.capacity() == 0 && stop.stop_requested())
            return;
        // A slice at a time, from the end (no row is moved); what is left
        // goes back to wait when a pause comes.
        bool paused = false;
        while (!rows.empty() && !paused) {
            rows.resize(rows.size() > RowsPerSlice ? rows.size() - RowsPerSlice : 0);
            const std::lock_guard lock(m_mutex);
            if (m_pauses > 0 && !rows.empty() && !stop.stop_requested()) {
                m_handed.push_back(std::move(rows));
                paused = true;
            }
        }
        if (paused)
            continue;
        std::vector<FileRow>().swap(rows);
#ifdef __GLIBC__
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, stop, [&] { return m_pauses == 0; });
        }
        // The memory freed goes back to the system, once no operation runs.
        ::malloc_trim(0);
#endif
    }
}
