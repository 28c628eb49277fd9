#include "main/catalogueview.h"

#include <QAccessible>
#include <QItemSelectionModel>

namespace {

// Beyond this many rows a change repaints the whole list: it holds about
// thirty rows in view.
constexpr int ManyRows = 256;

} // namespace

void CatalogueView::selectAll()
{
    QAbstractItemModel *catalogue = model();
    if (!catalogue || !selectionModel() || selectionMode() == SingleSelection || selectionMode() == NoSelection)
        return;
    const int rows = catalogue->rowCount(rootIndex());
    const int columns = catalogue->columnCount(rootIndex());
    if (rows == 0 || columns == 0)
        return;
    const QItemSelection all(catalogue->index(0, 0, rootIndex()), catalogue->index(rows - 1, columns - 1, rootIndex()));
    selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CatalogueView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // QTreeView looks at every row of the range, and at every cell for the
    // area to repaint: a third of a second for a column of a million rows.
    // With rows of one height and no editor open, a repaint of what shows is
    // all such a change needs; the range's first row goes through QTreeView,
    // which takes the rows' height from it.
    if (!uniformRowHeights() || !topLeft.isValid() || !bottomRight.isValid() || topLeft.parent() != rootIndex()
        || bottomRight.row() - topLeft.row() < ManyRows) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    QTreeView::dataChanged(topLeft, topLeft.siblingAtColumn(bottomRight.column()), roles);
    viewport()->update();
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setFirstColumn(topLeft.column());
        event.setLastRow(bottomRight.row());
        event.setLastColumn(bottomRight.column());
        QAccessible::updateAccessibility(&event);
    }
#endif
}
