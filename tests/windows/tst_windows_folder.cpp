// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Choosing, opening, dropping and remembering a folder, and what its scan lists.

#include "core/text.h"
#include "main/catalogueview.h"
#include "main/filedialogchooser.h"
#include "tests/common/karfixture.h"
#include "tests/common/windowdriver.h"

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <thread>

using namespace KarFixture;

class TestWindowsFolder : public WindowTestCase
{
    Q_OBJECT

private slots:
    void startFolder_data();
    void startFolder();
    void openFolder_data();
    void openFolder();
    void titleShortensALongFolder();
    void chooseDirectoryThenScan();
    void exceptionIsShownAndProgramGoesOn();
    void noInputWhileBusy();

    // Feedback that stays and says.
    void emptyFolderSaysSo_data();
    void emptyFolderSaysSo();

    // Choosing a folder.
    void chooserShowsTheKarFiles();
};

// clang-format off
void TestWindowsFolder::startFolder_data()
{
    // remembered: the folder worked on in the previous run (under the test
    // folder; empty: none); removed: it is gone before the next start.
    QTest::addColumn<QByteArray>("remembered");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("backHome");
    QTest::newRow("nothing remembered") << QByteArray() << false << true;
    QTest::newRow("remembered/still there") << QByteArray("karaoke") << false << false;
    QTest::newRow("remembered/Latin-1 name") << QByteArray("chanson d'\xE9t\xE9") << false << false;
    QTest::newRow("remembered/removed since") << QByteArray("karaoke") << true << true;
}
// clang-format on

void TestWindowsFolder::startFolder()
{
    QFETCH(QByteArray, remembered);
    QFETCH(bool, removed);
    QFETCH(bool, backHome);
    const std::string folder = m_dir->path() + "/" + remembered.toStdString();
    if (!remembered.isEmpty()) {
        QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
        QVERIFY(WriteFile(folder, "a.kar", Song("Hello", "Adele")));
        Program previous;
        previous.open(folder);
        QCOMPARE(previous.fileNames(), QStringList{"a.kar"});
    }
    if (removed)
        RemoveTree(folder);

    Program program;
    const std::string expected = backHome ? m_home.workDir() : folder + "/";
    QCOMPARE(program.frmMain.WorkDir(), expected);
    QCOMPARE(program.chooser->initialPath(), expected);
    // The start lists nothing; "Extraction" lists the folder.
    QCOMPARE(program.list()->model()->rowCount(), 0);
    program.click("btExtraction");
    QCOMPARE(program.fileNames(), backHome ? QStringList() : QStringList{"a.kar"});
}

// clang-format off
void TestWindowsFolder::openFolder_data()
{
    // how: "argument" (the program's command line) or "drop" (on the
    // window); target: under the test folder; opened: the WorkDir expected
    // under it, empty when the window must refuse and stay as it was.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("opened");
    QTest::addColumn<QString>("message");
    const QByteArray latin1("r\xE9pertoire");
    for (const QString &how : {QStringLiteral("argument"), QStringLiteral("drop")}) {
        const QByteArray row = how.toLatin1() + "/";
        QTest::newRow((row + "Latin-1 folder").constData()) << how << latin1 << latin1 + "/" << QString();
        QTest::newRow((row + "file means its folder").constData()) << how << latin1 + "/b.kar" << latin1 + "/"
                                                                  << QString();
        QTest::newRow((row + "absent").constData()) << how << QByteArray("absent") << QByteArray()
                                      << QStringLiteral("« %1/absent » : ce répertoire n'existe pas.");
        QTest::newRow((row + "inside a file").constData()) << how << latin1 + "/b.kar/x" << QByteArray()
                                             << QStringLiteral("« %1/r\u00e9pertoire/b.kar/x » : ce n'est pas un "
                                                               "répertoire.");
    }
    QTest::newRow("argument/relative to the current folder") << QStringLiteral("argument") << QByteArray(".")
                                                             << latin1 + "/" << QString();
}
// clang-format on

