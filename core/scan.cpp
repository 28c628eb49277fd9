// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/scan.h"

#include "core/eligible.h"
#include "core/errortext.h"
#include "core/folders.h"
#include "core/progress.h"
#include "core/reading/batchreader.h"
#include "core/reading/parallelreading.h"
#include "core/sorting.h"
#include "core/text.h"
#include "core/titletags.h"
#include "core/uniquefd.h"

#include <QCoreApplication>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <optional>
#include <span>

namespace {

// Below this many entries one thread is as fast as it gets.
constexpr std::size_t ParallelEntries = 64;

struct Entry
{
    std::string name;
    unsigned char type;
};

// Entries listed between two signs of life: a listing of a million entries
// takes a good part of a second, and a window must go on painting.
constexpr std::size_t ListedPerReport = 4096;

// Room for about as many entries as the folder holds, guessed from its size:
// every file system gives a folder at least about 16 bytes an entry (tmpfs
// 20, ext4 and XFS 8 plus the name, btrfs twice the name). Growing the list
// instead would move it whole each time it doubles; at a million entries
// the last move alone holds the thread a tenth of a second. Room reserved
// and not used costs address space, not memory. Capped, so that a folder
// with a strange size cannot ask for more than a few hundred megabytes.
std::size_t ExpectedEntries(int dirFd)
{
    constexpr off_t BytesPerEntry = 16;
    constexpr std::size_t MostReserved = std::size_t(1) << 22;
    struct stat st = {};
    if (::fstat(dirFd, &st) != 0 || st.st_size <= 0)
        return 0;
    return std::min(std::size_t(st.st_size / BytesPerEntry), MostReserved);
}

// Lists the ".kar" entries of the folder, whatever they are.
std::vector<Entry> ListKarEntries(int dirFd, ProgressSink *progress)
{
    std::vector<Entry> entries;
    entries.reserve(ExpectedEntries(dirFd));
    const FolderListing dir = OpenListing(dirFd);
    if (!dir)
        return entries;
    std::size_t listed = 0;
    while (const dirent *entry = ::readdir(dir.get())) {
        std::string_view name(entry->d_name);
        if (HasKarExtension(name))
            entries.push_back({std::string(name), entry->d_type});
        if (progress && ++listed % ListedPerReport == 0)
            progress->stillWorking();
    }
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

// The tags read from a file's head, and the file as the system knows it.
struct EligibleHead
{
    TitleTags tags;
    qint64 size = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    qint64 mtimeNs = 0;
};

EligibleHead HeadOf(TitleTags tags, const struct stat &st)
{
    return {std::move(tags), qint64(st.st_size), st.st_dev, st.st_ino,
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Reads the head of an eligible file; nothing when the entry turns out not to
// be a regular file writable by its owner.
std::optional<EligibleHead> ReadEligibleHead(int dirFd, const char *name)
{
    const UniqueFd fd(::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) {
        // Unreadable, but possibly still an eligible file: it is listed
        // under its own name.
        struct stat st = {};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && IsEligibleMode(st.st_mode))
            return HeadOf(TitleTags{}, st);
        return std::nullopt;
    }
    // The listing cannot tell whether the owner may write: the open file can.
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0 || !IsEligibleMode(st.st_mode))
        return std::nullopt;
    // Only the head is wanted: no read-ahead of the rest of the file.
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_RANDOM);
    return HeadOf(ReadHeadTags(fd.get()), st);
}

// The row of an entry whose head has been read, with its FileName collation
// key made, so that the final sort only compares keys.
FileRow MakeRow(Entry &entry, const EligibleHead &head)
{
    const QString shown = DisplayName(entry.name);
    FileRow row;
    row.FileName = TrimBlanks(shown);
    row.FinalName = ProposeFinalName(head.tags.first, head.tags.second, shown);
    row.RawName = std::move(entry.name);
    row.Size = head.size;
    row.Dev = head.dev;
    row.Ino = head.ino;
    row.MtimeNs = head.mtimeNs;
    RowSortKey(row, Column::FileName);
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
    return MakeRow(entry, *head);
}

// rows[i] := ReadRow(entries[i]) for at most BatchReader::Batch entries,
// an entry without a row leaving its row empty; the heads are read in one
// batch when there is a reader.
void ReadRows(int dirFd, std::span<Entry> entries, bool skipRenamed, BatchReader *reader, std::span<FileRow> rows)
{
    if (!reader) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (auto row = ReadRow(dirFd, entries[i], skipRenamed))
                rows[i] = std::move(*row);
        }
        return;
    }
    std::array<const char *, BatchReader::Batch> names{};
    std::array<std::size_t, BatchReader::Batch> which{};
    std::size_t eligible = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (MayBeEligible(entries[i], skipRenamed)) {
            names[eligible] = entries[i].name.c_str();
            which[eligible++] = i;
        }
    }
    std::array<BatchReader::Head, BatchReader::Batch> heads;
    reader->read(dirFd, std::span(names).first(eligible), std::span(heads).first(eligible));
    for (std::size_t k = 0; k < eligible; ++k) {
        Entry &entry = entries[which[k]];
        const BatchReader::Head &head = heads[k];
        std::optional<EligibleHead> read;
        switch (head.outcome) {
        case BatchReader::Outcome::Plain: read = ReadEligibleHead(dirFd, entry.name.c_str()); break;
        case BatchReader::Outcome::NotEligible: break;
        case BatchReader::Outcome::Read:
            read = EligibleHead{head.size > 0 ? ScanTitleTags(head.data, head.size) : TitleTags{}, head.fileSize,
                                head.dev, head.ino, head.mtimeNs};
            break;
        }
        if (read)
            rows[which[k]] = MakeRow(entry, *read);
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
// heads read by several threads.
std::vector<FileRow> ReadManyAtOnce(int dirFd, std::vector<Entry> &entries, bool skipRenamed, ProgressSink *progress,
                                    const ScanReading &reading)
{
    // Each chunk's rows wait in a small vector of their own until this thread
    // takes them, in order. Making a million empty rows up front would hold
    // the thread for half a second, and compacting them would move them all.
    std::vector<std::vector<FileRow>> chunkRows((entries.size() + EntriesPerChunk - 1) / EntriesPerChunk);
    std::vector<FileRow> rows;
    rows.reserve(entries.size());
    std::size_t handled = 0;
    ReadInParallel(
        entries.size(), reading.threads, reading.batched,
        [&](std::size_t begin, std::size_t end, BatchReader *reader) {
            std::vector<FileRow> &chunk = chunkRows[begin / EntriesPerChunk];
            chunk.resize(end - begin);
            ReadRows(dirFd, std::span(entries).subspan(begin, end - begin), skipRenamed, reader, chunk);
            // Every listed row has a name: an empty one is an entry left out.
            std::erase_if(chunk, [](const FileRow &row) { return row.RawName.empty(); });
        },
        [&](std::size_t end) {
            std::vector<FileRow> &chunk = chunkRows[(end - 1) / EntriesPerChunk];
            std::move(chunk.begin(), chunk.end(), std::back_inserter(rows));
            std::vector<FileRow>().swap(chunk);
            while (progress && handled < end)
                progress->setPosition(int(++handled));
        },
        [&] {
            if (progress)
                progress->stillWorking();
        });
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
    const UniqueFd dirFd = OpenWorkDir(workDir);
    if (!dirFd)
        return errno;
    const FolderListing dir = OpenListing(dirFd.get());
    if (!dir)
        return errno;
    errno = 0;
    return ::readdir(dir.get()) ? 0 : errno;
}

QString ListingErrorText(int error)
{
    // A folder that is not there is said of the folder, not of "a file".
    return error == ENOENT ? QCoreApplication::translate("Listing", "ce répertoire n'existe pas") : ErrorText(error);
}

std::vector<FileRow> ScanDirectory(const std::string &workDir, bool skipRenamed, ProgressSink *progress,
                                   const ScanReading &reading)
{
    const UniqueFd dirFd = OpenWorkDir(workDir);
    std::vector<Entry> entries = dirFd ? ListKarEntries(dirFd.get(), progress) : std::vector<Entry>{};
    const int count = int(entries.size());
    if (progress) {
        progress->setMaximum(count);
        progress->setPosition(0);
    }
    // The bar counts the entries read up to nine tenths, then the sort by
    // name fills the last tenth.
    const int readEnd = count - count / 10;
    ProgressPart readingPart(progress, 0, readEnd);
    readingPart.setMaximum(count);
    ProgressPart sortingPart(progress, readEnd, count);
    ProgressSink *const readingProgress = progress ? &readingPart : nullptr;

    const bool oneByOne = reading.threads == 1 || (reading.threads == 0 && entries.size() < ParallelEntries);
    std::vector<FileRow> rows = oneByOne ? ReadOneByOne(dirFd.get(), entries, skipRenamed, readingProgress)
                                         : ReadManyAtOnce(dirFd.get(), entries, skipRenamed, readingProgress, reading);

    SortRows(rows, Column::FileName, false, progress ? &sortingPart : nullptr);
    if (progress)
        progress->setPosition(0);
    return rows;
}
