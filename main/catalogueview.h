// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTableView>

// lvListe: the catalogue shown as a list, a row a file under clickable
// headings. A table view keeps no record of each row, where a tree view lays
// out every row it holds (a fifth of a second without a paint at a million
// rows); this one looks and moves like a list: no grid, no row numbers,
// rows of the font's height, Home and End going to the first and last row,
// Tab leaving the list.
class CatalogueView : public QTableView
{
    Q_OBJECT

public:
    explicit CatalogueView(QWidget *parent = nullptr);

    // What the list says in its empty area while it has no row (a folder
    // without ".kar" files); nothing when empty.
    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }

    // Every column back to its width before a folder is listed.
    void resetColumnWidths();
    // With a CatalogueModel: each column as wide as its longest texts
    // (Destination: any of its texts), the names giving up width where the
    // three would not fit.
    void fitColumnsToContents();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitRowHeight();

    QString m_emptyText;
};
