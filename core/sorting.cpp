// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/sorting.h"

#include "core/collation.h"
#include "core/progress.h"
#include "core/reading/threads.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>

namespace {

// Below this many keys to make, starting threads costs more than it saves.
constexpr std::size_t ParallelKeys = 4096;
constexpr std::size_t KeysPerClaim = 256;
// A sort orders pieces of this many items (a few tens of milliseconds each),
// then merges them two by two.
constexpr std::size_t SortPiece = 65536;
// Steps (a row looked at, an item sorted or merged, a row placed) between
// two progress reports: a few milliseconds of work at most.
constexpr std::size_t StepsPerReport = 4096;

bool SameText(const QString &a, const QString &b)
{
    // An untouched name still shares its data with the copy the key was
    // made from: no need to read the characters.
    return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

bool KeyIsFresh(const FileRow &row, Column column)
{
    if (column == Column::FileName)
        return !row.FileNameKey.isEmpty(); // FileName never changes once the row is made.
    return !row.FinalNameKey.isEmpty() && SameText(row.FinalNameKeyText, row.FinalName);
}

// One entry of a sort: the key's first eight bytes as a number decide most
// comparisons without leaving the array.
struct SortItem
{
    std::uint64_t prefix;
    const char *key;
    int row;
};

std::uint64_t KeyPrefix(const QByteArray &key)
{
    std::uint64_t prefix = 0;
    const auto size = std::min<qsizetype>(key.size(), 8);
    for (qsizetype i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < size ? static_cast<unsigned char>(key[i]) : 0u);
    return prefix;
}

} // namespace

int CompareRows(const FileRow &a, const FileRow &b, Column column, bool descending)
{
    if (column == Column::Destination)
        return 0;
    const int result = RowCollation::forThisThread().compare(NameColumnText(a, column), NameColumnText(b, column));
    return descending ? -result : result;
}

const QByteArray &RowSortKey(FileRow &row, Column column)
{
    if (column == Column::FileName) {
        if (row.FileNameKey.isEmpty())
            row.FileNameKey = RowCollation::forThisThread().sortKey(row.FileName);
        return row.FileNameKey;
    }
    if (!KeyIsFresh(row, Column::FinalName)) {
        row.FinalNameKey = RowCollation::forThisThread().sortKey(row.FinalName);
        row.FinalNameKeyText = row.FinalName;
    }
    return row.FinalNameKey;
}

namespace {

// Counts the steps of a long piece of work and reports every StepsPerReport
// of them to the sink, whose maximum it sets to the total.
class Steps
{
public:
    Steps(ProgressSink *sink, std::size_t total)
        : m_sink(sink)
        // A bar counts in int: past its range the steps are counted coarser.
        , m_perPosition(total / std::size_t(std::numeric_limits<int>::max()) + 1)
    {
        if (m_sink)
            m_sink->setMaximum(int(total / m_perPosition));
    }

