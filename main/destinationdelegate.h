// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStyledItemDelegate>

// Draws lvListe's rows after their forecast: a row whose file would go to
// "doublon" or "TailleDifferente" is tinted (amber, red) and its destination
// set in bold; a row that a problem would keep where it is is tinted violet,
// its "reste" in bold italics; a row outside the selection is written in
// the palette's placeholder colour. The tints are the palette's base mixed with the hue,
// so the palette's own text stays readable over them, light or dark.
class DestinationDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The background of a row going to that destination (an int of
    // Destination) under the palette; no brush for "final", nor for "reste"
    // but for a problem.
    static QBrush rowBackground(int destination, const QPalette &palette, bool forAProblem = false);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
