// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/fsops.h"
#include "core/predict.h"
#include "core/rename.h"
#include "core/text.h"
#include "core/undo.h"
#include "main/catalogueview.h"
#include "main/destinationdelegate.h"
#include "main/filedialogchooser.h"
#include "main/inputblocker.h"
#include "main/progressbarsink.h"
#include "tests/common/karfixture.h"
#include "tests/common/programwindows.h"
#include "translations/programtranslation.h"

#include <QAbstractProxyModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace KarFixture;

namespace {

// Where QDesktopServices sends "mailto:" links during the tests.
class MailCatcher : public QObject
{
    Q_OBJECT

public:
    // The URLs in the order they came. helpAndAbout() compares the whole list, so a link opened
    // twice would show as well as one not opened at all.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by name, from the string "open" given to setUrlHandler(). It has
    // to stay a slot that takes a QUrl: renaming it would still compile, and the link would no
    // longer arrive here.
    void open(const QUrl &url) { opened.append(url); }
};

// The four windows, created as the entry creates them, and ways into them.
struct Program : ProgramWindows
{

    // Looks a control up by object name, in the main window and not in the three others, whose
    // controls the tests find with findChild() on the window itself. A missing name or a wrong
    // type ends the whole run through qFatal(), which is why callers use the result without
    // testing it.
    template<typename T>
    T *control(const char *name) const
    {
        T *found = frmMain.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("control %s not found", name);
        return found;
    }
    QTableView *list() const { return control<QTableView>("lvListe"); }
    // Reads the catalogue's rows, not the cells of the view: 0 gives the file names, any other
    // number the final names. The order is the catalogue's present one, so a sort shows in the
    // result.
    QStringList column(int column) const
    {
        QStringList texts;
        for (const FileRow &row : rows())
            texts << (column == 0 ? row.FileName : row.FinalName);
        return texts;
    }
    // A reference to the window's live rows. A test that needs them after a run or a scan has to
    // copy them first, as destinationColumn() does before it renames.
    const std::vector<FileRow> &rows() const { return frmMain.catalogue().rows(); }
    // Goes through the model, since the destination is not a text kept in the row that column()
    // could read. While a forecast is under way the cells say "…", so callers first wait until
    // isForecasting() is false.
    QStringList destinations() const
    {
        QStringList texts;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            texts << list()->model()->index(row, CatalogueModel::sectionOf(Column::Destination)).data().toString();
        return texts;
    }
    QStringList fileNames() const { return column(0); }
    QStringList finalNames() const { return column(1); }

