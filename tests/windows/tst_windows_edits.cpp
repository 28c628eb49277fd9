// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The final names edited by the motifs, "Echange", "Nettoyer" and the edit dialog; keys and sorts.

#include "tests/common/karfixture.h"
#include "tests/common/windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolTip>

using namespace KarFixture;

// Drives the main window with simulated clicks, keys and typing, then compares what it shows:
// final names, file names, selection, labels and sort arrow. Each test writes its .kar files into
// m_dir first, then builds a Program and opens that folder, because the rows come from the scan.
// With writeSongs the scan gives four rows, "Zoe - A", "Yves - B", "Xavier - C" and "Walter - D",
// and the row numbers and counts in the tests rest on that order. Dialogs and menus are answered
// by handlers set with OnModal or OnPopup, which must be in place before the action that opens the
// window.
class TestWindowsEdits : public WindowTestCase
{
    Q_OBJECT

private slots:
    void patternAndExchange();
    void cleanupFromTheSelector();
    void cleanupFromTheMenuAndTheToolTip();
    void sortByEachColumn();
    void editDialog();
    // QtTest pairs the slots by name: the one ending in _data fills the table, then the test runs
    // once for each row. Renaming one without the other breaks the pair.
    void editDialogKeys_data();
    void editDialogKeys();
    void buttonKeys_data();
    void buttonKeys();
    void listKeys_data();
    void listKeys();
    void selectAllKey();

    // Feedback that stays and says.
    void editsSayHowManyNamesChanged_data();
    void editsSayHowManyNamesChanged();
    void sortIndicatorFollowsTheClicks();
};

// The steps form a chain: each edit works on the names left by the one before, so the expected
// lists change from step to step and the order can't be altered freely.
void TestWindowsEdits::patternAndExchange()
{
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());

    // One selected row is the only one changed; "Exact" ignores case.
    program.clickRow(1);
    program.chooseMode("Exact");
    program.type("lblDebut", "yves");
    program.type("lblFini", "Yvette");
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "Yvette - B", "Xavier - C", "Walter - D"}));

    // No selection: every row. "Efface" with an upper bound.
    program.list()->clearSelection();
    program.chooseMode("Efface");
    // The star spans from the first "e" to the dash. "Yvette - B" loses "ette -" and becomes "Yv
    // B", with the blank after the dash kept.
    program.type("lblDebut", "e*-");
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({"Zo A", "Yv B", "Xavi C", "Walt D"}));

    // Text typed into the selector that is not one of its items: no mode.
    program.chooseMode("Exactement");
    // "Zo" does occur in the first name, so an unchanged list means that no mode ran, not that
    // nothing matched.
    program.type("lblDebut", "Zo");
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({"Zo A", "Yv B", "Xavi C", "Walt D"}));

    // Gives the first name its " - " back, so that the exchange below meets both kinds of name,
    // with and without a separator.
    program.chooseMode("Commence par");
    program.type("lblDebut", "Zo A");
    program.type("lblFini", "Zoe - A");
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "Yv B", "Xavi C", "Walt D"}));

    program.click("btnEchange");
    // A name without " - " is taken as a second part alone. Swapping puts it behind an empty first
    // part, so "Yv B" becomes " - Yv B".
    QCOMPARE(program.finalNames(), QStringList({"A - Zoe", " - Yv B", " - Xavi C", " - Walt D"}));
    program.clickRow(0);
    program.click("btnEchange");
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", " - Yv B", " - Xavi C", " - Walt D"}));
    // The motifs are kept; the rows stay selected.
    QCOMPARE(program.control<QLineEdit>("lblFini")->text(), QStringLiteral("Zoe - A"));
    QCOMPARE(program.list()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(program.control<QProgressBar>("Progression")->value(), 0);
}

