// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/stat.h>
#include <sys/types.h>

// The system calls that move files, gathered so that tests can make them
// fail the way a real file system does.
struct FsOps
{
    int (*renameat2)(int oldDirFd, const char *oldName, int newDirFd, const char *newName, unsigned int flags);
    int (*linkat)(int oldDirFd, const char *oldName, int newDirFd, const char *newName, int flags);
    int (*unlinkat)(int dirFd, const char *name, int flags);
    int (*fstatat)(int dirFd, const char *name, struct stat *st, int flags);
    int (*mkdirat)(int dirFd, const char *name, mode_t mode);
    // Only ever to make a new file (O_CREAT | O_EXCL): the claim of a name.
    int (*openat)(int dirFd, const char *name, int flags, mode_t mode);
};

// The calls in use; tests replace entries and put the real ones back.
FsOps &CurrentFsOps();
const FsOps &RealFsOps();

// Told of the names that a move makes on its way and that a killed program
// would leave behind, so that they can be written down first: a name is only
// ever taken away again when it is known to be the program's own.
class MoveWitness
{
public:
    virtual ~MoveWitness() = default;
    // The file (as lstat sees it under its old name) is about to get its new
    // name as a second one. 0 to go on, or the errno that stops the move.
    virtual int beforeLink(const struct stat &file) = 0;
    // The move made the empty file `claim` (as fstat sees it) to hold the new
    // name, and is about to put the file there in its place. 0 to go on, or
    // the errno that stops the move (the claim is then removed).
    virtual int claimed(const struct stat &claim) = 0;
    // The file system refused RENAME_NOREPLACE: told before anything else of
    // the move is tried.
    virtual void noReplaceRefused() { }
    // A link was refused as a file system without links refuses every one
    // (EPERM, ENOTSUP; not EMLINK, which is the file's own limit).
    virtual void linksRefused() { }
    // Whether such a refusal was told already: the move then goes straight
    // to the claim, without trying a link.
    virtual bool knowsLinksRefused() const { return false; }
};

// Moves oldName to newName without ever replacing a file there: renameat2
// with RENAME_NOREPLACE; where the file system refuses the flag, link then
// unlink; where it has no links either (exFAT, FAT, many FUSE and network
// file systems), a claim: the new name is taken with an exclusive create
// (a name that exists is never touched), and the file is renamed over that
// empty file only while the entry there is still it (same inode, no byte).
// Returns 0 or the errno of the failure (EEXIST: the new name is taken); on
// failure the file is still under its old name and nothing new exists.
int MoveNoReplace(int oldDirFd, const char *oldName, int newDirFd, const char *newName, MoveWitness *witness = nullptr);
