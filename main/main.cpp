// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "APropos/tfrmapropos.h"
#include "aide/tfrmaide.h"
#include "main/tfrmmain.h"
#include "modif/tfrmmodif.h"

#include "core/version.h"

#include "translations/programtranslation.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Without a display Qt aborts with a backtrace; say it in one line instead.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

enum class Request { Window, Help, Version };

// Only these four spellings are options; any other argument is a folder.
Request RequestNamed(std::string_view argument)
{
    if (argument == "--help" || argument == "-h")
        return Request::Help;
    if (argument == "--version" || argument == "-V")
        return Request::Version;
    return Request::Window;
}

QString HelpText()
{
    return QCoreApplication::translate("main",
                                       "Utilisation : tunabel [RÉPERTOIRE]\n"
                                       "\n"
                                       "Ouvre la fenêtre de Tunabel, qui renomme les fichiers karaoké (.kar) d'un\n"
                                       "répertoire d'après leurs balises @T et les range dans final, doublon ou\n"
                                       "TailleDifferente. Avec RÉPERTOIRE, la fenêtre s'ouvre sur ce répertoire\n"
                                       "(sur celui qui le contient, pour un fichier).\n"
                                       "\n"
                                       "Options :\n"
                                       "  -h, --help     affiche cette aide\n"
                                       "  -V, --version  affiche la version\n"
                                       "\n"
                                       "Un répertoire dont le nom commence par « - » se donne par son chemin\n"
                                       "(./-nom). tunabel-cli fait le même travail depuis un terminal.\n");
}

// What the program says with no window: its help, its version, or that it
// has no display to open one on.
int AnswerOnTerminal(Request request)
{
    switch (request) {
    case Request::Help: std::fputs(qPrintable(HelpText()), stdout); return 0;
    case Request::Version: std::printf("tunabel %s\n", TunabelVersion); return 0;
    case Request::Window: break;
    }
    const QString message = QCoreApplication::translate(
        "main", "tunabel : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY) ; lancez-le depuis un bureau.");
    std::fputs(qPrintable(message + u'\n'), stderr);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    int qtArgc = 1;
    const Request request = argc > 1 ? RequestNamed(argv[1]) : Request::Window;
    // Answered before any window exists, so without a display too, in the
    // window's language.
    if (request != Request::Window || !HasDisplay()) {
        const QCoreApplication console(qtArgc, argv);
        InstallProgramTranslation();
        return AnswerOnTerminal(request);
    }
    // The one argument is a folder to open (the file manager's "Open with");
    // Qt's own options are not read, so a folder named like one still opens
    // (only the help's and the version's are the program's).
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunabel"));
    QApplication::setApplicationVersion(QString::fromLatin1(TunabelVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral(TUNABEL_APP_ID));

    // French unless the user's language is English, Qt's own texts and the
    // dates included.
    InstallTranslations();

    TfrmMain frmMain;
    TfrmModif frmModif(&frmMain);
    TfrmAide frmAide(&frmMain);
    TfrmAPropos frmAPropos(&frmMain);
    frmMain.attachWindows(&frmModif, &frmAide, &frmAPropos);
    frmMain.show();
    if (argc > 1) {
        // The bytes as the system gave them: a name that is not UTF-8 opens too.
        const std::string folder = argv[1];
        QTimer::singleShot(0, &frmMain, [&frmMain, folder] { frmMain.openFolder(folder); });
    }
    return app.exec();
}
