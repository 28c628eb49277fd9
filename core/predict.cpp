// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/predict.h"

#include "core/errortext.h"
#include "core/folders.h"
#include "core/fsops.h"
#include "core/run/routing.h"
#include "core/samebytes.h"
#include "core/targetrows.h"
#include "core/text.h"

#include <QCoreApplication>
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

// What RouteRow asks, answered from the folders' listing and the rows that
// come earlier in the run.
class ForecastLooks
{
public:
    ForecastLooks(const ForecastFolders &folders, const std::vector<FileRow> &rows, int index,
                  const std::string &target, QHash<QString, int> &placed)
        : m_folders(folders)
        , m_rows(rows)
        , m_row(rows[std::size_t(index)])
        , m_index(index)
        , m_target(target)
        , m_placed(placed)
    { }

    NameLook finalName()
    {
        // A "final" that takes no file keeps it here; only a name taken there
        // is found before the missing write access.
        if (const int refusal = m_folders.finalRefusal();
            refusal != 0 && !(refusal == EACCES && m_folders.finalFileSize(m_target)))
            return {NameHolder::FolderRefuses, refusal};
        const ForecastFolders::Folder &finals = m_folders.final();
        int &earlier = m_placed[m_row.FinalName];
        if (earlier != 0) {
            // The file an earlier row moved there is still in the working
            // folder now: the bytes are compared with it.
            m_earlier = &m_rows[std::size_t(earlier - 1)];
            return {NameHolder::EarlierRow};
        }
        if (finals.holds(m_target))
            return {NameHolder::AnotherFile};
        if (!finals.takesFiles)
            return {NameHolder::FolderRefuses};
        earlier = m_index + 1;
        return {NameHolder::Nobody};
    }
    // Only a run finds what a run cut short left.
    bool leftByOwnLink(Destination) const { return false; }
    bool sameBytes() const
    {
        if (m_earlier)
            return SameSong(m_folders.work(), m_row, m_earlier->Size, m_folders.work(), m_earlier->RawName);
        const auto size = m_folders.finalFileSize(m_target);
        return size && SameSong(m_folders.work(), m_row, *size, m_folders.final().fd.get(), m_target);
    }
    // Rows' old names differ from one another, so only what the folder held
    // before can refuse one.
    NameLook oldName(Destination where) const
    {
        const ForecastFolders::Folder &folder =
            where == Destination::Doublon ? m_folders.doublon() : m_folders.tailleDifferente();
        if (!folder.takesFiles)
            return {NameHolder::FolderRefuses};
        return {folder.holds(m_row.RawName) ? NameHolder::AnotherFile : NameHolder::Nobody};
    }

private:
    const ForecastFolders &m_folders;
    const std::vector<FileRow> &m_rows;
    const FileRow &m_row;
    int m_index;
    const std::string &m_target;
    QHash<QString, int> &m_placed;
    // The earlier row whose file takes the same final name, if any.
    const FileRow *m_earlier = nullptr;
};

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
                                             const std::vector<int> &selectedRows, ProgressSink *progress,
                                             std::vector<ForecastWhy> *why)
{
    std::vector<Destination> destinations(rows.size(), Destination::Stayed);
    if (why)
        why->assign(rows.size(), ForecastWhy::OutsideSelection);
    const auto because = [why](int index, ForecastWhy reason) {
        if (why)
            (*why)[std::size_t(index)] = reason;
    };
    if (folders.work() < 0) {
        if (why)
            ForEachTargetRow(int(rows.size()), selectedRows, nullptr,
                             [&](int index) { because(index, ForecastWhy::NoWorkDir); });
        return destinations;
    }
    // The names that earlier rows of the run take in "final": the row's
    // index + 1, 0 for none. Keyed by the final name itself, which
    // FinalFileName turns into a file name of its own, so that the key shares
    // the row's text instead of holding a copy of its bytes; each row looks
    // its name up once.
    QHash<QString, int> placed;
    placed.reserve(qsizetype(selectedRows.empty() ? rows.size() : selectedRows.size()));

    ForEachTargetRow(int(rows.size()), selectedRows, progress, [&](int index) {
        const std::string target = FinalFileName(rows[std::size_t(index)].FinalName);
        ForecastLooks looks(folders, rows, index, target, placed);
        const Routing routing = RouteRow(!target.empty(), looks);
        destinations[std::size_t(index)] = routing.where;
        because(index, routing.why);
    });
    return destinations;
}

std::vector<Destination> PredictDestinations(const std::string &workDir, const std::vector<FileRow> &rows,
                                             const std::vector<int> &selectedRows, ProgressSink *progress)
{
    return PredictDestinations(ForecastFolders(workDir), rows, selectedRows, progress);
}

