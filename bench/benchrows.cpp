// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/benchrows.h"

#include "bench/fixtures.h"
#include "core/text.h"
#include "core/titletags.h"

// Turns generated song names into catalogue rows without touching the disk, and flattens one
// column of such rows into strings. Both keep the order of their input, so index i means the same
// song throughout.
std::vector<FileRow> MakeRows(int count)
{
    std::vector<FileRow> rows;
    rows.reserve(std::size_t(count));
    for (const SongName &song : MakeSongNames(count)) {
        const QString shown = DisplayName(song.FileName);
        FileRow row;
        row.FileName = TrimBlanks(shown);
        row.FinalName =
            ProposeFinalName(QByteArray::fromStdString(song.title), QByteArray::fromStdString(song.performer), shown);
        // Kept exactly as generated, leading blanks included, whereas FileName has gone through
        // DisplayName and TrimBlanks.
        row.RawName = song.FileName;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> ColumnTexts(const std::vector<FileRow> &rows, Column column)
{
    std::vector<std::string> texts;
    texts.reserve(rows.size());
    for (const FileRow &row : rows)
        texts.push_back(NameColumnText(row, column).toStdString());
    return texts;
}
