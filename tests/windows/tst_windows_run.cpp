// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The run, its problems and its undo, and the Destination column that forecasts it.

#include "core/fsops.h"
#include "core/predict.h"
#include "core/rename.h"
#include "core/text.h"
#include "core/undo.h"
#include "main/destinationdelegate.h"
#include "tests/common/karfixture.h"
#include "tests/common/windowdriver.h"
#include "tests/windows/palettes.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

using namespace KarFixture;

namespace {

// The texts the Destination column shows for a forecast.
QStringList DestinationTexts(const std::vector<Destination> &destinations)
{
    QStringList texts;
    for (const Destination destination : destinations)
        texts << CatalogueModel::destinationText(destination);
    return texts;
}

} // namespace

class TestWindowsRun : public WindowTestCase
{
    Q_OBJECT

private slots:
    void renameAfterConfirmation();
    void renameProblemsAreSaid();
    void undoTheLastRename();
    void destinationColumn();
    void destinationSortFollowsSelection();
    void forecastErrorWhileWaitedForCanBeAnswered();

    // What each row's destination says before the run.
    void destinationToolTips();
    void destinationToolTipsOfAFolderThatTakesNothing();
    void twoKindsOfStaying_data();
    void twoKindsOfStaying();
    void forecastInProgress();
    void toolTipShowsMarkupAsText();
    void refusedNamesAreSaid();

    // Feedback that stays and says.
    void summaryStaysUntilTheListChanges();
    void focusOnTheListAfterRunAndUndo();
};

void TestWindowsRun::renameAfterConfirmation()
{
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.open(dir);

    // Cancel touches nothing: no folder is made.
    QString shownText;
    OnModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Confirmez le renommage des fichiers"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
        shownText = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    program.click("btnRenomage");
    QString expected = ConfirmRenameText(DisplayName(dir + "/"));
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(shownText, expected);
    struct stat st = {};
    QVERIFY(::stat((dir + "/final").c_str(), &st) != 0);
    QCOMPARE(program.fileNames().size(), 4);

    // OK with one row selected: that file alone moves, the rest is listed.
    program.clickRow(1);
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.click("btnRenomage");
    QCOMPARE(ReadFile(dir + "/final", "Yves - B.kar"), Song("B", "Yves"));
    QCOMPARE(program.fileNames(), QStringList({"alpha.kar", "Charlie Song.kar", "delta-x.kar"}));
    QCOMPARE(program.control<QProgressBar>("Progression")->value(), 0);

    // OK with no selection: every file moves and the list ends empty.
    program.list()->clearSelection();
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.click("btnRenomage");
    QCOMPARE(program.list()->model()->rowCount(), 0);
    for (const char *name : {"Zoe - A.kar", "Xavier - C.kar", "Walter - D.kar"})
        QVERIFY(!ReadFile(dir + "/final", name).isNull());
    QVERIFY(!program.control<QPushButton>("btnRenomage")->isEnabled());
}

void TestWindowsRun::renameProblemsAreSaid()
{
    // b.kar is a duplicate whose old name doublon already holds: it stays,
    // and the window says why once the list shows it again.
    const std::string dir = m_dir->path();
    QVERIFY(WriteFile(dir, "a.kar", Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir, "b.kar", Song("Hello", "Adele")));
    QCOMPARE(::mkdir((dir + "/doublon").c_str(), 0755), 0);
    QVERIFY(WriteFile(dir + "/doublon", "b.kar", "plus ancien"));
    Program program;
    program.open(dir);

    QString title, text;
    QStringList listedMeanwhile;
    OnModal([&](QWidget *confirmation) {
        qobject_cast<QMessageBox *>(confirmation)->button(QMessageBox::Ok)->click();
        OnModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            listedMeanwhile = program.fileNames();
            box->button(QMessageBox::Ok)->click();
        });
    });
    program.click("btnRenomage");

    QCOMPARE(title, QStringLiteral("Renommage incomplet"));
    QVERIFY2(text.contains(QStringLiteral("1 fichier(s) dans final, 0 dans doublon, 0 dans TailleDifferente, "
                                          "1 resté(s) dans le répertoire.")),
             qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("1 fichier(s) resté(s) : le nom est déjà pris dans le dossier de destination")),
        qPrintable(text));
    QCOMPARE(listedMeanwhile, QStringList{"b.kar"});
    QCOMPARE(ReadFile(dir + "/doublon", "b.kar"), QByteArray("plus ancien"));
}

