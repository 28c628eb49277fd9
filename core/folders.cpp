// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/folders.h"

#include <fcntl.h>
#include <unistd.h>

// Opens the folders of a run as descriptors that close themselves, and lists them; O_CLOEXEC keeps
// the opened ones out of programs started later.
UniqueFd OpenWorkDir(const std::string &workDir)
{
    return UniqueFd(::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd OpenSubfolder(int workFd, Destination where)
{
    return UniqueFd(::openat(workFd, FolderNameOf(where), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

FolderListing OpenListing(int dirFd)
{
    UniqueFd listFd(::dup(dirFd));
    if (!listFd)
        return nullptr;
    // fdopendir takes the descriptor over only on success; after a failure listFd still closes it.
    FolderListing listing(::fdopendir(listFd.get()));
    if (listing)
        listFd.release(); // the listing owns it now
    return listing;
}
