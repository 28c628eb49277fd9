#pragma once

#include "filerow.h"

#include <QAbstractTableModel>

#include <array>
#include <vector>

class ProgressSink;

// The catalogue: the one store of the rows the list shows. Column 0 is
// "Fichier Intital" (FileName), column 1 "Nom Final" (FinalName).
class CatalogueModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CatalogueModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const std::vector<FileRow> &rows() const { return m_rows; }
    // Replaces every row (a scan).
    void setRows(std::vector<FileRow> rows);
    // Empties the catalogue and hands its rows over, so that the caller
    // chooses when (and on which thread) they are freed.
    std::vector<FileRow> takeRows();
    void setFinalName(int row, const QString &finalName);
    // Runs an edit over the rows' final names, then tells the views once.
    template<typename Edit>
    void editFinalNames(Edit &&edit)
    {
        edit(m_rows);
        finalNamesChanged();
    }

    // One flag per column, flipped by each click on its header; they survive
    // a scan.
    std::array<bool, 2> ColumnDescending{false, false};
    // A click on a column header: flips that column's flag and sorts by it,
    // reporting its steps to progress.
    void columnClick(int column, ProgressSink *progress = nullptr);

private:
    void sortColumn(int column, bool descending, ProgressSink *progress);
    void finalNamesChanged();
    void reorder(const std::vector<int> &order, ProgressSink *progress);

    std::vector<FileRow> m_rows;
    // Per column, each row's rank in the column's order (SortRanks), kept in
    // step with the rows until a text of the column changes; empty when
    // stale. A repeated click then sorts by counting, collating nothing.
    std::array<std::vector<int>, 2> m_ranks;
};