void TestWindowsEdits::cleanupFromTheSelector()
{
    writeMessySongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    const QStringList asRead{"MIDNIGHT TRAIN - Karaoked by J. Doe", "Non d\u00e9fnini - Paper Boats",
                             "The Lanterns - Midnight Train"};
    QCOMPARE(program.finalNames(), asRead);

    // The motifs play no part in "Nettoyer", and say so.
    program.type("lblDebut", "Paper");
    // The motif is typed before the mode is chosen, since this mode disables both fields.
    program.chooseMode("Nettoyer");
    for (const char *motif : {"lblDebut", "lblFini"}) {
        QVERIFY(!program.control<QLineEdit>(motif)->isEnabled());
        QVERIFY(program.control<QLineEdit>(motif)->toolTip().contains("inutile avec « Nettoyer »"));
    }

    // The selected row only.
    program.clickRow(1);
    program.click("btnRemplace");
    QCOMPARE(program.finalNames(), QStringList({asRead[0], "Paper Boats", asRead[2]}));
    // The label is compared by its start, which leaves it free to say more after the count.
    QVERIFY(program.control<QLabel>("lblBilan")->text().startsWith("« Nettoyer » : 1 sur 1 noms changés"));

    // No selection: every row; the one whose tags and name disagree stays.
    program.list()->clearSelection();
    program.click("btnRemplace");
    const QStringList cleaned{"The Lanterns - Midnight Train", "Paper Boats", "The Lanterns - Midnight Train"};
    QCOMPARE(program.finalNames(), cleaned);
    // The count is of names that changed, not of rows treated: row 1 was cleaned in the step
    // before and row 2 is left as it is, so 1 of 3.
    QVERIFY(program.control<QLabel>("lblBilan")->text().startsWith("« Nettoyer » : 1 sur 3 noms changés"));
    QCOMPARE(program.control<QProgressBar>("Progression")->value(), 0);
    // The Destination column follows: two rows now share a name.
    QTRY_VERIFY(!program.frmMain.isForecasting());
    // Read after the wait above, because the forecast goes on after the click returns. Of the two
    // rows with the same name, row 0 keeps "final" and row 2 gets "TailleDifferente".
    QCOMPARE(program.destinations(), QStringList({"final", "final", "TailleDifferente"}));

    // Another mode takes the motifs again.
    program.chooseMode("Exact");
    QVERIFY(program.control<QLineEdit>("lblDebut")->isEnabled());
    // The exact text shows that the note about "Nettoyer" is gone and not merely added to.
    QCOMPARE(program.control<QLineEdit>("lblDebut")->toolTip(), QStringLiteral("Motif 1 - Remplacer quoi?"));
}

void TestWindowsEdits::cleanupFromTheMenuAndTheToolTip()
{
    writeMessySongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    QTableView *list = program.list();
    program.clickRow(0);

    // visualRect answers in viewport coordinates. The menu and tooltip events are therefore sent
    // to the viewport, and their global position is mapped from the same point.
    const QPoint at = list->visualRect(list->model()->index(0, 1)).center();
    bool offered = false;
    OnPopup([&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("Nettoyer les noms proposés")) {
                offered = true;
                menu->setActiveAction(action);
            }
        }
        // Return triggers the active action. If the item is missing, `offered` stays false, which
        // tells that case from an item that is there but has no effect.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    // The handler must have run by the time this returns, because `offered` is read on the next
    // line. The names are polled instead, so the clean-up may end later.
    QApplication::sendEvent(list->viewport(), &event);
    QVERIFY(offered);
    QTRY_COMPARE(program.finalNames().first(), QStringLiteral("The Lanterns - Midnight Train"));
    QCOMPARE(program.finalNames().at(1), QStringLiteral("Non d\u00e9fnini - Paper Boats"));

    // The row under the mouse: its name before, what its file says and how
    // the clean-up read each text, its lyrics.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    // Sending the event directly avoids waiting for the mouse to rest over the row.
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    // The lines account for the new name: the text read as "interprète" and the one read as
    // "titre" make "The Lanterns - Midnight Train", while the two marked "écarté" are absent from
    // it.
    for (const char *line : {"Avant « Nettoyer » : « MIDNIGHT TRAIN - Karaoked by J. Doe »",
                             "@T « Karaoked by J. Doe » : <i>crédit, écarté</i>",
                             "@T « MIDNIGHT TRAIN » : <i>titre</i>", "@T « The Lanterns » : <i>interprète</i>",
                             "info « MIDI KARAOKE FILE » : <i>logiciel, écarté</i>", "Paroles : « Never on time… »"})
        QVERIFY2(tip.contains(QString::fromUtf8(line)), qPrintable(tip));
    // A row the clean-up leaves: it says why.
    const QPoint last = list->visualRect(list->model()->index(2, 0)).center();
    QHelpEvent lastHelp(QEvent::ToolTip, last, list->viewport()->mapToGlobal(last));
    QApplication::sendEvent(list->viewport(), &lastHelp);
    // Polls the text and not isVisible(), which could already be true because of the first row's
    // tooltip.
    QTRY_VERIFY(QToolTip::text().contains("le fichier n'en dit pas assez"));
    // The tooltip is shared by the whole process, so one left open could satisfy a later
    // visibility check.
    QToolTip::hideText();
}