void TestWindowsRun::undoTheLastRename()
{
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.open(dir);
    auto *undo = program.frmMain.findChild<QAction *>(QStringLiteral("actAnnuler"));
    QVERIFY(undo);
    QCOMPARE(undo->text(), QStringLiteral("Annuler le dernier renommage"));
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    QVERIFY(!undo->isEnabled());
    QLabel *bilan = program.control<QLabel>("lblBilan");

    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.click("btnRenomage");
    // Said in the window, without a box, until the next operation.
    QCOMPARE(bilan->text(),
             QStringLiteral("Renommage : 4 dans final, 0 dans doublon, 0 dans TailleDifferente, "
                            "0 resté(s). Ctrl+Z annule ce renommage."));
    QVERIFY(bilan->isVisible());
    QVERIFY(bilan->geometry().bottom() < program.frmMain.height());
    QVERIFY(bilan->fontMetrics().horizontalAdvance(bilan->text()) <= bilan->width());
    QVERIFY(undo->isEnabled());

    // The list's context menu offers it.
    bool offered = false;
    QTimer::singleShot(50, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            offered = menu->actions().contains(undo);
            menu->close();
        }
    });
    emit program.list()->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(offered);

    // Meanwhile a new file took an old name: it stays, and so does the file
    // that had that name.
    QVERIFY(WriteFile(dir, "alpha.kar", "arrived since"));
    QString question;
    OnModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QCOMPARE(box->windowTitle(), QStringLiteral("Confirmez l'annulation du renommage"));
        question = box->text();
        box->button(QMessageBox::Cancel)->click();
    });
    program.frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frmMain));
    QTest::keyClick(&program.frmMain, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(question.contains(QStringLiteral("3 fichier(s) reviendront")), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("1 fichier(s) resteront")), qPrintable(question));
    QCOMPARE(question, UndoQuestionText(PreviewUndo(dir + "/"), DisplayName(dir + "/")));
    // Cancelled: nothing moved.
    QVERIFY(!ReadFile(dir + "/final", "Yves - B.kar").isNull());

    // What stayed is said, file by file, once the list shows the folder again.
    QString stayedTitle, stayedText;
    QStringList listedMeanwhile;
    OnModal([&](QWidget *confirmation) {
        qobject_cast<QMessageBox *>(confirmation)->button(QMessageBox::Ok)->click();
        // The undo is quick: the next modal window is the one after the question.
        const auto next = [confirmation] {
            QWidget *modal = QApplication::activeModalWidget();
            return modal != confirmation ? modal : nullptr;
        };
        OnNext<QWidget>(next, [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            stayedTitle = box->windowTitle();
            stayedText = box->text();
            listedMeanwhile = program.fileNames();
            box->button(QMessageBox::Ok)->click();
        });
    });
    program.frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frmMain));
    QTest::keyClick(&program.frmMain, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stayedTitle, QStringLiteral("Annulation incomplète"));
    QVERIFY2(stayedText.contains(QStringLiteral("resté : final/Zoe - A.kar (ancien nom « alpha.kar ») : "
                                                "son ancien nom est pris par un autre fichier")),
             qPrintable(stayedText));
    QCOMPARE(listedMeanwhile, QStringList({"alpha.kar", "bravo.kar", "Charlie Song.kar", "delta-x.kar"}));
    QCOMPARE(program.fileNames(), QStringList({"alpha.kar", "bravo.kar", "Charlie Song.kar", "delta-x.kar"}));
    QCOMPARE(ReadFile(dir, "alpha.kar"), QByteArray("arrived since"));
    QCOMPARE(ReadFile(dir, "bravo.kar"), Song("B", "Yves"));
    QCOMPARE(ReadFile(dir + "/final", "Zoe - A.kar"), Song("A", "Zoe"));
    QCOMPARE(bilan->text(),
             QStringLiteral("Annulation : 3 fichier(s) remis à leur ancien nom, "
                            "1 resté(s) où le renommage les avait mis."));
    // The file that stayed can still come back.
    QVERIFY(undo->isEnabled());
    QCOMPARE(::unlink((dir + "/alpha.kar").c_str()), 0);
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frmMain));
    QTest::keyClick(&program.frmMain, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ReadFile(dir, "alpha.kar"), Song("A", "Zoe"));
    QCOMPARE(
        bilan->text(),
        QStringLiteral("Annulation : 1 fichier(s) remis à leur ancien nom, 0 resté(s) où le renommage les avait mis."));
    QVERIFY(!undo->isEnabled());

    program.click("btExtraction");
    QCOMPARE(bilan->text(), QString());
}

