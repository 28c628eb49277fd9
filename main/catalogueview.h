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

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent *event) override;

private:
    void fitRowHeight();
};