void TestWindowsEdits::sortByEachColumn()
{
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    // The order ignores case: by character code, "Charlie Song.kar" would come before "alpha.kar".
    const QStringList ascending{"alpha.kar", "bravo.kar", "Charlie Song.kar", "delta-x.kar"};
    const QStringList descending{"delta-x.kar", "Charlie Song.kar", "bravo.kar", "alpha.kar"};

    // Selects "Charlie Song.kar". Reversing four rows moves row 2 to 3 - 2 = 1, the row expected
    // after the click.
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
    // The third click on this column sorted descending, so the fourth sorts ascending. Had the
    // scan reset the flag, this click would sort descending and put "Zoe - A" first.
    program.clickHeader(1);
    QCOMPARE(program.finalNames(), QStringList({"Walter - D", "Xavier - C", "Yves - B", "Zoe - A"}));
}

void TestWindowsEdits::editDialog()
{
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());

    // Rows 1 and 3 selected, row 3 double-clicked: row 1 is edited.
    program.clickRow(1);
    QString shownName, shownProposal;
    // Set before the double click, as the values it stores are compared right after. A failed
    // check in here returns from the lambda and not from the test, and skips the steps after it,
    // the click on btOk included.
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
    // Ctrl adds row 3 to the selection; without it, row 1 would be deselected and row 3 would be
    // the one edited.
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
    // One comparison covers both ways out: "autre" stored by either would show in row 1.
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "  Yves: B ", "Xavier - C", "Walter - D"}));

    // Enter is OK; an empty name is stored as it is.
    OnModal([](QWidget *modal) {
        modal->findChild<QLineEdit *>("chNomFutur")->clear();
        QTest::keyClick(modal->findChild<QLineEdit *>("chNomFutur"), Qt::Key_Return);
    });
    program.doubleClickRow(0);
    QCOMPARE(program.finalNames().value(0), QString());
}

// clang-format off
void TestWindowsEdits::editDialogKeys_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("key");
    // Whether the typed name is stored. Return must act on the focused button: the same key gives
    // true from the field and false from "Annuler".
    QTest::addColumn<bool>("changed");
    // The dialog opens with the focus in chNomFutur; Tab reaches "Ok", then
    // "Annuler".
    QTest::newRow("annuler/entrée") << 2 << int(Qt::Key_Return) << false;
    // Qt has separate codes for the main Return key and the keypad's Enter, so each has its row.
    QTest::newRow("annuler/entrée du pavé") << 2 << int(Qt::Key_Enter) << false;
    QTest::newRow("annuler/espace") << 2 << int(Qt::Key_Space) << false;
    QTest::newRow("ok/entrée") << 1 << int(Qt::Key_Return) << true;
    QTest::newRow("ok/espace") << 1 << int(Qt::Key_Space) << true;
    QTest::newRow("champ/entrée") << 0 << int(Qt::Key_Return) << true;
    QTest::newRow("champ/échap") << 0 << int(Qt::Key_Escape) << false;
    QTest::newRow("annuler/échap") << 2 << int(Qt::Key_Escape) << false;
}
// clang-format on

