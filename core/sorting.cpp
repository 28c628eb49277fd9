#include "sorting.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {

QCollator MakeRowCollator()
{
    QLocale locale;
    // A "C" or POSIX locale names no language; the interface is French.
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::French, QLocale::France);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

const QString &ColumnText(const FileRow &row, int column)
{
    return column == 0 ? row.FileName : row.FinalName;
}

} // namespace

const QCollator &RowCollator()
{
    static const QCollator collator = MakeRowCollator();
    return collator;
}

int CompareRows(const FileRow &a, const FileRow &b, int column, bool descending)
{
    if (column != 0 && column != 1)
        return 0;
    const int result = RowCollator().compare(ColumnText(a, column), ColumnText(b, column));
    return descending ? -result : result;
}

const QCollatorSortKey &RowSortKey(const FileRow &row, int column)
{
    if (column == 0) {
        // FileName never changes once the row is made.
        if (!row.FileNameKey)
            row.FileNameKey = RowCollator().sortKey(row.FileName);
        return *row.FileNameKey;
    }
    if (!row.FinalNameKey || row.FinalNameKeyText != row.FinalName) {
        row.FinalNameKey = RowCollator().sortKey(row.FinalName);
        row.FinalNameKeyText = row.FinalName;
    }
    return *row.FinalNameKey;
}

std::vector<int> SortedOrder(const std::vector<FileRow> &rows, int column, bool descending)
{
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (column != 0 && column != 1)
        return order;
    std::vector<const QCollatorSortKey *> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys[i] = &RowSortKey(rows[i], column);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int result = keys[std::size_t(a)]->compare(*keys[std::size_t(b)]);
        return descending ? result > 0 : result < 0;
    });
    return order;
}

void SortRows(std::vector<FileRow> &rows, int column, bool descending)
{
    const std::vector<int> order = SortedOrder(rows, column, descending);
    std::vector<FileRow> sorted;
    sorted.reserve(rows.size());
    for (int from : order)
        sorted.push_back(std::move(rows[std::size_t(from)]));
    rows = std::move(sorted);
}