void TestWindowsFolder::openFolder()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, opened);
    QFETCH(QString, message);
    const std::string base = m_dir->path() + "/";
    const std::string latin1 = base + "r\xE9pertoire";
    QCOMPARE(::mkdir(latin1.c_str(), 0755), 0);
    QVERIFY(WriteFile(latin1, "b.kar", Song("B", "Yves")));
    QVERIFY(WriteFile(latin1, "c.kar", Song("C", "Xavier")));
    // The window has a folder listed before: a refusal leaves it so.
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    const QString titleBefore = program.frmMain.windowTitle();
    const QStringList rowsBefore = program.fileNames();

    // A relative argument is taken from the folder the program starts in.
    const std::string cwd = std::filesystem::current_path().native();
    QCOMPARE(::chdir(latin1.c_str()), 0);
    MessageCatcher messages;
    bool accepted = true;
    const std::string path = target == "." ? target.toStdString() : base + target.toStdString();
    if (how == u"drop")
        Drop(&program.frmMain, path, &accepted);
    else
        program.frmMain.openFolder(path);
    QCOMPARE(::chdir(cwd.c_str()), 0);
    QVERIFY(accepted);

    if (opened.isEmpty()) {
        QCOMPARE(messages.texts.size(), 1);
        const QString expected = message.arg(DisplayName(m_dir->path()));
        QVERIFY2(messages.texts.first().endsWith(expected), qPrintable(messages.texts.first()));
        QCOMPARE(program.frmMain.WorkDir(), m_dir->workDir());
        QCOMPARE(program.fileNames(), rowsBefore);
        QCOMPARE(program.frmMain.windowTitle(), titleBefore);
        return;
    }
    QCOMPARE(messages.texts, QStringList());
    const std::string workDir = base + opened.toStdString();
    QCOMPARE(program.frmMain.WorkDir(), workDir);
    // Scanned at once, shown in the title, remembered, and where the chooser
    // starts.
    QCOMPARE(program.fileNames(), QStringList({"b.kar", "c.kar"}));
    QVERIFY(program.control<QPushButton>("btnRenomage")->isEnabled());
    QCOMPARE(program.frmMain.windowTitle(), Caption + QStringLiteral(" — ") + DisplayName(latin1));
    QCOMPARE(ProgramSettings().value("lastFolder").toByteArray().toStdString(), workDir);
    QCOMPARE(program.chooser->initialPath(), workDir);
}

void TestWindowsFolder::titleShortensALongFolder()
{
    // Eight levels of long names: far more than the title bar holds.
    std::string folder = m_dir->path();
    for (int level = 0; level < 8; ++level) {
        folder += "/dossier de chansons numero " + std::to_string(level) + " du grenier";
        QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    }
    Program program;
    program.open(folder);
    const QString title = program.frmMain.windowTitle();
    QVERIFY2(title.startsWith(Caption + QStringLiteral(" — /")), qPrintable(title));
    // Shortened in the middle: the start of the path and its last folder stay.
    QVERIFY2(title.contains(QChar(0x2026)), qPrintable(title));
    QVERIFY2(title.endsWith(QStringLiteral("numero 7 du grenier")), qPrintable(title));
    QVERIFY2(program.frmMain.fontMetrics().horizontalAdvance(title) < program.frmMain.width(), qPrintable(title));
}

