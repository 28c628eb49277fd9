#pragma once

#include <QTreeView>

// lvListe: a tree view of a flat list whose rows all have the same height,
// made cheap at a million rows where QTreeView walks every row. A change
// over many rows repaints what shows instead of working out the place of
// each changed cell, and "select all" selects one range instead of one per
// row laid out.
class CatalogueView : public QTreeView
{
    Q_OBJECT

public:
    using QTreeView::QTreeView;

    void selectAll() override;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
};
