#pragma once

#include <QtGlobal>

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <memory>

// Reads the heads of a batch of files of one folder through io_uring: two
// calls into the kernel per batch instead of five per file. System calls
// are dear on virtual machines, and a cold disk gets the whole batch at
// once. Each file gets what a one-by-one read does: its type and mode, then
// one read of at most HeadBufferSize bytes from the start, with the kernel
// told not to read ahead.
class HeadQueue
{
public:
    static constexpr std::size_t Batch = 32;

    enum class Outcome {
        Plain,       // not answered here: read it the plain way
        NotEligible, // not a regular file writable by its owner
        Read,        // the head is in data, size bytes (0 for an empty file)
    };
    struct Head
    {
        Outcome outcome = Outcome::Plain;
        std::size_t size = 0;
        const unsigned char *data = nullptr;
        // The whole file's size, with Read.
        qint64 fileSize = -1;
    };

    // Nothing where the system has no io_uring, or not all it needs.
    static std::unique_ptr<HeadQueue> Create();
    ~HeadQueue();
    HeadQueue(const HeadQueue &) = delete;
    HeadQueue &operator=(const HeadQueue &) = delete;

    // heads[i] for names[i], i < count <= Batch; the data stays valid until
    // the next call.
    void read(int dirFd, const char *const *names, std::size_t count, Head *heads);

private:
    HeadQueue() = default;
    struct Ring;
    std::unique_ptr<Ring> m_ring;
};
