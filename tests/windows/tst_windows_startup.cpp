// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows as they open: their controls, texts, names, help and languages.

#include "core/text.h"
#include "core/undo.h"
#include "tests/common/karfixture.h"
#include "tests/common/windowdriver.h"
#include "translations/programtranslation.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <map>
#include <optional>

using namespace KarFixture;

namespace {

// Where QDesktopServices sends "mailto:" links during the tests.
class MailCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival. helpAndAbout compares the whole list, so a link opened twice fails
    // as surely as one not opened at all.
    QList<QUrl> opened;

public slots:
    // Has to stay a slot of this name: QDesktopServices finds it at run time from the string
    // "open", so the compiler would not notice a renaming.
    void open(const QUrl &url) { opened.append(url); }
};

// Compared character by character with the header of the list's first column, so its spelling has
// to follow what the window shows.
const QString Fichiers = QStringLiteral("Fichier Intital");

// The English texts, for as long as it lives.
class English
{
public:
    // Must exist before the Program whose windows are to be English. If the texts fail to load,
    // nothing is installed and no error is raised, so a test has to check a translated text to
    // know that it runs in English.
    English()
    {
        if (m_translator.load(QStringLiteral(":/i18n/tunabel_en.qm")))
            QCoreApplication::installTranslator(&m_translator);
    }
    // Takes the texts out again so that the next test starts in French. Removing a translator that
    // was never installed does nothing.
    ~English() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name without that ending. Each test builds its own
// Program, so no window state passes from one to the next; translators and URL handlers belong to
// the whole application and have to be undone by the test that sets them.
class TestWindowsStartup : public WindowTestCase
{
    Q_OBJECT

private slots:
    void startup();
    void textsFitTheirControls_data();
    void textsFitTheirControls();
    void accessibleNames();
    void helpAndAbout();
    void modeSelectorHasNamesOfItsOwn();

    // One language at a time.
    void messageBoxButtonsInTheWindowsLanguage_data();
    void messageBoxButtonsInTheWindowsLanguage();
    void undoQuestionInEnglish();
    void nonDefniniIsTheSameInEnglish();
};

// Nothing is clicked or opened here, so everything read is the state the windows start in.
void TestWindowsStartup::startup()
{
    Program program;
    TfrmMain &main = program.frmMain;
    QCOMPARE(main.objectName(), QStringLiteral("TfrmMain"));
    QCOMPARE(main.size(), QSize(812, 623));
    // Equal minimum and maximum sizes mean that the window cannot be resized, which is why fixed
    // control sizes can be checked in textsFitTheirControls.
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
    // With no row in the list there is nothing to act on, so the three actions start disabled.
    for (const char *action : {"btnRemplace", "btnRenomage", "btnEchange"})
        QVERIFY(!program.control<QPushButton>(action)->isEnabled());

    // An empty hint is checked too: that button must have no tooltip at all. The texts hold
    // accented letters, hence the conversion from UTF-8 below.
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
        // Asked for by the common base class, because the table mixes push buttons with the check
        // box chkSmart.
        auto *control = program.control<QAbstractButton>(button.name);
        QCOMPARE(control->text(), QString::fromUtf8(button.text));
        QCOMPARE(control->toolTip(), QString::fromUtf8(button.hint));
    }
    QVERIFY(!program.control<QCheckBox>("chkSmart")->isChecked());
    QCOMPARE(program.control<QGroupBox>("grpAction")->title(), QStringLiteral("Actions"));
    // Without focus it cannot be reached with Tab, so it does not appear in the tab order checked
    // below.
    QCOMPARE(program.control<QToolButton>("SpeedButton1")->focusPolicy(), Qt::NoFocus);
    QVERIFY(!program.control<QToolButton>("SpeedButton1")->icon().isNull());
    auto *mode = program.control<QComboBox>("cbChoix");
    QCOMPARE(mode->count(), 4);
    QCOMPARE(mode->itemText(0), QStringLiteral("Commence par"));
    QCOMPARE(mode->itemText(1), QStringLiteral("Exact"));
    QCOMPARE(mode->itemText(2), QStringLiteral("Efface"));
    QCOMPARE(mode->itemText(3), QStringLiteral("Nettoyer"));
    QVERIFY(mode->isEditable());
    // No mode is chosen at first: the box has four items, but none of them is current.
    QCOMPARE(mode->currentIndex(), -1);
    // The space at the end belongs to the expected text.
    QCOMPARE(mode->toolTip(), QStringLiteral("Précise "));
    QCOMPARE(program.control<QLineEdit>("lblDebut")->toolTip(), QStringLiteral("Motif 1 - Remplacer quoi?"));
    QCOMPARE(program.control<QLineEdit>("lblFini")->toolTip(), QStringLiteral("Motif 2 - Par quoi?"));
    auto *progress = program.control<QProgressBar>("Progression");
    QCOMPARE(progress->value(), 0);

