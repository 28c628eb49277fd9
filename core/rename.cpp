// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/rename.h"

#include "core/errortext.h"
#include "core/fsops.h"
#include "core/journal.h"
#include "core/progress.h"
#include "core/run/routing.h"
#include "core/samebytes.h"
#include "core/targetrows.h"
#include "core/text.h"
#include "core/uniquefd.h"

#include <QCoreApplication>
#include <QStringEncoder>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace {

constexpr std::size_t NameMax = 255;
// Writes down in the run's journal the names that a move makes on its way.
class JournalWitness : public MoveWitness
{
public:
    JournalWitness(RunJournal &journal, const std::string &from, const char *folder, const std::string &name)
        : m_journal(journal)
        , m_from(from)
        , m_folder(folder)
        , m_name(name)
    { }
    // A record the journal cannot take stops the move; the run then finds
    // the journal failed, whatever errno the move gives.
    int beforeLink(const struct stat &file) override
    {
        return m_journal.recordLink(m_from, m_folder, m_name, file) ? 0 : ECANCELED;
    }
    int claimed(const struct stat &claim) override
    {
        return m_journal.recordClaim(m_from, m_folder, m_name, claim) ? 0 : ECANCELED;
    }
    // Where the claim way may be needed, an earlier run killed on it may
    // have left empty claims: they go before any of them could be in the way.
    void noReplaceRefused() override { m_journal.removeLeftClaims(); }
    void linksRefused() override { m_journal.noteLinksRefused(); }
    bool knowsLinksRefused() const override { return m_journal.linksRefused(); }

private:
    RunJournal &m_journal;
    const std::string &m_from;
    const char *m_folder;
    const std::string &m_name;
};

// How a move into one of the run's folders went.
struct MoveAttempt
{
    // 0, or the errno of the move.
    int error = 0;
    // The journal could not take the move's record: the move is not made and
    // the run stops (the journal says why).
    bool journalFailed = false;
};

MoveAttempt MoveInto(const RenameFolders &folders, const std::string &name, Destination to, const std::string &newName)
{
    if (folders.work() < 0)
        return {folders.openError(Destination::Reste)};
    const int toFd = folders.folder(to);
    if (toFd < 0)
        return {folders.openError(to)};
    // No move without its record on disk first: that is what makes a run,
    // even a killed one, undoable.
    RunJournal *journal = folders.journal();
    if (!journal)
        return {MoveNoReplace(folders.work(), name.c_str(), toFd, newName.c_str())};
    if (const RunJournal::MoveRecord record = journal->beforeMove(name, DestinationName(to), newName);
        !record.written())
        return {record.identityError, record.journalFailed};
    JournalWitness witness(*journal, name, DestinationName(to), newName);
    const int error = MoveNoReplace(folders.work(), name.c_str(), toFd, newName.c_str(), &witness);
    return {error, error != 0 && !journal->ok()};
}