void TestWindowsEdits::editDialogKeys()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(bool, changed);
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());

    QString focused;
    OnModal([&](QWidget *modal) {
        QTest::keyClicks(modal->findChild<QLineEdit *>("chNomFutur"), "Yves - Bis");
        for (int i = 0; i < tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Noted before the key is sent, since the key is expected to close the dialog and take the
        // focus away.
        focused = QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_VERIFY(!modal->isVisible());
    });
    program.doubleClickRow(1);
    // Checks where the tabs led: 0 is the field, 1 is "Ok", 2 is "Annuler". A changed tab order
    // fails here instead of passing for a wrong effect of the key.
    QCOMPARE(focused, QStringList({"chNomFutur", "btOk", "btCancel"}).value(tabs));
    QCOMPARE(program.finalNames().value(1), changed ? QStringLiteral("Yves - Bis") : QStringLiteral("Yves - B"));
}

// clang-format off
void TestWindowsEdits::buttonKeys_data()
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

void TestWindowsEdits::buttonKeys()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    // Written after the scan, so that pressing "btExtraction" has a fifth file to list. Without it
    // a new scan would leave the state as it was.
    QVERIFY(WriteFile(m_dir->path(), "echo.kar", Song("E", "Victor")));
    program.chooseMode("Efface");
    // Matches the first name, so that "btnRemplace" has something to erase.
    program.type("lblDebut", "Zoe - ");
    // What each button changes.
    const auto state = [&] {
        // The file names show a new scan, the final names an exchange or a replacement, and the
        // last digit the check box. One string thus serves for all the buttons.
        return program.fileNames().join('|') + program.finalNames().join('|')
            + QString::number(program.control<QCheckBox>("chkSmart")->isChecked());
    };
    const QString before = state();

    auto *target = program.control<QAbstractButton>(button.toLatin1().constData());
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key));
    QTRY_VERIFY(state() != before);
    // Return in the list opens the edit dialog; on a button it must act on the button and open
    // nothing.
    QVERIFY(!QApplication::activeModalWidget());
}

// clang-format off
void TestWindowsEdits::listKeys_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("touche/F2") << "F2";
    QTest::newRow("touche/entrée") << "Return";
    QTest::newRow("touche/entrée du pavé") << "Enter";
    QTest::newRow("menu/Modifier le nom final") << "menu";
}
// clang-format on

void TestWindowsEdits::listKeys()
{
    QFETCH(QString, way);
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    QTableView *list = program.list();
    list->setFocus();
    // Row 2 is current: the keyboard edits it.
    program.clickRow(2);

    QString shownName;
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
        // Any text other than "F2" or "Return" falls through to the keypad's Enter, so a new way
        // in the table needs its own case here.
        const Qt::Key key = way == "F2" ? Qt::Key_F2 : way == "Return" ? Qt::Key_Return : Qt::Key_Enter;
        QTest::keyClick(list, key);
    }
    QTRY_VERIFY(!program.frmModif.isVisible());
    // The name stays empty if the dialog did not open, so this also proves that the handler ran.
    QCOMPARE(shownName, QStringLiteral("Charlie Song.kar"));
    QCOMPARE(program.finalNames(), QStringList({"Zoe - A", "Yves - B", "Xavier - Bis", "Walter - D"}));
}

