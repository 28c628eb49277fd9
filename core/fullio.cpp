// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/fullio.h"

#include <cerrno>

#include <unistd.h>

// Wraps read, pread and write in loops that hide EINTR; ReadOnce may still return a short count,
// while the other two go on from where the last call stopped.
ssize_t ReadOnce(int fd, void *into, std::size_t size)
{
    ssize_t got;
    do {
        got = ::read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

ssize_t ReadFull(int fd, void *into, std::size_t size, off_t offset)
{
    char *bytes = static_cast<char *>(into);
    std::size_t done = 0;
    while (done < size) {
        // pread does not move the file's offset, so each pass works out its place: from offset 100
        // with 30 bytes done, it reads at 130.
        const ssize_t got = offset >= 0 ? ::pread(fd, bytes + done, size - done, offset + off_t(done))
                                        : ::read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        // The count of bytes already read is lost here.
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return ssize_t(done);
}

int WriteFull(int fd, const void *data, std::size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return errno;
        // A zero return sets no errno, and retrying it could loop forever.
        if (done == 0)
            return EIO;
        bytes += done;
        size -= std::size_t(done);
    }
    return 0;
}