    void add(std::size_t count = 1)
    {
        m_done += count;
        if (m_sink && m_done - m_reported >= StepsPerReport)
            report();
    }
    void report()
    {
        m_reported = m_done;
        if (m_sink)
            m_sink->setPosition(int(m_done / m_perPosition));
    }

private:
    ProgressSink *m_sink;
    std::size_t m_perPosition;
    std::size_t m_done = 0;
    std::size_t m_reported = 0;
};

std::vector<FileRow *> StaleRows(std::vector<FileRow> &rows, Column column, Steps &steps)
{
    std::vector<FileRow *> stale;
    for (FileRow &row : rows) {
        if (!KeyIsFresh(row, column))
            stale.push_back(&row);
        steps.add();
    }
    return stale;
}

// Makes the keys, counting them in steps on the calling thread. Each thread
// writes only the rows of the claims it took, and no two claims share a row:
// the rows need no lock.
void MakeKeys(const std::vector<FileRow *> &stale, Column column, Steps &steps)
{
    if (stale.size() < ParallelKeys || ProcessorThreads() < 2) {
        for (FileRow *row : stale) {
            RowSortKey(*row, column);
            steps.add();
        }
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> made{0};
    std::size_t counted = 0;
    RunOnThreads(ProcessorThreads(), [&](int worker) {
        for (std::size_t begin; (begin = next.fetch_add(KeysPerClaim)) < stale.size();) {
            const std::size_t end = std::min(stale.size(), begin + KeysPerClaim);
            for (std::size_t i = begin; i < end; ++i)
                RowSortKey(*stale[i], column);
            const std::size_t total = made.fetch_add(end - begin) + (end - begin);
            // Only this thread may tell the sink; a key costs a microsecond
            // or more, so it tells at each claim.
            if (worker == 0) {
                steps.add(total - counted);
                steps.report();
                counted = total;
            }
        }
    });
    steps.add(stale.size() - counted);
}

} // namespace

void FillSortKeys(std::vector<FileRow> &rows, Column column)
{
    if (column == Column::Destination)
        return;
    Steps steps(nullptr, 0);
    MakeKeys(StaleRows(rows, column, steps), column, steps);
}

namespace {

int CompareItems(const SortItem &a, const SortItem &b)
{
    return a.prefix < b.prefix ? -1 : a.prefix > b.prefix ? 1 : std::strcmp(a.key, b.key);
}

// Merge passes after the pieces are sorted.
std::size_t MergePasses(std::size_t count)
{
    std::size_t passes = 0;
    for (std::size_t width = SortPiece; width < count; width *= 2)
        ++passes;
    return passes;
}

// std::merge, counting each item in steps.
template<typename Less>
void MergeInSteps(const SortItem *first, const SortItem *middle, const SortItem *last, SortItem *out, Less less,
                  Steps &steps)
{
    const SortItem *a = first;
    const SortItem *b = middle;
    while (a != middle && b != last) {
        *out++ = less(*b, *a) ? *b++ : *a++;
        steps.add();
    }
    out = std::copy(a, middle, out);
    std::copy(b, last, out);
    steps.add(std::size_t((middle - a) + (last - b)));
}

// Sorts the items in pieces, then merges the pieces two by two, counting
// items.size() * (1 + MergePasses(items.size())) steps. less must be a
// strict total order, so the result is the one std::sort gives.
template<typename Less>
void SortInSteps(std::vector<SortItem> &items, Less less, Steps &steps)
{
    const std::size_t n = items.size();
    for (std::size_t begin = 0; begin < n; begin += SortPiece) {
        const std::size_t end = std::min(n, begin + SortPiece);
        std::sort(items.begin() + std::ptrdiff_t(begin), items.begin() + std::ptrdiff_t(end), less);
        steps.add(end - begin);
    }
    if (n <= SortPiece)
        return;
    // Left uninitialized: the first pass writes every item, touching the
    // memory as it goes.
    std::unique_ptr<SortItem[]> merged(new SortItem[n]);
    SortItem *from = items.data();
    SortItem *to = merged.get();
    for (std::size_t width = SortPiece; width < n; width *= 2) {
        for (std::size_t begin = 0; begin < n; begin += 2 * width) {
            const std::size_t middle = std::min(n, begin + width);
            const std::size_t end = std::min(n, begin + 2 * width);
            MergeInSteps(from + begin, from + middle, from + end, to + begin, less, steps);
        }
        std::swap(from, to);
    }
    if (from != items.data())
        std::copy(from, from + n, items.data());
}

// Steps SortedItems counts for rows: each row looked at, its key made (or
// skipped when fresh), its item made, sorted and merged.
std::size_t SortedItemsSteps(std::size_t rows)
{
    return rows * (4 + MergePasses(rows));
}

// The rows' keys for the column (made where missing), in sorted order.
std::vector<SortItem> SortedItems(std::vector<FileRow> &rows, Column column, bool descending, Steps &steps)
{
    const std::vector<FileRow *> stale = StaleRows(rows, column, steps);
    MakeKeys(stale, column, steps);
    steps.add(rows.size() - stale.size()); // the keys that were fresh

    std::vector<SortItem> items;
    items.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Every key is made: read them without looking again.
        const QByteArray &key = column == Column::FileName ? rows[i].FileNameKey : rows[i].FinalNameKey;
        items.push_back({KeyPrefix(key), key.constData(), int(i)});
        steps.add();
    }
    // Equal keys keep their order (the row index decides), as a stable sort
    // would keep them.
    SortInSteps(
        items,
        [descending](const SortItem &a, const SortItem &b) {
            const int result = descending ? -CompareItems(a, b) : CompareItems(a, b);
            return result != 0 ? result < 0 : a.row < b.row;
        },
        steps);
    return items;
}

// Puts the rows in that order, counting a step per row.
void PlaceInOrder(std::vector<FileRow> &rows, const std::vector<int> &order, Steps &steps)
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
            steps.add();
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

} // namespace

void ApplyOrder(std::vector<FileRow> &rows, const std::vector<int> &order, ProgressSink *progress)
{
    Steps steps(progress, order.size());
    PlaceInOrder(rows, order, steps);
    steps.report();
}

void SortRows(std::vector<FileRow> &rows, Column column, bool descending, ProgressSink *progress)
{
    if (column == Column::Destination)
        return;
    Steps steps(progress, SortedItemsSteps(rows.size()) + rows.size());
    std::vector<int> order(rows.size());
    {
        const std::vector<SortItem> items = SortedItems(rows, column, descending, steps);
        for (std::size_t i = 0; i < items.size(); ++i)
            order[i] = items[i].row;
    }
    PlaceInOrder(rows, order, steps);
    steps.report();
}

std::vector<int> SortRanks(std::vector<FileRow> &rows, Column column, ProgressSink *progress)
{
    std::vector<int> ranks(rows.size());
    if (column == Column::Destination)
        return ranks;
    Steps steps(progress, SortedItemsSteps(rows.size()) + rows.size());
    const std::vector<SortItem> items = SortedItems(rows, column, false, steps);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool sameAsPrevious = i > 0 && CompareItems(items[i - 1], items[i]) == 0;
        ranks[std::size_t(items[i].row)] = sameAsPrevious ? ranks[std::size_t(items[i - 1].row)] : int(i);
        steps.add();
    }
    steps.report();
    return ranks;
}

std::vector<int> OrderByRanks(const std::vector<int> &ranks, bool descending)
{
    // A counting sort: ranks lie in [0, n), and rows of one rank keep their
    // order, as a stable sort keeps them.
    const std::size_t n = ranks.size();
    std::vector<int> starts(n + 1);
    auto bucket = [&](std::size_t row) {
        return descending ? n - 1 - std::size_t(ranks[row]) : std::size_t(ranks[row]);
    };
    for (std::size_t row = 0; row < n; ++row)
        ++starts[bucket(row) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<int> order(n);
    for (std::size_t row = 0; row < n; ++row)
        order[std::size_t(starts[bucket(row)]++)] = int(row);
    return order;
}
