#include "scan.h"

#include "headqueue.h"
#include "parallel.h"
#include "progress.h"
#include "sorting.h"
#include "errortext.h"
#include "text.h"
#include "titletags.h"

#include <QCoreApplication>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

// Below this many entries one thread is as fast as it gets.
constexpr std::size_t ParallelEntries = 64;
// A cold disk answers many reads at once: keep this many in flight. A
// thread with a HeadQueue has a whole chunk in flight by itself.
constexpr int ReadThreads = 16;
constexpr int BatchedReadThreads = 8;
// Entries a thread claims at a time; also the step of the progress reports.
constexpr std::size_t EntriesPerChunk = HeadQueue::Batch;

struct Entry
{
    std::string name;
    unsigned char type;
};

// Lists the ".kar" entries of the folder, whatever they are.
std::vector<Entry> ListKarEntries(int dirFd)
{
    std::vector<Entry> entries;
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return entries;
    DIR *dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return entries;
    }
    while (const dirent *entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (HasKarExtension(name))
            entries.push_back({std::string(name), entry->d_type});
    }
    ::closedir(dir);
    return entries;
}

// The type comes from the listing; only a file system that does not give it
// (DT_UNKNOWN) leaves the question to the fstat of ReadEligibleHead.
bool MayBeEligible(const Entry &entry, bool skipRenamed)
{
    if (entry.name.front() == '.')
        return false;
    if (entry.type != DT_REG && entry.type != DT_UNKNOWN)
        return false;
    // A name holding "-" is taken to be renamed already.
    return !(skipRenamed && entry.name.find('-') != std::string::npos);
}

// The tags read from a file's head, and the file's size.
struct EligibleHead
{
    TitleTags tags;
    qint64 size = -1;
};

// Reads the head of an eligible file; nothing when the entry turns out not to
// be a regular file writable by its owner.
std::optional<EligibleHead> ReadEligibleHead(int dirFd, const char *name)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        // Unreadable, but possibly still an eligible file: it is listed
        // under its own name.
        struct stat st{};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR))
            return EligibleHead{TitleTags{}, qint64(st.st_size)};
        return std::nullopt;
    }
    // The listing cannot tell whether the owner may write: the open file can.
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) {
        ::close(fd);
        return std::nullopt;
    }
    // Only the head is wanted: no read-ahead of the rest of the file.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    TitleTags tags = ReadHeadTags(fd);
    ::close(fd);
    return EligibleHead{std::move(tags), qint64(st.st_size)};
}

// The row of an entry whose head has been read, with its FileName collation
// key made, so that the final sort only compares keys.
FileRow MakeRow(Entry &entry, const TitleTags &tags, qint64 size)
{
    const QString shown = DisplayName(entry.name);
    FileRow row;
    row.FileName = TrimBlanks(shown);
    row.FinalName = ProposeFinalName(tags.First, tags.Second, shown);
    row.RawName = std::move(entry.name);
    row.Size = size;
    RowSortKey(row, 0);
    return row;
}

// The row of one entry; nothing when the entry is not listed.
std::optional<FileRow> ReadRow(int dirFd, Entry &entry, bool skipRenamed)
{
    if (!MayBeEligible(entry, skipRenamed))
        return std::nullopt;
    const auto head = ReadEligibleHead(dirFd, entry.name.c_str());
    if (!head)
        return std::nullopt;
    return MakeRow(entry, head->tags, head->size);
}

// rows[i] := ReadRow(entries[i]), listed[i] := whether there is one, for
// count <= HeadQueue::Batch entries; the heads are read in one batch when
// there is a queue.
void ReadRows(int dirFd, Entry *entries, std::size_t count, bool skipRenamed, HeadQueue *queue, FileRow *rows,
              char *listed)
{
    if (!queue) {
        for (std::size_t i = 0; i < count; ++i) {
            if (auto row = ReadRow(dirFd, entries[i], skipRenamed)) {
                rows[i] = std::move(*row);
                listed[i] = 1;
            }
        }
        return;
    }
    std::array<const char *, HeadQueue::Batch> names{};
    std::array<std::size_t, HeadQueue::Batch> which{};
    std::size_t eligible = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (MayBeEligible(entries[i], skipRenamed)) {
            names[eligible] = entries[i].name.c_str();
            which[eligible++] = i;
        }
    }
    std::array<HeadQueue::Head, HeadQueue::Batch> heads;
    queue->read(dirFd, names.data(), eligible, heads.data());
    for (std::size_t k = 0; k < eligible; ++k) {
        Entry &entry = entries[which[k]];
        const HeadQueue::Head &head = heads[k];
        std::optional<EligibleHead> read;
        switch (head.outcome) {
        case HeadQueue::Outcome::Plain: read = ReadEligibleHead(dirFd, entry.name.c_str()); break;
        case HeadQueue::Outcome::NotEligible: break;
        case HeadQueue::Outcome::Read:
            read = EligibleHead{head.size > 0 ? ScanTitleTags(head.data, head.size) : TitleTags{}, head.fileSize};
            break;
        }
        if (read) {
            rows[which[k]] = MakeRow(entry, read->tags, read->size);
            listed[which[k]] = 1;
        }
    }
}

