#pragma once

#include "filerow.h"

#include <QCollator>

#include <array>
#include <vector>

// The comparison of both the scan's order and the column sort: the user's
// locale, letter case significant; French when the locale names no language.
const QCollator &RowCollator();
// A collator set up like RowCollator(), for another thread: one QCollator
// must never be used by two threads at once.
QCollator MakeRowCollator();

int CompareRows(const FileRow &a, const FileRow &b, int column, bool descending = false);

// Fills the row's collation key for the column unless it is still valid;
// the collator must be one of RowCollator()'s kind.
const QCollatorSortKey &RowSortKey(const FileRow &row, int column);
const QCollatorSortKey &RowSortKey(const FileRow &row, int column, const QCollator &collator);
// Makes the column's missing or stale keys, on several threads when there
// are many.
void FillSortKeys(const std::vector<FileRow> &rows, int column);

// Stable sort of the rows by the column's text through the cached keys.
void SortRows(std::vector<FileRow> &rows, int column, bool descending);
// The same, returning the new order (new position -> old index) without
// moving the rows.
std::vector<int> SortedOrder(const std::vector<FileRow> &rows, int column, bool descending);
// Puts the rows in that order (new position -> old index), in place.
void ApplyOrder(std::vector<FileRow> &rows, const std::vector<int> &order);

// Each row's place in the column's ascending order, equal texts sharing the
// first place of their run: as long as no text of the column changes, the
// ranks order the rows exactly as the keys do, without collating anything.
std::vector<int> SortRanks(const std::vector<FileRow> &rows, int column);
// The stable order (new position -> old index) that the ranks give.
std::vector<int> OrderByRanks(const std::vector<int> &ranks, bool descending);
