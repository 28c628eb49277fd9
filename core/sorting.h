#pragma once

#include "filerow.h"

#include <QCollator>

#include <array>
#include <vector>

// The comparison of both the scan's order and the column sort: the user's
// locale, letter case significant; French when the locale names no language.
const QCollator &RowCollator();

int CompareRows(const FileRow &a, const FileRow &b, int column, bool descending = false);

// Fills the row's collation key for the column unless it is still valid.
const QCollatorSortKey &RowSortKey(const FileRow &row, int column);

// Stable sort of the rows by the column's text through the cached keys.
void SortRows(std::vector<FileRow> &rows, int column, bool descending);
// The same, returning the new order (new position -> old index) without
// moving the rows.
std::vector<int> SortedOrder(const std::vector<FileRow> &rows, int column, bool descending);
