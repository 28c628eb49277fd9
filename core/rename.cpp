#include "rename.h"

#include "fsops.h"
#include "journal.h"
#include "progress.h"
#include "samebytes.h"
#include "targetrows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

constexpr std::size_t NameMax = 255;

bool MoveInto(const RenameFolders &folders, const std::string &name, const char *folder, int toFd,
              const std::string &newName)
{
    if (toFd < 0 || folders.work() < 0)
        return false;
    // No move without its record on disk first: that is what makes a run,
    // even a killed one, undoable.
    if (RunJournal *journal = folders.journal(); journal && !journal->beforeMove(name, folder, newName))
        return false;
    return MoveNoReplace(folders.work(), name.c_str(), toFd, newName.c_str()) == 0;
}

bool IsRefusedChar(char16_t c)
{
    switch (c) {
    case u'/': case u'\\': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        return c < 32;
    }
}

} // namespace

int OpenFolder(int dirFd, const char *name)
{
    return ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::optional<off_t> EntrySize(int dirFd, const char *name)
{
    if (dirFd < 0)
        return std::nullopt;
    struct stat st{};
    // Only a file has a size to compare: a folder or a link under the name
    // makes no duplicate.
    if (CurrentFsOps().fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_size;
}

Destination FallbackDestination(std::optional<off_t> sourceSize, std::optional<off_t> targetSize)
{
    return sourceSize && targetSize && *sourceSize == *targetSize ? Destination::Doublon
                                                                  : Destination::TailleDifferente;
}

QString ConfirmRenameText(const QString &workDir)
{
    return QStringLiteral("Vous allez renommer tous les fichiers sélectionnés.\r\r"
                          "3 répertoires seront créés dans le répertoire (")
        + workDir
        + QStringLiteral(")\r\tLes doublons seront DEPLACES dans le répertoire .\\doublon"
                         "\r\tLes fichiers identiques mais de taille différentes seront DEPLACES dans le répertoire "
                         ".\\TailleDifferente."
                         "\r\tLes autres seront DEPLACES dans .\\final"
                         "\r\rPar cette opération, vous perdrez les anciens noms, sauvegardez vos fichiers avant!");
}

std::string FinalFileName(const QString &finalName)
{
    for (qsizetype i = 0; i < finalName.size(); ++i) {
        const QChar c = finalName.at(i);
        if (IsRefusedChar(c.unicode()))
            return {};
        // A half of a surrogate pair alone has no UTF-8 form.
        if (c.isHighSurrogate()) {
            if (i + 1 >= finalName.size() || !finalName.at(i + 1).isLowSurrogate())
                return {};
            ++i;
        } else if (c.isLowSurrogate()) {
            return {};
        }
    }
    std::string name = finalName.toStdString();
    name += ".kar";
    if (name.size() > NameMax)
        return {};
    return name;
}

RenameFolders::RenameFolders(const std::string &workDir, RunJournal *journal)
    : m_journal(journal)
{
    m_work = ::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_work < 0)
        return;
    const FsOps &ops = CurrentFsOps();
    for (const char *folder : {TailleDifferenteFolder, DoublonFolder, FinalFolder}) {
        // A folder the run makes is one that undoing it removes (when
        // empty): it is made only once the journal says so.
        struct stat st{};
        if (journal && ops.fstatat(m_work, folder, &st, AT_SYMLINK_NOFOLLOW) != 0
            && (errno != ENOENT || !journal->recordFolder(folder)))
            continue;
        ops.mkdirat(m_work, folder, 0777);
    }
    m_final = OpenFolder(m_work, FinalFolder);
    m_doublon = OpenFolder(m_work, DoublonFolder);
    m_taille = OpenFolder(m_work, TailleDifferenteFolder);
}

RenameFolders::~RenameFolders()
{
    for (int fd : {m_final, m_doublon, m_taille, m_work}) {
        if (fd >= 0)
            ::close(fd);
    }
}

Destination MoveRow(const RenameFolders &folders, const FileRow &row)
{
    const std::string &source = row.RawName;
    const std::string target = FinalFileName(row.FinalName);
    if (!target.empty() && MoveInto(folders, source, FinalFolder, folders.final(), target))
        return Destination::Final;

    // The name is taken in "final" (or refused): compare this file with the
    // one that holds it, and with nothing else. Only a true copy is a
    // duplicate: the same size with other bytes is another song.
    const bool copy = !target.empty() && SameBytes(folders.work(), source.c_str(), folders.final(), target.c_str());
    const Destination fallback = copy ? Destination::Doublon : Destination::TailleDifferente;
    const char *folder = copy ? DoublonFolder : TailleDifferenteFolder;
    const int folderFd = copy ? folders.doublon() : folders.tailleDifferente();
    return MoveInto(folders, source, folder, folderFd, source) ? fallback : Destination::Stayed;
}

RenameReport RenameFiles(const std::string &workDir, const std::vector<FileRow> &rows,
                         const std::vector<int> &selectedRows, ProgressSink *progress)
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
        if (!journal.ok()) {
            ++report.Stayed;
            return;
        }
        switch (MoveRow(folders, rows[std::size_t(row)])) {
        case Destination::Final: ++report.Final; break;
        case Destination::Doublon: ++report.Doublon; break;
        case Destination::TailleDifferente: ++report.TailleDifferente; break;
        case Destination::Stayed: ++report.Stayed; break;
        }
    });
    report.JournalError = journal.error();
    return report;
}
