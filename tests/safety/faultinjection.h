// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cerrno>
#include <functional>
#include <set>
#include <string>

// Failures put at the system-call boundary of the moves (core's FsOps), as a
// file system or another program would cause them. Root bypasses file
// permissions, not these.
struct FaultPlan
{
    // Every renameat2 with RENAME_NOREPLACE fails so; EINVAL is a file system
    // without the flag.
    int renameErrno = 0;
    // Every plain renameat2 (the one that replaces: over a claim) fails so.
    int replaceErrno = 0;
    // Every linkat fails so; EPERM is a file system without hard links.
    int linkErrno = 0;
    // unlinkat fails so in the folders named here (by their own name).
    int unlinkErrno = 0;
    std::set<std::string> unlinkFolders;
    // Every fstatat fails so.
    int statErrno = 0;
    // Every mkdirat fails so (EROFS: a read-only file system).
    int mkdirErrno = 0;
    // Every exclusive create (the claim of a name) fails so.
    int claimErrno = 0;
    // Folders (by name) that cannot be written: whatever would add or remove
    // one of their entries fails with readOnlyErrno.
    std::set<std::string> readOnlyFolders;
    int readOnlyErrno = EACCES;

    // Another program at work: runs before each renameat2 and linkat with the
    // target folder and name, after each unlinkat failure made here, and
    // before each unlinkat.
    std::function<void(int dirFd, const char *name)> beforeMove;
    std::function<void()> afterFailedUnlink;
    std::function<void(int dirFd, const char *name)> beforeUnlink;
    // Right after a claim is made, and before each plain renameat2, with the
    // target folder and name.
    std::function<void(int dirFd, const char *name)> afterClaim;
    std::function<void(int dirFd, const char *name)> beforeReplace;
    // Chance failures: the errno for this call in this folder, or 0.
    std::function<int(const char *call, const std::string &folder)> chance;
};

// Puts a plan in place for its lifetime; the real calls come back after.
class FaultInjection
{
public:
    explicit FaultInjection(FaultPlan plan);
    ~FaultInjection();
    FaultInjection(const FaultInjection &) = delete;
    FaultInjection &operator=(const FaultInjection &) = delete;
};

// A hook that kills the program (SIGKILL) at its nth call.
std::function<void(int dirFd, const char *name)> KillAtCall(int nth);
// Runs work in a child process under plan, and waits for it: true when the
// child was killed by SIGKILL.
bool RunKilled(FaultPlan plan, const std::function<void()> &work);

// The own name of the folder a descriptor is open on ("final", "work"…).
std::string FolderName(int dirFd);
