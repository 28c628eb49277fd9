// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"

#include <thread>
#include <vector>

// Called first on a thread that works beside the window's (freeing rows,
// the forecast): it gives way to the window's thread and to a scan's readers
// when they need the processor, and takes what they leave.
void GiveWayToTheWindow();

// Frees the rows of a previous scan beside the window's thread: 100,000 rows
// take tens of milliseconds, which the window spends showing the new ones.
class RowDisposal
{
public:
    // Starts freeing rows. The previous disposal is joined first: a scan
    // later, long after it ended.
    void dispose(std::vector<FileRow> rows);

private:
    // Joined when the next disposal replaces it and when its owner goes.
    std::jthread m_thread;
};
