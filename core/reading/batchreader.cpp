// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/reading/batchreader.h"

#include "core/eligible.h"
#include "core/titletags.h"

#include <liburing.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace {

// Four requests per file: open, advice, read, close.
constexpr unsigned RingEntries = BatchReader::Batch * 4;

// The kind of request, in the low bits of the request's data; the file's
// index above.
enum Kind : unsigned { StatKind, OpenKind, AdviceKind, ReadKind, CloseKind };

void Tag(io_uring_sqe *sqe, std::size_t file, Kind kind)
{
    io_uring_sqe_set_data64(sqe, (std::uint64_t(file) << 3) | kind);
}

// Every operation a batch asks for, and the opening into a fixed slot
// (Linux 5.15, which also brought IORING_OP_LINKAT: an older kernel would
// open into an ordinary descriptor that nobody closes).
bool Supports(io_uring &ring)
{
    io_uring_probe *probe = io_uring_get_probe_ring(&ring);
    if (!probe)
        return false;
    bool all = true;
    for (int opcode :
         {IORING_OP_STATX, IORING_OP_OPENAT, IORING_OP_FADVISE, IORING_OP_READ, IORING_OP_CLOSE, IORING_OP_LINKAT})
        all = all && io_uring_opcode_supported(probe, opcode);
    io_uring_free_probe(probe);
    return all;
}

} // namespace

struct BatchReader::Ring
{
    io_uring ring{};
    bool initialized = false;
    // A ring whose state is no longer known answers nothing more.
    bool broken = false;

    std::array<struct statx, Batch> stats{};
    std::array<std::array<unsigned char, HeadBufferSize>, Batch> buffers{};
    std::array<int, Batch> openResults{};
    std::array<int, Batch> readResults{};
    std::array<int, Batch> statResults{};

    ~Ring()
    {
        if (initialized)
            io_uring_queue_exit(&ring);
    }

    // The ring has room for a whole batch: it is emptied by each run().
    io_uring_sqe *next(std::size_t file, Kind kind)
    {
        io_uring_sqe *sqe = io_uring_get_sqe(&ring);
        Tag(sqe, file, kind);
        return sqe;
    }

    // Submits the queued requests and waits for every one of their
    // completions, keeping each one's result.
    bool run(unsigned expected)
    {
        while (expected > 0) {
            const int entered = io_uring_submit_and_wait(&ring, 1);
            if (entered < 0 && entered != -EINTR && entered != -EAGAIN && entered != -EBUSY) {
                broken = true;
                return false;
            }
            unsigned head;
            unsigned seen = 0;
            io_uring_cqe *cqe;
            io_uring_for_each_cqe(&ring, head, cqe)
            {
                const auto file = std::size_t(cqe->user_data >> 3);
                switch (Kind(cqe->user_data & 7)) {
                case StatKind: statResults[file] = cqe->res; break;
                case OpenKind: openResults[file] = cqe->res; break;
                case ReadKind: readResults[file] = cqe->res; break;
                case AdviceKind:
                case CloseKind: break;
                }
                ++seen;
            }
            io_uring_cq_advance(&ring, seen);
            expected -= seen;
        }
        return true;
    }
};

BatchReader::BatchReader(std::unique_ptr<Ring> ring)
    : m_ring(std::move(ring))
{ }

BatchReader::~BatchReader() = default;

std::unique_ptr<BatchReader> BatchReader::create()
{
    auto ring = std::make_unique<Ring>();
    if (io_uring_queue_init(RingEntries, &ring->ring, 0) != 0)
        return nullptr;
    ring->initialized = true;
    if (!Supports(ring->ring))
        return nullptr;
    // One empty slot per file of a batch: each file is opened into its own
    // slot, so that the requests after the open can name it.
    std::array<int, Batch> emptySlots;
    emptySlots.fill(-1);
    if (io_uring_register_files(&ring->ring, emptySlots.data(), Batch) != 0)
        return nullptr;
    return std::unique_ptr<BatchReader>(new BatchReader(std::move(ring)));
}

void BatchReader::read(int dirFd, std::span<const char *const> names, std::span<Head> heads)
{
    Ring &ring = *m_ring;
    const std::size_t count = names.size();
    for (Head &head : heads)
        head = Head{};
    if (ring.broken)
        return;

    // First the type and mode of every file, as the one-by-one read learns
    // them before reading anything.
    for (std::size_t i = 0; i < count; ++i) {
        ring.statResults[i] = -EINVAL;
        io_uring_prep_statx(ring.next(i, StatKind), dirFd, names[i], AT_SYMLINK_NOFOLLOW,
                            STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_INO | STATX_MTIME, &ring.stats[i]);
    }
    if (!ring.run(unsigned(count)))
        return;

    // Then, for each eligible file, one chain: open into its slot, advise,
    // read, close. Hard links keep the chain going whatever a step gives, so
    // the close always runs.
    unsigned queued = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (ring.statResults[i] != 0)
            continue; // the plain way will tell
        if (!IsEligibleMode(ring.stats[i].stx_mode)) {
            heads[i].outcome = Outcome::NotEligible;
            continue;
        }
        ring.openResults[i] = -EINVAL;
        ring.readResults[i] = -EINVAL;
        const auto slot = unsigned(i);

        // A slot is no descriptor of the process: O_CLOEXEC has no meaning
        // there, and the kernel refuses it.
        io_uring_sqe *open = ring.next(i, OpenKind);
        io_uring_prep_openat_direct(open, dirFd, names[i], O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0, slot);
        io_uring_sqe_set_flags(open, IOSQE_IO_HARDLINK);

        // Only the head is wanted: no read-ahead of the rest of the file.
        io_uring_sqe *advice = ring.next(i, AdviceKind);
        io_uring_prep_fadvise(advice, int(slot), 0, 0, POSIX_FADV_RANDOM);
        io_uring_sqe_set_flags(advice, IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK);

        io_uring_sqe *read = ring.next(i, ReadKind);
        io_uring_prep_read(read, int(slot), ring.buffers[i].data(), HeadBufferSize, 0);
        io_uring_sqe_set_flags(read, IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK);

        io_uring_prep_close_direct(ring.next(i, CloseKind), slot);
        queued += 4;
    }
    if (queued > 0 && !ring.run(queued))
        return; // every eligible file is still Plain
    for (std::size_t i = 0; i < count; ++i) {
        if (ring.statResults[i] != 0 || heads[i].outcome == Outcome::NotEligible)
            continue;
        // A failed open or read is left to the plain way, which knows what an
        // unreadable file gives.
        if (ring.openResults[i] >= 0 && ring.readResults[i] >= 0) {
            heads[i].outcome = Outcome::Read;
            heads[i].size = std::size_t(ring.readResults[i]);
            heads[i].data = ring.buffers[i].data();
            const struct statx &st = ring.stats[i];
            heads[i].fileSize = std::int64_t(st.stx_size);
            heads[i].dev = makedev(st.stx_dev_major, st.stx_dev_minor);
            heads[i].ino = ino_t(st.stx_ino);
            heads[i].mtimeNs = std::int64_t(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec;
        }
    }
}
