// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/errortext.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

// Turns an errno value into a sentence for the user. Codes with a text of their own return
// straight from the switch, some of them sharing one; any other code falls through to a generic
// sentence with its number and symbolic name.
QString ErrorText(int error)
{
    switch (error) {
    case ENOENT: return QCoreApplication::translate("ErrorText", "fichier ou répertoire introuvable");
    case ENOTDIR: return QCoreApplication::translate("ErrorText", "ce n'est pas un répertoire");
    case EACCES:
    case EPERM: return QCoreApplication::translate("ErrorText", "accès refusé");
    case ELOOP: return QCoreApplication::translate("ErrorText", "trop de niveaux de liens symboliques");
    case ENAMETOOLONG: return QCoreApplication::translate("ErrorText", "nom de fichier trop long");
    case EIO: return QCoreApplication::translate("ErrorText", "erreur d'entrée-sortie sur le disque");
    case ENOSPC: return QCoreApplication::translate("ErrorText", "plus de place sur le disque");
    case EDQUOT: return QCoreApplication::translate("ErrorText", "quota de disque dépassé");
    case EROFS: return QCoreApplication::translate("ErrorText", "système de fichiers en lecture seule");
    // A rename or a hard link cannot cross from one file system to another.
    case EXDEV:
        return QCoreApplication::translate("ErrorText",
                                           "le répertoire de destination est sur un autre système de fichiers");
    // MoveNoReplace answers this code when another entry holds the new name.
    case EEXIST: return QCoreApplication::translate("ErrorText", "le nom est déjà pris dans le dossier de destination");
    case EBUSY: return QCoreApplication::translate("ErrorText", "fichier ou répertoire occupé");
    case EMLINK: return QCoreApplication::translate("ErrorText", "trop de liens vers ce fichier");
    case EISDIR: return QCoreApplication::translate("ErrorText", "c'est un répertoire");
    // MoveNoReplace takes these same three codes from renameat2 as a sign that the flag is not
    // supported, and then tries another way.
    case EINVAL:
    case ENOSYS:
    case ENOTSUP:
        return QCoreApplication::translate("ErrorText", "opération non prise en charge par ce système de fichiers");
    default: break;
    }
    // This gives the symbol, not a message, and null for a number it does not know, hence the "?".
    // EPIPE, for example, ends in "n° 32 (EPIPE)".
    const char *name = strerrorname_np(error);
    return QCoreApplication::translate("ErrorText", "erreur du système n° %1 (%2)")
        .arg(error)
        .arg(QString::fromLatin1(name ? name : "?"));
}
