// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/filerow.h"

std::string WorkDirFromPath(std::string path)
{
    // A root already ends with "/"; the doubled separator is kept, as the
    // chooser's path is only ever appended to.
    path += '/';
    return path;
}
