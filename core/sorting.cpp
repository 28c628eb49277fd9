#include "sorting.h"

#include "parallel.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>

namespace {

// Below this many keys to make, starting threads costs more than it saves.
constexpr std::size_t ParallelKeys = 4096;
constexpr std::size_t KeysPerClaim = 256;

const QString &ColumnText(const FileRow &row, int column)
{
    return column == 0 ? row.FileName : row.FinalName;
}

bool SameText(const QString &a, const QString &b)
{
    // An untouched name still shares its data with the copy the key was
    // made from: no need to read the characters.
    return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

bool KeyIsFresh(const FileRow &row, int column)
{
    if (column == 0)
        return row.FileNameKey.has_value(); // FileName never changes once the row is made.
    return row.FinalNameKey && SameText(row.FinalNameKeyText, row.FinalName);
}

} // namespace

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

const QCollatorSortKey &RowSortKey(const FileRow &row, int column, const QCollator &collator)
{
    if (column == 0) {
        if (!row.FileNameKey)
            row.FileNameKey.emplace(collator.sortKey(row.FileName));
        return *row.FileNameKey;
    }
    if (!KeyIsFresh(row, 1)) {
        row.FinalNameKey.emplace(collator.sortKey(row.FinalName));
        row.FinalNameKeyText = row.FinalName;
    }
    return *row.FinalNameKey;
}

const QCollatorSortKey &RowSortKey(const FileRow &row, int column)
{
    return RowSortKey(row, column, RowCollator());
}

void FillSortKeys(const std::vector<FileRow> &rows, int column)
{
    if (column != 0 && column != 1)
        return;
    std::vector<const FileRow *> stale;
    for (const FileRow &row : rows) {
        if (!KeyIsFresh(row, column))
            stale.push_back(&row);
    }
    const int threads = ProcessorThreads();
    if (stale.size() < ParallelKeys || threads < 2) {
        for (const FileRow *row : stale)
            RowSortKey(*row, column);
        return;
    }
    // Each thread fills the keys of the rows it claims, with its own collator.
    std::atomic<std::size_t> next{0};
    RunOnThreads(threads, [&](int worker) {
        std::optional<QCollator> own;
        if (worker != 0)
            own = MakeRowCollator();
        const QCollator &collator = own ? *own : RowCollator();
        for (std::size_t begin; (begin = next.fetch_add(KeysPerClaim)) < stale.size();) {
            const std::size_t end = std::min(stale.size(), begin + KeysPerClaim);
            for (std::size_t i = begin; i < end; ++i)
                RowSortKey(*stale[i], column, collator);
        }
    });
}

std::vector<int> SortedOrder(const std::vector<FileRow> &rows, int column, bool descending)
{
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    if (column != 0 && column != 1)
        return order;
    FillSortKeys(rows, column);
    std::vector<const QCollatorSortKey *> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys[i] = &RowSortKey(rows[i], column);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int result = keys[std::size_t(a)]->compare(*keys[std::size_t(b)]);
        return descending ? result > 0 : result < 0;
    });
    return order;
}

void ApplyOrder(std::vector<FileRow> &rows, const std::vector<int> &order)
{
    // Follows each cycle of the permutation, so that no second copy of the
    // rows is ever held.
    std::vector<bool> placed(order.size());
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        FileRow carried = std::move(rows[start]);
        std::size_t to = start;
        for (;;) {
            placed[to] = true;
            const auto from = std::size_t(order[to]);
            if (from == start) {
                rows[to] = std::move(carried);
                break;
            }
            rows[to] = std::move(rows[from]);
            to = from;
        }
    }
}

void SortRows(std::vector<FileRow> &rows, int column, bool descending)
{
    ApplyOrder(rows, SortedOrder(rows, column, descending));
}

std::vector<int> SortRanks(const std::vector<FileRow> &rows, int column)
{
    const std::vector<int> order = SortedOrder(rows, column, false);
    std::vector<int> ranks(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto row = std::size_t(order[i]);
        if (i > 0) {
            const auto previous = std::size_t(order[i - 1]);
            if (RowSortKey(rows[row], column).compare(RowSortKey(rows[previous], column)) == 0) {
                ranks[row] = ranks[previous];
                continue;
            }
        }
        ranks[row] = int(i);
    }
    return ranks;
}

std::vector<int> OrderByRanks(const std::vector<int> &ranks, bool descending)
{
    // A counting sort: ranks lie in [0, n), and rows of one rank keep their
    // order, as a stable sort keeps them.
    const std::size_t n = ranks.size();
    std::vector<int> starts(n + 1);
    auto bucket = [&](std::size_t row) { return descending ? n - 1 - std::size_t(ranks[row]) : std::size_t(ranks[row]); };
    for (std::size_t row = 0; row < n; ++row)
        ++starts[bucket(row) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<int> order(n);
    for (std::size_t row = 0; row < n; ++row)
        order[std::size_t(starts[bucket(row)]++)] = int(row);
    return order;
}
