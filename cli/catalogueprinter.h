// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/commandline.h"
#include "core/filerow.h"
#include "core/rename.h"

#include <vector>

class BufferedOutput;

// Writes the catalogue (UTF-8) row by row as it goes: a JSON array of one
// object per row, laid out as QJsonDocument's indented form, or a header
// line and one tab-separated line per row.
void WriteCatalogue(BufferedOutput &out, const std::vector<FileRow> &rows, const std::vector<Destination> &destinations,
                    OutputFormat format);