// True when `name` in `where` is a second name of the file `source` that an
// earlier run's own link made, in a move cut short before its unlink: the
// journal holds the claim of that link, for that file, and the file has had
// exactly one name more since. A second name the user gave the file (a hard
// link) is no such name: that file is a true copy of itself.
bool LeftByOwnLink(const RenameFolders &folders, const std::string &source, Destination where, const std::string &name)
{
    RunJournal *journal = folders.journal();
    const FsOps &ops = CurrentFsOps();
    struct stat a = {}, b = {};
    if (!journal || ops.fstatat(folders.work(), source.c_str(), &a, AT_SYMLINK_NOFOLLOW) != 0
        || ops.fstatat(folders.folder(where), name.c_str(), &b, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(a.st_mode)
        || a.st_dev != b.st_dev || a.st_ino != b.st_ino)
        return false;
    return OwnLinkClaimed(journal->earlierClaims(), source, DestinationName(where), name, a);
}

std::optional<std::uint64_t> MountOf(int fd)
{
    struct statx sx = {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &sx) != 0 || !(sx.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    return sx.stx_mnt_id;
}

bool Gone(int dirFd, const std::string &name)
{
    struct stat st = {};
    return dirFd >= 0 && CurrentFsOps().fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

MoveOutcome Kept(const RenameFolders &folders, const std::string &source, int error)
{
    if (Gone(folders.work(), source))
        return {Destination::Reste, 0, true};
    return {Destination::Reste, error, false};
}

// The file already has its name in the folder it goes to: the name in the
// folder worked on is the one too many.
MoveOutcome DropOldName(const RenameFolders &folders, const std::string &source, Destination where)
{
    if (CurrentFsOps().unlinkat(folders.work(), source.c_str(), 0) == 0)
        return {where};
    return Kept(folders, source, errno);
}

// What RouteRow asks, answered on the disk at the moment of the move: a
// name in a folder is looked at by the no-replace move into it.
class RunLooks
{
public:
    RunLooks(const RenameFolders &folders, const std::string &source, const std::string &target)
        : m_folders(folders)
        , m_source(source)
        , m_target(target)
    { }

    NameLook finalName()
    {
        const int error = attempt(Destination::Final, m_target);
        if (error == 0)
            return {NameHolder::Nobody};
        if (error != EEXIST)
            return {NameHolder::FolderRefuses, error};
        return {LeftByOwnLink(m_folders, m_source, Destination::Final, m_target) ? NameHolder::ThisFile
                                                                                 : NameHolder::AnotherFile,
                error};
    }
    bool leftByOwnLink(Destination where) { return LeftByOwnLink(m_folders, m_source, where, m_source); }
    bool sameBytes() { return SameBytes(m_folders.work(), m_source.c_str(), m_folders.final(), m_target.c_str()); }
    NameLook oldName(Destination where)
    {
        const int error = attempt(where, m_source);
        if (error == 0)
            return {NameHolder::Nobody};
        return {error == EEXIST ? NameHolder::AnotherFile : NameHolder::FolderRefuses, error};
    }
    // A move was refused because the journal could not take its record.
    bool journalFailed() const { return m_journalFailed; }

private:
    // 0, or the errno of the move of the file to `name` in `where`; a
    // journal that failed counts as a folder that takes no file.
    int attempt(Destination where, const std::string &name)
    {
        const MoveAttempt attempt = MoveInto(m_folders, m_source, where, name);
        m_journalFailed = m_journalFailed || attempt.journalFailed;
        return attempt.journalFailed ? ECANCELED : attempt.error;
    }

    const RenameFolders &m_folders;
    const std::string &m_source;
    const std::string &m_target;
    bool m_journalFailed = false;
};

NameRefusal RefusedChar(char16_t c)
{
    switch (c) {
    case u'/': return NameRefusal::Slash;
    case u'\\':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|': return NameRefusal::Reserved;
    default: return c < 32 ? NameRefusal::Control : NameRefusal::None;
    }
}

} // namespace

int FolderRefusal(int workFd, Destination where)
{
    struct stat st = {};
    if (CurrentFsOps().fstatat(workFd, FolderNameOf(where), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    // A run opens the folder without following a link: a link is no folder.
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    struct stat work = {};
    if (::fstat(workFd, &work) == 0 && work.st_dev != st.st_dev)
        return EXDEV;
    const UniqueFd folder = OpenSubfolder(workFd, where);
    if (!folder)
        return errno;
    // A bind mount of the same file system still refuses moves across it.
    const auto workMount = MountOf(workFd);
    const auto folderMount = MountOf(folder.get());
    if (workMount && folderMount && *workMount != *folderMount)
        return EXDEV;
    struct statvfs fs = {};
    if (::fstatvfs(folder.get(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return EROFS;
    return ::faccessat(folder.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

QString ConfirmRenameText(const QString &workDir)
{
    return QCoreApplication::translate("Rename",
                                       "Vous allez renommer tous les fichiers sélectionnés.\r\r"
                                       "3 répertoires seront créés dans le répertoire (%1)"
                                       "\r\tLes doublons seront DEPLACES dans le répertoire .\\doublon"
                                       "\r\tLes fichiers identiques mais de taille différentes seront DEPLACES "
                                       "dans le répertoire .\\TailleDifferente."
                                       "\r\tLes autres seront DEPLACES dans .\\final"
                                       "\r\rPar cette opération, vous perdrez les anciens noms, sauvegardez vos "
                                       "fichiers avant!")
        .arg(ShownText(workDir));
}

std::string FinalFileName(const QString &finalName, NameRefusal *why)
{
    const auto refuse = [why](NameRefusal refusal) {
        if (why)
            *why = refusal;
        return std::string();
    };
    if (why)
        *why = NameRefusal::None;
    // Nothing to show, or a hidden file that listings and scans would skip.
    if (TrimmedBlanks(finalName).isEmpty())
        return refuse(NameRefusal::Blank);
    if (finalName.startsWith(QLatin1Char('.')))
        return refuse(NameRefusal::Hidden);
    for (qsizetype i = 0; i < finalName.size(); ++i) {
        const QChar c = finalName.at(i);
        if (const NameRefusal refusal = RefusedChar(c.unicode()); refusal != NameRefusal::None)
            return refuse(refusal);
        // A half of a surrogate pair alone has no UTF-8 form.
        if (c.isHighSurrogate()) {
            if (i + 1 >= finalName.size() || !finalName.at(i + 1).isLowSurrogate())
                return refuse(NameRefusal::Invalid);
            ++i;
        } else if (c.isLowSurrogate()) {
            return refuse(NameRefusal::Invalid);
        }
    }
    // At most three bytes per UTF-16 unit: a name that cannot fit is refused
    // before anything is made, and the one that may is encoded in place, one
    // allocation per row (the forecast makes 100,000 of these at a time).
    constexpr std::string_view Extension = ".kar";
    if (finalName.size() > qsizetype(NameMax))
        return refuse(NameRefusal::TooLong);
    std::string name(std::size_t(finalName.size()) * 3 + Extension.size(), '\0');
    QStringEncoder encoder(QStringEncoder::Utf8);
    char *end = encoder.appendToBuffer(name.data(), finalName);
    end = std::copy(Extension.begin(), Extension.end(), end);
    name.resize(std::size_t(end - name.data()));
    if (name.size() > NameMax)
        return refuse(NameRefusal::TooLong);
    return name;
}

NameRefusal FinalNameRefusal(const QString &finalName)
{
    NameRefusal why = NameRefusal::None;
    FinalFileName(finalName, &why);
    return why;
}

QString NameRefusalText(NameRefusal why)
{
    const char *reason = nullptr;
    switch (why) {
    case NameRefusal::None: return {};
    case NameRefusal::Blank: reason = QT_TRANSLATE_NOOP("NameRefusal", "il est vide"); break;
    case NameRefusal::Hidden:
        reason = QT_TRANSLATE_NOOP("NameRefusal", "il commence par « . », ce qui cacherait le fichier");
        break;
    case NameRefusal::TooLong:
        reason = QT_TRANSLATE_NOOP("NameRefusal", "il est trop long (plus de 255 octets)");
        break;
    case NameRefusal::Slash: reason = QT_TRANSLATE_NOOP("NameRefusal", "il contient « / »"); break;
    case NameRefusal::Control:
        reason = QT_TRANSLATE_NOOP("NameRefusal",
                                   "il contient une tabulation, un retour à la ligne ou un autre "
                                   "caractère de contrôle");
        break;
    case NameRefusal::Reserved:
        reason = QT_TRANSLATE_NOOP("NameRefusal", "il contient l'un des caractères \\ : * ? \" < > |");
        break;
    case NameRefusal::Invalid: reason = QT_TRANSLATE_NOOP("NameRefusal", "il contient un caractère invalide"); break;
    }
    return QCoreApplication::translate("NameRefusal", "nom refusé : %1")
        .arg(QCoreApplication::translate("NameRefusal", reason));
}

RenameFolders::RenameFolders(const std::string &workDir, RunJournal *journal)
    : m_journal(journal)
{
    UniqueFd &workFd = m_fds[Destination::Reste];
    workFd = OpenWorkDir(workDir);
    const int work = workFd.get();
    if (!workFd) {
        m_errors.fill(errno);
        return;
    }
    const FsOps &ops = CurrentFsOps();
    for (const Destination where : {Destination::TailleDifferente, Destination::Doublon, Destination::Final}) {
        const char *name = FolderNameOf(where);
        // A folder the run makes is one that undoing it removes (when
        // empty): it is made only once the journal says so.
        struct stat st = {};
        if (journal && ops.fstatat(work, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                m_errors[where] = errno;
                continue;
            }
            if (!journal->recordFolder(name))
                continue;
        }
        if (ops.mkdirat(work, name, 0777) != 0 && errno != EEXIST)
            m_errors[where] = errno;
    }
    for (const Destination where : {Destination::Final, Destination::Doublon, Destination::TailleDifferente}) {
        m_fds[where] = OpenSubfolder(work, where);
        // A folder that could not be made is missing: its creation says why.
        if (!m_fds[where] && m_errors[where] == 0)
            m_errors[where] = errno;
    }
}

MoveOutcome MoveRow(const RenameFolders &folders, const FileRow &row)
{
    const std::string &source = row.RawName;
    NameRefusal refused = NameRefusal::None;
    const std::string target = FinalFileName(row.FinalName, &refused);
    RunLooks looks(folders, source, target);
    const Routing routing = RouteRow(!target.empty(), looks);
    if (routing.dropOldName)
        return DropOldName(folders, source, routing.where);
    if (routing.where != Destination::Reste)
        return {routing.where, 0, false, refused};
    if (looks.journalFailed())
        return {.journalFailed = true};
    return Kept(folders, source, routing.error);
}

void RenameReport::addCause(int error)
{
    const auto known =
        std::find_if(causes.begin(), causes.end(), [&](const KeptBackCause &c) { return c.error == error; });
    if (known != causes.end())
        ++known->files;
    else
        causes.push_back({error, 1});
}

RenameReport RenameFiles(const std::string &workDir, const std::vector<FileRow> &rows,
                         const std::vector<int> &selectedRows, ProgressSink *progress, const std::atomic<bool> *stop)
{
    RenameReport report;
    RunJournal journal(workDir);
    const RenameFolders folders(workDir, &journal);
    // The moves into "final" are recorded ahead of the moves, a batch at a
    // time, instead of one write per file.
    std::vector<RunJournal::Planned> planned;
    ForEachTargetRow(int(rows.size()), selectedRows, nullptr, [&](int row) {
        const FileRow &fileRow = rows[std::size_t(row)];
        if (std::string target = FinalFileName(fileRow.FinalName); !target.empty())
            planned.push_back({fileRow.RawName, std::move(target)});
    });
    journal.announce(std::move(planned));
    ForEachTargetRow(int(rows.size()), selectedRows, progress, [&](int row) {
        if ((stop && stop->load(std::memory_order_relaxed)) || !journal.ok()) {
            ++report.unreached;
            ++report.keptBack;
            return;
        }
        const MoveOutcome outcome = MoveRow(folders, rows[std::size_t(row)]);
        switch (outcome.where) {
        case Destination::Final: ++report.final; break;
        case Destination::Doublon: ++report.doublon; break;
        case Destination::TailleDifferente:
            ++report.tailleDifferente;
            if (outcome.refused != NameRefusal::None)
                ++report.refused[std::size_t(outcome.refused)];
            break;
        case Destination::Reste:
            if (outcome.vanished) {
                ++report.vanished;
            } else if (outcome.journalFailed) {
                // Said once, by the journal's own message.
                ++report.unreached;
                ++report.keptBack;
            } else {
                ++report.keptBack;
                report.addCause(outcome.error);
            }
            break;
        }
    });
    report.journalError = journal.error();
    return report;
}

int ListedTargets(const std::vector<FileRow> &rows, const std::vector<int> &selectedRows,
                  const std::vector<FileRow> &rescan)
{
    std::unordered_set<std::string_view> listed;
    listed.reserve(rescan.size());
    for (const FileRow &row : rescan)
        listed.insert(row.RawName);
    int found = 0;
    const auto count = [&](const FileRow &row) { found += listed.count(row.RawName) ? 1 : 0; };
    if (selectedRows.empty()) {
        for (const FileRow &row : rows)
            count(row);
    } else {
        for (int index : selectedRows)
            count(rows[std::size_t(index)]);
    }
    return found;
}

QString RenameSummaryText(const RenameReport &report, int stayed)
{
    QString text = QCoreApplication::translate("RenameReport",
                                               "%1 fichier(s) dans final, %2 dans doublon, %3 dans TailleDifferente, "
                                               "%4 resté(s) dans le répertoire.")
                       .arg(CountText(report.final), CountText(report.doublon), CountText(report.tailleDifferente),
                            CountText(stayed));
    if (report.vanished > 0)
        text += QLatin1Char(' ')
            + QCoreApplication::translate("RenameReport", "%1 fichier(s) disparu(s) avant leur tour.")
                  .arg(CountText(report.vanished));
    if (report.unreached > 0)
        text += QLatin1Char(' ')
            + QCoreApplication::translate("RenameReport", "Renommage interrompu : %1 fichier(s) non traité(s).")
                  .arg(CountText(report.unreached));
    return text;
}

QString KeptBackCauseText(const KeptBackCause &cause)
{
    return QCoreApplication::translate("RenameReport", "%1 fichier(s) resté(s) : %2")
        .arg(CountText(cause.files), ErrorText(cause.error));
}

QStringList RefusedNameLines(const RenameReport &report)
{
    QStringList lines;
    for (int why = 0; why < NameRefusalCount; ++why) {
        if (const int files = report.refused[std::size_t(why)]; files > 0)
            lines << QCoreApplication::translate("RenameReport", "%1 fichier(s) dans TailleDifferente, %2")
                         .arg(CountText(files), NameRefusalText(NameRefusal(why)));
    }
    return lines;
}
