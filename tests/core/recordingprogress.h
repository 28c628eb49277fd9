// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/progress.h"

#include <vector>

// Keeps every progress report, for tests to look at.
class RecordingProgress : public ProgressSink
{
public:
    void setMaximum(int maximum) override { maximums.push_back(maximum); }
    void setPosition(int position) override { positions.push_back(position); }

    std::vector<int> maximums;
    std::vector<int> positions;
};
