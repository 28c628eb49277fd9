// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"

#include <vector>

class ProgressSink;

#include <optional>

// The modes of the "Remplace" selector, in the order of its items.
enum class PatternMode { CommencePar = 0, Exact = 1, Efface = 2 };

// The selector's fourth item, "Nettoyer": "Remplace" then cleans the names
// (cleanup.h) and the two motifs play no part.
inline constexpr int NettoyerItem = 3;

// The mode of the selector's item index; nothing for any other index (text
// typed into the box that is none of the items).
std::optional<PatternMode> PatternModeFromIndex(int index);

// Motif 1 split at "*": the text searched, and the upper bound of "Efface".
struct MotifSplit
{
    QString p1;
    QString p2;
};
MotifSplit SplitMotif(const QString &motif1);

// One final name after the pattern; Motif 2 plays no part in "Efface".
QString ApplyPatternToText(const QString &finalName, PatternMode mode, const MotifSplit &motif, const QString &motif2);
// "Performer - Title" becomes "Title - Performer".
QString SwapText(const QString &finalName);

// Without a mode nothing changes. Both edit the target rows only, reset
// the progress and answer how many final names they changed.
int ApplyPattern(std::vector<FileRow> &rows, const std::vector<int> &selectedRows, std::optional<PatternMode> mode,
                 const QString &motif1, const QString &motif2, ProgressSink *progress = nullptr);
int SwapArtistTitle(std::vector<FileRow> &rows, const std::vector<int> &selectedRows, ProgressSink *progress = nullptr);
// What the window says after either: how many names the edit changed.
QString EditSummaryText(const QString &edit, int changed);
