#include "headqueue.h"

#include "titletags.h"

#include <linux/io_uring.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Four requests per file: open, advice, read, close.
constexpr unsigned RingEntries = HeadQueue::Batch * 4;

int Setup(unsigned entries, io_uring_params *params)
{
    return int(::syscall(__NR_io_uring_setup, entries, params));
}

int Enter(int ringFd, unsigned toSubmit, unsigned minComplete)
{
    return int(::syscall(__NR_io_uring_enter, ringFd, toSubmit, minComplete, IORING_ENTER_GETEVENTS, nullptr, 0));
}

int Register(int ringFd, unsigned opcode, const void *arg, unsigned count)
{
    return int(::syscall(__NR_io_uring_register, ringFd, opcode, arg, count));
}

bool Supports(int ringFd, std::initializer_list<int> opcodes)
{
    std::vector<unsigned char> buffer(sizeof(io_uring_probe) + 256 * sizeof(io_uring_probe_op));
    auto *probe = reinterpret_cast<io_uring_probe *>(buffer.data());
    if (Register(ringFd, IORING_REGISTER_PROBE, probe, 256) != 0)
        return false;
    for (int opcode : opcodes) {
        if (opcode > probe->last_op || !(probe->ops[opcode].flags & IO_URING_OP_SUPPORTED))
            return false;
    }
    return true;
}

template<typename T>
T *At(void *base, unsigned offset)
{
    return reinterpret_cast<T *>(static_cast<char *>(base) + offset);
}

// The kind of request, in the low bits of user_data; the file's index above.
enum Kind : unsigned { StatKind, OpenKind, AdviceKind, ReadKind, CloseKind };

} // namespace

struct HeadQueue::Ring
{
    int fd = -1;
    // A ring whose state is no longer known answers nothing more.
    bool broken = false;
    void *rings = MAP_FAILED;
    std::size_t ringsSize = 0;
    io_uring_sqe *sqes = static_cast<io_uring_sqe *>(MAP_FAILED);
    std::size_t sqesSize = 0;
    unsigned *sqTail = nullptr;
    unsigned sqMask = 0;
    unsigned *sqArray = nullptr;
    unsigned *cqHead = nullptr;
    unsigned *cqTail = nullptr;
    unsigned cqMask = 0;
    io_uring_cqe *cqes = nullptr;

    std::array<struct statx, Batch> stats{};
    std::array<std::array<unsigned char, HeadBufferSize>, Batch> buffers{};
    std::array<int, Batch> openResults{};
    std::array<int, Batch> readResults{};
    std::array<int, Batch> statResults{};

    ~Ring()
    {
        if (sqes != MAP_FAILED)
            ::munmap(sqes, sqesSize);
        if (rings != MAP_FAILED)
            ::munmap(rings, ringsSize);
        if (fd >= 0)
            ::close(fd);
    }

    io_uring_sqe &next(unsigned &tail, unsigned char opcode, std::size_t file, Kind kind)
    {
        const unsigned index = tail & sqMask;
        io_uring_sqe &sqe = sqes[index];
        std::memset(&sqe, 0, sizeof sqe);
        sqe.opcode = opcode;
        sqe.user_data = (std::uint64_t(file) << 3) | kind;
        sqArray[index] = index;
        ++tail;
        return sqe;
    }

    // Submits what was queued since start and waits for every completion.
    bool run(unsigned start, unsigned tail)
    {
        std::atomic_ref<unsigned>(*sqTail).store(tail, std::memory_order_release);
        unsigned expected = tail - start;
        unsigned toSubmit = expected;
        while (expected > 0) {
            const int entered = Enter(fd, toSubmit, 1);
            if (entered < 0) {
                if (errno == EINTR || errno == EAGAIN || errno == EBUSY)
                    continue;
                broken = true;
                return false;
            }
            toSubmit -= std::min<unsigned>(toSubmit, unsigned(entered));
            unsigned head = *cqHead;
            const unsigned end = std::atomic_ref<unsigned>(*cqTail).load(std::memory_order_acquire);
            for (; head != end; ++head, --expected) {
                const io_uring_cqe &cqe = cqes[head & cqMask];
                const auto file = std::size_t(cqe.user_data >> 3);
                switch (Kind(cqe.user_data & 7)) {
                case StatKind: statResults[file] = cqe.res; break;
                case OpenKind: openResults[file] = cqe.res; break;
                case ReadKind: readResults[file] = cqe.res; break;
                case AdviceKind:
                case CloseKind: break;
                }
            }
            std::atomic_ref<unsigned>(*cqHead).store(head, std::memory_order_release);
        }
        return true;
    }
};