    QTableView *list = program.list();
    // A list: no grid, no row numbers.
    QVERIFY(!list->showGrid());
    QVERIFY(list->verticalHeader()->isHidden());
    QVERIFY(!list->isSortingEnabled());
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), Fichiers);
    QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom Final"));
    QCOMPARE(list->horizontalHeader()->sectionSize(0), 100);
    QCOMPARE(list->horizontalHeader()->sectionSize(1), 100);

    // The designed tab order, among the controls that take the focus.
    const QStringList tabOrder{"btChoix",  "lvListe",     "btExtraction", "chkSmart",   "cbChoix", "lblFini",
                               "lblDebut", "btnRemplace", "btnRenomage",  "btnEchange", "Button1"};
    QStringList seen;
    QWidget *widget = program.control<QWidget>("btChoix");
    // The focus chain is a ring through all the widgets of the window, including inner ones such
    // as the combo box's own field, so only the names listed above are kept, each at its first
    // appearance. The test comes at the end of the loop because the walk starts on the very widget
    // that stops it.
    do {
        if (tabOrder.contains(widget->objectName()) && !seen.contains(widget->objectName()))
            seen << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != program.control<QWidget>("btChoix"));
    // Comparing whole lists catches a control missing from the chain as well as two that changed
    // places.
    QCOMPARE(seen, tabOrder);

    QCOMPARE(program.frmModif.windowTitle(), QStringLiteral("Modif nom final"));
    QCOMPARE(program.frmAide.windowTitle(), QStringLiteral("Explications"));
    QCOMPARE(program.frmAPropos.windowTitle(), QStringLiteral("A propos de Tunabel"));
    QVERIFY(!program.frmModif.isVisible());
    QVERIFY(!program.frmAide.isVisible());
    QVERIFY(!program.frmAPropos.isVisible());

    // Looks inside one window because names repeat: both frmAide and frmAPropos have a Label1. The
    // label must exist, since the result of findChild is used without a check.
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
    // Only a part of the text is compared here; helpAndAbout checks the full address that a click
    // opens.
    QVERIFY(label(&program.frmAPropos, "Label7").contains(QStringLiteral("@example.org")));
    QCOMPARE(program.frmAPropos.findChild<QPushButton *>("Button1")->text(), QStringLiteral("&Ok"));
    // The default button is the one that Return presses in a dialog, which the end of helpAndAbout
    // relies on.
    QVERIFY(program.frmAPropos.findChild<QPushButton *>("Button1")->isDefault());
    QVERIFY(program.frmModif.findChild<QPushButton *>("btOk")->isDefault());
    QVERIFY(!program.frmModif.findChild<QLineEdit *>("chNom")->isEnabled());
    QVERIFY(program.frmModif.findChild<QLineEdit *>("chNomPropose")->isReadOnly());
}