    // A real mouse click, so a disabled button does not react. When the button opens a modal
    // window, this call does not return until that window has closed: whatever answers the window
    // has to be armed before, with OnModal() or a MessageCatcher.
    void click(const char *name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
    // Clicks the middle of the first cell. visualRect() is in the viewport's coordinates, and the
    // viewport is the widget that takes the mouse, so the event goes there and not to the table.
    // With no modifier the row becomes the whole selection; Ctrl toggles it, Shift extends to it.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTableView *view = list();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    // A press, a release, then the double click, as a person's double click
    // reaches the list.
    void doubleClickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTableView *view = list();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        // This first click settles the selection before the double click opens the dialog. With
        // Ctrl it adds the row to those already selected, which editDialog() relies on to have two
        // rows selected and see which of them is edited.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    void clickHeader(int section)
    {
        QHeaderView *header = list()->horizontalHeader();
        // The middle of the section, away from its edges, where a press would start a resize of
        // the column instead of a sort. The position is taken in the header's viewport, so it is
        // still right after the widths have changed.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Replaces what the field holds by typed keys, so that whatever the window does on each
    // keystroke happens here too. The keys go straight to the field, whichever widget has the
    // focus.
    void type(const char *name, const QString &text)
    {
        QLineEdit *edit = control<QLineEdit>(name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Puts a text into the editable selector without picking an item. The text need not be one of
    // the items: tests pass "Exactement" to see that an unknown mode changes no name.
    void chooseMode(const QString &text)
    {
        QComboBox *box = control<QComboBox>("cbChoix");
        box->lineEdit()->clear();
        QTest::keyClicks(box->lineEdit(), text);
        // The completer may propose the rest of an item; the test wants the
        // text exactly as typed.
        box->lineEdit()->setText(text);
    }
};

// The texts the Destination column shows for a forecast.
QStringList DestinationTexts(const std::vector<Destination> &destinations)
{
    QStringList texts;
    for (const Destination destination : destinations)
        texts << CatalogueModel::destinationText(destination);
    return texts;
}

// The WCAG contrast ratio of two colours.
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        // Undoes the gamma of one channel given from 0 to 1, with a straight line near black and a
        // power curve above it. For 0xe8, v is 0.910 and the result about 0.807; for 0x1e, v is
        // 0.118 and the result about 0.013.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        // The three weights add up to 1, so the luminance of a grey is the linear value of any of
        // its channels, and white gives 1.
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Fusion's palette, or a dark one made from it.
QPalette FusionPalette(bool dark)
{
    // create() hands over a new style that the caller must delete. The palette taken from it is a
    // value of its own and outlives the style, which goes at the end of the function.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = fusion->standardPalette();
    if (dark) {
        // Three roles are replaced and the others keep Fusion's colours, so this is dark enough
        // for a list but not a complete dark theme. The text on the base gives a contrast of about
        // 13.6: 0.857 / 0.063.
        palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
        palette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    }
    return palette;
}

// Runs act on the next window that found() finds visible, from inside its
// event loop, once it is active: keys sent before would reach the window
// below, where Enter edits a row.
template<typename Window>
void OnNext(std::function<Window *()> found, std::function<void(Window *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    // found and act are copied into the lambda, as this function has returned long before the
    // timer fires. What the callers' own lambdas capture by reference must still be alive when the
    // window opens, which holds while the test is inside the click that opened it.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, found, act] {
        Window *window = found();
        if (!window || !window->isVisible() || !window->isActiveWindow())
            return;
        // Stopped before act() runs, since act() may turn the event loop itself, as
        // editDialogKeys() does while it waits for the dialog to close; a timer still running
        // would then start act() a second time. Deletion is put off because the timer is in the
        // middle of its own signal.
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

// The next modal window.
void OnModal(std::function<void(QWidget *)> act)
{
    OnNext<QWidget>([] { return QApplication::activeModalWidget(); }, std::move(act));
}

// The next pop-up menu.
void OnPopup(std::function<void(QMenu *)> act)
{
    OnNext<QMenu>([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, std::move(act));
}

// Compared letter for letter with the heading of the first column, so the spelling here has to be
// the one the window shows.
const QString Fichiers = QStringLiteral("Fichier Intital");
// The fixed start of the main window's title. The tests expect " — " and the folder after it.
const QString Caption = QStringLiteral("Programme pour renommer les fichiers kar");

// Where the window keeps the last folder worked on.
QSettings ProgramSettings()
{
    // Reads the same store as the program once initTestCase() has moved the user scope into a
    // temporary folder. A QSettings can be neither copied nor moved; returning it straight from
    // the constructor call builds it in the caller's place.
    return QSettings(QSettings::UserScope, QStringLiteral("Tunabel"), QStringLiteral("Tunabel"));
}

// Answers every message box that shows while it lives, keeping its text.
class MessageCatcher
{
public:
    QStringList texts;

    // Unlike OnModal(), this goes on for as long as the object lives and does not wait for the box
    // to be the active window. Windows that are not message boxes are left alone. Each box it
    // meets must have an "Ok" button, as that is the one it presses.
    MessageCatcher()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// The English texts, for as long as it lives.
class English
{
public:
    // Texts are looked up when they are asked for, so a test that wants English windows creates
    // this before its Program. If the translation does not load, nothing is installed and the test
    // fails on the first text it compares.
    English()
    {
        if (m_translator.load(QStringLiteral(":/i18n/tunabel_en.qm")))
            QCoreApplication::installTranslator(&m_translator);
    }
    // Removing a translator that was never installed does nothing, so no flag is needed for a load
    // that failed.
    ~English() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

// A file or folder dropped from a file manager: its URL carries the name's
// bytes percent-encoded, whatever they are.
void Drop(QWidget *window, const std::string &path, bool *accepted)
{
    QMimeData data;
    // Works on bytes all the way, since a Latin-1 name would not survive a trip through QString.
    // The slash is left out of the encoding to keep the path's structure: the folder
    // "r\xE9pertoire" becomes "r%E9pertoire".
    data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    *accepted = enter.isAccepted();
    if (!*accepted)
        return;
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

} // namespace

// Each test fills the folder made by init(), builds a Program on it and drives the windows with
// mouse and keyboard events. The Program is local, so its windows are gone before cleanup()
// deletes the folder. A slot named like a test with _data added supplies that test's rows, and the
// test then runs once for each row, with a new folder each time.
class TestWindows : public QObject
{
    Q_OBJECT

private slots:
    // These three names are reserved by Qt Test: the first runs once before the tests, the other
    // two around each test and around each row of a test with data, cleanup() also after a
    // failure.
    void initTestCase();
    void init();
    void cleanup();

    void startup();
    void textsFitTheirControls_data();
    void textsFitTheirControls();
    void startFolder_data();
    void startFolder();
    void openFolder_data();
    void openFolder();
    void titleShortensALongFolder();
    void chooseDirectoryThenScan();
    void patternAndExchange();
    void cleanupFromTheSelector();
    void cleanupFromTheMenuAndTheToolTip();
    void renameAfterConfirmation();
    void renameProblemsAreSaid();
    void undoTheLastRename();
    void sortByEachColumn();
    void editDialog();
    void editDialogKeys_data();
    void editDialogKeys();
    void destinationColumn();
    void destinationSortFollowsSelection();
    void destinationColours_data();
    void destinationColours();
    void buttonKeys_data();
    void buttonKeys();
    void listKeys_data();
    void listKeys();
    void selectAllKey();
    void listOfManyRows();
    void accessibleNames();
    void helpAndAbout();
    void exceptionIsShownAndProgramGoesOn();
    void forecastErrorWhileWaitedForCanBeAnswered();
    void noInputWhileBusy();
    void progressKeepsTheWindowAlive();
    void progressPaintsWhatTheTurnAskedFor();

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
    void editsSayHowManyNamesChanged_data();
    void editsSayHowManyNamesChanged();
    void focusOnTheListAfterRunAndUndo();
    void emptyFolderSaysSo_data();
    void emptyFolderSaysSo();
    void sortIndicatorFollowsTheClicks();

    // One language at a time.
    void messageBoxButtonsInTheWindowsLanguage_data();
    void messageBoxButtonsInTheWindowsLanguage();
    void undoQuestionInEnglish();
    void nonDefniniIsTheSameInEnglish();

    // Choosing a folder.
    void chooserShowsTheKarFiles();
    void modeSelectorHasNamesOfItsOwn();

private:
    // alpha, bravo, "Charlie Song", "delta-x": final names in the reverse
    // order of the file names.
    void writeSongs(const std::string &dir);
    // A collection with a clash of each kind; see its body.
    void writeClashes(const std::string &dir);
    // Files as collections hold them, for "Nettoyer": see its body.
    void writeMessySongs(const std::string &dir);

    // The folder of the row being run. It is a pointer so that init() can replace it by a new one
    // and cleanup() can delete it early.
    std::unique_ptr<TempDir> m_dir;
    // The home folder and the settings of the tests, never the user's.
    TempDir m_home;
    // Holds the settings files that ProgramSettings() and the program write. It lasts for the
    // whole run, so init() has to empty the settings for each test.
    TempDir m_settings;
};

// Moves everything the program remembers or starts from into temporary folders. This has to come
// before the first Program, which reads the home folder and the last folder worked on when it
// starts.
void TestWindows::initTestCase()
{
    QVERIFY(m_home.isValid() && m_settings.isValid());
    qputenv("HOME", QByteArray::fromStdString(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    // setPath() acts on the QSettings objects created after it and not on those that exist
    // already.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(m_settings.path()));
}

void TestWindows::init()
{
    m_dir = std::make_unique<TempDir>();
    QVERIFY(m_dir->isValid());
    // Forgets the last folder of the test before. Without this a new Program would start there, or
    // find it deleted, instead of in m_home.
    ProgramSettings().clear();
}

void TestWindows::cleanup()
{
    // A box still open would belong to the test just finished, and the next test's OnModal() could
    // answer it by mistake. The check gives it a few seconds to close, and fails otherwise.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    m_dir.reset();
}

void TestWindows::writeSongs(const std::string &dir)
{
    QVERIFY(WriteFile(dir, "alpha.kar", Song("A", "Zoe")));
    QVERIFY(WriteFile(dir, "bravo.kar", Song("B", "Yves")));
    QVERIFY(WriteFile(dir, "Charlie Song.kar", Song("C", "Xavier")));
    QVERIFY(WriteFile(dir, "delta-x.kar", Song("D", "Walter")));
}

// The scan reads the first @T text as the title and the second as the performer. The credit
// therefore spoils the first file, which is proposed as "MIDNIGHT TRAIN - Karaoked by J. Doe"
// until "Nettoyer" finds "The Lanterns - Midnight Train". That is also the third file's name, so
// after cleaning the two clash.
void TestWindows::writeMessySongs(const std::string &dir)
{
    // A credit before the song, the title in capitals, lyrics after them.
    QByteArray words = TextEvent("@KMIDI KARAOKE FILE") + TextEvent("@TKaraoked by J. Doe")
        + TextEvent("@TMIDNIGHT TRAIN") + TextEvent("@TThe Lanterns");
    // Four syllables in events of their own, which the tool tip has to join into "Never on time…".
    for (const char *syllable : {"\\Nev", "er ", "on ", "time"})
        words.append(MetaEvent(0x01, syllable, 40));
    QVERIFY(WriteFile(dir, "01.kar", MidiFile({words})));
    // A title and no performer.
    QVERIFY(WriteFile(dir, "02.kar", KarFile({"@TPaper Boats"})));
    // The file's name and its tags name two songs: the name stays.
    QVERIFY(WriteFile(dir, "Ana Ruiz - Other.kar", Song("Midnight Train", "The Lanterns")));
}

// The seven files carry numbers, so that they are listed, and take their names in final, in this
// order. With nothing selected they go to final, doublon, TailleDifferente, TailleDifferente,
// doublon, final and final. Several tests have these results written out, so a file added or
// renumbered here changes them too.
void TestWindows::writeClashes(const std::string &dir)
{
    const QByteArray hello = Song("Hello", "Adele", 400);
    // "Adele - Hello" four times: the first reaches final, a true copy is a
    // duplicate, the same size with other bytes (a credit line) and another
    // size are other songs.
    QVERIFY(WriteFile(dir, "01 hello.kar", hello));
    // The same bytes under another name, which is what makes a duplicate; the names of the two
    // files play no part.
    QVERIFY(WriteFile(dir, "02 hello copie.kar", hello));
    QVERIFY(WriteFile(dir, "03 HELLO.KAR", KarFile({"@THello", "@TAdele", "Karaoked by Max"}, 400)));
    QVERIFY(WriteFile(dir, "04 hello long.kar", Song("Hello", "Adele", 900)));
    // A song already in final from an earlier run, and its copy here.
    const QByteArray queen = Song("Bohemian Rhapsody", "Queen", 300);
    // Made by hand, as an earlier run would have left it. The file put there keeps its name taken
    // before any row of the list is looked at.
    QVERIFY(::mkdir((dir + "/final").c_str(), 0755) == 0);
    QVERIFY(WriteFile(dir + "/final", "Queen - Bohemian Rhapsody.kar", queen));
    QVERIFY(WriteFile(dir, "05 queen.kar", queen));
    // Names of their own, one with a Latin-1 byte.
    QVERIFY(WriteFile(dir, "06 caf\xE9.kar", Song("Caf\x82 noir", "Edith")));
    QVERIFY(WriteFile(dir, "07 sos.kar", Song("SOS", "ABBA")));
}

// Checks the windows as they stand before any folder is chosen: texts, hints, sizes, focus order
// and which controls can be used. The texts are compared exactly, including their odd spellings
// and trailing blanks, so a corrected word in the interface fails here until the test is changed
// with it.
void TestWindows::startup()
{
    Program program;
    TfrmMain &main = program.frmMain;
    QCOMPARE(main.objectName(), QStringLiteral("TfrmMain"));
    QCOMPARE(main.size(), QSize(812, 623));
    // Equal minimum and maximum sizes: the window cannot be resized.
    QCOMPARE(main.minimumSize(), main.maximumSize());
    // The icon is drawn from its SVG file, which needs Qt's SVG plug-in.
    QVERIFY(!main.windowIcon().pixmap(32).isNull());
    // With nothing remembered, WorkDir is the home folder, which the title
    // shows; nothing is scanned at start-up.
    QCOMPARE(main.WorkDir(), m_home.workDir());
    QCOMPARE(main.windowTitle(), Caption + QStringLiteral(" — ") + QString::fromStdString(m_home.path()));
    QCOMPARE(main.directoryChooser()->initialPath(), m_home.workDir());
    QCOMPARE(main.directoryChooser()->objectName(), QStringLiteral("brdChoixrepertoire"));
    QCOMPARE(main.directoryChooser()->caption(), QStringLiteral("Sélection du répertoire où se trouve les .kar"));
    QCOMPARE(program.list()->model()->rowCount(), 0);
    for (const char *action : {"btnRemplace", "btnRenomage", "btnEchange"})
        QVERIFY(!program.control<QPushButton>(action)->isEnabled());

    const struct
    {
        const char *name;
        const char *text;
        const char *hint;
    } buttons[] = {
        {"btChoix", "Choix du répertoire", ""},
        {"btExtraction", "Extraction", ""},
        {"chkSmart", "ignorer fichier déjà renommés", ""},
        {"Button1", "A propos...", ""},
        {"btnRemplace", "Remplace", "Met à jour 'Nom Final' suivant les champs de saisie"},
        {"btnEchange", "Echange", "Permute Titre/Artiste"},
        {"btnRenomage", "Renommer", "Renomme les fichiers sélectionnés"},
    };
    for (const auto &button : buttons) {
        auto *control = program.control<QAbstractButton>(button.name);
        QCOMPARE(control->text(), QString::fromUtf8(button.text));
        QCOMPARE(control->toolTip(), QString::fromUtf8(button.hint));
    }
    QVERIFY(!program.control<QCheckBox>("chkSmart")->isChecked());
    QCOMPARE(program.control<QGroupBox>("grpAction")->title(), QStringLiteral("Actions"));
    // This button takes no focus, which is why it is missing from the tab order checked further
    // down.
    QCOMPARE(program.control<QToolButton>("SpeedButton1")->focusPolicy(), Qt::NoFocus);
    QVERIFY(!program.control<QToolButton>("SpeedButton1")->icon().isNull());
    auto *mode = program.control<QComboBox>("cbChoix");
    QCOMPARE(mode->count(), 4);
    QCOMPARE(mode->itemText(0), QStringLiteral("Commence par"));
    QCOMPARE(mode->itemText(1), QStringLiteral("Exact"));
    QCOMPARE(mode->itemText(2), QStringLiteral("Efface"));
    QCOMPARE(mode->itemText(3), QStringLiteral("Nettoyer"));
    QVERIFY(mode->isEditable());
    // No mode is chosen at the start. Choosing a folder selects the first one, as
    // chooseDirectoryThenScan() checks.
    QCOMPARE(mode->currentIndex(), -1);
    QCOMPARE(mode->toolTip(), QStringLiteral("Précise "));
    QCOMPARE(program.control<QLineEdit>("lblDebut")->toolTip(), QStringLiteral("Motif 1 - Remplacer quoi?"));
    QCOMPARE(program.control<QLineEdit>("lblFini")->toolTip(), QStringLiteral("Motif 2 - Par quoi?"));
    auto *progress = program.control<QProgressBar>("Progression");
    QCOMPARE(progress->value(), 0);

    QTableView *list = program.list();
    // A list: no grid, no row numbers.
    QVERIFY(!list->showGrid());
    QVERIFY(list->verticalHeader()->isHidden());
    // The view's own sorting is off although a click on a heading does sort. The window answers
    // those clicks itself, with a direction kept for each column, and the view's sorting would get
    // in its way.
    QVERIFY(!list->isSortingEnabled());
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Names are never edited in the cell. Enter, F2 and a double click open the dialog frmModif
    // instead.
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), Fichiers);
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom Final"));
    QCOMPARE(list->horizontalHeader()->sectionSize(0), 100);
    QCOMPARE(list->horizontalHeader()->sectionSize(1), 100);

    // The designed tab order, among the controls that take the focus.
    const QStringList tabOrder{"btChoix",  "lvListe",     "btExtraction", "chkSmart",   "cbChoix", "lblFini",
                               "lblDebut", "btnRemplace", "btnRenomage",  "btnEchange", "Button1"};
    // The focus chain is a ring through all the widgets of the window, including those that refuse
    // the focus and the inner parts of others. The walk keeps just the names in tabOrder, each
    // once, and ends when it is back at btChoix. It is a do loop because the start is also the
    // place to stop.
    QStringList seen;
    QWidget *widget = program.control<QWidget>("btChoix");
    do {
        if (tabOrder.contains(widget->objectName()) && !seen.contains(widget->objectName()))
            seen << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != program.control<QWidget>("btChoix"));
    QCOMPARE(seen, tabOrder);

    QCOMPARE(program.frmModif.windowTitle(), QStringLiteral("Modif nom final"));
    QCOMPARE(program.frmAide.windowTitle(), QStringLiteral("Explications"));
    QCOMPARE(program.frmAPropos.windowTitle(), QStringLiteral("A propos de Tunabel"));
    QVERIFY(!program.frmModif.isVisible());
    QVERIFY(!program.frmAide.isVisible());
    QVERIFY(!program.frmAPropos.isVisible());

    const auto label = [](QWidget *window, const char *name) {
        return window->findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    QCOMPARE(label(&program.frmAide, "Label1"),
             QStringLiteral("Recherche le nom final commencant par le premier motif pour le remplacer par le second:\n"
                            "Exemple:\nNom final: ACDC - High Voltage\nMotif 1      : ACDC\nMotif 2     : AC/DC\n\n"
                            "Deviendra AC/DC - High Voltage"));
    QCOMPARE(
        label(&program.frmAide, "Label2"),
        QStringLiteral("Recherche le nom final contenant le premier motif pour le remplacer par le second:\n"
                       "Exemple:\nNom final: AC/DC - Jailbeurk\nMotif 1      : Jailbeurk\nMotif 2     : Jailbreak\n"
                       "Deviendra AC/DC - Jailbreak"));
    QCOMPARE(label(&program.frmAide, "Label3"),
             QStringLiteral("Recherche le nom final commencant par le premier motif et l'efface:\nExemple:\n"
                            "Nom final: 1975 - AC/DC - Fire your guns\nMotif 1      : 1975 - \n"
                            "Deviendra AC/DC - Fire your guns\n\n"
                            "Il est possible de spécifier une borne supérieure avec le caractère *\nExemple:\n"
                            "Nom final: AC/DC(1975) - School Days\nMotif 1      : (*)\nDeviendra AC/DC - School Days"));
    QCOMPARE(label(&program.frmAPropos, "Label1"), QStringLiteral("Renommage de fichiers .kar"));
    QCOMPARE(label(&program.frmAPropos, "Label2"), QStringLiteral("v1.0 (06/08/2000)"));
    QCOMPARE(label(&program.frmAPropos, "Label11"), QStringLiteral("REALISATION : "));
    QCOMPARE(label(&program.frmAPropos, "Label9"), QStringLiteral("Interface, Debugging, Testing"));
    QVERIFY(label(&program.frmAPropos, "Label7").contains(QStringLiteral("@example.org")));
    QCOMPARE(program.frmAPropos.findChild<QPushButton *>("Button1")->text(), QStringLiteral("&Ok"));
    QVERIFY(program.frmAPropos.findChild<QPushButton *>("Button1")->isDefault());
    QVERIFY(program.frmModif.findChild<QPushButton *>("btOk")->isDefault());
    // Of the dialog's three fields, this one is disabled and the next is read-only, which leaves
    // chNomFutur as the one that takes typing.
    QVERIFY(!program.frmModif.findChild<QLineEdit *>("chNom")->isEnabled());
    QVERIFY(program.frmModif.findChild<QLineEdit *>("chNomPropose")->isReadOnly());
}

// clang-format off
void TestWindows::textsFitTheirControls_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("choix");
    QTest::addColumn<QString>("heading");
    QTest::newRow("french") << false << QStringLiteral("Choix du répertoire") << Fichiers;
    QTest::newRow("english") << true << QStringLiteral("Choose a folder") << QStringLiteral("Original file");
}
// clang-format on

void TestWindows::textsFitTheirControls()
{
    QFETCH(bool, english);
    QFETCH(QString, choix);
    QFETCH(QString, heading);
    // Declared before the Program, so the translator is installed when the windows take their
    // texts and is removed after they have gone.
    std::optional<English> translation;
    if (english)
        translation.emplace();
    // What a person would see clipped in the default Linux fonts.
    Program program;
    QCOMPARE(program.control<QPushButton>("btChoix")->text(), choix);
    QCOMPARE(program.list()->model()->headerData(0, Qt::Horizontal).toString(), heading);
    for (QWidget *window :
         std::initializer_list<QWidget *>{&program.frmMain, &program.frmModif, &program.frmAide, &program.frmAPropos}) {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            const QString where = window->objectName() + "/" + widget->objectName();
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                // A label that wraps has its width given, and the height the text needs at that
                // width is what may be too much. A label on one line can only be too wide.
                if (label->wordWrap())
                    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(where));
                else
                    QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(where));
            } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
                QVERIFY2(check->sizeHint().width() <= check->width(),
                         qPrintable(where + QString(" %1 > %2").arg(check->sizeHint().width()).arg(check->width())));
                QVERIFY2(check->sizeHint().height() <= check->height(), qPrintable(where));
            } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
                // The "&" marks the shortcut letter and is not drawn, so "&Ok" is measured as
                // "Ok". The 12 pixels leave a little room on both sides.
                const QString text = button->text().remove(QLatin1Char('&'));
                QVERIFY2(button->fontMetrics().horizontalAdvance(text) + 12 <= button->width(), qPrintable(where));
            } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
                QVERIFY2(box->fontMetrics().horizontalAdvance(box->title()) + 12 <= box->width(), qPrintable(where));
            }
        }
    }
    auto *mode = program.control<QComboBox>("cbChoix");
    // An item is shown in the box once chosen, so each of them must fit, with 30 pixels to spare
    // for the frame and the arrow.
    for (int item = 0; item < mode->count(); ++item)
        QVERIFY(mode->fontMetrics().horizontalAdvance(mode->itemText(item)) + 30 <= mode->width());
}

// clang-format off
void TestWindows::startFolder_data()
{
    // remembered: the folder worked on in the previous run (under the test
    // folder; empty: none); removed: it is gone before the next start.
    QTest::addColumn<QByteArray>("remembered");
    QTest::addColumn<bool>("removed");
    // Whether the second start is expected in the home folder: when nothing was remembered, and
    // when what was remembered no longer exists.
    QTest::addColumn<bool>("backHome");
    QTest::newRow("nothing remembered") << QByteArray() << false << true;
    QTest::newRow("remembered/still there") << QByteArray("karaoke") << false << false;
    // Paths are columns of bytes because this name is not valid UTF-8. It has to come back from
    // the settings with the same bytes or the folder would not be found.
    QTest::newRow("remembered/Latin-1 name") << QByteArray("chanson d'\xE9t\xE9") << false << false;
    QTest::newRow("remembered/removed since") << QByteArray("karaoke") << true << true;
}
// clang-format on

void TestWindows::startFolder()
{
    QFETCH(QByteArray, remembered);
    QFETCH(bool, removed);
    QFETCH(bool, backHome);
    const std::string folder = m_dir->path() + "/" + remembered.toStdString();
    if (!remembered.isEmpty()) {
        QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
        QVERIFY(WriteFile(folder, "a.kar", Song("Hello", "Adele")));
        // Lives in this block only, so the first program has ended before the folder is removed
        // and the second one starts.
        Program previous;
        previous.chooser->path = folder;
        previous.click("btChoix");
        QCOMPARE(previous.fileNames(), QStringList{"a.kar"});
    }
    if (removed)
        RemoveTree(folder);

    Program program;
    // WorkDir ends with a slash, which has to be added to the folder's path here; workDir() of the
    // temporary folder has it already.
    const std::string expected = backHome ? m_home.workDir() : folder + "/";
    QCOMPARE(program.frmMain.WorkDir(), expected);
    QCOMPARE(program.chooser->initialPath(), expected);
    // The start lists nothing; "Extraction" lists the folder.
    QCOMPARE(program.list()->model()->rowCount(), 0);
    program.click("btExtraction");
    QCOMPARE(program.fileNames(), backHome ? QStringList() : QStringList{"a.kar"});
}

// clang-format off
void TestWindows::openFolder_data()
{
    // how: "argument" (the program's command line) or "drop" (on the
    // window); target: under the test folder; opened: the WorkDir expected
    // under it, empty when the window must refuse and stay as it was.
    QTest::addColumn<QString>("how");
    // Relative to the test folder, as that folder does not exist yet when the rows are made. The
    // test puts its path in front, except for ".", which it passes on as it is.
    QTest::addColumn<QByteArray>("target");
    // Empty means that the window has to refuse. The message column is then what the box must end
    // with, "%1" standing for the test folder.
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
        // The path goes on below b.kar, which is a file. The window must say that this is not a
        // folder, and not that it does not exist as for "absent".
        QTest::newRow((row + "inside a file").constData()) << how << latin1 + "/b.kar/x" << QByteArray()
                                             << QStringLiteral("« %1/r\u00e9pertoire/b.kar/x » : ce n'est pas un "
                                                               "répertoire.");
    }
    // Only an argument can be relative, since a dropped URL carries an absolute path. The WorkDir
    // expected is the full path all the same.
    QTest::newRow("argument/relative to the current folder") << QStringLiteral("argument") << QByteArray(".")
                                                             << latin1 + "/" << QString();
}
// clang-format on

void TestWindows::openFolder()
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
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    const QString titleBefore = program.frmMain.windowTitle();
    const QStringList rowsBefore = program.fileNames();