namespace {

// Blanks at either end of a name become part of the file's name: each is
// shown as "␣".
QString MarkEndBlanks(const QString &name, bool *marked)
{
    qsizetype first = 0, last = name.size();
    while (first < last && name.at(first).isSpace())
        ++first;
    while (last > first && name.at(last - 1).isSpace())
        --last;
    if (first == 0 && last == name.size())
        return name;
    *marked = true;
    const QChar mark(0x2423);
    return QString(first, mark) + name.mid(first, last - first) + QString(name.size() - last, mark);
}

// Why the run's folder `where` would take no file, as a system error.
int TakesNoFileError(const ForecastFolders &folders, Destination where)
{
    if (where == Destination::Final && folders.finalRefusal() != 0)
        return folders.finalRefusal();
    if (const int refusal = FolderRefusal(folders.work(), where))
        return refusal;
    // Missing, and the folder worked on cannot be written to make it.
    if (::faccessat(folders.work(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    return EACCES;
}

QString TakesNoFileText(const ForecastFolders &folders, Destination where)
{
    return QCoreApplication::translate("Forecast", "« %1 » ne peut recevoir aucun fichier : %2")
        .arg(QString::fromLatin1(FolderNameOf(where)), ErrorText(TakesNoFileError(folders, where)));
}

} // namespace

QString ForecastText(const ForecastFolders &folders, const std::vector<FileRow> &rows,
                     const std::vector<Destination> &destinations, int row, ForecastWhy why)
{
    const FileRow &fileRow = rows[std::size_t(row)];
    const Destination where = destinations[std::size_t(row)];
    bool marked = false;
    const QString oldName = DisplayName(fileRow.RawName);
    // The blanks that count are those of the final name, before ".kar".
    QString newName = DisplayName(FinalFileName(fileRow.FinalName));
    if (newName.endsWith(QLatin1String(".kar")))
        newName = MarkEndBlanks(newName.chopped(4), &marked) + QLatin1String(".kar");
    QString reason;
    switch (why) {
    case ForecastWhy::NameFree: break;
    case ForecastWhy::OutsideSelection: reason = QCoreApplication::translate("Forecast", "hors de la sélection"); break;
    case ForecastWhy::NoWorkDir:
        reason = QCoreApplication::translate("Forecast", "le répertoire ne peut pas être ouvert");
        break;
    case ForecastWhy::FinalRefuses: reason = TakesNoFileText(folders, Destination::Final); break;
    case ForecastWhy::NameRefused: reason = NameRefusalText(FinalNameRefusal(fileRow.FinalName)); break;
    case ForecastWhy::TakenInFinal:
        reason = QCoreApplication::translate("Forecast", "le nom « %1 » est déjà pris dans final par un autre fichier")
                     .arg(newName);
        break;
    case ForecastWhy::CopyInFinal:
        reason =
            QCoreApplication::translate("Forecast", "le nom « %1 » est déjà pris dans final par un fichier identique")
                .arg(newName);
        break;
    case ForecastWhy::TakenByEarlier:
    case ForecastWhy::CopyOfEarlier: {
        // The row that takes the name is the one of the same final name that
        // goes to "final".
        QString other;
        for (int earlier = 0; earlier < row; ++earlier) {
            const FileRow &candidate = rows[std::size_t(earlier)];
            if (destinations[std::size_t(earlier)] == Destination::Final && candidate.FinalName == fileRow.FinalName) {
                other = DisplayName(candidate.RawName);
                break;
            }
        }
        reason = why == ForecastWhy::CopyOfEarlier
            ? QCoreApplication::translate("Forecast", "le nom « %1 » est pris par « %2 », identique, qui passe avant")
            : QCoreApplication::translate("Forecast", "le nom « %1 » est pris par « %2 », qui passe avant");
        reason = reason.arg(newName, other);
        break;
    }
    }
    // A row that would have gone to doublon or TailleDifferente stays when
    // that folder cannot take it.
    const bool clash = why == ForecastWhy::NameRefused || why == ForecastWhy::TakenInFinal
        || why == ForecastWhy::CopyInFinal || why == ForecastWhy::TakenByEarlier || why == ForecastWhy::CopyOfEarlier;
    if (where == Destination::Stayed && clash) {
        const Destination fallback = why == ForecastWhy::CopyInFinal || why == ForecastWhy::CopyOfEarlier
            ? Destination::Doublon
            : Destination::TailleDifferente;
        const ForecastFolders::Folder &folder =
            fallback == Destination::Doublon ? folders.doublon() : folders.tailleDifferente();
        reason += QLatin1String(", ");
        if (folder.takesFiles)
            reason += QCoreApplication::translate("Forecast", "et %1/%2 existe déjà")
                          .arg(QString::fromLatin1(FolderNameOf(fallback)), oldName);
        else
            reason += QCoreApplication::translate("Forecast", "et %1").arg(TakesNoFileText(folders, fallback));
    }

    QString text;
    switch (where) {
    case Destination::Final: text = QCoreApplication::translate("Forecast", "Ira dans final/%1").arg(newName); break;
    case Destination::Doublon:
    case Destination::TailleDifferente:
        text = QCoreApplication::translate("Forecast", "Ira dans %1/%2")
                   .arg(QString::fromLatin1(FolderNameOf(where)), oldName);
        break;
    case Destination::Stayed: text = QCoreApplication::translate("Forecast", "Restera dans le répertoire"); break;
    }
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    if (marked)
        text += QLatin1Char('\n')
            + QCoreApplication::translate("Forecast", "␣ : une espace au début ou à la fin du nom, qui en fera partie");
    return text;
}
