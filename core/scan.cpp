#include "scan.h"

#include "progress.h"
#include "sorting.h"
#include "text.h"
#include "titletags.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

namespace {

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

bool MayBeEligible(const Entry &entry, bool skipRenamed)
{
    if (entry.name.front() == '.')
        return false;
    if (entry.type != DT_REG && entry.type != DT_UNKNOWN)
        return false;
    // A name holding "-" is taken to be renamed already.
    return !(skipRenamed && entry.name.find('-') != std::string::npos);
}

// Reads the head of an eligible file; nothing when the entry turns out not to
// be a regular file writable by its owner.
std::optional<TitleTags> ReadEligibleHead(int dirFd, const char *name)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        // Unreadable, but possibly still an eligible file: it is listed
        // under its own name.
        struct stat st{};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR))
            return TitleTags{};
        return std::nullopt;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) {
        ::close(fd);
        return std::nullopt;
    }
    // Only the head is wanted: no read-ahead of the rest of the file.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    std::array<unsigned char, HeadBufferSize> head;
    ssize_t got;
    do {
        got = ::read(fd, head.data(), head.size());
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    return got > 0 ? ScanTitleTags(head.data(), std::size_t(got)) : TitleTags{};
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

std::vector<FileRow> ScanDirectory(const std::string &workDir, bool skipRenamed, ProgressSink *progress)
{
    std::vector<FileRow> rows;
    const int dirFd = ::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::vector<Entry> entries = dirFd >= 0 ? ListKarEntries(dirFd) : std::vector<Entry>{};
    if (progress) {
        progress->setMaximum(int(entries.size()));
        progress->setPosition(0);
    }

    int handled = 0;
    for (const Entry &entry : entries) {
        if (MayBeEligible(entry, skipRenamed)) {
            if (auto tags = ReadEligibleHead(dirFd, entry.name.c_str())) {
                const QString shown = DisplayName(entry.name);
                FileRow row;
                row.FileName = TrimBlanks(shown);
                row.FinalName = ProposeFinalName(tags->First, tags->Second, shown);
                row.RawName = entry.name;
                rows.push_back(std::move(row));
            }
        }
        if (progress)
            progress->setPosition(++handled);
    }
    if (dirFd >= 0)
        ::close(dirFd);

    SortRows(rows, 0, false);
    if (progress)
        progress->setPosition(0);
    return rows;
}
