#include "rename.h"

#include "fsops.h"
#include "progress.h"
#include "targetrows.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <optional>

namespace {

constexpr std::size_t NameMax = 255;

bool MoveInto(int fromFd, const std::string &name, int toFd, const std::string &newName)
{
    return toFd >= 0 && fromFd >= 0 && MoveNoReplace(fromFd, name.c_str(), toFd, newName.c_str()) == 0;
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
    return QCoreApplication::translate("Rename",
                                       "Vous allez renommer tous les fichiers sélectionnés.\r\r"
                                       "3 répertoires seront créés dans le répertoire (%1)"
                                       "\r\tLes doublons seront DEPLACES dans le répertoire .\\doublon"
                                       "\r\tLes fichiers identiques mais de taille différentes seront DEPLACES "
                                       "dans le répertoire .\\TailleDifferente."
                                       "\r\tLes autres seront DEPLACES dans .\\final"
                                       "\r\rPar cette opération, vous perdrez les anciens noms, sauvegardez vos "
                                       "fichiers avant!")
        .arg(workDir);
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

RenameFolders::RenameFolders(const std::string &workDir)
{
    m_work = ::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_work < 0)
        return;
    const FsOps &ops = CurrentFsOps();
    for (const char *folder : {TailleDifferenteFolder, DoublonFolder, FinalFolder})
        ops.mkdirat(m_work, folder, 0777);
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
    if (!target.empty() && MoveInto(folders.work(), source, folders.final(), target))
        return Destination::Final;

    // The name is taken in "final" (or refused): compare this file with the
    // one that holds it, and with nothing else.
    const auto sourceSize = EntrySize(folders.work(), source.c_str());
    const auto targetSize = target.empty() ? std::nullopt : EntrySize(folders.final(), target.c_str());
    const Destination fallback = FallbackDestination(sourceSize, targetSize);
    const int folder = fallback == Destination::Doublon ? folders.doublon() : folders.tailleDifferente();
    return MoveInto(folders.work(), source, folder, source) ? fallback : Destination::Stayed;
}

RenameReport RenameFiles(const std::string &workDir, const std::vector<FileRow> &rows,
                         const std::vector<int> &selectedRows, ProgressSink *progress)
{
    RenameReport report;
    const RenameFolders folders(workDir);
    ForEachTargetRow(int(rows.size()), selectedRows, progress, [&](int row) {
        switch (MoveRow(folders, rows[std::size_t(row)])) {
        case Destination::Final: ++report.Final; break;
        case Destination::Doublon: ++report.Doublon; break;
        case Destination::TailleDifferente: ++report.TailleDifferente; break;
        case Destination::Stayed: ++report.Stayed; break;
        }
    });
    return report;
}