void TestWindowsRun::destinationColumn()
{
    const std::string dir = m_dir->path();
    writeClashes(dir);
    Program program;
    program.open(dir);
    QTableView *list = program.list();
    QCOMPARE(list->model()->columnCount(), 3);
    QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Destination"));
    const auto forecast = [&](const std::vector<int> &selected) {
        return DestinationTexts(PredictDestinations(program.frmMain.WorkDir(), program.rows(), selected));
    };

    // After the scan: every kind of clash, as the engine forecasts it.
    const QStringList afterScan{"final", "doublon", "TailleDifferente", "TailleDifferente", "doublon",
                                "final", "final"};
    // The column is worked out beside the window's thread and shown once done.
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), afterScan);
    QCOMPARE(program.destinations(), forecast({}));
    // The three columns fit the list, each at least as wide as its texts.
    QHeaderView *header = list->horizontalHeader();
    QVERIFY(header->sectionSize(2) >= list->fontMetrics().horizontalAdvance("TailleDifferente"));
    QVERIFY(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2) <= list->viewport()->width());

    // A selection: the rows outside it stay; the selected copy of a song
    // whose first file stays now reaches final.
    program.clickRow(1);
    program.clickRow(4, Qt::ControlModifier);
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), QStringList({"reste", "final", "reste", "reste", "doublon", "reste", "reste"}));
    QCOMPARE(program.destinations(), forecast({1, 4}));
    program.list()->clearSelection();
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), afterScan);

    // A hand edit frees the name for the file of another size.
    list->selectionModel()->setCurrentIndex(list->model()->index(3, 0), QItemSelectionModel::NoUpdate);
    list->setFocus();
    OnModal([](QWidget *modal) {
        QLineEdit *future = modal->findChild<QLineEdit *>("chNomFutur");
        future->setText(QStringLiteral("Adele - Hello (version longue)"));
        QTest::keyClick(future, Qt::Key_Return);
    });
    QTest::keyClick(list, Qt::Key_F2);
    QCOMPARE(program.finalNames().value(3), QStringLiteral("Adele - Hello (version longue)"));
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations().value(3), QStringLiteral("final"));
    QCOMPARE(program.destinations(), forecast({}));

    // "Echange" turns every name around: the clashes stay clashes.
    list->clearSelection();
    program.click("btnEchange");
    QCOMPARE(program.finalNames().value(0), QStringLiteral("Hello - Adele"));
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), forecast({}));
    QCOMPARE(program.destinations().value(1), QStringLiteral("doublon"));

    // Sorting on the column brings the clashes together, the name columns'
    // flags untouched. A run takes the rows in the list's order, so the
    // forecast follows it: the signed file, now first, would reach final.
    program.clickHeader(2);
    QCOMPARE(program.frmMain.catalogue().ColumnDescending, (std::array<bool, 3>{false, false, true}));
    QCOMPARE(program.fileNames(),
             QStringList({"03 HELLO.KAR", "01 hello.kar", "04 hello long.kar", "05 queen.kar",
                          QString::fromLatin1("06 caf\xE9.kar"), "07 sos.kar", "02 hello copie.kar"}));
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(),
             QStringList({"final", "TailleDifferente", "final", "final", "final", "final", "TailleDifferente"}));
    QCOMPARE(program.destinations(), forecast({}));
    program.clickHeader(2);
    QCOMPARE(program.frmMain.catalogue().ColumnDescending, (std::array<bool, 3>{false, false, false}));
    QCOMPARE(program.fileNames().mid(5), QStringList({"01 hello.kar", "02 hello copie.kar"}));
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), forecast({}));

    // The run sends every file where the column said.
    const std::vector<FileRow> rows = program.rows();
    const QStringList said = program.destinations();
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.click("btnRenomage");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString where = said.value(int(i));
        const std::string name = where == "final" ? FinalFileName(rows[i].FinalName) : rows[i].RawName;
        const std::string folder = where == "reste" ? dir : dir + "/" + where.toStdString();
        QVERIFY2(!ReadFile(folder, name).isNull(), qPrintable(where + "/" + QString::fromStdString(name)));
    }
    QCOMPARE(program.list()->model()->rowCount(), 0);
}

