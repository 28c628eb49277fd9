// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/stat.h>

// A file the program may take: a regular file its owner may write. The
// listing, the one-by-one read and the batched read all ask here.
inline bool IsEligibleMode(mode_t mode)
{
    return S_ISREG(mode) && (mode & S_IWUSR) != 0;
}