    // A relative argument is taken from the folder the program starts in.
    const std::string cwd = std::filesystem::current_path().native();
    QCOMPARE(::chdir(latin1.c_str()), 0);
    // Created before the folder is opened, because a refusal shows a box and the call would not
    // return until it is answered.
    MessageCatcher messages;
    // Starts as true for the argument rows, which never call Drop(). For the drop rows even a path
    // that will be refused must be accepted as a drag: the refusal comes afterwards, as a message.
    bool accepted = true;
    const std::string path = target == "." ? target.toStdString() : base + target.toStdString();
    if (how == u"drop")
        Drop(&program.frmMain, path, &accepted);
    else
        program.frmMain.openFolder(path);
    // Put back before the first check that follows. A failing check returns at once, and the
    // process would otherwise be left in a folder that cleanup() is about to delete.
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
    // Kept as bytes and with its final slash, so that a Latin-1 name can be opened again at the
    // next start.
    QCOMPARE(ProgramSettings().value("lastFolder").toByteArray().toStdString(), workDir);
    QCOMPARE(program.chooser->initialPath(), workDir);
}

void TestWindows::titleShortensALongFolder()
{
    // Eight levels of long names: far more than the title bar holds.
    std::string folder = m_dir->path();
    // Each level adds 40 characters, the slash included, so the path is 320 characters longer than
    // the test folder's, against a window 812 pixels wide.
    for (int level = 0; level < 8; ++level) {
        folder += "/dossier de chansons numero " + std::to_string(level) + " du grenier";
        QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    }
    Program program;
    program.chooser->path = folder;
    program.click("btChoix");
    const QString title = program.frmMain.windowTitle();
    QVERIFY2(title.startsWith(Caption + QStringLiteral(" — /")), qPrintable(title));
    // Shortened in the middle: the start of the path and its last folder stay.
    QVERIFY2(title.contains(QChar(0x2026)), qPrintable(title));
    QVERIFY2(title.endsWith(QStringLiteral("numero 7 du grenier")), qPrintable(title));
    // Measured in the window's own font, as the title bar itself belongs to the desktop and cannot
    // be asked.
    QVERIFY2(program.frmMain.fontMetrics().horizontalAdvance(title) < program.frmMain.width(), qPrintable(title));
}

// Follows one Program through a cancelled choice, a first scan, a scan that skips names and an
// empty folder. The steps build on each other: the cancelled choice is checked while the list is
// still empty, and the empty folder comes last to show that the columns and the buttons go back to
// where they started.
void TestWindows::chooseDirectoryThenScan()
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
    // The chooser of the tests counts its runs and keeps the caption and the starting folder it
    // was given, so this shows that it was really asked before it was cancelled.
    QCOMPARE(program.chooser->runs, 1);
    QCOMPARE(program.chooser->seenCaption, QStringLiteral("Sélection du répertoire où se trouve les .kar"));
    QCOMPARE(program.chooser->seenInitialPath, startDir);
    QCOMPARE(program.frmMain.WorkDir(), startDir);
    QCOMPARE(program.list()->model()->rowCount(), 0);

    program.chooser->confirm = true;
    program.chooser->path = folder;
    // Sets another mode first, so that the index 0 found after the scan proves a reset and not a
    // value that never moved.
    program.control<QComboBox>("cbChoix")->setCurrentIndex(2);
    program.click("btChoix");
    QCOMPARE(program.frmMain.WorkDir(), folder + "/");
    // Sorted without regard to case: "Charlie" comes between "bravo" and "delta", where a plain
    // comparison of bytes would put it first.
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
    // The box alone changes nothing in the list; it counts at the next scan. Here it removes
    // delta-x.kar, the one name with a hyphen.
    program.click("btExtraction");
    QCOMPARE(program.fileNames(),
             QStringList({"alpha.kar", "bravo.kar", "Charlie Song.kar", QString::fromStdString(longName)}));

