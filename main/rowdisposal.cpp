// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/rowdisposal.h"

#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <utility>

namespace {

// Rows freed in one turn of the event loop: a fraction of a millisecond.
constexpr std::size_t RowsPerSlice = 1024;
// While an operation runs (ms).
constexpr int HeldRetry = 50;

} // namespace

RowDisposal::RowDisposal(std::function<bool()> held, QObject *parent)
    : QObject(parent)
    , m_held(std::move(held))
{
#ifdef __GLIBC__
    // The allocator keeps small blocks freed aside, in "fast" lists, to be
    // sorted out by the next allocation of a larger block in their arena,
    // holding its lock: after a million rows freed, that was a scan's
    // reader (the window's thread, which frees in the readers' arenas too,
    // waiting for it up to 170 ms) or the window's next paint. Each block
    // is sorted out as it is freed instead, for the whole process.
    static const bool noFastLists = ::mallopt(M_MXFAST, 0) != 0;
    Q_UNUSED(noFastLists);
#endif
    m_next = new QTimer(this);
    m_next->setObjectName(QStringLiteral("rowDisposal"));
    m_next->setInterval(0);
    connect(m_next, &QTimer::timeout, this, &RowDisposal::freeSlice);
}

RowDisposal::~RowDisposal() = default;

void RowDisposal::dispose(std::vector<FileRow> rows)
{
    m_handed.push_back(std::move(rows));
    if (!m_next->isActive())
        m_next->start(0);
}

void RowDisposal::freeSlice()
{
    // Looked at again a little later, not at each turn of the event loop
    // (an operation may turn it waiting for an event).
    if (m_held()) {
        m_next->start(HeldRetry);
        return;
    }
    m_next->setInterval(0);
    if (m_handed.empty()) {
        m_next->stop();
        return;
    }
    // From the end: no row is moved.
    std::vector<FileRow> &rows = m_handed.back();
    rows.resize(rows.size() > RowsPerSlice ? rows.size() - RowsPerSlice : 0);
    if (rows.empty())
        m_handed.pop_back();
}
