// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/column.h"
#include "core/filerow.h"
#include "core/progress.h"

#include <string>
#include <vector>

// Catalogue rows made in memory from the collection's names, as a scan would
// make them, for the benchmarks that need no disk.
std::vector<FileRow> MakeRows(int count);

// The column's texts in the rows' order, as UTF-8 strings.
std::vector<std::string> ColumnTexts(const std::vector<FileRow> &rows, Column column);

// The window's sink does little more than store the numbers.
class CountingSink : public ProgressSink
{
public:
    void setMaximum(int maximum) override { m_maximum = maximum; }
    void setPosition(int position) override
    {
        m_position = position;
        ++m_calls;
    }
    long long calls() const { return m_calls; }

private:
    int m_maximum = 0;
    int m_position = 0;
    long long m_calls = 0;
};
