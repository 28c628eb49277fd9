// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main/workfolder.h"

#include "core/filerow.h"
#include "core/folders.h"
#include "core/scan.h"
#include "core/text.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QSettings>
#include <QUrl>
#include <QWidget>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace {

// The last folder worked on, as raw bytes ending with "/".
const QString SettingsLastFolder = QStringLiteral("lastFolder");

QSettings ProgramSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("Tunabel"), QStringLiteral("Tunabel"));
}

bool IsDirectory(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string StartFolder()
{
    std::string last = ProgramSettings().value(SettingsLastFolder).toByteArray().toStdString();
    if (!last.empty() && IsDirectory(last))
        return last;
    return WorkDirFromPath(qgetenv("HOME").toStdString());
}

void RememberFolder(const std::string &workDir)
{
    ProgramSettings().setValue(SettingsLastFolder, QByteArray::fromStdString(workDir));
}

QString TitleWithFolder(const QString &caption, const std::string &workDir, const QWidget &window)
{
    const QString captionThen = caption + QStringLiteral(" — ");
    const QFontMetrics metrics = window.fontMetrics();
    // What the title bar leaves beside the caption, its buttons set apart.
    const int room = window.width() - 160 - metrics.horizontalAdvance(captionThen);
    std::string_view folder = workDir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return captionThen + metrics.elidedText(ShownName(folder), Qt::ElideMiddle, std::max(room, 120));
}

std::string FolderOfPath(const std::string &path)
{
    // std::filesystem::path keeps the bytes as they are: a name that is not
    // UTF-8 reaches the system unchanged.
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(path, error).lexically_normal();
    if (folder.has_relative_path() && !folder.has_filename())
        folder = folder.parent_path();
    // A file stands for the folder that holds it.
    struct stat status;
    if (::stat(folder.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
        folder = folder.parent_path();
    return WorkDirFromPath(folder.native());
}

std::string DroppedPath(const QUrl &url)
{
    // The desktop percent-encodes the name's bytes in the URL; decoding them
    // here, rather than going through QUrl::toLocalFile and
    // QFile::encodeName, gives back names that are not UTF-8 byte for byte.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

QString EmptyFolderText(const std::string &workDir, bool skipRenamed)
{
    bool anything = false, karaoke = false;
    if (const UniqueFd folder = OpenWorkDir(workDir)) {
        if (const FolderListing listing = OpenListing(folder.get())) {
            while (const dirent *entry = ::readdir(listing.get())) {
                const std::string_view name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                anything = true;
                if (HasKarExtension(name)) {
                    karaoke = true;
                    break;
                }
            }
        }
    }
    if (!anything)
        return QCoreApplication::translate("TfrmMain", "Ce répertoire est vide.");
    if (karaoke && skipRenamed)
        return QCoreApplication::translate("TfrmMain", "Aucun fichier .kar à renommer dans ce répertoire.");
    return QCoreApplication::translate("TfrmMain", "Aucun fichier .kar dans ce répertoire.");
}