    // An empty folder: no rows, the actions disabled, columns back to 100.
    program.chooser->path = m_dir->path();
    // The test folder holds just the subfolder with the songs. That it gives no rows also shows
    // that a scan does not go down into subfolders.
    program.click("btChoix");
    QCOMPARE(program.list()->model()->rowCount(), 0);
    QVERIFY(!program.control<QPushButton>("btnRemplace")->isEnabled());
    QCOMPARE(list->horizontalHeader()->sectionSize(0), 100);
    QCOMPARE(list->horizontalHeader()->sectionSize(1), 100);
}

// Each step works on the names left by the one before, so the expected lists have to be read in
// order. The mode, the motifs and the selection are all changed along the way, and one step
// changes nothing at all, to show that an unknown mode is harmless to the names.
void TestWindows::patternAndExchange()
{
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");

    // One selected row is the only one changed; "Exact" ignores case.
    program.clickRow(1);
    program.chooseMode("Exact");
    // Replaces the motif wherever it stands in the name, whatever its case, and writes the second
    // motif as typed: "Yves - B" becomes "Yvette - B".
    program.type("lblDebut", "yves");
    program.type("lblFini", "Yvette");
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "Yvette - B", "Xavier - C", "Walter - D"}));

    // No selection: every row. "Efface" with an upper bound.
    program.list()->clearSelection();
    program.chooseMode("Efface");
    // Erases from the first "e" up to and including the next "-": "Zoe - A" loses "e -" and leaves
    // "Zo A", and "Xavier - C" loses "er -" and leaves "Xavi C".
    program.type("lblDebut", "e*-");
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({"Zo A", "Yv B", "Xavi C", "Walt D"}));

    // Text typed into the selector that is not one of its items: no mode.
    program.chooseMode("Exactement");
    program.type("lblDebut", "Zo");
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({"Zo A", "Yv B", "Xavi C", "Walt D"}));

    program.chooseMode("Commence par");
    program.type("lblDebut", "Zo A");
    program.type("lblFini", "Zoe - A");
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "Yv B", "Xavi C", "Walt D"}));

    // Swaps the two sides of " - ". A name without that separator is taken as one side alone and
    // ends up after it: "Yv B" becomes " - Yv B". Swapping "A - Zoe" again, in the next step,
    // gives back "Zoe - A".
    program.click("btnEchange");
    QCOMPARE(program.finalNames(), QStringList({"A - Zoe", " - Yv B", " - Xavi C", " - Walt D"}));
    program.clickRow(0);
    program.click("btnEchange");
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", " - Yv B", " - Xavi C", " - Walt D"}));
    // The motifs are kept; the rows stay selected.
    QCOMPARE(program.control<QLineEdit>("lblFini")->text(), QStringLiteral("Zoe - A"));
    QCOMPARE(program.list()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(program.control<QProgressBar>("Progression")->value(), 0);
}

// Runs the clean-up on one row, then on all. The second run counts one change out of three: the
// selected row was cleaned before, and the third is left as it is.
void TestWindows::cleanupFromTheSelector()
{
    writeMessySongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    const QStringList asRead{"MIDNIGHT TRAIN - Karaoked by J. Doe", "Non d\u00e9fnini - Paper Boats",
                             "The Lanterns - Midnight Train"};
    QCOMPARE(program.finalNames(), asRead);

    // The motifs play no part in "Nettoyer", and say so.
    program.type("lblDebut", "Paper");
    program.chooseMode("Nettoyer");
    for (const char *motif : {"lblDebut", "lblFini"}) {
        QVERIFY(!program.control<QLineEdit>(motif)->isEnabled());
        QVERIFY(program.control<QLineEdit>(motif)->toolTip().contains("inutile avec « Nettoyer »"));
    }

    // The selected row only.
    program.clickRow(1);
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({asRead[0], "Paper Boats", asRead[2]}));
    QVERIFY(program.control<QLabel>("lblBilan")->text().startsWith("« Nettoyer » : 1 sur 1 noms changés"));

    // No selection: every row; the one whose tags and name disagree stays.
    program.list()->clearSelection();
    program.click("btnRemplace");
    const QStringList cleaned{"The Lanterns - Midnight Train", "Paper Boats", "The Lanterns - Midnight Train"};
    QCOMPARE(program.finalNames(), cleaned);
    QVERIFY(program.control<QLabel>("lblBilan")->text().startsWith("« Nettoyer » : 1 sur 3 noms changés"));
    QCOMPARE(program.control<QProgressBar>("Progression")->value(), 0);
    // The Destination column follows: two rows now share a name.
    QTRY_VERIFY(!program.frmMain.isForecasting());
    // The first and third rows now share a name. The first row takes it in final, and the third,
    // with other contents, goes to TailleDifferente.
    QCOMPARE(program.destinations(), QStringList({"final", "final", "TailleDifferente"}));

    // Another mode takes the motifs again.
    program.chooseMode("Exact");
    QVERIFY(program.control<QLineEdit>("lblDebut")->isEnabled());
    QCOMPARE(program.control<QLineEdit>("lblDebut")->toolTip(), QStringLiteral("Motif 1 - Remplacer quoi?"));
}

// Reaches the clean-up through the list's context menu, then asks for tool tips on a row it
// changed and on one it left. The mouse events are built by hand and sent to the viewport, because
// a tool tip would otherwise need the mouse to rest on the cell.
void TestWindows::cleanupFromTheMenuAndTheToolTip()
{
    writeMessySongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    QTableView *list = program.list();
    program.clickRow(0);

    const QPoint at = list->visualRect(list->model()->index(0, 1)).center();
    bool offered = false;
    // Armed before the event is sent, since the menu runs its own loop inside the call to
    // sendEvent(). Making the action current and pressing Return goes through the menu's own
    // handling, as a choice made with the keyboard does.
    OnPopup([&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Nettoyer les noms proposés")) {
                offered = true;
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QVERIFY(offered);
    QTRY_COMPARE(program.finalNames().first(), QStringLiteral("The Lanterns - Midnight Train"));
    QCOMPARE(program.finalNames().at(1), QStringLiteral("Non d\u00e9fnini - Paper Boats"));

    // The row under the mouse: its name before, what its file says and how
    // the clean-up read each text, its lyrics.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    // QToolTip keeps the text of the tip it shows, so reading it after this wait gives what the
    // user sees, markup included.
    QTRY_VERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    for (const char *line : {"Avant « Nettoyer » : « MIDNIGHT TRAIN - Karaoked by J. Doe »",
                             "@T « Karaoked by J. Doe » : <i>crédit, écarté</i>",
                             "@T « MIDNIGHT TRAIN » : <i>titre</i>", "@T « The Lanterns » : <i>interprète</i>",
                             "info « MIDI KARAOKE FILE » : <i>logiciel, écarté</i>", "Paroles : « Never on time… »"})
        QVERIFY2(tip.contains(QString::fromUtf8(line)), qPrintable(tip));
    // A row the clean-up leaves: it says why.
    const QPoint last = list->visualRect(list->model()->index(2, 0)).center();
    QHelpEvent lastHelp(QEvent::ToolTip, last, list->viewport()->mapToGlobal(last));
    QApplication::sendEvent(list->viewport(), &lastHelp);
    // Waits for the text and not for a visible tip: the first row's tip may still be on the
    // screen.
    QTRY_VERIFY(QToolTip::text().contains("le fichier n'en dit pas assez"));
    QToolTip::hideText();
}

void TestWindows::renameAfterConfirmation()
{
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");

    // Cancel touches nothing: no folder is made.
    QString shownText;
    // Reads everything from the box before pressing "Cancel". The click that opens the box,
    // further down, returns after this has run, so shownText is filled by the time it is compared.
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
    // The text is built with carriage returns while the box shows line feeds, so the expected text
    // is converted in the same way.
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(shownText, expected);
    struct stat st = {};
    // stat() failing means that "final" does not exist: the folder is made by the run and not by
    // the question.
    QVERIFY(::stat((dir + "/final").c_str(), &st) != 0);
    QCOMPARE(program.fileNames().size(), 4);

    // OK with one row selected: that file alone moves, the rest is listed.
    program.clickRow(1);
    // The selection limits the run: bravo.kar moves as "Yves - B.kar" with its bytes unchanged.
    // Its row then leaves the list, which shows what is still in the folder.
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.click("btnRenomage");
    QCOMPARE(ReadFile(dir + "/final", "Yves - B.kar"), Song("B", "Yves"));
    QCOMPARE(program.fileNames(), QStringList({"alpha.kar", "Charlie Song.kar", "delta-x.kar"}));
    QCOMPARE(program.control<QProgressBar>("Progression")->value(), 0);

    // OK with no selection: every file moves and the list ends empty.
    program.list()->clearSelection();
    // Nothing selected stands for every row, as it does for the edits and the forecast.
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.click("btnRenomage");
    QCOMPARE(program.list()->model()->rowCount(), 0);
    for (const char *name : {"Zoe - A.kar", "Xavier - C.kar", "Walter - D.kar"})
        QVERIFY(!ReadFile(dir + "/final", name).isNull());
    QVERIFY(!program.control<QPushButton>("btnRenomage")->isEnabled());
}

void TestWindows::renameProblemsAreSaid()
{
    // b.kar is a duplicate whose old name doublon already holds: it stays,
    // and the window says why once the list shows it again.
    const std::string dir = m_dir->path();
    QVERIFY(WriteFile(dir, "a.kar", Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir, "b.kar", Song("Hello", "Adele")));
    QCOMPARE(::mkdir((dir + "/doublon").c_str(), 0755), 0);
    QVERIFY(WriteFile(dir + "/doublon", "b.kar", "plus ancien"));
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");

    QString title, text;
    QStringList listedMeanwhile;
    // Two boxes follow each other inside the single click below: the question, then the report.
    // The second handler is armed from the first, after its answer, so the two cannot be taken for
    // each other.
    OnModal([&](QWidget *confirmation) {
        qobject_cast<QMessageBox *>(confirmation)->button(QMessageBox::Ok)->click();
        OnModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            // Read while the report is still open, to show that the list was refreshed before the
            // box and not after it.
            listedMeanwhile = program.fileNames();
            box->button(QMessageBox::Ok)->click();
        });
    });
    program.click("btnRenomage");

    QCOMPARE(title, QStringLiteral("Renommage incomplet"));
    // a.kar takes "Adele - Hello.kar" in final. Its copy b.kar should go to doublon under its old
    // name, but another file has that name there, so it is counted as having stayed and the older
    // file keeps its contents.
    QVERIFY2(text.contains(QStringLiteral("1 fichier(s) dans final, 0 dans doublon, 0 dans TailleDifferente, "
                                          "1 resté(s) dans le répertoire.")),
             qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("1 fichier(s) resté(s) : le nom est déjà pris dans le dossier de destination")),
        qPrintable(text));
    QCOMPARE(listedMeanwhile, QStringList{"b.kar"});
    QCOMPARE(ReadFile(dir + "/doublon", "b.kar"), QByteArray("plus ancien"));
}

