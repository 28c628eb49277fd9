// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/cataloguemodel.h"

#include "core/collation.h"
#include "core/progress.h"
#include "core/sorting.h"

#include <algorithm>
#include <array>

// Feeds the table views from a vector of rows and keeps the forecast, its reasons and the cached
// sort ranks in parallel vectors, where one position stands for the same file in each. A vector
// whose size differs from the rows' counts as absent, so clearing it is how it is marked stale. A
// header click flips a flag, turns ranks into an order and hands it to reorder, which moves the
// parallel vectors along with the rows. New rows drop the forecast and the ranks, so a forecast
// has to be set after the rows it describes.
CatalogueModel::CatalogueModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

std::optional<Column> CatalogueModel::columnAt(int section)
{
    if (section < 0 || section >= int(AllColumns.size()))
        return std::nullopt;
    return AllColumns[std::size_t(section)];
}

// The enum's value is the section number, so AllColumns has to list the columns in the order of
// their values for columnAt to undo this.
int CatalogueModel::sectionOf(Column column)
{
    return int(column);
}

// A valid parent is a cell, and cells of a table have no children: Qt expects 0 there.
int CatalogueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CatalogueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(AllColumns.size());
}

QVariant CatalogueModel::data(const QModelIndex &index, int role) const
{
    // Bounds the row and the column for all that follows: the vectors are indexed without a check,
    // and columnAt below is dereferenced because a checked column gives a value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto at = std::size_t(index.row());
    const bool forecast = m_destinations.size() == m_rows.size();
    const bool reasons = forecast && m_why.size() == m_rows.size();
    if (role == DestinationRole)
        return forecast ? QVariant(int(m_destinations[at])) : QVariant();
    if (role == ForecastWhyRole)
        return reasons ? QVariant(int(m_why[at])) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const Column column = *columnAt(index.column());
    if (column == Column::Destination) {
        if (!forecast)
            return role == Qt::DisplayRole ? QStringLiteral("…") : tr("Prévision en cours…");
        // Without reasons or folders the tool tip falls through to the same text as the cell.
        if (role == Qt::ToolTipRole && reasons && m_folders)
            return ForecastText(*m_folders, m_rows, m_destinations, index.row(), m_why[at]);
        return destinationText(m_destinations[at]);
    }
    return NameColumnText(m_rows[at], column);
}

QString CatalogueModel::destinationText(Destination destination)
{
    // The three folders are shown by their names on disk, "reste" in the
    // user's language.
    const char *name = DestinationName(destination);
    return destination == Destination::Reste ? tr(name) : QString::fromLatin1(name);
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class answers for the vertical header, which gives the row numbers counted from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const std::optional<Column> column = columnAt(section);
    if (!column)
        return {};
    switch (*column) {
    // "Intital" is the program's own heading, kept as it has always read.
    case Column::FileName: return tr("Fichier Intital");
    case Column::FinalName: return tr("Nom Final");
    case Column::Destination: return tr("Destination");
    }
    return {};
}

void CatalogueModel::sort(int column, Qt::SortOrder order)
{
    // A section out of range, such as -1, leaves the rows in their present order. The click flags
    // are not touched here.
    if (const std::optional<Column> sorted = columnAt(column))
        sortColumn(*sorted, order == Qt::DescendingOrder, nullptr);
}

void CatalogueModel::sortColumn(Column column, bool descending, ProgressSink *progress)
{
    if (column == Column::Destination) {
        reorder(OrderByRanks(destinationRanks(), descending), progress);
        return;
    }
    // Ranking, when the ranks are stale, takes about three times as long as
    // placing the rows.
    constexpr int Scale = 1 << 20;
    if (progress)
        progress->setMaximum(Scale);
    // The two steps share one bar: ranking fills 0 to 786432 and placing goes on to 1048576. With
    // fresh ranks the first part is skipped.
    ProgressPart ranking(progress, 0, Scale / 4 * 3);
    ProgressPart placing(progress, Scale / 4 * 3, Scale);
    std::vector<int> &ranks = m_ranks[column];
    if (ranks.size() != m_rows.size())
        ranks = SortRanks(m_rows, column, progress ? &ranking : nullptr);
    // The order is a separate vector, complete before reorder starts, so reorder can permute these
    // same ranks without disturbing it.
    reorder(OrderByRanks(ranks, descending), progress ? &placing : nullptr);
}

void CatalogueModel::setRows(std::vector<FileRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Cleared even when the new rows are as many as the old: the size checks alone would then take
    // the old forecast and ranks for current ones.
    m_destinations.clear();
    m_why.clear();
    m_folders.reset();
    for (std::vector<int> &ranks : m_ranks)
        ranks.clear();
    endResetModel();
}

std::vector<FileRow> CatalogueModel::takeRows()
{
    std::vector<FileRow> rows;
    beginResetModel();
    rows.swap(m_rows);
    m_destinations.clear();
    m_why.clear();
    m_folders.reset();
    for (std::vector<int> &ranks : m_ranks)
        ranks.clear();
    endResetModel();
    return rows;
}

