#include "predict.h"

#include "fsops.h"
#include "targetrows.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>

namespace {

bool CanWriteInto(int dirFd)
{
    return ::faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// One of the three folders as a run would find it: whether a move into it
// can succeed at all, what it holds now, and what earlier rows put there.
class FolderForecast
{
public:
    FolderForecast(int workFd, bool workWritable, const char *name)
    {
        struct stat st{};
        if (CurrentFsOps().fstatat(workFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // The run creates it, empty, when the working folder lets it.
            m_takesFiles = errno == ENOENT && workWritable;
            return;
        }
        // A run opens the folder without following a link, so only a real
        // folder takes files; anything else in its place takes none.
        if (!S_ISDIR(st.st_mode))
            return;
        m_fd = OpenFolder(workFd, name);
        m_takesFiles = m_fd >= 0 && workWritable && CanWriteInto(m_fd);
    }
    ~FolderForecast()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderForecast(const FolderForecast &) = delete;
    FolderForecast &operator=(const FolderForecast &) = delete;

    std::optional<off_t> sizeOf(const std::string &name) const
    {
        if (const auto placed = m_placed.find(name); placed != m_placed.end())
            return placed->second;
        return EntrySize(m_fd, name.c_str());
    }
    // A move never replaces: any entry of that name, whatever it is, refuses it.
    bool accepts(const std::string &name) const
    {
        if (!m_takesFiles || m_placed.count(name))
            return false;
        struct stat st{};
        return m_fd < 0 || (CurrentFsOps().fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT);
    }
    void place(const std::string &name, off_t size) { m_placed.emplace(name, size); }

private:
    int m_fd = -1;
    bool m_takesFiles = false;
    std::unordered_map<std::string, off_t> m_placed;
};

} // namespace

std::vector<Destination> PredictDestinations(const std::string &workDir, const std::vector<FileRow> &rows,
                                             const std::vector<int> &selectedRows, ProgressSink *progress)
{
    std::vector<Destination> destinations(rows.size(), Destination::Stayed);
    const int workFd = ::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (workFd < 0)
        return destinations;
    const bool workWritable = CanWriteInto(workFd);
    // The same folders, in the same order, as a run opens them.
    FolderForecast taille(workFd, workWritable, TailleDifferenteFolder);
    FolderForecast doublon(workFd, workWritable, DoublonFolder);
    FolderForecast finals(workFd, workWritable, FinalFolder);
    const int finalRefusal = FolderRefusal(workFd, FinalFolder);

    ForEachTargetRow(int(rows.size()), selectedRows, progress, [&](int index) {
        const FileRow &row = rows[std::size_t(index)];
        const std::string &source = row.RawName;
        // A file that is not there any more moves nowhere.
        const auto sourceSize = EntrySize(workFd, source.c_str());
        if (!sourceSize)
            return;
        const std::string target = FinalFileName(row.FinalName);
        // A "final" that takes no file keeps it here; only a name taken there
        // is found before the missing write access.
        if (!target.empty() && finalRefusal != 0 && !(finalRefusal == EACCES && finals.sizeOf(target)))
            return;
        if (!target.empty() && finals.accepts(target)) {
            finals.place(target, *sourceSize);
            destinations[std::size_t(index)] = Destination::Final;
            return;
        }
        const auto targetSize = target.empty() ? std::nullopt : finals.sizeOf(target);
        const Destination fallback = FallbackDestination(sourceSize, targetSize);
        FolderForecast &folder = fallback == Destination::Doublon ? doublon : taille;
        if (folder.accepts(source)) {
            folder.place(source, *sourceSize);
            destinations[std::size_t(index)] = fallback;
        }
    });
    ::close(workFd);
    return destinations;
}
