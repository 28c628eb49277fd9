// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// Reads the heads of a batch of files of one folder through io_uring
// (liburing): two calls into the kernel per batch instead of five per file.
// System calls are dear on virtual machines, and a cold disk gets the whole
// batch at once. Each file gets what a one-by-one read does: its type and
// mode, then one read of at most HeadBufferSize bytes from the start, with
// the kernel told not to read ahead.
class BatchReader
{
public:
    static constexpr std::size_t Batch = 32;

    enum class Outcome {
        Plain, // not answered here: read it the plain way
        NotEligible, // not a regular file writable by its owner
        Read, // the head is in data, size bytes (0 for an empty file)
    };
    struct Head
    {
        Outcome outcome = Outcome::Plain;
        std::size_t size = 0;
        const unsigned char *data = nullptr;
        // With Read: the whole file's size, its device, inode and
        // modification time.
        std::int64_t fileSize = -1;
        dev_t dev = 0;
        ino_t ino = 0;
        std::int64_t mtimeNs = 0;
    };

    // Nothing where the system has no io_uring (a container may forbid it),
    // or a kernel too old for what the batches need.
    static std::unique_ptr<BatchReader> create();
    ~BatchReader();
    BatchReader(const BatchReader &) = delete;
    BatchReader &operator=(const BatchReader &) = delete;

    // heads[i] for names[i], names.size() == heads.size() <= Batch; the data
    // stays valid until the next call.
    void read(int dirFd, std::span<const char *const> names, std::span<Head> heads);

private:
    struct Ring;
    explicit BatchReader(std::unique_ptr<Ring> ring);
    std::unique_ptr<Ring> m_ring;
};
