// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window and the command line, given the same folder and the same edit,
// list the same rows in the same order.

#include "tests/cli/cliruns.h"
#include "tests/common/karfixture.h"
#include "tests/common/windowdriver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

using namespace KarFixture;

// Makes one edit twice over one temporary folder, first through the window's widgets and then
// through RunCli, and compares the rows that come out. Each case from sameRows_data pairs a
// command's arguments with the widget settings that correspond to them. sameRows fills the folder,
// drives the window and copies its list, then parses the command's JSON into the same Listed rows.
class TestCliWindow : public QObject
{
    Q_OBJECT

private slots:
    // The window remembers its folder: in Qt's test settings, not the user's.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void sameRows_data();
    void sameRows();
};

// clang-format off
void TestCliWindow::sameRows_data()
{
    QTest::addColumn<QStringList>("cliArguments");
    QTest::addColumn<bool>("skipRenamed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("motif1");
    QTest::addColumn<QString>("motif2");

    // An empty button name means that no edit is made, so the mode and both motifs of this row go
    // unused.
    QTest::newRow("scan") << QStringList{"scan"} << false << QString() << 0 << QString() << QString();
    QTest::newRow("scan/ignorer-renommes") << QStringList{"scan", "--ignorer-renommes"} << true << QString() << 0
                                           << QString() << QString();
    // The number is the index picked in cbChoix: 2 pairs with efface here, 1 with exact in the
    // next row. Reordering the box would break the pairing.
    QTest::newRow("remplace/efface")
        << QStringList{"remplace", "--mode", "efface", "--motif1", "(*)"} << false << "btnRemplace" << 2 << "(*)"
        << QString();
    QTest::newRow("remplace/exact") << QStringList{"remplace", "--mode", "exact", "--motif1", "hello", "--motif2",
                                                   "Bonjour"}
                                    << false << "btnRemplace" << 1 << "hello" << "Bonjour";
    QTest::newRow("echange") << QStringList{"echange"} << false << "btnEchange" << 0 << QString() << QString();
}
// clang-format on

void TestCliWindow::sameRows()
{
    QFETCH(QStringList, cliArguments);
    QFETCH(bool, skipRenamed);
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(QString, motif1);
    QFETCH(QString, motif2);

    TempDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.path();
    QVERIFY(FillSongFolder(dir));
    // These three add an upper-case extension, a leading blank and a file that is not MIDI.
    QVERIFY(WriteFile(path, "Zz.KAR", Song("School Days", "ACDC(1975)")));
    QVERIFY(WriteFile(path, " lead.kar", Song("Lead", "Band")));
    QVERIFY(WriteFile(path, "untagged.kar", "not a midi file"));

    Program program;
    TfrmMain &frmMain = program.frmMain;
    // Set ahead of open(), so that the folder is opened with the filter already chosen.
    frmMain.findChild<QCheckBox *>("chkSmart")->setChecked(skipRenamed);
    program.open(path);
    if (!button.isEmpty()) {
        frmMain.findChild<QComboBox *>("cbChoix")->setCurrentIndex(mode);
        frmMain.findChild<QLineEdit *>("lblDebut")->setText(motif1);
        frmMain.findChild<QLineEdit *>("lblFini")->setText(motif2);
        QTest::mouseClick(frmMain.findChild<QAbstractButton *>(button), Qt::LeftButton);
    }
    QList<Listed> shown;
    const QAbstractItemModel *list = frmMain.findChild<QTableView *>("lvListe")->model();
    for (int row = 0; row < list->rowCount(); ++row) {
        // The raw name comes from the catalogue, not the model, so row N of the view must be row N
        // of catalogue().rows().
        shown.append({list->index(row, 0).data().toString(), list->index(row, 1).data().toString(), QString(),
                      QByteArray::fromStdString(frmMain.catalogue().rows()[std::size_t(row)].RawName)});
    }

    // The options go after the folder: "scan --ignorer-renommes" runs as scan, folder, --format
    // json, --ignorer-renommes.
    const Outcome outcome =
        RunCli(QStringList{cliArguments.first(), Dir(dir), "--format", "json"} + cliArguments.mid(1));
    QCOMPARE(outcome.exitCode, 0);
    bool ok = false;
    QList<Listed> printed = Parse(outcome.out, "json", &ok);
    QVERIFY(ok);
    // The window shows no destination.
    for (Listed &row : printed)
        row.destination.clear();

    // Two empty lists would be equal too and prove nothing.
    QVERIFY(shown.size() >= 5);
    QCOMPARE(printed, shown);
}

QTEST_MAIN(TestCliWindow)
#include "tst_cliwindow.moc"
