// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/safety/faultinjection.h"

#include "core/fsops.h"

#include <unistd.h>

#include <array>
#include <optional>

namespace {

std::optional<FaultPlan> Plan;

int Fail(int error)
{
    errno = error;
    return -1;
}

bool ReadOnly(int dirFd)
{
    return Plan->readOnlyFolders.count(FolderName(dirFd)) != 0;
}

int Chance(const char *call, int dirFd)
{
    return Plan->chance ? Plan->chance(call, FolderName(dirFd)) : 0;
}

// The errno that the plan gives a move into newDirFd, or 0. A link needs
// no write access to its source's folder: it passes -1 for oldDirFd.
int MoveRefusal(const char *call, int oldDirFd, int newDirFd, const char *newName, int injected)
{
    if (Plan->beforeMove)
        Plan->beforeMove(newDirFd, newName);
    if ((oldDirFd >= 0 && ReadOnly(oldDirFd)) || ReadOnly(newDirFd))
        return Plan->readOnlyErrno;
    return injected ? injected : Chance(call, newDirFd);
}

int FakeRenameat2(int oldDirFd, const char *oldName, int newDirFd, const char *newName, unsigned int flags)
{
    if (const int error = MoveRefusal("renameat2", oldDirFd, newDirFd, newName, Plan->renameErrno))
        return Fail(error);
    return RealFsOps().renameat2(oldDirFd, oldName, newDirFd, newName, flags);
}

int FakeLinkat(int oldDirFd, const char *oldName, int newDirFd, const char *newName, int flags)
{
    if (const int error = MoveRefusal("linkat", -1, newDirFd, newName, Plan->linkErrno))
        return Fail(error);
    return RealFsOps().linkat(oldDirFd, oldName, newDirFd, newName, flags);
}

int FakeUnlinkat(int dirFd, const char *name, int flags)
{
    if (Plan->beforeUnlink)
        Plan->beforeUnlink(dirFd, name);
    int error = 0;
    if (ReadOnly(dirFd))
        error = Plan->readOnlyErrno;
    else if (Plan->unlinkErrno && Plan->unlinkFolders.count(FolderName(dirFd)))
        error = Plan->unlinkErrno;
    else
        error = Chance("unlinkat", dirFd);
    if (error) {
        if (Plan->afterFailedUnlink)
            Plan->afterFailedUnlink();
        return Fail(error);
    }
    return RealFsOps().unlinkat(dirFd, name, flags);
}

int FakeFstatat(int dirFd, const char *name, struct stat *st, int flags)
{
    if (Plan->statErrno)
        return Fail(Plan->statErrno);
    if (const int error = Chance("fstatat", dirFd))
        return Fail(error);
    return RealFsOps().fstatat(dirFd, name, st, flags);
}

int FakeMkdirat(int dirFd, const char *name, mode_t mode)
{
    if (ReadOnly(dirFd))
        return Fail(Plan->readOnlyErrno);
    if (Plan->mkdirErrno)
        return Fail(Plan->mkdirErrno);
    return RealFsOps().mkdirat(dirFd, name, mode);
}

} // namespace

FaultInjection::FaultInjection(FaultPlan plan)
{
    Plan = std::move(plan);
    CurrentFsOps() = FsOps{FakeRenameat2, FakeLinkat, FakeUnlinkat, FakeFstatat, FakeMkdirat};
}

FaultInjection::~FaultInjection()
{
    CurrentFsOps() = RealFsOps();
    Plan.reset();
}

std::string FolderName(int dirFd)
{
    std::array<char, 4096> path{};
    const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
    const ssize_t got = ::readlink(link.c_str(), path.data(), path.size() - 1);
    if (got <= 0)
        return {};
    const std::string full(path.data(), std::size_t(got));
    return full.substr(full.rfind('/') + 1);
}