// Renames four files, then undoes the run in two goes. A file put under one of the old names
// blocks the first undo for that file; once it is removed, a second undo brings the last one back.
// Along the way the action must be enabled just while something can be undone.
void TestWindows::undoTheLastRename()
{
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");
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
    // The menu runs its own loop inside the signal emitted below, so a timer set beforehand is the
    // way to look into it. Closing the menu is what lets the emit return.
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
    // A shortcut works in the active window alone, and activation is decided outside the program,
    // so the key has to wait for it.
    QVERIFY(QTest::qWaitForWindowActive(&program.frmMain));
    QTest::keyClick(&program.frmMain, Qt::Key_Z, Qt::ControlModifier);
    // Of the four files moved, the one that was alpha.kar cannot go back while the new file has
    // its name: three return and one stays.
    QVERIFY2(question.contains(QStringLiteral("3 fichier(s) reviendront")), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("1 fichier(s) resteront")), qPrintable(question));
    // PreviewUndo() works out the plan without moving anything, so asking it again here gives the
    // same text as the question that was shown.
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
            // Hands back null while the question is still the active modal window, so OnNext()
            // goes on waiting. Comparing pointers tells the two boxes apart even if the first
            // takes a moment to close.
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
    // The alpha.kar in this list is the newcomer, as its contents show below. The song that had
    // that name is still in final.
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
    // With the name free again, the same action finishes the job. The counts are now one and none,
    // and nothing is left to undo, so the action is disabled.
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

    // A new scan clears the summary, which would otherwise go on describing a list no longer
    // shown.
    program.click("btExtraction");
    QCOMPARE(bilan->text(), QString());
}

// The scan lists by file name ascending, so the first click on that heading turns it around. The
// direction belongs to each column and survives a scan, while the order of the rows does not.
void TestWindows::sortByEachColumn()
{
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    const QStringList ascending{"alpha.kar", "bravo.kar", "Charlie Song.kar", "delta-x.kar"};
    const QStringList descending{"delta-x.kar", "Charlie Song.kar", "bravo.kar", "alpha.kar"};

    program.clickRow(2);
    program.clickHeader(0);
    QCOMPARE(program.fileNames(), descending);
    // The selection follows its row.
    QCOMPARE(program.list()->selectionModel()->selectedRows().value(0).row(), 1);
    program.clickHeader(0);
    QCOMPARE(program.fileNames(), ascending);

    // Its own flag: the first click on "Nom Final" sorts descending.
    program.clickHeader(1);
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "Yves - B", "Xavier - C", "Walter - D"}));
    program.clickHeader(1);
    QCOMPARE(program.finalNames(), QStringList({"Walter - D", "Xavier - C", "Yves - B", "Zoe - A"}));

    // The flags survive a scan, which sorts by file name again.
    program.clickHeader(1);
    program.click("btExtraction");
    QCOMPARE(program.fileNames(), ascending);
    program.clickHeader(1);
    QCOMPARE(program.finalNames(), QStringList({"Walter - D", "Xavier - C", "Yves - B", "Zoe - A"}));
}

// Opens the dialog by double click and tries each way out of it. What is edited is the first
// selected row and not necessarily the one clicked, and the name is stored as typed, even with
// blanks around it, with a colon or empty.
void TestWindows::editDialog()
{
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");

    // Rows 1 and 3 selected, row 3 double-clicked: row 1 is edited.
    program.clickRow(1);
    QString shownName, shownProposal;
    OnModal([&](QWidget *modal) {
        QCOMPARE(modal, &program.frmModif);
        shownName = modal->findChild<QLineEdit *>("chNom")->text();
        shownProposal = modal->findChild<QLineEdit *>("chNomPropose")->text();
        QLineEdit *future = modal->findChild<QLineEdit *>("chNomFutur");
        QCOMPARE(future->text(), QStringLiteral("Yves - B"));
        QVERIFY(future->hasFocus());
        // Typing replaces the proposal; blanks stay as typed.
        QTest::keyClicks(future, "  Yves: B ");
        QTest::mouseClick(modal->findChild<QPushButton *>("btOk"), Qt::LeftButton);
    });
    // With Ctrl, row 3 joins row 1 in the selection instead of replacing it. The dialog must then
    // show bravo.kar, the first of the two, and both rows must still be selected when it closes.
    program.doubleClickRow(3, Qt::ControlModifier);
    QCOMPARE(program.list()->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(shownName, QStringLiteral("bravo.kar"));
    QCOMPARE(shownProposal, QStringLiteral("Yves - B"));
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "  Yves: B ", "Xavier - C", "Walter - D"}));

    // Cancel, and the close box, change nothing.
    OnModal([](QWidget *modal) {
        QTest::keyClicks(modal->findChild<QLineEdit *>("chNomFutur"), "autre");
        QTest::mouseClick(modal->findChild<QPushButton *>("btCancel"), Qt::LeftButton);
    });
    program.doubleClickRow(1);
    OnModal([](QWidget *modal) {
        QTest::keyClicks(modal->findChild<QLineEdit *>("chNomFutur"), "autre");
        modal->close();
    });
    program.doubleClickRow(1);
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "  Yves: B ", "Xavier - C", "Walter - D"}));

    // Enter is OK; an empty name is stored as it is.
    OnModal([](QWidget *modal) {
        modal->findChild<QLineEdit *>("chNomFutur")->clear();
        // Return in the field works through the dialog's default button, "Ok", without the focus
        // leaving the field.
        QTest::keyClick(modal->findChild<QLineEdit *>("chNomFutur"), Qt::Key_Return);
    });
    program.doubleClickRow(0);
    QCOMPARE(program.finalNames().value(0), QString());
}

// clang-format off
void TestWindows::editDialogKeys_data()
{
    // The number of times Tab is pressed from chNomFutur: 0 stays in the field, 1 reaches "Ok", 2
    // reaches "Annuler". Return on "Annuler" must cancel, although "Ok" is the default button for
    // the rest of the dialog.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("changed");
    // The dialog opens with the focus in chNomFutur; Tab reaches "Ok", then
    // "Annuler".
    QTest::newRow("annuler/entrée") << 2 << int(Qt::Key_Return) << false;
    QTest::newRow("annuler/entrée du pavé") << 2 << int(Qt::Key_Enter) << false;
    QTest::newRow("annuler/espace") << 2 << int(Qt::Key_Space) << false;
    QTest::newRow("ok/entrée") << 1 << int(Qt::Key_Return) << true;
    QTest::newRow("ok/espace") << 1 << int(Qt::Key_Space) << true;
    QTest::newRow("champ/entrée") << 0 << int(Qt::Key_Return) << true;
    QTest::newRow("champ/échap") << 0 << int(Qt::Key_Escape) << false;
    QTest::newRow("annuler/échap") << 2 << int(Qt::Key_Escape) << false;
}
// clang-format on

void TestWindows::editDialogKeys()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(bool, changed);
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");

    QString focused;
    OnModal([&](QWidget *modal) {
        QTest::keyClicks(modal->findChild<QLineEdit *>("chNomFutur"), "Yves - Bis");
        // The focus widget is asked for again at each turn because Tab moves the focus, and the
        // next key has to go to the control just reached.
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Kept before the last key, which closes the dialog and takes the focus away. It is
        // compared after the dialog has gone, to tell a wrong tab order from a key that did the
        // wrong thing.
        focused = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_VERIFY(!modal->isVisible());
    });
    program.doubleClickRow(1);
    QCOMPARE(focused, QStringList({"chNomFutur", "btOk", "btCancel"}).value(tabs));
    QCOMPARE(program.finalNames().value(1), changed ? QStringLiteral("Yves - Bis") : QStringLiteral("Yves - B"));
}

// Compares the column with the engine after a scan, a selection, an edit, an exchange and two
// sorts, then runs the renaming and looks for each file where the column said it would be. Each
// change starts a new forecast in another thread, so each comparison is preceded by a wait until
// it is done.
void TestWindows::destinationColumn()
{
    const std::string dir = m_dir->path();
    writeClashes(dir);
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");
    QTableView *list = program.list();
    QCOMPARE(list->model()->columnCount(), 3);
    QCOMPARE(list->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Destination"));
    // Asks the engine directly, in this thread, about the rows in their present order. The
    // argument lists the selected rows, and an empty list stands for all of them.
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
    // With 01 out of the run, its copy 02 is the first to claim "Adele - Hello" and goes to final.
    // 05 is still a duplicate, because the file it equals was in final from the start.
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
    // Now 01, 02 and 03 share "Hello - Adele" and clash as before. 05 is called "Bohemian Rhapsody
    // - Queen", which final does not hold, so it is free to go there.
    QCOMPARE(program.finalNames().value(0), QStringLiteral("Hello - Adele"));
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), forecast({}));
    QCOMPARE(program.destinations().value(1), QStringLiteral("doublon"));

    // Sorting on the column brings the clashes together, the name columns'
    // flags untouched. A run takes the rows in the list's order, so the
    // forecast follows it: the signed file, now first, would reach final.
    program.clickHeader(2);
    QCOMPARE(program.frmMain.catalogue().ColumnDescending, (std::array<bool, 3>{false, false, true}));
    // The sort goes by the texts, here descending and without regard to case: TailleDifferente
    // (03), then the five "final" in the order they had, then doublon (02). The new order gives
    // the shared name to 03, so 01 and 02, which differ from it, both become TailleDifferente.
    QCOMPARE(program.fileNames(),
             QStringList({"03 HELLO.KAR", "01 hello.kar", "04 hello long.kar", "05 queen.kar",
                          QString::fromLatin1("06 caf\xE9.kar"), "07 sos.kar", "02 hello copie.kar"}));
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(),
             QStringList({"final", "TailleDifferente", "final", "final", "final", "final", "TailleDifferente"}));
    QCOMPARE(program.destinations(), forecast({}));
    program.clickHeader(2);
    QCOMPARE(program.frmMain.catalogue().ColumnDescending, (std::array<bool, 3>{false, false, false}));
    // Ascending by the forecast just shown: the five "final" come first, which leaves the two
    // TailleDifferente, 01 and 02, at places 5 and 6.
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
        // A file takes its new name in final alone. In the other folders, and when it stays, it
        // keeps the name it had, in its raw bytes.
        const std::string name = where == "final" ? FinalFileName(rows[i].FinalName) : rows[i].RawName;
        const std::string folder = where == "reste" ? dir : dir + "/" + where.toStdString();
        QVERIFY2(!ReadFile(folder, name).isNull(), qPrintable(where + "/" + QString::fromStdString(name)));
    }
    QCOMPARE(program.list()->model()->rowCount(), 0);
}

void TestWindows::destinationSortFollowsSelection()
{
    const std::string dir = m_dir->path();
    writeClashes(dir);
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");
    QTRY_VERIFY(!program.frmMain.isForecasting());
    const QStringList names = program.fileNames();
    QCOMPARE(names.size(), 7);

    // The heading is clicked at once after the selection changed: the sort
    // goes by the forecast of that selection ("reste" but for the two), not
    // by the one shown a moment before.
    program.clickRow(1);
    program.clickRow(4, Qt::ControlModifier);
    // Clicked without waiting for the forecast that the selection has just started, which is the
    // point of the test. The window has to wait for it by itself.
    program.clickHeader(2);
    // For rows 1 and 4 selected the texts are reste, final, reste, reste, doublon, reste, reste.
    // Descending puts the five "reste" first in their old order, then row 1 in final and row 4 in
    // doublon.
    QCOMPARE(program.fileNames(), QStringList({names[0], names[2], names[3], names[5], names[6], names[1], names[4]}));
    // The selection follows its rows, and so does the forecast.
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), QStringList({"reste", "reste", "reste", "reste", "reste", "final", "doublon"}));
}

// clang-format off
void TestWindows::destinationColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("palette/claire") << false;
    QTest::newRow("palette/sombre") << true;
}
// clang-format on

