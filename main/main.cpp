// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "APropos/tfrmapropos.h"
#include "aide/tfrmaide.h"
#include "main/tfrmmain.h"
#include "modif/tfrmmodif.h"

#include "translations/programtranslation.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

// Without a display Qt aborts with a backtrace; say it in one line instead.
bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char *argv[])
{
    int qtArgc = 1;
    if (!HasDisplay()) {
        const QCoreApplication console(qtArgc, argv);
        InstallProgramTranslation();
        const QString message = QCoreApplication::translate(
            "main",
            "tunabel : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY) ; lancez-le depuis un bureau.");
        std::fputs(qPrintable(message + u'\n'), stderr);
        return 1;
    }
    // The one argument is a folder to open (the file manager's "Open with");
    // Qt's own options are not read, so a folder named like one still opens.
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunabel"));
    QApplication::setApplicationVersion(QStringLiteral(TUNABEL_VERSION));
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
