// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/safety/faultinjection.h"

#include "core/fsops.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <optional>

namespace {

// Swaps the table of file-system calls for fakes that consult one shared plan and otherwise pass
// the call on to the real function. The constructor stores the plan before it installs the fakes,
// and the destructor takes them out before it clears the plan, because the fakes read it without
// checking that it is there. The process holds a single plan, so two FaultInjection objects must
// not overlap. RunKilled builds its own inside a forked child, which leaves the parent's table as
// it was.
std::optional<FaultPlan> Plan;

int Fail(int error)
{
    errno = error;
    return -1;
}

bool ReadOnly(int dirFd)
{
    // Folders match by their last name alone: a plan that names "final" covers every folder called
    // that.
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
    // A read-only folder outranks the injected errno, and chance is asked last, only when neither
    // applies.
    if ((oldDirFd >= 0 && ReadOnly(oldDirFd)) || ReadOnly(newDirFd))
        return Plan->readOnlyErrno;
    return injected ? injected : Chance(call, newDirFd);
}

int FakeRenameat2(int oldDirFd, const char *oldName, int newDirFd, const char *newName, unsigned int flags)
{
    const bool replaces = (flags & RENAME_NOREPLACE) == 0;
    if (replaces && Plan->beforeReplace)
        Plan->beforeReplace(newDirFd, newName);
    if (const int error =
            MoveRefusal("renameat2", oldDirFd, newDirFd, newName, replaces ? Plan->replaceErrno : Plan->renameErrno))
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
        // The hook runs before Fail, which sets errno last, so nothing the hook does can alter the
        // errno the caller sees.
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

int FakeOpenat(int dirFd, const char *name, int flags, mode_t mode)
{
    if (ReadOnly(dirFd))
        return Fail(Plan->readOnlyErrno);
    if (Plan->claimErrno)
        return Fail(Plan->claimErrno);
    if (const int error = Chance("openat", dirFd))
        return Fail(error);
    const int fd = RealFsOps().openat(dirFd, name, flags, mode);
    if (fd >= 0 && Plan->afterClaim)
        Plan->afterClaim(dirFd, name);
    return fd;
}

} // namespace

FaultInjection::FaultInjection(FaultPlan plan)
{
    Plan = std::move(plan);
    CurrentFsOps() = FsOps{FakeRenameat2, FakeLinkat, FakeUnlinkat, FakeFstatat, FakeMkdirat, FakeOpenat};
}

FaultInjection::~FaultInjection()
{
    CurrentFsOps() = RealFsOps();
    Plan.reset();
}

std::function<void(int, const char *)> KillAtCall(int nth)
{
    // The count lives in the lambda, so a copy of the hook counts on its own. With nth = 1 the
    // first call kills; with 0 the count, already 1 at the first call, has gone past it.
    return [calls = 0, nth](int, const char *) mutable {
        if (++calls == nth)
            ::raise(SIGKILL);
    };
}

bool RunKilled(FaultPlan plan, const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        FaultInjection faults(std::move(plan));
        // When work returns, _exit ends the child at once, without the exit handlers it inherited
        // from the parent, and RunKilled gives false.
        work();
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::string FolderName(int dirFd)
{
    std::array<char, 4096> path{};
    const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
    const ssize_t got = ::readlink(link.c_str(), path.data(), path.size() - 1);
    if (got <= 0)
        return {};
    const std::string full(path.data(), std::size_t(got));
    // "/tmp/t/work/final" gives "final"; a target without a slash is kept whole, as npos + 1 is 0.
    return full.substr(full.rfind('/') + 1);
}
