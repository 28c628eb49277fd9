// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QTranslator;

// The program is written in French; English is its one translation.
// Installs the built-in English texts when the user's first interface
// language is English (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG); any other
// language keeps French, and so does the C/POSIX locale, whatever LANGUAGE
// says, as gettext does. True when English is installed. Needs the
// application object.
bool InstallProgramTranslation();

// One language throughout: the program's English texts as above, or else
// Qt's own French texts (the standard buttons' "Annuler", the folder
// chooser's), from Qt's translations (QLibraryInfo::TranslationsPath); dates
// follow the same language (QLocale's default). True when English is
// installed.
bool InstallTranslations();
// Qt's own French texts, loaded once; null when Qt's translations are
// missing.
QTranslator *QtFrenchTranslator();
