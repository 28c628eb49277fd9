// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/column.h"
#include "core/filerow.h"

#include <QByteArray>
#include <QString>

#include <vector>

class ProgressSink;

// The rows' order by the column's text (RowCollation, core/collation.h);
// 0 for the Destination column, which is not the rows' own text.
int CompareRows(const FileRow &a, const FileRow &b, Column column, bool descending = false);

// Fills the row's collation key for the column unless it is still valid.
const QByteArray &RowSortKey(FileRow &row, Column column);
// Makes the column's missing or stale keys, on several threads when there
// are many.
void FillSortKeys(std::vector<FileRow> &rows, Column column);

// The sorts below work in steps of a few milliseconds and report each one to
// progress (its maximum is theirs to set): a window keeps repainting while a
// million rows are sorted.

// Stable sort of the rows by the column's text through the cached keys.
void SortRows(std::vector<FileRow> &rows, Column column, bool descending, ProgressSink *progress = nullptr);
// Puts the rows in that order (new position -> old index), in place.
void ApplyOrder(std::vector<FileRow> &rows, const std::vector<int> &order, ProgressSink *progress = nullptr);

// Each row's place in the column's ascending order, equal texts sharing the
// first place of their run: as long as no text of the column changes, the
// ranks order the rows exactly as the keys do, without comparing anything.
std::vector<int> SortRanks(std::vector<FileRow> &rows, Column column, ProgressSink *progress = nullptr);
// The stable order (new position -> old index) that the ranks give.
std::vector<int> OrderByRanks(const std::vector<int> &ranks, bool descending);
