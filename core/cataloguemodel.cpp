#include "cataloguemodel.h"

#include "progress.h"
#include "sorting.h"

CatalogueModel::CatalogueModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int CatalogueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CatalogueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CatalogueModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const FileRow &row = m_rows[std::size_t(index.row())];
    return index.column() == 0 ? row.FileName : row.FinalName;
}

QVariant CatalogueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return QStringLiteral("Fichier Intital");
    case 1: return QStringLiteral("Nom Final");
    default: return {};
    }
}

void CatalogueModel::sort(int column, Qt::SortOrder order)
{
    sortColumn(column, order == Qt::DescendingOrder, nullptr);
}

void CatalogueModel::sortColumn(int column, bool descending, ProgressSink *progress)
{
    if (column != 0 && column != 1)
        return;
    // Ranking, when the ranks are stale, takes about three times as long as
    // placing the rows.
    constexpr int Scale = 1 << 20;
    if (progress)
        progress->setMaximum(Scale);
    ProgressPart ranking(progress, 0, Scale / 4 * 3);
    ProgressPart placing(progress, Scale / 4 * 3, Scale);
    std::vector<int> &ranks = m_ranks[std::size_t(column)];
    if (ranks.size() != m_rows.size())
        ranks = SortRanks(m_rows, column, progress ? &ranking : nullptr);
    reorder(OrderByRanks(ranks, descending), progress ? &placing : nullptr);
}

void CatalogueModel::setRows(std::vector<FileRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    for (std::vector<int> &ranks : m_ranks)
        ranks.clear();
    endResetModel();
}

std::vector<FileRow> CatalogueModel::takeRows()
{
    std::vector<FileRow> rows;
    beginResetModel();
    rows.swap(m_rows);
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
    m_ranks[1].clear();
    const QModelIndex changed = index(row, 1);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole});
}

void CatalogueModel::columnClick(int column, ProgressSink *progress)
{
    if (column != 0 && column != 1)
        return;
    bool &descending = ColumnDescending[std::size_t(column)];
    descending = !descending;
    sortColumn(column, descending, progress);
}

void CatalogueModel::finalNamesChanged()
{
    m_ranks[1].clear();
    if (m_rows.empty())
        return;
    emit dataChanged(index(0, 1), index(int(m_rows.size()) - 1, 1), {Qt::DisplayRole, Qt::ToolTipRole});
}

void CatalogueModel::reorder(const std::vector<int> &order, ProgressSink *progress)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    ApplyOrder(m_rows, order, progress);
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
    changePersistentIndexList(before, after);

    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
