// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/fsops.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace {

int RealRenameat2(int oldDirFd, const char *oldName, int newDirFd, const char *newName, unsigned int flags)
{
    return ::renameat2(oldDirFd, oldName, newDirFd, newName, flags);
}

int RealFstatat(int dirFd, const char *name, struct stat *st, int flags)
{
    return ::fstatat(dirFd, name, st, flags);
}

const FsOps Real{RealRenameat2, ::linkat, ::unlinkat, RealFstatat, ::mkdirat};
FsOps Current = Real;

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FsOps &CurrentFsOps()
{
    return Current;
}

const FsOps &RealFsOps()
{
    return Real;
}

int MoveNoReplace(int oldDirFd, const char *oldName, int newDirFd, const char *newName, MoveWitness *witness)
{
    const FsOps &ops = Current;
    if (ops.renameat2(oldDirFd, oldName, newDirFd, newName, RENAME_NOREPLACE) == 0)
        return 0;
    const int renameError = errno;
    // Only a file system that does not know the flag gets the link + unlink
    // way; any other failure is the answer.
    if (renameError != EINVAL && renameError != ENOSYS && renameError != ENOTSUP)
        return renameError;

    if (witness) {
        struct stat file = {};
        if (ops.fstatat(oldDirFd, oldName, &file, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        if (const int error = witness->beforeLink(file))
            return error;
    }
    // link() never replaces: an existing name gives EEXIST.
    if (ops.linkat(oldDirFd, oldName, newDirFd, newName, 0) != 0)
        return errno;
    if (ops.unlinkat(oldDirFd, oldName, 0) == 0)
        return 0;
    const int unlinkError = errno;
    // Another program removed the old name first: the file is under its new
    // name alone, which is what the move was for.
    if (unlinkError == ENOENT)
        return 0;
    // The file now has two names; take the new one back, but only when it
    // still is the same file.
    struct stat oldSt = {}, newSt = {};
    if (ops.fstatat(oldDirFd, oldName, &oldSt, AT_SYMLINK_NOFOLLOW) == 0
        && ops.fstatat(newDirFd, newName, &newSt, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(oldSt, newSt)) {
        ops.unlinkat(newDirFd, newName, 0);
    }
    return unlinkError;
}
