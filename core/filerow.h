// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <string>

#include <sys/types.h>

// One listed karaoke file.
struct FileRow
{
    // The entry's name as shown, without leading and trailing blanks or
    // control characters. Never used to reach the file: see RawName.
    QString FileName;
    // The name the file is to receive in "final", without ".kar".
    QString FinalName;
    // The entry's name exactly as the directory returned it; every file
    // operation on this row goes through these bytes.
    std::string RawName;
    // The file's size in bytes when the scan read it; -1 when not known.
    // The forecast compares sizes in memory and opens files only where
    // they match.
    qint64 Size = -1;
    // With Size, the file as the scan found it: its device, inode and
    // modification time (Ino 0 when not known). A renaming run journals them
    // for each move without asking the system again.
    dev_t Dev = 0;
    ino_t Ino = 0;
    qint64 MtimeNs = 0;

    // Collation keys (RowCollation), kept until the text they were made from
    // changes, so that a click on a column header does not collate 100,000
    // names again. Empty until made; only the sort's key functions write
    // them (RowSortKey, FillSortKeys).
    QByteArray FileNameKey;
    QByteArray FinalNameKey;
    QString FinalNameKeyText;
};

// WorkDir: the folder being worked on, as raw bytes, always ending with "/".
std::string WorkDirFromPath(std::string path);
