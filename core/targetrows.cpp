// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/targetrows.h"

#include "core/progress.h"

// Drives one counter over either the selection or the whole range, so both cases share the bounds
// check and the progress reports.
void ForEachTargetRow(int rowCount, const std::vector<int> &selectedRows, ProgressSink *progress,
                      const std::function<void(int row)> &step)
{
    const bool all = selectedRows.empty();
    const int targets = all ? rowCount : int(selectedRows.size());
    if (progress) {
        progress->setMaximum(targets);
    }
    for (int done = 0; done < targets; ++done) {
        const int row = all ? done : selectedRows[std::size_t(done)];
        // An index out of range is skipped unreported, but done still counts it, which keeps later
        // positions in line with the maximum.
        if (row < 0 || row >= rowCount)
            continue;
        if (progress)
            progress->setPosition(done + 1);
        step(row);
    }
}
