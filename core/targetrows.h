// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <vector>

class ProgressSink;

// Runs step on the target rows: the selected rows (indexes in display order,
// ascending), or every row when none is selected. The progress maximum is the
// number of target rows and the position counts the rows reached, so the bar
// is full on the last one. The caller resets the position when it is done.
void ForEachTargetRow(int rowCount, const std::vector<int> &selectedRows, ProgressSink *progress,
                      const std::function<void(int row)> &step);