void TestWindowsFolder::chooseDirectoryThenScan()
{
    // A folder whose name is not UTF-8: its bytes go from the chooser to the
    // scan untouched.
    const std::string folder = m_dir->path() + "/r\xE9pertoire";
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    writeSongs(folder);
    const std::string longName =
        "une chanson au nom vraiment tres long, bien plus long que la colonne de cent pixels.kar";
    QVERIFY(WriteFile(folder, longName, Song("Titre", "Interprete")));

    Program program;
    const std::string startDir = program.frmMain.WorkDir();

    // Cancel: neither WorkDir nor the list changes.
    program.chooser->confirm = false;
    program.click("btChoix");
    QCOMPARE(program.chooser->runs, 1);
    QCOMPARE(program.chooser->seenCaption, QStringLiteral("Sélection du répertoire où se trouve les .kar"));
    QCOMPARE(program.chooser->seenInitialPath, startDir);
    QCOMPARE(program.frmMain.WorkDir(), startDir);
    QCOMPARE(program.list()->model()->rowCount(), 0);

    program.chooser->confirm = true;
    program.chooser->path = folder;
    program.control<QComboBox>("cbChoix")->setCurrentIndex(2);
    program.click("btChoix");
    QCOMPARE(program.frmMain.WorkDir(), folder + "/");
    QCOMPARE(
        program.fileNames(),
        QStringList({"alpha.kar", "bravo.kar", "Charlie Song.kar", "delta-x.kar", QString::fromStdString(longName)}));
    QCOMPARE(program.finalNames(),
             QStringList({"Zoe - A", "Yves - B", "Xavier - C", "Walter - D", "Interprete - Titre"}));
    for (const char *action : {"btnRemplace", "btnRenomage", "btnEchange"})
        QVERIFY(program.control<QPushButton>(action)->isEnabled());
    QCOMPARE(program.control<QComboBox>("cbChoix")->currentIndex(), 0);
    QCOMPARE(program.control<QComboBox>("cbChoix")->currentText(), QStringLiteral("Commence par"));
    QCOMPARE(program.control<QProgressBar>("Progression")->value(), 0);
    // Each column fits its widest text.
    QTableView *list = program.list();
    QVERIFY(list->horizontalHeader()->sectionSize(0)
            > list->fontMetrics().horizontalAdvance(QString::fromStdString(longName)));
    QVERIFY(list->horizontalHeader()->sectionSize(1) > list->fontMetrics().horizontalAdvance("Interprete - Titre"));
    QVERIFY(list->horizontalHeader()->sectionSize(1) >= list->horizontalHeader()->sectionSizeHint(1));

    // Renamed-looking names are skipped when asked.
    program.click("chkSmart");
    program.click("btExtraction");
    QCOMPARE(program.fileNames(),
             QStringList({"alpha.kar", "bravo.kar", "Charlie Song.kar", QString::fromStdString(longName)}));

    // An empty folder: no rows, the actions disabled, columns back to 100.
    program.open(m_dir->path());
    QCOMPARE(program.list()->model()->rowCount(), 0);
    QVERIFY(!program.control<QPushButton>("btnRemplace")->isEnabled());
    QCOMPARE(list->horizontalHeader()->sectionSize(0), 100);
    QCOMPARE(list->horizontalHeader()->sectionSize(1), 100);
}

void TestWindowsFolder::exceptionIsShownAndProgramGoesOn()
{
    writeSongs(m_dir->path());
    Program program;
    program.chooser->throws = true;
    QString shown;
    OnModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        shown = box->text();
        box->accept();
    });
    program.click("btChoix");
    QCOMPARE(shown, QStringLiteral("le sélecteur est en panne"));
    QVERIFY(program.frmMain.isVisible());
    QVERIFY(!program.frmMain.isBusy());

    program.chooser->throws = false;
    program.open(m_dir->path());
    QCOMPARE(program.fileNames().size(), 4);
}

void TestWindowsFolder::noInputWhileBusy()
{
    for (int i = 0; i < 50; ++i)
        QVERIFY(WriteFile(m_dir->path(), "song " + std::to_string(i) + ".kar", Song("Title", "Performer")));
    Program program;
    program.open(m_dir->path());
    QCOMPARE(program.chooser->runs, 1);

    // Past the progress bar's interval, so that the scan's first report
    // turns the loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Runs while the scan lets the event loop turn: every click, key and
    // close request is dropped.
    bool ranDuringScan = false;
    bool closed = true;
    QTimer::singleShot(0, &program.frmMain, [&] {
        ranDuringScan = program.frmMain.isBusy();
        program.click("btChoix");
        QTest::keyClick(program.control<QWidget>("lblDebut"), Qt::Key_A);
        program.clickHeader(0);
        closed = program.frmMain.close();
    });
    program.click("btExtraction");
    QVERIFY(ranDuringScan);
    QVERIFY(!closed);
    QVERIFY(program.frmMain.isVisible());
    QCOMPARE(program.chooser->runs, 1);
    QCOMPARE(program.control<QLineEdit>("lblDebut")->text(), QString());
    QCOMPARE(program.fileNames().value(0), QStringLiteral("song 0.kar"));
    QVERIFY(!program.frmMain.isBusy());

    // Afterwards input is handled again.
    program.clickHeader(0);
    QCOMPARE(program.fileNames().value(0), QStringLiteral("song 9.kar"));
}

