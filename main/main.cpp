#include "tfrmaide.h"
#include "tfrmapropos.h"
#include "tfrmmain.h"
#include "tfrmmodif.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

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
    if (!HasDisplay()) {
        std::fputs("tunabel : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY) ; lancez-le depuis un bureau.\n",
                   stderr);
        return 1;
    }
    // The program has no command line: its arguments, Qt's own included, are
    // not read.
    (void)argc;
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunabel"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    // The interface is French: so are the standard buttons and the folder
    // chooser, when the Qt translations are installed.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    TfrmMain frmMain;
    TfrmModif frmModif(&frmMain);
    TfrmAide frmAide(&frmMain);
    TfrmAPropos frmAPropos(&frmMain);
    frmMain.attachWindows(&frmModif, &frmAide, &frmAPropos);
    frmMain.show();
    return app.exec();
}