void CatalogueModel::setFinalName(int row, const QString &finalName)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_rows[std::size_t(row)].FinalName = finalName;
    // Only this column's ranks go stale. The row stays where it is until the next sort.
    m_ranks[Column::FinalName].clear();
    const QModelIndex changed = index(row, sectionOf(Column::FinalName));
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole});
}

void CatalogueModel::setDestinations(std::vector<Destination> destinations, std::vector<ForecastWhy> why,
                                     std::shared_ptr<const ForecastFolders> folders)
{
    // A forecast of the wrong length is treated as none, and its reasons go with it: for 10 rows,
    // 9 destinations become 0, and 9 reasons then no longer match.
    if (destinations.size() != m_rows.size())
        destinations.clear();
    if (why.size() != destinations.size())
        why.clear();
    // Stored before the comparison, so tool tips use the new folders even when the forecast itself
    // is unchanged and no signal is sent.
    m_folders = std::move(folders);
    if (destinations == m_destinations && why == m_why)
        return;
    m_destinations = std::move(destinations);
    m_why = std::move(why);
    if (m_rows.empty())
        return;
    // The role colours the whole row.
    emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1),
                     {Qt::DisplayRole, Qt::ToolTipRole, DestinationRole, ForecastWhyRole});
}

void CatalogueModel::columnClick(Column column, ProgressSink *progress)
{
    // A flag still false becomes true, so that click sorts in descending order and the next one in
    // ascending order.
    bool &descending = ColumnDescending[column];
    descending = !descending;
    sortColumn(column, descending, progress);
}

// Runs after editFinalNames has handed out the rows themselves. The edit must keep their number
// and order, since the forecast and the other ranks are left as they are and views hear only of
// changed texts.
void CatalogueModel::finalNamesChanged()
{
    m_ranks[Column::FinalName].clear();
    if (m_rows.empty())
        return;
    const int section = sectionOf(Column::FinalName);
    emit dataChanged(index(0, section), index(int(m_rows.size()) - 1, section), {Qt::DisplayRole, Qt::ToolTipRole});
}

// order[to] is the old row that moves to position to, and must name each row exactly once.
// Everything held per row moves between the two layout signals, so that no view reads a half-moved
// table.
void CatalogueModel::reorder(const std::vector<int> &order, ProgressSink *progress)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    ApplyOrder(m_rows, order, progress);
    if (m_destinations.size() == order.size()) {
        std::vector<Destination> moved(order.size());
        for (std::size_t to = 0; to < order.size(); ++to)
            moved[to] = m_destinations[std::size_t(order[to])];
        m_destinations = std::move(moved);
    }
    if (m_why.size() == order.size()) {
        std::vector<ForecastWhy> moved(order.size());
        for (std::size_t to = 0; to < order.size(); ++to)
            moved[to] = m_why[std::size_t(order[to])];
        m_why = std::move(moved);
    }
    // Columns other than the sorted one are carried along too, so a later click on them needs no
    // new ranking. Stale ranks, being empty, are skipped.
    for (std::vector<int> &ranks : m_ranks) {
        if (ranks.size() != order.size())
            continue;
        std::vector<int> moved(ranks.size());
        for (std::size_t to = 0; to < order.size(); ++to)
            moved[to] = ranks[std::size_t(order[to])];
        ranks = std::move(moved);
    }

    // Selections and the current row follow their rows.
    const QModelIndexList before = persistentIndexList();
    // The inverse of order, from old row to new: order {2, 0, 1} gives {1, 2, 0}, so an index on
    // row 0 moves to row 1. Built only when some index needs it.
    std::vector<int> newPosition;
    if (!before.isEmpty()) {
        newPosition.resize(order.size());
        for (std::size_t to = 0; to < order.size(); ++to)
            newPosition[std::size_t(order[to])] = int(to);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newPosition[std::size_t(old.row())], old.column()));
    // Has to come before layoutChanged, on which views read their persistent indexes again.
    changePersistentIndexList(before, after);

    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<int> CatalogueModel::destinationRanks() const
{
    // The column is sorted by the text it shows, with the comparison of the
    // other columns; there are only four texts, so each row's rank is the
    // number of rows whose text comes first, found by counting.
    constexpr Destination All[] = {Destination::Final, Destination::Doublon, Destination::TailleDifferente,
                                   Destination::Reste};
    std::vector<int> ranks(m_rows.size(), 0);
    // With no forecast all ranks stay 0, so no row comes before another.
    if (m_destinations.size() != m_rows.size())
        return ranks;
    std::array<int, std::size(All)> counts{};
    for (const Destination destination : m_destinations)
        ++counts[std::size_t(destination)];
    const RowCollation &collation = RowCollation::forThisThread();
    std::array<int, std::size(All)> before{};
    // With counts 5, 2, 0 and 3 for the texts in sorted order, the ranks are 0, 5, 7 and 7. The
    // shared 7 does no harm, as no row has the third text. Both arrays are indexed by the enum's
    // value, which must stay below 4.
    for (const Destination a : All) {
        for (const Destination b : All) {
            if (collation.compare(destinationText(b), destinationText(a)) < 0)
                before[std::size_t(a)] += counts[std::size_t(b)];
        }
    }
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        ranks[row] = before[std::size_t(m_destinations[row])];
    return ranks;
}
