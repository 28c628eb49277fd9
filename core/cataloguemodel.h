// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/column.h"
#include "core/filerow.h"
#include "core/predict.h"
#include "core/rename.h"

#include <QAbstractTableModel>

#include <memory>
#include <optional>
#include <vector>

class ProgressSink;

// The catalogue: the one store of the rows the list shows, one Qt section
// per Column, in order. The heading "Fichier Intital"'s spelling is the
// program's own since its first version: keep it.
class CatalogueModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Every cell of a row answers with the row's Destination (as an int), or
    // nothing before a forecast, so that a view can make the rows that would
    // not reach "final" stand out: the model itself draws nothing.
    static constexpr int DestinationRole = Qt::UserRole + 1;
    // And with its ForecastWhy (as an int), when the forecast gave one.
    static constexpr int ForecastWhyRole = Qt::UserRole + 2;

    explicit CatalogueModel(QObject *parent = nullptr);

    // Qt's section numbers and the columns: the one place where they meet.
    // Nothing for a section past the last column.
    static std::optional<Column> columnAt(int section);
    static int sectionOf(Column column);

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
    // rows when they are sorted. A new set of rows drops it, and so does an
    // empty one: the Destination column then shows "…" until the next. With
    // the reasons and the folders it was worked out from, each Destination
    // cell's tool tip says what the run would do (ForecastText).
    void setDestinations(std::vector<Destination> destinations, std::vector<ForecastWhy> why = {},
                         std::shared_ptr<const ForecastFolders> folders = {});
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
    PerColumn<bool> ColumnDescending{};
    // A click on a column header: flips that column's flag and sorts by it,
    // reporting its steps to progress.
    void columnClick(Column column, ProgressSink *progress = nullptr);

private:
    void sortColumn(Column column, bool descending, ProgressSink *progress);
    void finalNamesChanged();
    void reorder(const std::vector<int> &order, ProgressSink *progress);
    std::vector<int> destinationRanks() const;

    std::vector<FileRow> m_rows;
    std::vector<Destination> m_destinations;
    // Empty, or one per row beside m_destinations.
    std::vector<ForecastWhy> m_why;
    std::shared_ptr<const ForecastFolders> m_folders;
    // Per name column, each row's rank in the column's order (SortRanks),
    // kept in step with the rows until a text of the column changes; empty
    // when stale. A repeated click then sorts by counting, collating nothing.
    PerColumn<std::vector<int>> m_ranks;
};