void TestWindowsRun::destinationSortFollowsSelection()
{
    const std::string dir = m_dir->path();
    writeClashes(dir);
    Program program;
    program.open(dir);
    QTRY_VERIFY(!program.frmMain.isForecasting());
    const QStringList names = program.fileNames();
    QCOMPARE(names.size(), 7);

    // The heading is clicked at once after the selection changed: the sort
    // goes by the forecast of that selection ("reste" but for the two), not
    // by the one shown a moment before.
    program.clickRow(1);
    program.clickRow(4, Qt::ControlModifier);
    program.clickHeader(2);
    QCOMPARE(program.fileNames(), QStringList({names[0], names[2], names[3], names[5], names[6], names[1], names[4]}));
    // The selection follows its rows, and so does the forecast.
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), QStringList({"reste", "reste", "reste", "reste", "reste", "final", "doublon"}));
}

namespace {

// A disk that fails under the forecast's thread alone.
int FstatatThatThrowsBeside(int dirFd, const char *name, struct stat *st, int flags)
{
    if (QThread::currentThread() != qApp->thread())
        throw std::runtime_error("le disque ne répond plus");
    return RealFsOps().fstatat(dirFd, name, st, flags);
}

} // namespace

// The forecast fails while the window waits for it, input blocked (a sort
// on the Destination column): the error box that follows is answered with
// the mouse like any other.
void TestWindowsRun::forecastErrorWhileWaitedForCanBeAnswered()
{
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    QTRY_VERIFY(!program.frmMain.isForecasting());

    CurrentFsOps().fstatat = FstatatThatThrowsBeside;
    const auto restore = qScopeGuard([] { CurrentFsOps() = RealFsOps(); });
    QString shown;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    answer.start();
    // A box opened while input is blocked sits in a loop that not even a
    // timer reaches: a watchdog ends the test there.
    std::jthread watchdog([](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        woken.wait_for(lock, stop, std::chrono::seconds(20), [] { return false; });
        if (!stop.stop_requested()) {
            std::fputs("FAIL!  : the error box could not be answered\n", stderr);
            std::_Exit(1);
        }
    });
    // "Echange" asks for a new forecast; the sort waits for it.
    program.click("btnEchange");
    program.clickHeader(2);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shown, QStringLiteral("le disque ne répond plus"));
    QVERIFY(!program.frmMain.isBusy());
    QVERIFY(!program.frmMain.isForecasting());
}

namespace {

// The delegate's look of a cell, as it paints it.
class DelegateProbe : public DestinationDelegate
{
public:
    using DestinationDelegate::DestinationDelegate;

    QStyleOptionViewItem look(const QAbstractItemView *view, const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.palette = view->palette();
        initStyleOption(&option, index);
        return option;
    }
};

QStringList ToolTips(const QTableView *list)
{
    QStringList tips;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        tips << list->model()
                    ->index(row, CatalogueModel::sectionOf(Column::Destination))
                    .data(Qt::ToolTipRole)
                    .toString();
    return tips;
}

} // namespace

