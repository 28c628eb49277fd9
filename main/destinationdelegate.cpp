// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/destinationdelegate.h"

#include "core/cataloguemodel.h"

namespace {

QColor Mix(const QColor &base, const QColor &hue, qreal amount)
{
    return QColor::fromRgbF(float(base.redF() + (hue.redF() - base.redF()) * amount),
                            float(base.greenF() + (hue.greenF() - base.greenF()) * amount),
                            float(base.blueF() + (hue.blueF() - base.blueF()) * amount));
}

} // namespace

QBrush DestinationDelegate::rowBackground(int destination, const QPalette &palette)
{
    QColor hue;
    switch (Destination(destination)) {
    case Destination::Doublon: hue = QColor(0xF0, 0xA0, 0x00); break;
    case Destination::TailleDifferente: hue = QColor(0xE0, 0x30, 0x30); break;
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
    switch (Destination(destination.toInt())) {
    case Destination::Final: break;
    case Destination::Stayed:
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::PlaceholderText));
        break;
    case Destination::Doublon:
    case Destination::TailleDifferente:
        option->backgroundBrush = rowBackground(destination.toInt(), option->palette);
        if (CatalogueModel::columnAt(index.column()) == Column::Destination)
            option->font.setBold(true);
        break;
    }
}