// clang-format off
void TestWindowsStartup::textsFitTheirControls_data()
{
    // The column names must match the QFETCH calls of the test. The last two columns are sample
    // texts which prove that the wanted language is really shown.
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("choix");
    QTest::addColumn<QString>("heading");
    QTest::newRow("french") << false << QStringLiteral("Choix du répertoire") << Fichiers;
    QTest::newRow("english") << true << QStringLiteral("Choose a folder") << QStringLiteral("Original file");
}
// clang-format on

void TestWindowsStartup::textsFitTheirControls()
{
    QFETCH(bool, english);
    QFETCH(QString, choix);
    QFETCH(QString, heading);
    // Optional, so that the translator is installed for the English row only and yet lives until
    // the end of the test. Declared before the Program, it is also destroyed after it.
    std::optional<English> translation;
    if (english)
        translation.emplace();
    // What a person would see clipped in the default Linux fonts.
    Program program;
    // Without these two checks, a translation that failed to load would leave the French texts in
    // place, and the English row would pass without measuring any English.
    QCOMPARE(program.control<QPushButton>("btChoix")->text(), choix);
    QCOMPARE(program.list()->model()->headerData(0, Qt::Horizontal).toString(), heading);
    // The search for children goes down through all levels, so controls inside group boxes are
    // measured too.
    for (QWidget *window :
         std::initializer_list<QWidget *>{&program.frmMain, &program.frmModif, &program.frmAide, &program.frmAPropos}) {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            const QString where = window->objectName() + "/" + widget->objectName();
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                // A wrapped label has its width given and grows downwards, so its height is what
                // can be too small; a label that does not wrap can only run out of width.
                if (label->wordWrap())
                    QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(where));
                else
                    QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(where));
            } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
                QVERIFY2(check->sizeHint().width() <= check->width(),
                         qPrintable(where + QString(" %1 > %2").arg(check->sizeHint().width()).arg(check->width())));
                QVERIFY2(check->sizeHint().height() <= check->height(), qPrintable(where));
            } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
                // The ampersand marks the shortcut letter and is not drawn, so "&Ok" is measured
                // as "Ok". The button must be at least 12 pixels wider than its text: a text of 70
                // pixels needs a button of 82.
                const QString text = button->text().remove(QLatin1Char('&'));
                QVERIFY2(button->fontMetrics().horizontalAdvance(text) + 12 <= button->width(), qPrintable(where));
            } else if (auto *box = qobject_cast<QGroupBox *>(widget)) {
                QVERIFY2(box->fontMetrics().horizontalAdvance(box->title()) + 12 <= box->width(), qPrintable(where));
            }
        }
    }
    auto *mode = program.control<QComboBox>("cbChoix");
    // The box opens with no current item, so each item is measured by itself, with 30 pixels to
    // spare: an item of 90 pixels needs a box of 120.
    for (int item = 0; item < mode->count(); ++item)
        QVERIFY(mode->fontMetrics().horizontalAdvance(mode->itemText(item)) + 30 <= mode->width());
}

// Every named control in the four windows needs a name that is not blank; those in the table must
// also have exactly the name given there.
void TestWindowsStartup::accessibleNames()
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
    // Counts the entries of the table that were met. Without it, an entry whose control was
    // renamed or removed would never be compared, and the test would still pass.
    int named = 0;
    for (QWidget *window :
         std::initializer_list<QWidget *>{&program.frmMain, &program.frmModif, &program.frmAide, &program.frmAPropos}) {
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // Labels and plain containers are left out: they take no input, so they need no name
            // of their own here.
            const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
                || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractItemView *>(widget)
                || qobject_cast<QProgressBar *>(widget) || qobject_cast<QGroupBox *>(widget);
            // The combo box's own field and the list's header speak for
            // their owners.
            if (!control || widget->objectName().isEmpty() || widget->objectName().startsWith("qt_"))
                continue;
            const QString where = window->objectName() + "/" + widget->objectName();
            // Qt keeps and owns the interface, so it is not deleted here.
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(accessible, qPrintable(where));
            const QString name = accessible->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(where));
            if (const auto wanted = expected.find(where); wanted != expected.end()) {
                QCOMPARE(name, wanted->second);
                ++named;
            }
        }
    }
    QCOMPARE(named, int(expected.size()));
}