std::unique_ptr<HeadQueue> HeadQueue::Create()
{
    auto ring = std::make_unique<Ring>();
    io_uring_params params{};
    ring->fd = Setup(RingEntries, &params);
    if (ring->fd < 0 || !(params.features & IORING_FEAT_SINGLE_MMAP)
        || !Supports(ring->fd, {IORING_OP_STATX, IORING_OP_OPENAT, IORING_OP_FADVISE, IORING_OP_READ, IORING_OP_CLOSE}))
        return nullptr;

    ring->ringsSize = std::max(params.sq_off.array + params.sq_entries * sizeof(unsigned),
                               params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe));
    ring->rings = ::mmap(nullptr, ring->ringsSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, ring->fd,
                         IORING_OFF_SQ_RING);
    ring->sqesSize = params.sq_entries * sizeof(io_uring_sqe);
    ring->sqes = static_cast<io_uring_sqe *>(::mmap(nullptr, ring->sqesSize, PROT_READ | PROT_WRITE,
                                                    MAP_SHARED | MAP_POPULATE, ring->fd, IORING_OFF_SQES));
    if (ring->rings == MAP_FAILED || ring->sqes == MAP_FAILED)
        return nullptr;
    ring->sqTail = At<unsigned>(ring->rings, params.sq_off.tail);
    ring->sqMask = *At<unsigned>(ring->rings, params.sq_off.ring_mask);
    ring->sqArray = At<unsigned>(ring->rings, params.sq_off.array);
    ring->cqHead = At<unsigned>(ring->rings, params.cq_off.head);
    ring->cqTail = At<unsigned>(ring->rings, params.cq_off.tail);
    ring->cqMask = *At<unsigned>(ring->rings, params.cq_off.ring_mask);
    ring->cqes = At<io_uring_cqe>(ring->rings, params.cq_off.cqes);

    // One empty slot per file of a batch: each file is opened into its own
    // slot, so that the requests after the open can name it.
    std::array<int, Batch> emptySlots;
    emptySlots.fill(-1);
    if (Register(ring->fd, IORING_REGISTER_FILES, emptySlots.data(), Batch) != 0)
        return nullptr;

    std::unique_ptr<HeadQueue> queue(new HeadQueue);
    queue->m_ring = std::move(ring);
    return queue;
}

HeadQueue::~HeadQueue() = default;

void HeadQueue::read(int dirFd, const char *const *names, std::size_t count, Head *heads)
{
    Ring &ring = *m_ring;
    for (std::size_t i = 0; i < count; ++i)
        heads[i] = Head{};
    if (ring.broken)
        return;

    // First the type and mode of every file, as the one-by-one read learns
    // them before reading anything.
    const unsigned start = *ring.sqTail;
    unsigned tail = start;
    for (std::size_t i = 0; i < count; ++i) {
        ring.statResults[i] = -EINVAL;
        io_uring_sqe &sqe = ring.next(tail, IORING_OP_STATX, i, StatKind);
        sqe.fd = dirFd;
        sqe.addr = reinterpret_cast<std::uint64_t>(names[i]);
        sqe.len = STATX_TYPE | STATX_MODE | STATX_SIZE;
        sqe.off = reinterpret_cast<std::uint64_t>(&ring.stats[i]);
        sqe.statx_flags = AT_SYMLINK_NOFOLLOW;
    }
    if (!ring.run(start, tail))
        return;

    // Then, for each eligible file, one chain: open into its slot, advise,
    // read, close. Hard links keep the chain going whatever a step gives, so
    // the close always runs.
    const unsigned readStart = tail;
    for (std::size_t i = 0; i < count; ++i) {
        if (ring.statResults[i] != 0)
            continue; // the plain way will tell
        const mode_t mode = ring.stats[i].stx_mode;
        if (!S_ISREG(mode) || !(mode & S_IWUSR)) {
            heads[i].outcome = Outcome::NotEligible;
            continue;
        }
        ring.openResults[i] = -EINVAL;
        ring.readResults[i] = -EINVAL;
        const auto slot = unsigned(i);

        io_uring_sqe &open = ring.next(tail, IORING_OP_OPENAT, i, OpenKind);
        open.fd = dirFd;
        open.addr = reinterpret_cast<std::uint64_t>(names[i]);
        // A slot is no descriptor of the process: O_CLOEXEC has no meaning
        // there, and the kernel refuses it.
        open.open_flags = O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
        open.file_index = slot + 1;
        open.flags = IOSQE_IO_HARDLINK;

        // Only the head is wanted: no read-ahead of the rest of the file.
        io_uring_sqe &advice = ring.next(tail, IORING_OP_FADVISE, i, AdviceKind);
        advice.fd = int(slot);
        advice.fadvise_advice = POSIX_FADV_RANDOM;
        advice.flags = IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;

        io_uring_sqe &read = ring.next(tail, IORING_OP_READ, i, ReadKind);
        read.fd = int(slot);
        read.addr = reinterpret_cast<std::uint64_t>(ring.buffers[i].data());
        read.len = HeadBufferSize;
        read.off = 0;
        read.flags = IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;

        io_uring_sqe &close = ring.next(tail, IORING_OP_CLOSE, i, CloseKind);
        close.file_index = slot + 1;
    }
    if (tail != readStart && !ring.run(readStart, tail))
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
            heads[i].fileSize = qint64(ring.stats[i].stx_size);
        }
    }
}
