// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/destinationdelegate.h"

#include "core/cataloguemodel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace {

QColor Mix(const QColor &base, const QColor &hue, qreal amount)
{
    return QColor::fromRgbF(float(base.redF() + (hue.redF() - base.redF()) * amount),
                            float(base.greenF() + (hue.greenF() - base.greenF()) * amount),
                            float(base.blueF() + (hue.blueF() - base.blueF()) * amount));
}

} // namespace

QBrush DestinationDelegate::rowBackground(int destination, const QPalette &palette, bool forAProblem)
{
    QColor hue;
    switch (Destination(destination)) {
    case Destination::Doublon: hue = QColor(0xF0, 0xA0, 0x00); break;
    case Destination::TailleDifferente: hue = QColor(0xE0, 0x30, 0x30); break;
    case Destination::Reste:
        // A row outside the selection is no part of the run: no tint.
        if (!forAProblem)
            return {};
        hue = QColor(0x80, 0x50, 0xE0);
        break;
    default: return {};
    }
    const QColor base = palette.color(QPalette::Base);
    // A dark base needs more of the hue for the tint to show.
    return Mix(base, hue, base.lightnessF() < 0.5 ? 0.45 : 0.30);
}

void DestinationDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant destination = index.data(CatalogueModel::DestinationRole);
    if (!destination.isValid())
        return;
    const bool destinationCell = CatalogueModel::columnAt(index.column()) == Column::Destination;
    switch (Destination(destination.toInt())) {
    case Destination::Final: break;
    case Destination::Reste:
        if (index.data(CatalogueModel::ForecastWhyRole).toInt() == int(ForecastWhy::OutsideSelection)) {
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::PlaceholderText));
            break;
        }
        // A target row that a problem keeps here: tinted, its "reste" in
        // bold italics.
        option->backgroundBrush = rowBackground(destination.toInt(), option->palette, true);
        if (destinationCell) {
            option->font.setBold(true);
            option->font.setItalic(true);
        }
        break;
    case Destination::Doublon:
    case Destination::TailleDifferente:
        option->backgroundBrush = rowBackground(destination.toInt(), option->palette);
        if (destinationCell)
            option->font.setBold(true);
        break;
    }
}

bool DestinationDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Names are plain text: one that looks like markup ("<b>" in a file's
    // name) is shown as it is, not interpreted.
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        const QString text = index.data(Qt::ToolTipRole).toString();
        if (Qt::mightBeRichText(text)) {
            QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal), view,
                               view->visualRect(index));
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
