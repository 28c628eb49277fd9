// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/windows/palettes.h"

#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

// Gives tests a measure of legibility and two palettes to apply it to. Contrast() turns each
// colour into a relative luminance and divides the lighter by the darker, so the order of its
// arguments does not matter; AddPaletteRows() supplies the flag that a test hands to
// FusionPalette().
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette FusionPalette(bool dark)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = fusion->standardPalette();
    if (dark) {
        // Three roles change and the others stay Fusion's. This text on this base gives a contrast
        // of about 13.6.
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    }
    return palette;
}

void AddPaletteRows()
{
    // clang-format off
    QTest::addColumn<bool>("dark");
    QTest::newRow("palette/claire") << false;
    QTest::newRow("palette/sombre") << true;
    // clang-format on
}
