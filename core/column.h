// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/filerow.h"
#include "core/perkey.h"

#include <array>
#include <cstddef>

// The catalogue's columns, in the list's order: "Fichier Intital"
// (FileName), "Nom Final" (FinalName), "Destination" (where a renaming run
// would send the file now).
enum class Column { FileName = 0, FinalName = 1, Destination = 2 };

constexpr std::array<Column, 3> AllColumns{Column::FileName, Column::FinalName, Column::Destination};

// One value per column, indexed by the column.
template<typename T>
using PerColumn = PerKey<Column, T, AllColumns.size()>;

// The text a name column shows (FileName or FinalName); the Destination
// column's text is not the row's.
inline const QString &NameColumnText(const FileRow &row, Column column)
{
    return column == Column::FileName ? row.FileName : row.FinalName;
}
