#pragma once

#include "core/filerow.h"
#include "core/rename.h"

#include <QAbstractTableModel>

#include <array>
#include <vector>

class ProgressSink;

// The catalogue: the one store of the rows the list shows. Column 0 is
// "Fichier Intital" (FileName), column 1 "Nom Final" (FinalName), column 2
// "Destination" (where a renaming run would send the file now). The
// heading's spelling is the program's own since its first version: keep it.
class CatalogueModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int DestinationColumn = 2;
    // Every cell of a row answers with the row's Destination (as an int), or
    // nothing before a forecast, so that a view can make the rows that would
    // not reach "final" stand out: the model itself draws nothing.
    static constexpr int DestinationRole = Qt::UserRole + 1;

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
    // The forecast, one entry per row in the rows' order; it follows the
    // rows when they are sorted. A new set of rows drops it.
    void setDestinations(std::vector<Destination> destinations);
    const std::vector<Destination> &destinations() const { return m_destinations; }
    // What the Destination column shows for it.
    static QString destinationText(Destination destination);
    // Runs an edit over the rows' final names, then tells the views once.
    template<typename Edit>
    void editFinalNames(Edit &&edit)
    {
        edit(m_rows);
        finalNamesChanged();
    }

    // One flag per column, flipped by each click on its header; they survive
    // a scan.
    std::array<bool, 3> ColumnDescending{false, false, false};
    // A click on a column header: flips that column's flag and sorts by it,
    // reporting its steps to progress.
    void columnClick(int column, ProgressSink *progress = nullptr);

private:
    void sortColumn(int column, bool descending, ProgressSink *progress);
    void finalNamesChanged();
    void reorder(const std::vector<int> &order, ProgressSink *progress);
    std::vector<int> destinationRanks() const;

    std::vector<FileRow> m_rows;
    std::vector<Destination> m_destinations;
    // Per column, each row's rank in the column's order (SortRanks), kept in
    // step with the rows until a text of the column changes; empty when
    // stale. A repeated click then sorts by counting, collating nothing.
    std::array<std::vector<int>, 2> m_ranks;
};
