// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"

// A row made of its two texts, for the sorting tests.
inline FileRow Row(const QString &fileName, const QString &finalName)
{
    FileRow row;
    row.FileName = fileName;
    row.FinalName = finalName;
    row.RawName = fileName.toStdString();
    return row;
}
