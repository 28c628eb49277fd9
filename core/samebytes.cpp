// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/samebytes.h"

#include "core/fullio.h"
#include "core/uniquefd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// Proves two files identical by the cheapest test that settles it: kind, size, device and inode,
// then the contents chunk by chunk. Opening hands back an empty descriptor for whatever is not a
// readable regular file, and the comparison turns that into false.
UniqueFd OpenRegular(int dirFd, const char *name, struct stat &st)
{
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer before fstat can turn it away.
    UniqueFd fd(::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return fd;
}

} // namespace

bool SameBytes(int dirA, const char *nameA, int dirB, const char *nameB)
{
    struct stat stA = {}, stB = {};
    const UniqueFd a = OpenRegular(dirA, nameA, stA);
    if (!a)
        return false;
    const UniqueFd b = OpenRegular(dirB, nameB, stB);
    if (!b || stA.st_size != stB.st_size)
        return false;
    if (stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino)
        return true;

    constexpr std::size_t Chunk = 64 * 1024;
    // One pair a thread, so that comparisons running at once do not overwrite each other's chunk.
    static thread_local std::array<char, Chunk> bufferA, bufferB;
    for (;;) {
        const ssize_t gotA = ReadFull(a.get(), bufferA.data(), Chunk);
        const ssize_t gotB = ReadFull(b.get(), bufferB.data(), Chunk);
        if (gotA < 0 || gotB < 0 || gotA != gotB)
            return false;
        if (gotA == 0)
            return true;
        if (std::memcmp(bufferA.data(), bufferB.data(), std::size_t(gotA)) != 0)
            return false;
    }
}