void TestWindowsEdits::selectAllKey()
{
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    QTableView *list = program.list();

    // From a button as from the list: every row.
    program.control<QWidget>("btExtraction")->setFocus();
    QTest::keyClick(program.control<QWidget>("btExtraction"), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 4);
    // Cleared so that the second count can't come from the first key press.
    list->clearSelection();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 4);

    // In a text field, Ctrl+A is the field's own.
    list->clearSelection();
    program.type("lblDebut", "motif");
    QTest::keyClick(program.control<QWidget>("lblDebut"), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(program.control<QLineEdit>("lblDebut")->selectedText(), QStringLiteral("motif"));
    // The selection was cleared before typing, so an empty one shows that the window did not take
    // the key as well.
    QVERIFY(list->selectionModel()->selectedRows().isEmpty());
}

// clang-format off
void TestWindowsEdits::editsSayHowManyNamesChanged_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("motif1");
    QTest::addColumn<QString>("motif2");
    // The count is of names that end up different. "r - " is in "Xavier - C" and "Walter - D",
    // hence 2; "Zoe" replaced by "Zoe" is found but alters nothing, hence 0.
    QTest::addColumn<QString>("said");
    // Final names: "Zoe - A", "Yves - B", "Xavier - C", "Walter - D".
    QTest::newRow("Exact/two names") << "Exact" << "r - " << "r -- " << "Remplace : 2 nom(s) final(aux) changé(s).";
    QTest::newRow("Commence par/one name") << "Commence par" << "Zoe" << "Zoey" << "Remplace : 1 nom(s) final(aux) changé(s).";
    QTest::newRow("Efface/every name") << "Efface" << " - " << "" << "Remplace : 4 nom(s) final(aux) changé(s).";
    QTest::newRow("Exact/nothing matches") << "Exact" << "Queen" << "Freddie" << "Remplace : 0 nom(s) final(aux) changé(s).";
    QTest::newRow("Exact/empty motif") << "Exact" << "" << "x" << "Remplace : 0 nom(s) final(aux) changé(s).";
    QTest::newRow("Exact/replaced by itself") << "Exact" << "Zoe" << "Zoe" << "Remplace : 0 nom(s) final(aux) changé(s).";
    QTest::newRow("no mode") << "Exactement" << "Zoe" << "x" << "Remplace : 0 nom(s) final(aux) changé(s).";
    // A null mode stands for the exchange button, which takes no motifs. It swaps both parts of
    // the four names.
    QTest::newRow("Echange") << QString() << QString() << QString() << "Echange : 4 nom(s) final(aux) changé(s).";
}
// clang-format on

void TestWindowsEdits::editsSayHowManyNamesChanged()
{
    QFETCH(QString, mode);
    QFETCH(QString, motif1);
    QFETCH(QString, motif2);
    QFETCH(QString, said);
    writeSongs(m_dir->path());
    Program program;
    program.open(m_dir->path());
    // Tests for null and not for empty: the default QString() of the "Echange" row is what selects
    // this branch.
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

void TestWindowsEdits::sortIndicatorFollowsTheClicks()
{
    writeSongs(m_dir->path());
    Program program;
    QHeaderView *header = program.list()->horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    program.open(m_dir->path());
    // Reads column and direction together, so that a right column with a wrong arrow fails too.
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
    // The second click on this column, so it sorts ascending: the click on column 2 in between has
    // left its direction alone.
    program.clickHeader(1);
    QCOMPARE(indicator(), std::pair(1, Qt::AscendingOrder));
    QCOMPARE(program.finalNames().first(), QStringLiteral("Walter - D"));
    // A new scan lists by file name again.
    program.click("btExtraction");
    // The last sort was on column 1, so the arrow has to move back to column 0 along with the
    // rows.
    QCOMPARE(indicator(), std::pair(0, Qt::AscendingOrder));
}

// Supplies main() and runs the slots. As the Q_OBJECT class is declared in a .cpp, its moc output
// has to be included below, after the class.
QTEST_MAIN(TestWindowsEdits)
#include "tst_windows_edits.moc"