void TestWindows::destinationColours()
{
    QFETCH(bool, dark);
    const QPalette palette = FusionPalette(dark);
    const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    // Rows that go to final have no tint, nor do those that stay because they are not selected.
    // The tint for a row that stays because of a problem is asked for with a third argument, as
    // twoKindsOfStaying() does.
    QCOMPARE(DestinationDelegate::rowBackground(int(Destination::Final), palette).style(), Qt::NoBrush);
    QCOMPARE(DestinationDelegate::rowBackground(int(Destination::Stayed), palette).style(), Qt::NoBrush);
    // Not a valid colour yet, so the first tint always differs from it. On the second turn it
    // holds the first tint, and the two clashes must not look the same.
    QColor previous;
    for (const Destination clash : {Destination::Doublon, Destination::TailleDifferente}) {
        const QColor tint = DestinationDelegate::rowBackground(int(clash), palette).color();
        // Seen at a glance, and the text still easy to read over it.
        QVERIFY2(Contrast(tint, base) >= 1.15, qPrintable(tint.name()));
        QVERIFY2(Contrast(tint, text) >= 4.5, qPrintable(tint.name()));
        QVERIFY(tint != previous);
        previous = tint;
    }
}

// clang-format off
void TestWindows::buttonKeys_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("btExtraction/entrée") << "btExtraction" << int(Qt::Key_Return);
    QTest::newRow("btExtraction/entrée du pavé") << "btExtraction" << int(Qt::Key_Enter);
    QTest::newRow("btExtraction/espace") << "btExtraction" << int(Qt::Key_Space);
    QTest::newRow("btnEchange/entrée") << "btnEchange" << int(Qt::Key_Return);
    QTest::newRow("btnRemplace/entrée") << "btnRemplace" << int(Qt::Key_Return);
    QTest::newRow("chkSmart/entrée") << "chkSmart" << int(Qt::Key_Return);
}
// clang-format on

void TestWindows::buttonKeys()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    // Written after the scan, so the list does not know it yet: "btExtraction" has a fifth row to
    // bring in, where it would otherwise find the same four.
    QVERIFY(WriteFile(m_dir->path(), "echo.kar", Song("E", "Victor")));
    // Gives "btnRemplace" a name to change: "Zoe - A" would become "A". The other buttons ignore
    // these fields.
    program.chooseMode("Efface");
    program.type("lblDebut", "Zoe - ");
    // What each button changes.
    const auto state = [&] {
        return program.fileNames().join('|') + program.finalNames().join('|')
            + QString::number(program.control<QCheckBox>("chkSmart")->isChecked());
    };
    const QString before = state();

    auto *target = program.control<QAbstractButton>(button.toLatin1().constData());
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key));
    QTRY_VERIFY(state() != before);
    // The key must press its own button and nothing else, for instance not also open the
    // confirmation of a renaming.
    QVERIFY(!QApplication::activeModalWidget());
}

// clang-format off
void TestWindows::listKeys_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("touche/F2") << "F2";
    QTest::newRow("touche/entrée") << "Return";
    QTest::newRow("touche/entrée du pavé") << "Enter";
    QTest::newRow("menu/Modifier le nom final") << "menu";
}
// clang-format on

void TestWindows::listKeys()
{
    QFETCH(QString, way);
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    QTableView *list = program.list();
    list->setFocus();
    // Row 2 is current: the keyboard edits it.
    program.clickRow(2);

    QString shownName;
    // Armed before the menu or the key, as the dialog opens inside either. In the menu row a
    // handler for the pop-up waits at the same time; each looks for its own kind of window, so
    // they do not get in each other's way.
    OnModal([&](QWidget *modal) {
        QCOMPARE(modal, &program.frmModif);
        shownName = modal->findChild<QLineEdit *>("chNom")->text();
        QTest::keyClicks(modal->findChild<QLineEdit *>("chNomFutur"), "Xavier - Bis");
        QTest::keyClick(modal->findChild<QLineEdit *>("chNomFutur"), Qt::Key_Return);
    });
    if (way == "menu") {
        const QPoint at = list->visualRect(list->model()->index(2, 0)).center();
        QString item;
        OnPopup([&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->text() == QStringLiteral("Modifier le nom final…")) {
                    item = action->text();
                    menu->setActiveAction(action);
                }
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        QCOMPARE(item, QStringLiteral("Modifier le nom final…"));
    } else {
        // Qt tells the Return of the main keyboard from the Enter of the number pad, and a window
        // that handles one of them does not handle the other for free.
        const Qt::Key key = way == "F2" ? Qt::Key_F2 : way == "Return" ? Qt::Key_Return : Qt::Key_Enter;
        QTest::keyClick(list, key);
    }
    QTRY_VERIFY(!program.frmModif.isVisible());
    QCOMPARE(shownName, QStringLiteral("Charlie Song.kar"));
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "Yves - B", "Xavier - Bis", "Walter - D"}));
}

void TestWindows::selectAllKey()
{
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    QTableView *list = program.list();

    // From a button as from the list: every row.
    program.control<QWidget>("btExtraction")->setFocus();
    // The key goes to a button and the list must react, so the shortcut belongs to the window and
    // not to the list. The second half checks the limit of that: a text field with the focus keeps
    // Ctrl+A for its own text.
    QTest::keyClick(program.control<QWidget>("btExtraction"), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 4);
    list->clearSelection();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 4);

    // In a text field, Ctrl+A is the field's own.
    list->clearSelection();
    program.type("lblDebut", "motif");
    QTest::keyClick(program.control<QWidget>("lblDebut"), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(program.control<QLineEdit>("lblDebut")->selectedText(), QStringLiteral("motif"));
    QVERIFY(list->selectionModel()->selectedRows().isEmpty());
}

namespace {

// Rows whose every text changes at once, as "Echange" or a forecast changes
// a whole column.
class Generations : public QAbstractTableModel
{
public:
    // A table has no rows below its cells, so a valid parent must give 0. The 1000 rows are far
    // more than the small view can show at once.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1000; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return QStringLiteral("%1 - %2").arg(index.row()).arg(m_generation);
    }
    // Changes the text of each cell, then announces it in a single signal from the first cell to
    // the last. The view has to work out for itself which part of that it shows.
    void nextGeneration()
    {
        ++m_generation;
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    int m_generation = 0;
};

// The parts of a widget painted since the last look.
class PaintedRegion : public QObject
{
public:
    // Sees the events sent to this very widget. For a list that means its viewport, where the rows
    // are painted, and not the view around it.
    explicit PaintedRegion(QWidget *widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    // Adds up the regions of the paint events until a test resets them. Returning false lets the
    // event go on to the widget, which still paints as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

// Uses the view with a model of its own, without the program, to have many rows at little cost. It
// checks that changes are repainted when the list is scrolled to its middle, that the rows stay
// low, and that the keys and the selection cope with the whole length.
void TestWindows::listOfManyRows()
{
    Generations model;
    CatalogueView view;
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.scrollTo(model.index(500, 0), QAbstractItemView::PositionAtCenter);

    // A change of every row repaints all that shows, wherever the list is.
    PaintedRegion paints(view.viewport());
    // Waits for the first painting, then forgets it, so that what is collected afterwards comes
    // from the change of the model.
    QTRY_VERIFY(!paints.painted.isEmpty());
    paints.painted = {};
    model.nextGeneration();
    QTRY_VERIFY(paints.painted.contains(view.viewport()->rect()));
    // A change of a few rows repaints them.
    paints.painted = {};
    emit model.dataChanged(model.index(500, 0), model.index(501, 1));
    QTRY_VERIFY(!paints.painted.isEmpty());

    // Rows as tall as a line of text; Home and End go to the list's ends.
    QCOMPARE_LT(view.rowHeight(0), 2 * view.fontMetrics().height());
    view.setCurrentIndex(model.index(500, 1));
    // In a plain QTableView, Home and End move along the row and need Ctrl to reach the first or
    // last one. Here they must go to the ends of the list by themselves.
    QTest::keyClick(&view, Qt::Key_End);
    QCOMPARE(view.currentIndex().row(), 999);
    QTest::keyClick(&view, Qt::Key_Home);
    QCOMPARE(view.currentIndex().row(), 0);

    // Every row, whole, in one range.
    view.selectAll();
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1000);
    // One range for the thousand rows, not one for each, so that work done for each range of the
    // selection does not grow with the list.
    QCOMPARE(view.selectionModel()->selection().size(), 1);
    QVERIFY(view.selectionModel()->isRowSelected(999, {}));
}

// Goes through the controls of the four windows as a screen reader would meet them. Each must have
// some name, and those in the table exactly the name given there.
void TestWindows::accessibleNames()
{
    Program program;
    // Controls that show no caption of their own are named after their hint
    // or their label.
    const std::map<QString, QString> expected{
        {"TfrmMain/cbChoix", "Mode du remplacement"},
        {"TfrmMain/lblDebut", "Motif 1 - Remplacer quoi?"},
        {"TfrmMain/lblFini", "Motif 2 - Par quoi?"},
        {"TfrmMain/SpeedButton1", "Explications"},
        {"TfrmMain/btChoix", "Choix du répertoire"},
        {"TfrmMain/btnRenomage", "Renommer"},
        {"TfrmMain/chkSmart", "ignorer fichier déjà renommés"},
        {"TfrmModif/chNom", "Nom du fichier:"},
        {"TfrmModif/chNomPropose", "Nom proposé:"},
        {"TfrmModif/chNomFutur", "Nom futur:"},
        {"TfrmModif/btCancel", "Annuler"},
    };
    int named = 0;
    for (QWidget *window :
         std::initializer_list<QWidget *>{&program.frmMain, &program.frmModif, &program.frmAide, &program.frmAPropos}) {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
                || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractItemView *>(widget)
                || qobject_cast<QProgressBar *>(widget) || qobject_cast<QGroupBox *>(widget);
            // The combo box's own field and the list's header speak for
            // their owners.
            if (!control || widget->objectName().isEmpty() || widget->objectName().startsWith("qt_"))
                continue;
            const QString where = window->objectName() + "/" + widget->objectName();
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(accessible, qPrintable(where));
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(where));
            if (const auto wanted = expected.find(where); wanted != expected.end()) {
                QCOMPARE(name, wanted->second);
                // Counts the entries of the table that were met. Without the final comparison, a
                // control renamed in the program would simply drop out of the check.
                ++named;
            }
        }
    }
    QCOMPARE(named, int(expected.size()));
}