void TestWindowsRun::destinationToolTips()
{
    const std::string dir = m_dir->path();
    const QByteArray hello = Song("Hello", "Adele", 400);
    QVERIFY(WriteFile(dir, "01 hello.kar", hello));
    QVERIFY(WriteFile(dir, "02 hello copie.kar", hello));
    QVERIFY(WriteFile(dir, "03 hello long.kar", Song("Hello", "Adele", 900)));
    QVERIFY(::mkdir((dir + "/final").c_str(), 0755) == 0);
    const QByteArray queen = Song("Bohemian Rhapsody", "Queen", 300);
    QVERIFY(WriteFile(dir + "/final", "Queen - Bohemian Rhapsody.kar", queen));
    QVERIFY(WriteFile(dir, "04 queen.kar", queen));
    QVERIFY(WriteFile(dir + "/final", "ABBA - SOS.kar", Song("SOS", "ABBA", 500)));
    QVERIFY(WriteFile(dir, "05 sos.kar", Song("SOS", "ABBA", 300)));
    QVERIFY(WriteFile(dir, "06 acdc.kar", Song("Highway to Hell", "ACDC")));
    QVERIFY(WriteFile(dir, "07 song.kar", "MThd sans balise"));
    QVERIFY(WriteFile(dir, "08 tab.kar", Song("Take\tFive", "Brubeck")));
    QVERIFY(WriteFile(dir, "09 38.kar", Song("Hold On Loosely", ".38 Special")));
    // A copy of a song in final whose old name doublon holds already.
    const QByteArray sting = Song("Desert Rose", "Sting", 350);
    QVERIFY(WriteFile(dir + "/final", "Sting - Desert Rose.kar", sting));
    QVERIFY(WriteFile(dir, "10 sting.kar", sting));
    QVERIFY(::mkdir((dir + "/doublon").c_str(), 0755) == 0);
    QVERIFY(WriteFile(dir + "/doublon", "10 sting.kar", "plus ancien"));
    // Blanks at the ends of a tag become part of the name.
    QVERIFY(WriteFile(dir, "11 blancs.kar", Song("Yesterday ", " Beatles")));
    Program program;
    program.open(dir);
    QTRY_VERIFY(!program.frmMain.isForecasting());

    const QString marks = QStringLiteral("\n␣ : une espace au début ou à la fin du nom, qui en fera partie");
    const QStringList expected{
        "Ira dans final/Adele - Hello.kar",
        "Ira dans doublon/02 hello copie.kar\n"
        "le nom « Adele - Hello.kar » est pris par « 01 hello.kar », identique, qui passe avant",
        "Ira dans TailleDifferente/03 hello long.kar\n"
        "le nom « Adele - Hello.kar » est pris par « 01 hello.kar », qui passe avant",
        "Ira dans doublon/04 queen.kar\n"
        "le nom « Queen - Bohemian Rhapsody.kar » est déjà pris dans final par un fichier identique",
        "Ira dans TailleDifferente/05 sos.kar\nle nom « ABBA - SOS.kar » est déjà pris dans final par un autre fichier",
        "Ira dans final/ACDC - Highway to Hell.kar",
        // A file without tags keeps its own name, ".kar" and all.
        "Ira dans final/07 song.kar.kar",
        "Ira dans TailleDifferente/08 tab.kar\nnom refusé : il contient une tabulation, un retour à la ligne ou un "
        "autre caractère de contrôle",
        "Ira dans TailleDifferente/09 38.kar\nnom refusé : il commence par « . », ce qui cacherait le fichier",
        "Restera dans le répertoire\nle nom « Sting - Desert Rose.kar » est déjà pris dans final par un fichier "
        "identique, et doublon/10 sting.kar existe déjà",
        "Ira dans final/␣Beatles - Yesterday␣.kar" + marks,
    };
    QCOMPARE(ToolTips(program.list()), expected);

    // Outside the selection: said so, whatever the file would do otherwise.
    program.clickRow(0);
    program.clickRow(5, Qt::ControlModifier);
    QTRY_VERIFY(!program.frmMain.isForecasting());
    const QStringList tips = ToolTips(program.list());
    QCOMPARE(tips.value(0), expected.value(0));
    QCOMPARE(tips.value(5), expected.value(5));
    QCOMPARE(tips.value(1), QStringLiteral("Restera dans le répertoire\nhors de la sélection"));
    QCOMPARE(tips.value(9), QStringLiteral("Restera dans le répertoire\nhors de la sélection"));

    // A slash, a blank name and a name that is too long, made by edits.
    program.list()->clearSelection();
    program.chooseMode("Commence par");
    program.type("lblDebut", "ACDC");
    program.type("lblFini", "AC/DC");
    program.click("btnRemplace");
    program.clickRow(4);
    program.chooseMode("Efface");
    program.type("lblDebut", "ABBA - SOS");
    program.click("btnRemplace");
    program.clickRow(6);
    program.chooseMode("Exact");
    program.type("lblDebut", "07");
    program.type("lblFini", QString(260, u'x'));
    program.click("btnRemplace");
    program.list()->clearSelection();
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(ToolTips(program.list()).value(5),
             QStringLiteral("Ira dans TailleDifferente/06 acdc.kar\nnom refusé : il contient « / »"));
    QCOMPARE(ToolTips(program.list()).value(4),
             QStringLiteral("Ira dans TailleDifferente/05 sos.kar\n"
                            "nom refusé : il est vide"));
    QCOMPARE(ToolTips(program.list()).value(6),
             QStringLiteral("Ira dans TailleDifferente/07 song.kar\n"
                            "nom refusé : il est trop long (plus de 255 octets)"));
}

