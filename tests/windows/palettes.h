// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPalette>

// The colours the Destination column is read in.

// The WCAG contrast ratio of two colours.
double Contrast(const QColor &a, const QColor &b);

// Fusion's palette, or a dark one made from it.
QPalette FusionPalette(bool dark);

// The column "dark" and its rows: Fusion's light palette, then a dark one.
void AddPaletteRows();