void TestWindows::helpAndAbout()
{
    Program program;

    bool stillOpen = false;
    OnModal([&](QWidget *modal) {
        QCOMPARE(modal, &program.frmAide);
        // Button2 must leave the help open and Button1 must close it. The state between the two
        // clicks is kept, as it cannot be seen any more once the click that opened the help has
        // returned.
        QTest::mouseClick(modal->findChild<QPushButton *>("Button2"), Qt::LeftButton);
        stillOpen = modal->isVisible();
        QTest::mouseClick(modal->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    program.click("SpeedButton1");
    QVERIFY(stillOpen);
    QVERIFY(!program.frmAide.isVisible());

    MailCatcher mail;
    // Catches "mailto:" links, so that no mail program starts. The handler is a local object and
    // has to be unregistered before it goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
    OnModal([&](QWidget *modal) {
        QCOMPARE(modal, &program.frmAPropos);
        QTest::mouseClick(modal->findChild<QLabel *>("Label7"), Qt::LeftButton);
        // The link opened, nothing shown, the window still there.
        QCOMPARE(QApplication::activeModalWidget(), modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    program.click("Button1");
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(mail.opened, QList<QUrl>({QUrl(QStringLiteral("mailto:tunabel@example.org"))}));
    QVERIFY(!program.frmAPropos.isVisible());
    // Escape counts as accepting in this window: there is nothing in it to cancel.
    QCOMPARE(program.frmAPropos.result(), int(QDialog::Accepted));

    OnModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    program.click("Button1");
    QVERIFY(!program.frmAPropos.isVisible());
}

// The chooser of the tests throws while the window handles a click. The exception must end as a
// message box, with the window no longer marked as busy, and the next click must work as if
// nothing had happened.
void TestWindows::exceptionIsShownAndProgramGoesOn()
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
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    QCOMPARE(program.fileNames().size(), 4);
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
void TestWindows::forecastErrorWhileWaitedForCanBeAnswered()
{
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    // The first forecast must have finished with the real functions before the table is changed:
    // its thread reads that table.
    QTRY_VERIFY(!program.frmMain.isForecasting());

    CurrentFsOps().fstatat = FstatatThatThrowsBeside;
    // Puts the real functions back however the test ends, including a check that fails and returns
    // early. It is declared after the Program and so runs before the windows are destroyed.
    const auto restore = qScopeGuard([] { CurrentFsOps() = RealFsOps(); });
    QString shown;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown = box->text();
        // A mouse event and not button->click(), which would press the button without passing
        // through the event handling and so would work even with input blocked.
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
            // Leaves at once, without destructors: the window's thread is stuck, and an orderly
            // exit would wait for it.
            std::_Exit(1);
        }
    });
    // "Echange" asks for a new forecast; the sort waits for it.
    program.click("btnEchange");
    // The names have just changed, so the sort cannot use the old forecast and waits for the new
    // one, which throws in its thread. The box has to open after input has been let through again.
    program.clickHeader(2);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shown, QStringLiteral("le disque ne répond plus"));
    QVERIFY(!program.frmMain.isBusy());
    QVERIFY(!program.frmMain.isForecasting());
}

// Tries to use the window from inside a scan. Each attempt would leave a trace if it got through:
// a second run of the chooser, a letter in the field, another order of the rows, or a closed
// window.
void TestWindows::noInputWhileBusy()
{
    for (int i = 0; i < 50; ++i)
        QVERIFY(WriteFile(m_dir->path(), "song " + std::to_string(i) + ".kar", Song("Title", "Performer")));
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    QCOMPARE(program.chooser->runs, 1);

    // Past the progress bar's interval, so that the scan's first report
    // turns the loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Runs while the scan lets the event loop turn: every click, key and
    // close request is dropped.
    bool ranDuringScan = false;
    bool closed = true;
    // Queued before the scan and run when the event loop next turns, which happens during the
    // scan. isBusy() is kept to prove it, as the checks would mean nothing if this ran after the
    // scan was over.
    QTimer::singleShot(0, &program.frmMain, [&] {
        ranDuringScan = program.frmMain.isBusy();
        program.click("btChoix");
        QTest::keyClick(program.control<QWidget>("lblDebut"), Qt::Key_A);
        program.clickHeader(0);
        // close() returns false when the window refuses. The variable starts as true, so the check
        // also fails if this function never ran.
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
    // Names compare as text: "song 9.kar" comes after "song 49.kar" and is therefore the first of
    // the fifty in descending order.
    QCOMPARE(program.fileNames().value(0), QStringLiteral("song 9.kar"));
}

void TestWindows::progressPaintsWhatTheTurnAskedFor()
{
    QProgressBar bar;
    bar.setValue(0);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // Works off what showing the bar left in the queue, so that a later painting can only come
    // from the request made below.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    ProgressBarSink sink(&bar, 20);
    PaintedRegion paints(&bar);

    // A repaint asked for while the events run (by a timer here, by the
    // desktop showing the window again there) is done before the sink gives
    // the thread back, not at its next turn, tens of milliseconds later.
    QTimer asking;
    asking.setSingleShot(true);
    // The timer is due at once but fires only when showNow() turns the event loop. It then asks
    // for a repaint in the middle of that turn, and the check right after the call gives no other
    // chance for it to be done.
    connect(&asking, &QTimer::timeout, &bar, qOverload<>(&QWidget::update));
    asking.start(0);
    sink.showNow();
    QVERIFY(!paints.painted.isEmpty());
}

void TestWindows::progressKeepsTheWindowAlive()
{
    QProgressBar bar;
    ProgressBarSink sink(&bar, 20);
    int ticks = 0;
    QTimer timer;
    // A timer of 0 ms fires about once for each turn of the event loop, which makes the counter a
    // measure of how often the sink let events through.
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);

    // A long operation reporting every 2 ms for about 200 ms.
    QElapsedTimer clock;
    clock.start();
    sink.setMaximum(100);
    for (int position = 1; position <= 100; ++position) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        sink.setPosition(position);
        // The bar may lag behind the reports, since not each of them is shown, but it must never
        // run ahead.
        QVERIFY(bar.value() <= position);
    }
    // The bar never stays behind at the end of a run.
    QCOMPARE(bar.value(), 100);
    // The loop turned throughout, but not on every report.
    QVERIFY2(ticks >= 4, qPrintable(QString::number(ticks)));
    // One turn at most for each 20 ms interval, with two to spare. For a run of 200 ms that allows
    // 12 ticks, while a turn at each report would give about 100.
    QVERIFY2(ticks <= clock.elapsed() / 20 + 2, qPrintable(QString::number(ticks)));

    // Beyond the maximum the bar is full; an empty run shows an empty bar,
    // not the "busy" animation of a 0..0 range.
    sink.setPosition(250);
    QCOMPARE(bar.value(), 100);
    // Qt shows a bar whose minimum and maximum are both 0 as busy. An operation with nothing to do
    // must not look like one without an end, so the range has to stay open.
    sink.setMaximum(0);
    sink.setPosition(0);
    QVERIFY(bar.maximum() > bar.minimum());
    QCOMPARE(bar.value(), 0);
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

// Asks the model for the texts row by row, without showing a tip. What the window does to a text
// before it is displayed is checked in toolTipShowsMarkupAsText().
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

// One file for each reason the column can give, in the order of the list, so that the expected
// texts can be read next to the files. A selection and three edits then bring in the reasons that
// tags alone do not produce here.
void TestWindows::destinationToolTips()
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
    // Same name as the next file but another length, so that file is not a duplicate of it and the
    // tip must speak of another file and not of an identical one.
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
    program.chooser->path = dir;
    program.click("btChoix");
    QTRY_VERIFY(!program.frmMain.isForecasting());

    // Added after the name when it has a blank at one of its ends: the blanks are drawn as "␣",
    // and this line explains the sign. It starts with its own line feed.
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
    // No row is selected, and "ACDC" begins one name only, so just row 5 gets the slash. The next
    // two edits select their row first.
    program.click("btnRemplace");
    program.clickRow(4);
    program.chooseMode("Efface");
    program.type("lblDebut", "ABBA - SOS");
    program.click("btnRemplace");
    program.clickRow(6);
    program.chooseMode("Exact");
    program.type("lblDebut", "07");
    // "07 song.kar" loses two characters and gains 260, which makes 269 bytes, more than the 255 a
    // file name can have.
    program.type("lblFini", QString(260, u'x'));
    program.click("btnRemplace");
    // Needed before the tips are read: with row 6 still selected, the other rows would say that
    // they are outside the selection.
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

void TestWindows::destinationToolTipsOfAFolderThatTakesNothing()
{
    // "final" is a file: no file can go there, and the tool tip says why.
    const std::string dir = m_dir->path();
    QVERIFY(WriteFile(dir, "a.kar", Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir, "final", "pas un dossier"));
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QCOMPARE(ToolTips(program.list()),
             QStringList{"Restera dans le répertoire\n« final » ne peut recevoir aucun fichier : ce n'est pas un "
                         "répertoire"});
}

void TestWindows::twoKindsOfStaying_data()
{
    // The same rows, and above all the same column "dark", which the test fetches by that name.
    destinationColours_data();
}

// Two rows show the same word, "reste", for different reasons, and must not look alike. b.kar is
// selected but has nowhere to go: a.kar takes the name, and doublon holds another b.kar. c.kar is
// merely not selected.
void TestWindows::twoKindsOfStaying()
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
    // Given to the list itself, as the delegate's colours are worked out from the palette of the
    // view it paints for.
    list->setPalette(palette);
    program.chooser->path = dir;
    program.click("btChoix");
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
    // The last argument asks for the tint of a row that stays because of a problem. Without it,
    // the same destination has no background at all.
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

// Looks at the column before and after the forecast arrives. The first checks must follow the
// click directly: anything that turned the event loop in between could let the forecast finish,
// and there would be no "…" left to see.
void TestWindows::forecastInProgress()
{
    const std::string dir = m_dir->path();
    writeClashes(dir);
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");
    QTableView *list = program.list();
    QHeaderView *header = list->horizontalHeader();
    // Until the forecast is known, the column says it is coming.
    QVERIFY(program.frmMain.isForecasting());
    QCOMPARE(program.destinations(), QStringList(7, QStringLiteral("…")));
    QVERIFY(list->model()->index(0, 2).data(CatalogueModel::DestinationRole).isNull());
    // Taken while the cells still say "…". That they are the same afterwards means the column was
    // made wide enough in advance for the longest destination, and the headings do not jump under
    // the mouse.
    const QList<int> widths{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)};
    QTRY_VERIFY(!program.frmMain.isForecasting());
    QVERIFY(!program.destinations().contains(QStringLiteral("…")));
    // The columns keep their widths when it arrives.
    QCOMPARE((QList<int>{header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)}), widths);
    QVERIFY(header->sectionSize(2) >= list->fontMetrics().horizontalAdvance("TailleDifferente"));
}

void TestWindows::toolTipShowsMarkupAsText()
{
    // A name that looks like markup is shown as it is written.
    QVERIFY(WriteFile(m_dir->path(), "<i>gras.kar", Song("Hello", "Adele")));
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    program.chooseMode("Exact");
    program.type("lblDebut", "Hello");
    // Gives the final name some markup too: "Adele - <i>Hello". The file name and the final name
    // then each appear in one of the two tips looked at.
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
            // QToolTip draws with a private class of Qt, which can be recognised by its name only.
            // It is a QLabel, so its format tells whether the text is read as markup.
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = qobject_cast<QLabel *>(widget);
        }
        QVERIFY(tip);
        // Either way is right: plain text, where the "<" needs no care, or rich text in which it
        // was escaped.
        QVERIFY2(tip->textFormat() == Qt::PlainText || tip->text().contains(QStringLiteral("&lt;i&gt;")),
                 qPrintable(tip->text()));
        QToolTip::hideText();
        // The tip has to be gone before the next column, or the loop above could find the old one
        // again.
        QTRY_VERIFY(!QToolTip::isVisible());
    }
}

void TestWindows::refusedNamesAreSaid()
{
    // A slash brought in by an edit: the file goes to TailleDifferente, as
    // it always has, and the run says why.
    const std::string dir = m_dir->path();
    QVERIFY(WriteFile(dir, "acdc.kar", Song("High Voltage", "ACDC")));
    QVERIFY(WriteFile(dir, "sos.kar", Song("SOS", "ABBA")));
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");
    program.chooseMode("Commence par");
    program.type("lblDebut", "ACDC");
    program.type("lblFini", "AC/DC");
    program.click("btnRemplace");

    QString title, text;
    // The first box is the question and the second the report, as in renameProblemsAreSaid(). This
    // time no file stays behind, and the report is shown because a name was refused.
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
    // sos.kar reaches final. acdc.kar, proposed as "AC/DC - High Voltage", goes to
    // TailleDifferente under its old name, because a slash cannot be part of a file name.
    QCOMPARE(text,
             QStringLiteral("1 fichier(s) dans final, 0 dans doublon, 1 dans TailleDifferente, "
                            "0 resté(s) dans le répertoire.\n\n"
                            "1 fichier(s) dans TailleDifferente, nom refusé : il contient « / »"));
    QCOMPARE(ReadFile(dir + "/TailleDifferente", "acdc.kar"), Song("High Voltage", "ACDC"));
}