void TestWindowsRun::destinationToolTipsOfAFolderThatTakesNothing()
{
    // "final" is a file: no file can go there, and the tool tip says why.
    const std::string dir = m_dir->path();
    QVERIFY(WriteFile(dir, "a.kar", Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir, "final", "pas un dossier"));
    Program program;
    program.open(dir);
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(ToolTips(program.list()),
             QStringList{"Restera dans le répertoire\n« final » ne peut recevoir aucun fichier : ce n'est pas un "
                         "répertoire"});
}

void TestWindowsRun::twoKindsOfStaying_data()
{
    AddPaletteRows();
}

void TestWindowsRun::twoKindsOfStaying()
{
    QFETCH(bool, dark);
    // b.kar stays for a problem (its old name is taken in doublon), c.kar
    // because it is not selected.
    const std::string dir = m_dir->path();
    QVERIFY(WriteFile(dir, "a.kar", Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir, "b.kar", Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir, "c.kar", Song("SOS", "ABBA")));
    QCOMPARE(::mkdir((dir + "/doublon").c_str(), 0755), 0);
    QVERIFY(WriteFile(dir + "/doublon", "b.kar", "plus ancien"));
    Program program;
    QTableView *list = program.list();
    const QPalette palette = FusionPalette(dark);
    list->setPalette(palette);
    program.open(dir);
    program.clickRow(0);
    program.clickRow(1, Qt::ControlModifier);
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), QStringList({"final", "reste", "reste"}));

    DelegateProbe probe;
    const int destination = CatalogueModel::sectionOf(Column::Destination);
    const QStyleOptionViewItem problem = probe.look(list, list->model()->index(1, destination));
    const QStyleOptionViewItem outside = probe.look(list, list->model()->index(2, destination));
    // Outside the selection: greyed, no tint. For a problem: tinted, bold
    // italics, in the palette's own text colour.
    QCOMPARE(outside.backgroundBrush.style(), Qt::NoBrush);
    QCOMPARE(outside.palette.color(QPalette::Text), palette.color(QPalette::PlaceholderText));
    QVERIFY(!outside.font.bold());
    QCOMPARE(problem.backgroundBrush, DestinationDelegate::rowBackground(int(Destination::Stayed), palette, true));
    QVERIFY(problem.font.bold() && problem.font.italic());
    QCOMPARE(problem.palette.color(QPalette::Text), palette.color(QPalette::Text));
    // Seen at a glance, the text easy to read over it, unlike the clashes'.
    const QColor tint = problem.backgroundBrush.color();
    QVERIFY2(Contrast(tint, palette.color(QPalette::Base)) >= 1.15, qPrintable(tint.name()));
    QVERIFY2(Contrast(tint, palette.color(QPalette::Text)) >= 4.5, qPrintable(tint.name()));
    for (const Destination clash : {Destination::Doublon, Destination::TailleDifferente})
        QVERIFY(tint != DestinationDelegate::rowBackground(int(clash), palette).color());
}

void TestWindowsRun::forecastInProgress()
{
    const std::string dir = m_dir->path();
    writeClashes(dir);
    Program program;
    program.open(dir);
    QTableView *list = program.list();
    QHeaderView *header = list->horizontalHeader();
    // Until the forecast is known, the column says it is coming.
    QVERIFY(program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), QStringList(7, QStringLiteral("…")));
    QVERIFY(list->model()->index(0, 2).data(CatalogueModel::DestinationRole).isNull());
    const QList<int> widths{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)};
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QVERIFY(!program.destinations().contains(QStringLiteral("…")));
    // The columns keep their widths when it arrives.
    QCOMPARE((QList<int>{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)}), widths);
    QVERIFY(header->sectionSize(2) >= list->fontMetrics().horizontalAdvance("TailleDifferente"));
}