void TestWindowsStartup::helpAndAbout()
{
    Program program;

    // Noted inside the handler and checked after it: a failed check on the spot would return from
    // the handler before the click that closes the window.
    bool stillOpen = false;
    // The handler is set before the click, because the click does not come back until the modal
    // window has closed.
    OnModal([&](QWidget *modal) {
        QCOMPARE(modal, &program.frmAide);
        // Button2 must leave the help open; only Button1, clicked next, closes it.
        QTest::mouseClick(modal->findChild<QPushButton *>("Button2"), Qt::LeftButton);
        stillOpen = modal->isVisible();
        QTest::mouseClick(modal->findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    program.click("SpeedButton1");
    QVERIFY(stillOpen);
    QVERIFY(!program.frmAide.isVisible());

    MailCatcher mail;
    // While this is set, a "mailto:" link goes to the catcher instead of starting the desktop's
    // mail program.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
    OnModal([&](QWidget *modal) {
        QCOMPARE(modal, &program.frmAPropos);
        QTest::mouseClick(modal->findChild<QLabel *>("Label7"), Qt::LeftButton);
        // The link opened, nothing shown, the window still there.
        QCOMPARE(QApplication::activeModalWidget(), modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    program.click("Button1");
    // Done before the checks, since a failed check leaves the test at once and the handler would
    // stay set for the tests that follow.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QCOMPARE(mail.opened, QList<QUrl>({QUrl(QStringLiteral("mailto:tunabel@example.org"))}));
    QVERIFY(!program.frmAPropos.isVisible());
    // Escape normally ends a QDialog as rejected; this window must report acceptance even then.
    QCOMPARE(program.frmAPropos.result(), int(QDialog::Accepted));

    // A second opening shows that the window can be used again after it was closed, this time with
    // Return.
    OnModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    program.click("Button1");
    QVERIFY(!program.frmAPropos.isVisible());
}

namespace {

// Qt's own French texts, for as long as it lives.
class QtFrench
{
public:
    // The translator may be null, in which case nothing is installed and loaded() tells the test
    // so.
    QtFrench()
        : m_translator(QtFrenchTranslator())
    {
        if (m_translator)
            QCoreApplication::installTranslator(m_translator);
    }
    // The translator is uninstalled but not deleted: this class only holds a pointer to it.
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
void TestWindowsStartup::messageBoxButtonsInTheWindowsLanguage_data()
{
    // The title is the program's own text, while the French "Annuler" comes from Qt's translation;
    // the row therefore checks both sources in one box.
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("français") << false << "Confirmez le renommage des fichiers" << "OK" << "Annuler";
    QTest::newRow("english") << true << "Confirm the renaming of the files" << "OK" << "Cancel";
}
// clang-format on

void TestWindowsStartup::messageBoxButtonsInTheWindowsLanguage()
{
    QFETCH(bool, english);
    QFETCH(QString, title);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    // As the program's entry chooses them: the program's English, or Qt's
    // own French texts.
    std::optional<English> inEnglish;
    // Just one of the two is filled for each row, and its destructor removes the translator when
    // the row ends, even when it ends by a skip or a failed check.
    std::optional<QtFrench> inFrench;
    if (english) {
        inEnglish.emplace();
    } else {
        inFrench.emplace();
        // Without these texts Qt falls back on its built-in English, and the French row would fail
        // on "Cancel" for a reason that lies outside the program.
        if (!inFrench->loaded())
            QSKIP("Qt's French translations (qt6-translations-l10n) are not installed: scripts/setup.sh installs them");
    }
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    QString shownTitle;
    QStringList buttons;
    // The texts are copied while the box is open and compared once it has closed. Cancel ends it,
    // as the test needs the question and not the renaming.
    OnModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        shownTitle = box->windowTitle();
        buttons << box->button(QMessageBox::Ok)->text() << box->button(QMessageBox::Cancel)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    program.click("btnRenomage");
    QCOMPARE(shownTitle, title);
    // Button texts may carry a shortcut mark, which is no part of the wording: "&Cancel" is
    // compared as "Cancel".
    buttons.replaceInStrings(QStringLiteral("&"), QString());
    QCOMPARE(buttons, QStringList({ok, cancel}));
}

void TestWindowsStartup::undoQuestionInEnglish()
{
    // The date of the run as English writes it: no "à" in an English
    // question.
    const std::string dir = m_dir->path();
    writeSongs(dir);
    Program program;
    program.open(dir);
    // Accepted this time, because there must be a renaming on record before there is one to undo.
    OnModal([](QWidget *modal) { qobject_cast<QMessageBox *>(modal)->button(QMessageBox::Ok)->click(); });
    program.click("btnRenomage");
    // Installed only now: the renaming ran in French, and just the question built below has to be
    // English.
    const English english;
    const QString question = UndoQuestionText(PreviewUndo(dir + "/"), DisplayName(dir + "/"));
    // Matches, for example, "Undo the renaming of 6 August 2000 at 10:20:30?" followed by a new
    // line. By default \w takes only unaccented letters, so "août" does not match at all.
    const QRegularExpression firstLine(QStringLiteral("^Undo the renaming of (\\d{1,2}) (\\w+) (\\d{4}) at "
                                                      "\\d\\d:\\d\\d:\\d\\d\\?\n"));
    const QRegularExpressionMatch match = firstLine.match(question);
    QVERIFY2(match.hasMatch(), qPrintable(question));
    const QDate today = QDate::currentDate();
    // Catches the French months that the pattern lets through: "mars" has only plain letters but
    // differs from "March".
    QCOMPARE(match.captured(2), QLocale(QLocale::English).monthName(today.month()));
    QVERIFY(!question.contains(QStringLiteral(" à ")));
}

void TestWindowsStartup::nonDefniniIsTheSameInEnglish()
{
    // A file with a title and no performer: the proposal is part of a file's
    // name, the same whatever the window's language.
    QVERIFY(WriteFile(m_dir->path(), "titre.kar", KarFile({"@THello"})));
    // Comes before the Program, so that its windows are built with the English texts in place.
    const English english;
    Program program;
    program.open(m_dir->path());
    // One file gives one row. The half that stands for the performer must keep this exact
    // spelling, as it ends up in the file's name.
    QCOMPARE(program.finalNames(), QStringList{QStringLiteral("Non défnini - Hello")});
    // The interface itself is English.
    QCOMPARE(program.list()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Final name"));
}

void TestWindowsStartup::modeSelectorHasNamesOfItsOwn()
{
    Program program;
    auto *mode = program.control<QComboBox>("cbChoix");
    // Uses the interface without a check; accessibleNames is the test that reports a control
    // without one.
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    // Whatever the box shows, neither it nor its field is named after it.
    for (const QString &shown : {QString(), QStringLiteral("Exact"), QStringLiteral("Efface")}) {
        // In an editable box this changes the text of the field. The empty text is tried as well
        // as two of the modes, since a name taken from the content would show up differently in
        // each case.
        mode->setCurrentText(shown);
        QCOMPARE(name(mode), QStringLiteral("Mode du remplacement"));
        // The field has a name distinct from the box's, so that a screen reader can tell them
        // apart. It exists only because the box is editable.
        QCOMPARE(name(mode->lineEdit()), QStringLiteral("Mode du remplacement (saisie)"));
    }
    // The hint is the program's own, kept.
    QCOMPARE(mode->toolTip(), QStringLiteral("Précise "));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(TestWindowsStartup)
#include "tst_windows_startup.moc"