// The rows of the entries, in their order, with the progress reported after
// each entry on this thread: position 1, 2, … up to the entry count.
std::vector<FileRow> ReadOneByOne(int dirFd, std::vector<Entry> &entries, bool skipRenamed, ProgressSink *progress)
{
    std::vector<FileRow> rows;
    rows.reserve(entries.size());
    int handled = 0;
    for (Entry &entry : entries) {
        if (auto row = ReadRow(dirFd, entry, skipRenamed))
            rows.push_back(std::move(*row));
        if (progress)
            progress->setPosition(++handled);
    }
    return rows;
}

// The same rows, order and progress positions as ReadOneByOne, with the
// heads read by several threads. Workers claim chunks of entries; this
// thread reports each chunk's entries once the chunk is done, in order (the
// sink may touch widgets), and reads chunks itself while it waits.
std::vector<FileRow> ReadInParallel(int dirFd, std::vector<Entry> &entries, bool skipRenamed, ProgressSink *progress,
                                    const ScanReading &reading)
{
    // A thread that cannot have a queue reads one file after the other.
    auto makeQueue = [&] { return reading.Batched ? HeadQueue::Create() : nullptr; };
    std::unique_ptr<HeadQueue> callerQueue = makeQueue();
    const int threads = reading.Threads > 0 ? reading.Threads : callerQueue ? BatchedReadThreads : ReadThreads;

    const std::size_t chunks = (entries.size() + EntriesPerChunk - 1) / EntriesPerChunk;
    // One place per entry, compacted in place at the end: a second vector
    // of 100,000 rows would double the peak memory.
    std::vector<FileRow> rows(entries.size());
    std::vector<char> listed(entries.size(), 0);
    std::atomic<std::size_t> nextChunk{0};
    std::mutex doneMutex;
    std::condition_variable chunkDone;
    std::vector<char> done(chunks, 0);

    auto readChunk = [&](std::size_t chunk, HeadQueue *queue) {
        const std::size_t begin = chunk * EntriesPerChunk;
        const std::size_t end = std::min(entries.size(), begin + EntriesPerChunk);
        const auto markDone = [&] {
            {
                const std::lock_guard lock(doneMutex);
                done[chunk] = 1;
            }
            chunkDone.notify_all();
        };
        try {
            ReadRows(dirFd, &entries[begin], end - begin, skipRenamed, queue, &rows[begin], &listed[begin]);
        } catch (...) {
            // A failed chunk still counts as done, or the reporting thread
            // would wait for it forever; RunOnThreads throws this again.
            markDone();
            throw;
        }
        markDone();
    };
    auto claim = [&] { return nextChunk.fetch_add(1, std::memory_order_relaxed); };

    RunOnThreads(int(std::min(std::size_t(threads), chunks)), [&](int worker) {
        if (worker != 0) {
            const std::unique_ptr<HeadQueue> queue = makeQueue();
            for (std::size_t chunk; (chunk = claim()) < chunks;)
                readChunk(chunk, queue.get());
            return;
        }
        int handled = 0;
        for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
            std::unique_lock lock(doneMutex);
            while (!done[chunk]) {
                lock.unlock();
                if (const std::size_t own = claim(); own < chunks) {
                    readChunk(own, callerQueue.get());
                    lock.lock();
                } else {
                    lock.lock();
                    chunkDone.wait(lock, [&] { return done[chunk] != 0; });
                }
            }
            lock.unlock();
            if (progress) {
                const std::size_t end = std::min(entries.size(), (chunk + 1) * EntriesPerChunk);
                for (std::size_t i = chunk * EntriesPerChunk; i < end; ++i)
                    progress->setPosition(++handled);
            }
        }
    });

    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (listed[i] && kept++ != i)
            rows[kept - 1] = std::move(rows[i]);
    }
    rows.resize(kept);
    return rows;
}

} // namespace

bool HasKarExtension(std::string_view rawName)
{
    if (rawName.size() < 4)
        return false;
    const std::string_view ext = rawName.substr(rawName.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'k' && (ext[2] | 0x20) == 'a' && (ext[3] | 0x20) == 'r';
}

int ListingError(const std::string &workDir)
{
    const int dirFd = ::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return errno;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        const int error = errno;
        ::close(dirFd);
        return error;
    }
    errno = 0;
    const int error = ::readdir(dir) ? 0 : errno;
    ::closedir(dir);
    return error;
}

QString ListingErrorText(int error)
{
    // A folder that is not there is said of the folder, not of "a file".
    return error == ENOENT ? QCoreApplication::translate("Listing", "ce répertoire n'existe pas") : ErrorText(error);
}

std::vector<FileRow> ScanDirectory(const std::string &workDir, bool skipRenamed, ProgressSink *progress,
                                   const ScanReading &reading)
{
    const int dirFd = ::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<Entry> entries = dirFd >= 0 ? ListKarEntries(dirFd) : std::vector<Entry>{};
    if (progress) {
        progress->setMaximum(int(entries.size()));
        progress->setPosition(0);
    }

    std::vector<FileRow> rows;
    try {
        const bool oneByOne = reading.Threads == 1 || (reading.Threads == 0 && entries.size() < ParallelEntries);
        rows = oneByOne ? ReadOneByOne(dirFd, entries, skipRenamed, progress)
                        : ReadInParallel(dirFd, entries, skipRenamed, progress, reading);
    } catch (...) {
        if (dirFd >= 0)
            ::close(dirFd);
        throw;
    }
    if (dirFd >= 0)
        ::close(dirFd);

    SortRows(rows, 0, false);
    if (progress)
        progress->setPosition(0);
    return rows;
}
