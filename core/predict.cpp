// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/predict.h"

#include "core/folders.h"
#include "core/fsops.h"
#include "core/samebytes.h"
#include "core/targetrows.h"

#include <QHash>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool CanWriteInto(int dirFd)
{
    return ::faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

// Every entry of the folder, with the type readdir gives (DT_UNKNOWN on file
// systems that do not say).
std::unordered_map<std::string, unsigned char> ListEntries(int dirFd)
{
    std::unordered_map<std::string, unsigned char> entries;
    const FolderListing dir = OpenListing(dirFd);
    if (!dir)
        return entries;
    while (const dirent *entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.emplace(entry->d_name, entry->d_type);
    }
    return entries;
}

// One of the run's folders, listed. Whether it takes files is decided here
// and nowhere else: a move out of the working folder needs to write there,
// and a move into the folder needs a real folder (a run never follows a
// link to it) that lets us write; a missing folder is created by the run,
// empty, when the working folder lets it.
ForecastFolders::Folder ListFolder(int workFd, bool workWritable, Destination where)
{
    ForecastFolders::Folder folder;
    struct stat st = {};
    if (CurrentFsOps().fstatat(workFd, FolderNameOf(where), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        folder.takesFiles = errno == ENOENT && workWritable;
        return folder;
    }
    if (!S_ISDIR(st.st_mode))
        return folder;
    folder.fd = OpenSubfolder(workFd, where);
    if (!folder.fd)
        return folder;
    folder.takesFiles = workWritable && CanWriteInto(folder.fd.get());
    folder.entries = ListEntries(folder.fd.get());
    return folder;
}

// Whether a row's file and another file hold the same bytes: sizes known on
// both sides and different settle it without opening anything.
bool SameSong(int workFd, const FileRow &row, qint64 otherSize, int otherDir, const std::string &otherName)
{
    if (row.Size >= 0 && otherSize >= 0 && row.Size != otherSize)
        return false;
    return SameBytes(workFd, row.RawName.c_str(), otherDir, otherName.c_str());
}

} // namespace

ForecastFolders::ForecastFolders(const std::string &workDir)
    : m_work(OpenWorkDir(workDir))
{
    if (!m_work)
        return;
    const bool workWritable = CanWriteInto(m_work.get());
    m_taille = ListFolder(m_work.get(), workWritable, Destination::TailleDifferente);
    m_doublon = ListFolder(m_work.get(), workWritable, Destination::Doublon);
    m_final = ListFolder(m_work.get(), workWritable, Destination::Final);
    m_finalRefusal = FolderRefusal(m_work.get(), Destination::Final);
}

std::optional<qint64> ForecastFolders::finalFileSize(const std::string &name) const
{
    {
        const std::lock_guard lock(m_finalSizesLock);
        if (const auto known = m_finalSizes.find(name); known != m_finalSizes.end())
            return known->second;
    }
    // Looked up unlocked: another thread may look the same name up meanwhile,
    // and finds the same.
    std::optional<qint64> size;
    const auto listed = m_final.entries.find(name);
    // The listing's type spares a look at anything but a file.
    if (listed != m_final.entries.end() && (listed->second == DT_REG || listed->second == DT_UNKNOWN)) {
        struct stat st = {};
        if (CurrentFsOps().fstatat(m_final.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode))
            size = qint64(st.st_size);
    }
    const std::lock_guard lock(m_finalSizesLock);
    m_finalSizes.emplace(name, size);
    return size;
}

std::vector<Destination> PredictDestinations(const ForecastFolders &folders, const std::vector<FileRow> &rows,
                                             const std::vector<int> &selectedRows, ProgressSink *progress)
{
    std::vector<Destination> destinations(rows.size(), Destination::Stayed);
    if (folders.work() < 0)
        return destinations;
    const ForecastFolders::Folder &finals = folders.final();
    // The names that earlier rows of the run take in "final": the row's
    // index + 1, 0 for none. Keyed by the final name itself, which
    // FinalFileName turns into a file name of its own, so that the key shares
    // the row's text instead of holding a copy of its bytes; each row looks
    // its name up once.
    QHash<QString, int> placed;
    placed.reserve(qsizetype(selectedRows.empty() ? rows.size() : selectedRows.size()));

    ForEachTargetRow(int(rows.size()), selectedRows, progress, [&](int index) {
        const FileRow &row = rows[std::size_t(index)];
        const std::string target = FinalFileName(row.FinalName);
        // A "final" that takes no file keeps it here; only a name taken there
        // is found before the missing write access.
        if (!target.empty() && folders.finalRefusal() != 0
            && !(folders.finalRefusal() == EACCES && folders.finalFileSize(target)))
            return;
        Destination fallback = Destination::TailleDifferente;
        if (!target.empty()) {
            if (int &earlier = placed[row.FinalName]; earlier != 0) {
                // The file an earlier row moved there is still in the working
                // folder now: compare with it.
                const FileRow &other = rows[std::size_t(earlier - 1)];
                if (SameSong(folders.work(), row, other.Size, folders.work(), other.RawName))
                    fallback = Destination::Doublon;
            } else if (finals.holds(target)) {
                const auto size = folders.finalFileSize(target);
                if (size && SameSong(folders.work(), row, *size, finals.fd.get(), target))
                    fallback = Destination::Doublon;
            } else if (finals.takesFiles) {
                earlier = index + 1;
                destinations[std::size_t(index)] = Destination::Final;
                return;
            }
        }
        // Rows' old names differ from one another, so only what the folder
        // held before can refuse one.
        const ForecastFolders::Folder &folder =
            fallback == Destination::Doublon ? folders.doublon() : folders.tailleDifferente();
        if (folder.takesFiles && !folder.holds(row.RawName))
            destinations[std::size_t(index)] = fallback;
    });
    return destinations;
}

std::vector<Destination> PredictDestinations(const std::string &workDir, const std::vector<FileRow> &rows,
                                             const std::vector<int> &selectedRows, ProgressSink *progress)
{
    return PredictDestinations(ForecastFolders(workDir), rows, selectedRows, progress);
}
