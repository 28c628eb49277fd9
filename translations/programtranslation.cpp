// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "translations/programtranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

bool PrefersEnglish(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return false;
    const QStringList languages = locale.uiLanguages();
    // Only the first entry counts, and only its language: "en-US" before "fr-FR" gives true, the
    // reverse order false.
    return !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::English;
}

} // namespace

bool InstallProgramTranslation()
{
    if (!PrefersEnglish(QLocale()))
        return false;
    // Lives as long as the program: the application keeps only a pointer.
    static QTranslator english;
    // A repeated call finds the texts already loaded and skips the load; a failed load returns
    // false, which makes InstallTranslations() fall back to French.
    if (english.isEmpty() && !english.load(QStringLiteral(":/i18n/tunabel_en.qm")))
        return false;
    return QCoreApplication::installTranslator(&english);
}

QTranslator *QtFrenchTranslator()
{
    // Lives as long as the program, as the English one does.
    static QTranslator qtFrench;
    // The static initialiser runs once, so a failure is remembered too: later calls return null
    // without trying again.
    static const bool loaded = qtFrench.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                                             QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return loaded ? &qtFrench : nullptr;
}

bool InstallTranslations()
{
    // Must run before setDefault() below, since QLocale() in it reads the default locale, which
    // until then is the user's.
    const bool english = InstallProgramTranslation();
    if (QTranslator *qtFrench = english ? nullptr : QtFrenchTranslator())
        QCoreApplication::installTranslator(qtFrench);
    // The user's region is dropped: an en_US user gets British day-first dates.
    QLocale::setDefault(english ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                : QLocale(QLocale::French, QLocale::France));
    return english;
}
