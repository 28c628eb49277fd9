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

int RealOpenat(int dirFd, const char *name, int flags, mode_t mode)
{
    return ::openat(dirFd, name, flags, mode);
}

const FsOps Real{RealRenameat2, ::linkat, ::unlinkat, RealFstatat, ::mkdirat, RealOpenat};
FsOps Current = Real;

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the entry is still the empty file that the move made to hold its
// name: nobody has replaced it, written into it or linked it.
bool IsOwnClaim(const FsOps &ops, int dirFd, const char *name, const struct stat &claim)
{
    struct stat now = {};
    return ops.fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(now.st_mode) && SameFile(now, claim)
        && now.st_size == 0 && now.st_nlink == 1;
}

void DropClaim(const FsOps &ops, int dirFd, const char *name, const struct stat &claim)
{
    if (IsOwnClaim(ops, dirFd, name, claim))
        ops.unlinkat(dirFd, name, 0);
}

// The third way: claim the new name with an exclusive create, then rename
// the file over the claim while it is still the program's own empty file.
int MoveOverClaim(const FsOps &ops, int oldDirFd, const char *oldName, int newDirFd, const char *newName,
                  MoveWitness *witness)
{
    // No claim for a file that is not there.
    struct stat source = {};
    if (ops.fstatat(oldDirFd, oldName, &source, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const int fd = ops.openat(newDirFd, newName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    struct stat claim = {};
    const int statError = ::fstat(fd, &claim) == 0 ? 0 : errno;
    // Closed before the rename: a FUSE file system hides an open file that is
    // replaced under another name instead of removing it.
    ::close(fd);
    if (statError)
        return statError;
    if (witness) {
        if (const int error = witness->claimed(claim)) {
            DropClaim(ops, newDirFd, newName, claim);
            return error;
        }
    }
    // Anything else there now is another program's: left alone, and the
    // name is taken.
    if (!IsOwnClaim(ops, newDirFd, newName, claim))
        return EEXIST;
    if (ops.renameat2(oldDirFd, oldName, newDirFd, newName, 0) == 0)
        return 0;
    const int error = errno;
    DropClaim(ops, newDirFd, newName, claim);
    return error;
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
    if (witness)
        witness->noReplaceRefused();
    if (witness && witness->knowsLinksRefused())
        return MoveOverClaim(ops, oldDirFd, oldName, newDirFd, newName, witness);

    if (witness) {
        struct stat file = {};
        if (ops.fstatat(oldDirFd, oldName, &file, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        if (const int error = witness->beforeLink(file))
            return error;
    }
    // link() never replaces: an existing name gives EEXIST.
    if (ops.linkat(oldDirFd, oldName, newDirFd, newName, 0) != 0) {
        const int linkError = errno;
        // Only a file system without links gets the claim way.
        if (linkError != EPERM && linkError != ENOTSUP && linkError != EMLINK)
            return linkError;
        if (witness && linkError != EMLINK)
            witness->linksRefused();
        return MoveOverClaim(ops, oldDirFd, oldName, newDirFd, newName, witness);
    }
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
