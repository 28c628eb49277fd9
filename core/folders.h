// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/run/destination.h"
#include "core/uniquefd.h"

#include <dirent.h>

#include <memory>
#include <string>

// The folder worked on and the three folders a renaming run fills in it.

inline constexpr const char *FinalFolder = DestinationName(Destination::Final);
inline constexpr const char *DoublonFolder = DestinationName(Destination::Doublon);
inline constexpr const char *TailleDifferenteFolder = DestinationName(Destination::TailleDifferente);

// The folder's path from the folder worked on: its name (DestinationName) for
// Final, Doublon and TailleDifferente; "." for Reste.
constexpr const char *FolderNameOf(Destination where)
{
    return where == Destination::Reste ? "." : DestinationName(where);
}

// Opens the folder worked on (WorkDir's form, or any path to it); invalid,
// with errno set, when it cannot be opened.
UniqueFd OpenWorkDir(const std::string &workDir);

// Opens one of the run's folders in the folder workFd, never through a
// symbolic link (a link is no folder); invalid, with errno set, when it
// cannot be opened. Reste opens the folder worked on again.
UniqueFd OpenSubfolder(int workFd, Destination where);

struct ListingCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};
// A folder's listing; it closes itself and its descriptor.
using FolderListing = std::unique_ptr<DIR, ListingCloser>;

// Lists the folder dirFd through a copy of the descriptor, so that dirFd
// stays open once the listing is closed; null, with errno set, when it
// cannot be listed.
FolderListing OpenListing(int dirFd);