void TestWindowsRun::toolTipShowsMarkupAsText()
{
    // A name that looks like markup is shown as it is written.
    QVERIFY(WriteFile(m_dir->path(), "<i>gras.kar", Song("Hello", "Adele")));
    Program program;
    program.open(m_dir->path());
    program.chooseMode("Exact");
    program.type("lblDebut", "Hello");
    program.type("lblFini", "<i>Hello");
    program.click("btnRemplace");
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QTableView *list = program.list();
    program.frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frmMain));
    for (const int column : {0, 2}) {
        const QRect cell = list->visualRect(list->model()->index(0, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QLabel *tip = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = qobject_cast<QLabel *>(widget);
        }
        QVERIFY(tip);
        QVERIFY2(tip->textFormat() == Qt::PlainText || tip->text().contains(QStringLiteral("&lt;i&gt;")),
                 qPrintable(tip->text()));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }
}

void TestWindowsRun::refusedNamesAreSaid()
{
    // A slash brought in by an edit: the file goes to TailleDifferente, as
    // it always has, and the run says why.
    const std::string dir = m_dir->path();
    QVERIFY(WriteFile(dir, "acdc.kar", Song("High Voltage", "ACDC")));
    QVERIFY(WriteFile(dir, "sos.kar", Song("SOS", "ABBA")));
    Program program;
    program.open(dir);
    program.chooseMode("Commence par");
    program.type("lblDebut", "ACDC");
    program.type("lblFini", "AC/DC");
    program.click("btnRemplace");

    QString title, text;
    OnModal([&](QWidget *confirmation) {
        qobject_cast<QMessageBox *>(confirmation)->button(QMessageBox::Ok)->click();
        OnModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
    });
    program.click("btnRenomage");
    QCOMPARE(title, QStringLiteral("Renommage incomplet"));
    QCOMPARE(text,
             QStringLiteral("1 fichier(s) dans final, 0 dans doublon, 1 dans TailleDifferente, "
                            "0 resté(s) dans le répertoire.\n\n"
                            "1 fichier(s) dans TailleDifferente, nom refusé : il contient « / »"));
    QCOMPARE(ReadFile(dir + "/TailleDifferente", "acdc.kar"), Song("High Voltage", "ACDC"));
}

void TestWindowsRun::summaryStaysUntilTheListChanges()
{
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.open(dir);
    QLabel *bilan = program.control<QLabel>("lblBilan");
    // One file moves, three stay listed.
    program.clickRow(0);
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.click("btnRenomage");
    const QString said = bilan->text();
    QVERIFY2(said.endsWith(QStringLiteral("Ctrl+Z annule ce renommage.")), qPrintable(said));

    // Looking at the list does not change it: a click on a row, a selection,
    // a sort.
    program.clickRow(1);
    program.clickRow(2, Qt::ShiftModifier);
    QTRY_VERIFY(!program.frmMain.isForecasting());
    program.clickHeader(1);
    QCOMPARE(bilan->text(), said);
    // An edit does: it says its own outcome.
    program.list()->clearSelection();
    program.click("btnEchange");
    QCOMPARE(bilan->text(), QStringLiteral("Echange : 3 nom(s) final(aux) changé(s)."));
    // So does a hand edit, and a new scan, which leave nothing said.
    QTableView *list = program.list();
    program.frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frmMain));
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    list->setFocus();
    OnModal([](QWidget *modal) {
        QLineEdit *future = modal->findChild<QLineEdit *>("chNomFutur");
        future->setText(QStringLiteral("Adele - Hello"));
        QTest::keyClick(future, Qt::Key_Return);
    });
    QTest::keyClick(list, Qt::Key_F2);
    QCOMPARE(program.finalNames().value(0), QStringLiteral("Adele - Hello"));
    QCOMPARE(bilan->text(), QString());
    program.click("btnEchange");
    QVERIFY(!bilan->text().isEmpty());
    program.click("btExtraction");
    QCOMPARE(bilan->text(), QString());
}

void TestWindowsRun::focusOnTheListAfterRunAndUndo()
{
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.open(dir);
    program.clickRow(0);
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.control<QPushButton>("btnRenomage")->setFocus();
    program.click("btnRenomage");
    QCOMPARE(program.fileNames().size(), 3);
    QTRY_COMPARE(program.frmMain.focusWidget(), program.list());

    program.control<QPushButton>("btExtraction")->setFocus();
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frmMain));
    QTest::keyClick(&program.frmMain, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(program.fileNames().size(), 4);
    QTRY_COMPARE(program.frmMain.focusWidget(), program.list());
}

QTEST_MAIN(TestWindowsRun)
#include "tst_windows_run.moc"