// Tells what may clear the summary of a run from what must not. A click, a selection and a sort
// leave it; an edit of several names replaces it by its own; a hand edit and a scan empty it.
void TestWindows::summaryStaysUntilTheListChanges()
{
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");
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
    // Three names, because one of the four files was moved by the run before.
    QCOMPARE(bilan->text(), QStringLiteral("Echange : 3 nom(s) final(aux) changé(s)."));
    // So does a hand edit, and a new scan, which leave nothing said.
    QTableView *list = program.list();
    program.frmMain.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&program.frmMain));
    // Current but not selected, so that F2 has a row to edit while the selection stays empty.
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

// clang-format off
void TestWindows::editsSayHowManyNamesChanged_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("motif1");
    QTest::addColumn<QString>("motif2");
    QTest::addColumn<QString>("said");
    // Final names: "Zoe - A", "Yves - B", "Xavier - C", "Walter - D".
    QTest::newRow("Exact/two names") << "Exact" << "r - " << "r -- " << "Remplace : 2 nom(s) final(aux) changé(s).";
    QTest::newRow("Commence par/one name") << "Commence par" << "Zoe" << "Zoey" << "Remplace : 1 nom(s) final(aux) changé(s).";
    QTest::newRow("Efface/every name") << "Efface" << " - " << "" << "Remplace : 4 nom(s) final(aux) changé(s).";
    QTest::newRow("Exact/nothing matches") << "Exact" << "Queen" << "Freddie" << "Remplace : 0 nom(s) final(aux) changé(s).";
    QTest::newRow("Exact/empty motif") << "Exact" << "" << "x" << "Remplace : 0 nom(s) final(aux) changé(s).";
    // The motif is found, but the name comes out the same. The count is of names that changed and
    // not of names that matched.
    QTest::newRow("Exact/replaced by itself") << "Exact" << "Zoe" << "Zoe" << "Remplace : 0 nom(s) final(aux) changé(s).";
    QTest::newRow("no mode") << "Exactement" << "Zoe" << "x" << "Remplace : 0 nom(s) final(aux) changé(s).";
    QTest::newRow("Echange") << QString() << QString() << QString() << "Echange : 4 nom(s) final(aux) changé(s).";
}
// clang-format on

void TestWindows::editsSayHowManyNamesChanged()
{
    QFETCH(QString, mode);
    QFETCH(QString, motif1);
    QFETCH(QString, motif2);
    QFETCH(QString, said);
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    // The "Echange" row has a null mode, which stands for the other button; the motifs are not
    // used then.
    if (mode.isNull()) {
        program.click("btnEchange");
    } else {
        program.chooseMode(mode);
        program.type("lblDebut", motif1);
        program.type("lblFini", motif2);
        program.click("btnRemplace");
    }
    QCOMPARE(program.control<QLabel>("lblBilan")->text(), said);
}

void TestWindows::focusOnTheListAfterRunAndUndo()
{
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");
    program.clickRow(0);
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    // The focus is put on the button first, so that finding it on the list afterwards shows that
    // the window moved it there. The undo below is checked in the same way, starting from another
    // button.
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

// clang-format off
void TestWindows::emptyFolderSaysSo_data()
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

void TestWindows::emptyFolderSaysSo()
{
    QFETCH(QStringList, files);
    QFETCH(bool, skipRenamed);
    QFETCH(QString, said);
    const std::string dir = m_dir->path();
    for (const QString &file : files)
        QVERIFY(WriteFile(dir, file.toStdString(), Song("Hello", "Adele")));
    Program program;
    // Set before the folder is chosen, since choosing it starts the scan that takes the box into
    // account.
    program.control<QCheckBox>("chkSmart")->setChecked(skipRenamed);
    program.chooser->path = dir;
    program.click("btChoix");
    QCOMPARE(program.list()->model()->rowCount(), 0);
    auto *list = qobject_cast<CatalogueView *>(program.list());
    QCOMPARE(list->emptyText(), said);
    // Painted where the rows would be.
    QImage shown(list->viewport()->size(), QImage::Format_ARGB32);
    shown.fill(Qt::white);
    // Painted once with the text and once without, on two images that start out the same. A
    // difference between them can only be the text, whatever the font or the style.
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

// Compares the arrow in the heading with the clicks. Column 1 goes descending, is left for column
// 2, and on the next click goes ascending: its direction was kept while another column was in use.
void TestWindows::sortIndicatorFollowsTheClicks()
{
    writeSongs(m_dir->path());
    Program program;
    QHeaderView *header = program.list()->horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    const auto indicator = [&] { return std::pair(header->sortIndicatorSection(), header->sortIndicatorOrder()); };
    // A scan lists by file name, ascending.
    QCOMPARE(indicator(), std::pair(0, Qt::AscendingOrder));
    program.clickHeader(0);
    QCOMPARE(indicator(), std::pair(0, Qt::DescendingOrder));
    program.clickHeader(0);
    QCOMPARE(indicator(), std::pair(0, Qt::AscendingOrder));
    // Each column keeps its own direction: its first click sorts descending.
    program.clickHeader(1);
    QCOMPARE(indicator(), std::pair(1, Qt::DescendingOrder));
    QCOMPARE(program.finalNames().first(), QStringLiteral("Zoe - A"));
    program.clickHeader(2);
    QCOMPARE(indicator(), std::pair(2, Qt::DescendingOrder));
    program.clickHeader(1);
    QCOMPARE(indicator(), std::pair(1, Qt::AscendingOrder));
    QCOMPARE(program.finalNames().first(), QStringLiteral("Walter - D"));
    // A new scan lists by file name again.
    program.click("btExtraction");
    QCOMPARE(indicator(), std::pair(0, Qt::AscendingOrder));
}

namespace {

// Qt's own French texts, for as long as it lives.
class QtFrench
{
public:
    // The translator comes from a function shared with the program and is not deleted here. It is
    // null when Qt's French texts are not found, and then nothing is installed or removed.
    QtFrench()
        : m_translator(QtFrenchTranslator())
    {
        if (m_translator)
            QCoreApplication::installTranslator(m_translator);
    }
    ~QtFrench()
    {
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator);
    }
    bool loaded() const { return m_translator != nullptr; }

private:
    QTranslator *m_translator;
};

} // namespace

// clang-format off
void TestWindows::messageBoxButtonsInTheWindowsLanguage_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("français") << false << "Confirmez le renommage des fichiers" << "OK" << "Annuler";
    QTest::newRow("english") << true << "Confirm the renaming of the files" << "OK" << "Cancel";
}
// clang-format on

void TestWindows::messageBoxButtonsInTheWindowsLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, title);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    // As the program's entry chooses them: the program's English, or Qt's
    // own French texts.
    std::optional<English> inEnglish;
    // One of the two is filled, before the Program, so that the windows and the boxes they open
    // are in the same language. Both outlive the windows.
    std::optional<QtFrench> inFrench;
    if (english) {
        inEnglish.emplace();
    } else {
        inFrench.emplace();
        // The French buttons come from Qt's own translation files, which are a separate package.
        // Without them the row is skipped and not failed.
        if (!inFrench->loaded())
            QSKIP("Qt's French translations (qt6-translations-l10n) are not installed: scripts/setup.sh installs them");
    }
    writeSongs(m_dir->path());
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    QString shownTitle;
    QStringList buttons;
    OnModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        shownTitle = box->windowTitle();
        buttons << box->button(QMessageBox::Ok)->text() << box->button(QMessageBox::Cancel)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    program.click("btnRenomage");
    QCOMPARE(shownTitle, title);
    // The "&" of a shortcut letter depends on the platform and the language, so it is taken out
    // before the comparison.
    buttons.replaceInStrings(QStringLiteral("&"), QString());
    QCOMPARE(buttons, QStringList({ok, cancel}));
}

void TestWindows::undoQuestionInEnglish()
{
    // The date of the run as English writes it: no "à" in an English
    // question.
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.chooser->path = dir;
    program.click("btChoix");
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.click("btnRenomage");
    // Installed after the renaming: the window stays French, and the text of the question, built
    // below, is the one thing that needs English.
    const English english;
    const QString question = UndoQuestionText(PreviewUndo(dir + "/"), DisplayName(dir + "/"));
    // Captures the day, the month as a word and the year. The month is then compared with the
    // English name of the present one, since the run took place a moment ago.
    const QRegularExpression firstLine(QStringLiteral("^Undo the renaming of (\\d{1,2}) (\\w+) (\\d{4}) at "
                                                      "\\d\\d:\\d\\d:\\d\\d\\?\n"));
    const QRegularExpressionMatch match = firstLine.match(question);
    QVERIFY2(match.hasMatch(), qPrintable(question));
    const QDate today = QDate::currentDate();
    QCOMPARE(match.captured(2), QLocale(QLocale::English).monthName(today.month()));
    QVERIFY(!question.contains(QStringLiteral(" à ")));
}

void TestWindows::nonDefniniIsTheSameInEnglish()
{
    // A file with a title and no performer: the proposal is part of a file's
    // name, the same whatever the window's language.
    QVERIFY(WriteFile(m_dir->path(), "titre.kar", KarFile({"@THello"})));
    const English english;
    Program program;
    program.chooser->path = m_dir->path();
    program.click("btChoix");
    // "Non défnini" takes the place of the missing performer. It ends up on the disk as part of a
    // name, so the translation must leave it alone, odd spelling included, while the heading
    // checked below does change.
    QCOMPARE(program.finalNames(), QStringList{QStringLiteral("Non défnini - Hello")});
    // The interface itself is English.
    QCOMPARE(program.list()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Final name"));
}

// The other tests use a chooser that opens no dialog. This one takes the real chooser and has it
// set up a file dialog, then looks at what that dialog would list and let the user pick.
void TestWindows::chooserShowsTheKarFiles()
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
    // Sets the dialog up without running it, so the test can show it and look into it without
    // being held in a modal loop.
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
    // The dialog shows the folder through a filter laid over the file system model. The folder is
    // found in the model below, and its index has to be translated for the filter above.
    const QModelIndex root = shown->mapFromSource(files->index(QString::fromStdString(dir)));
    // Waits, because the file system model reads folders in another thread. Three of the four
    // entries are left: the subfolder and the two .kar files, one of them in capitals; paroles.txt
    // is filtered out.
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

// Without a name of its own, an editable combo box may be announced by the text it happens to
// show. The names are therefore asked for again after each change of text, for the box and for the
// field inside it.
void TestWindows::modeSelectorHasNamesOfItsOwn()
{
    Program program;
    auto *mode = program.control<QComboBox>("cbChoix");
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    // Whatever the box shows, neither it nor its field is named after it.
    for (const QString &shown : {QString(), QStringLiteral("Exact"), QStringLiteral("Efface")}) {
        mode->setCurrentText(shown);
        QCOMPARE(name(mode), QStringLiteral("Mode du remplacement"));
        QCOMPARE(name(mode->lineEdit()), QStringLiteral("Mode du remplacement (saisie)"));
    }
    // The hint is the program's own, kept.
    QCOMPARE(mode->toolTip(), QStringLiteral("Précise "));
}

// Creates a QApplication, as these tests need windows, and runs the slots of the class. The
// include after it is needed because classes with Q_OBJECT are defined in this source file and not
// in a header.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