// clang-format off
void TestWindowsFolder::emptyFolderSaysSo_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("skipRenamed");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty") << QStringList{} << false << "Ce répertoire est vide.";
    QTest::newRow("no .kar") << QStringList{"paroles.txt", "song.mid"} << false << "Aucun fichier .kar dans ce répertoire.";
    QTest::newRow("every .kar already renamed")
        << QStringList{"Adele - Hello.kar"} << true << "Aucun fichier .kar à renommer dans ce répertoire.";
}
// clang-format on

void TestWindowsFolder::emptyFolderSaysSo()
{
    QFETCH(QStringList, files);
    QFETCH(bool, skipRenamed);
    QFETCH(QString, said);
    const std::string dir = m_dir->path();
    for (const QString &file : files)
        QVERIFY(WriteFile(dir, file.toStdString(), Song("Hello", "Adele")));
    Program program;
    program.control<QCheckBox>("chkSmart")->setChecked(skipRenamed);
    program.open(dir);
    QCOMPARE(program.list()->model()->rowCount(), 0);
    auto *list = qobject_cast<CatalogueView *>(program.list());
    QCOMPARE(list->emptyText(), said);
    // Painted where the rows would be.
    QImage shown(list->viewport()->size(), QImage::Format_ARGB32);
    shown.fill(Qt::white);
    list->viewport()->render(&shown);
    QImage blank(list->viewport()->size(), QImage::Format_ARGB32);
    blank.fill(Qt::white);
    list->setEmptyText({});
    list->viewport()->render(&blank);
    QVERIFY(shown != blank);

    // A folder with files: nothing is said over them.
    QVERIFY(WriteFile(dir, "z.kar", Song("SOS", "ABBA")));
    program.click("btExtraction");
    QCOMPARE(list->emptyText(), QString());
}

void TestWindowsFolder::chooserShowsTheKarFiles()
{
    const std::string dir = m_dir->path();
    QVERIFY(WriteFile(dir, "song.kar", Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir, "LOUD.KAR", Song("SOS", "ABBA")));
    QVERIFY(WriteFile(dir, "paroles.txt", "la la la"));
    QCOMPARE(::mkdir((dir + "/sous-dossier").c_str(), 0755), 0);
    // The window's chooser, as the window sets it up, before the tests' one
    // takes its place.
    TfrmMain window;
    auto *real = qobject_cast<FileDialogChooser *>(window.directoryChooser());
    QVERIFY(real);
    QCOMPARE(real->caption(), QStringLiteral("Sélection du répertoire où se trouve les .kar"));
    real->setInitialPath(m_dir->workDir());
    QFileDialog dialog;
    real->prepare(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Sélection du répertoire où se trouve les .kar"));
    QCOMPARE(dialog.fileMode(), QFileDialog::Directory);
    QVERIFY(!dialog.testOption(QFileDialog::ShowDirsOnly));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // What the dialog lists of the folder: its folders to choose, its .kar
    // files greyed, nothing else.
    QAbstractProxyModel *shown = dialog.proxyModel();
    QVERIFY(shown);
    const auto *files = dialog.findChild<QFileSystemModel *>();
    QVERIFY(files);
    const QModelIndex root = shown->mapFromSource(files->index(QString::fromStdString(dir)));
    QTRY_COMPARE(shown->rowCount(root), 3);
    std::map<QString, Qt::ItemFlags> listed;
    for (int row = 0; row < shown->rowCount(root); ++row) {
        const QModelIndex index = shown->index(row, 0, root);
        listed[index.data().toString()] = index.flags();
    }
    QCOMPARE(listed.size(), std::size_t(3));
    QVERIFY(listed.count("sous-dossier") && listed["sous-dossier"].testFlag(Qt::ItemIsSelectable));
    for (const QString kar : {"song.kar", "LOUD.KAR"}) {
        QVERIFY2(listed.count(kar), qPrintable(kar));
        QVERIFY(!listed[kar].testFlag(Qt::ItemIsSelectable));
        QVERIFY(!listed[kar].testFlag(Qt::ItemIsEnabled));
    }
}

QTEST_MAIN(TestWindowsFolder)
#include "tst_windows_folder.moc"
