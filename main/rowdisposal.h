// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"

#include <QObject>

#include <functional>
#include <vector>

class QTimer;

// Frees the rows of a previous scan on the window's thread, a slice at a
// time while the window has nothing else to do: handing rows over never
// waits. A thread beside the window's freed them before; it shared the
// allocator's locks with the window's thread, which waited for it, for
// seconds on a busy machine where that thread gave way to every other; and
// the window's next paint sorted out the blocks it had freed (a million rows:
// 40 to 140 ms in one paint).
class RowDisposal : public QObject
{
    Q_OBJECT

public:
    // Nothing is freed while held() is true (an operation runs, or a thread
    // beside the window's).
    explicit RowDisposal(std::function<bool()> held, QObject *parent = nullptr);
    ~RowDisposal() override;

    void dispose(std::vector<FileRow> rows);

private:
    void freeSlice();

    std::function<bool()> m_held;
    std::vector<std::vector<FileRow>> m_handed;
    QTimer *m_next = nullptr;
};
