// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "translations/programtranslation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace {

bool PrefersEnglish(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return false;
    const QStringList languages = locale.uiLanguages();
    return !languages.isEmpty() && QLocale(languages.first()).language() == QLocale::English;
}

} // namespace

bool InstallProgramTranslation()
{
    if (!PrefersEnglish(QLocale()))
        return false;
    // Lives as long as the program: the application keeps only a pointer.
    static QTranslator english;
    if (english.isEmpty() && !english.load(QStringLiteral(":/i18n/tunabel_en.qm")))
        return false;
    return QCoreApplication::installTranslator(&english);
}
