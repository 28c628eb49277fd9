// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/rename.h"
#include "core/scan.h"
#include "core/text.h"
#include "core/undo.h"
#include "tests/common/karfixture.h"
#include "tests/common/routingscenarios.h"
#include "tests/core/recordingprogress.h"

#include <QTest>

#include <sys/stat.h>

#include <set>

using namespace KarFixture;

namespace {

// Runs the renaming over small folders made on disk and checks where each file ends, with which
// bytes, and what the report counts. A test writes its files into a folder of its own, gets rows
// from a scan or builds them by hand with Row, calls RenameFiles, then looks at the folder again.
// The scenario tests go through ScenarioRun instead, whose before and after snapshots also let
// them check an undo. The tests of names and of the confirmation text work on strings alone and
// need no folder.
bool Exists(const std::string &path)
{
    struct stat st = {};
    // lstat looks at the entry itself, so a link whose target is gone still exists here. Whatever
    // makes lstat fail reads as absent.
    return ::lstat(path.c_str(), &st) == 0;
}

// A row made without a scan, for a final name that the file's tags would not give. Only these
// three fields are set; the rest, Size among them, keep the defaults of FileRow.
FileRow Row(const std::string &raw, const QString &finalName)
{
    FileRow row;
    row.RawName = raw;
    // The shown name loses its outer blanks, while RawName keeps the exact bytes of the directory
    // entry.
    row.FileName = DisplayName(raw).trimmed();
    row.FinalName = finalName;
    return row;
}

} // namespace

// Qt Test calls a slot ending in _data first, then the slot of the same name once for each row it
// added. The two names must therefore change together.
class TestRename : public QObject
{
    Q_OBJECT

private slots:
    void confirmationText();
    void finalFileName_data();
    void finalFileName();
    void refusalCause_data();
    void refusalCause();
    void routing_data();
    void routing();
    void routingUndone_data();
    void routingUndone();
    void sameNameTwiceInOneRun_data();
    void sameNameTwiceInOneRun();
    void existingFinalFileIsComparedNotReplaced();
    void onlySelectedRowsMove();
    void sizesAreComparedPerRow();
    void folderUnderTheNewNameIsNoDuplicate();
    void missingFolderMovesNothing();
};

// The whole text is compared, so the carriage returns, the tabs and the backslashes count as much
// as the words. The folder passed in must show up between the parentheses as it was given.
void TestRename::confirmationText()
{
    const QString expected = QString::fromUtf8(
        "Vous allez renommer tous les fichiers sélectionnés.\r\r"
        "3 répertoires seront créés dans le répertoire (/home/k/)\r\t"
        "Les doublons seront DEPLACES dans le répertoire .\\doublon\r\t"
        "Les fichiers identiques mais de taille différentes seront DEPLACES dans le répertoire .\\TailleDifferente.\r\t"
        "Les autres seront DEPLACES dans .\\final\r\r"
        "Par cette opération, vous perdrez les anciens noms, sauvegardez vos fichiers avant!");
    QCOMPARE(ConfirmRenameText(QStringLiteral("/home/k/")), expected);
}

// clang-format off
void TestRename::finalFileName_data()
{
    QTest::addColumn<QString>("finalName");
    // An empty array stands for a refused name. It cannot be mistaken for an accepted one, which
    // has at least its extension.
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << "Adele - Hello" << QByteArray("Adele - Hello.kar");
    QTest::newRow("accents in UTF-8") << "Café" << QByteArray("Caf\xC3\xA9.kar");
    QTest::newRow("blanks kept") << " x " << QByteArray(" x .kar");
    QTest::newRow("a dot after a blank shows") << " .x" << QByteArray(" .x.kar");
    QTest::newRow("refused/empty") << "" << QByteArray();
    QTest::newRow("refused/blank only") << "   " << QByteArray();
    QTest::newRow("refused/hidden") << ".x" << QByteArray();
    QTest::newRow("refused/dots alone") << ".." << QByteArray();
    // The extension is added even to a name that already ends in it, as happens when a file
    // without tags is proposed its own name.
    QTest::newRow("fallback keeps its extension") << "song.kar" << QByteArray("song.kar.kar");
    QTest::newRow("refused/slash") << "AC/DC - x" << QByteArray();
    QTest::newRow("refused/parent path") << "../x" << QByteArray();
    QTest::newRow("refused/colon") << "a:b" << QByteArray();
    QTest::newRow("refused/backslash") << "a\\b" << QByteArray();
    QTest::newRow("refused/star question quote") << "a*?\"" << QByteArray();
    QTest::newRow("refused/angle and pipe") << "<a|b>" << QByteArray();
    QTest::newRow("refused/carriage return") << "a\rb" << QByteArray();
    QTest::newRow("refused/NUL") << QString(QChar(0)) << QByteArray();
    QTest::newRow("refused/lone surrogate") << QString(QChar(0xD800)) << QByteArray();
    // Each é takes two bytes in UTF-8: 252 of them make 504 bytes, 508 with the extension, where a
    // Linux file name may have 255.
    QTest::newRow("refused/too long") << QString(252, u'é') << QByteArray();
    // Right at the limit: 251 letters of one byte each and the 4 bytes of ".kar" make 255.
    QTest::newRow("longest accepted") << QString(251, u'a') << QByteArray(251, 'a') + ".kar";
}
// clang-format on

void TestRename::finalFileName()
{
    QFETCH(QString, finalName);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(FinalFileName(finalName)), expected);
}

// clang-format off
void TestRename::refusalCause_data()
{
    QTest::addColumn<QString>("finalName");
    // The cause travels as an int, which Qt Test can store and print without the enum being
    // registered.
    QTest::addColumn<int>("why");
    QTest::newRow("accepted") << " x " << int(NameRefusal::None);
    // The tab is a control character as well, but a name made of blanks alone must answer Blank,
    // so that cause goes before Control.
    QTest::newRow("blank") << " \t " << int(NameRefusal::Blank);
    QTest::newRow("hidden") << ".38 Special - x" << int(NameRefusal::Hidden);
    QTest::newRow("slash") << "AC/DC - x" << int(NameRefusal::Slash);
    QTest::newRow("tab") << "Take\tFive" << int(NameRefusal::Control);
    QTest::newRow("reserved") << "Why? - x" << int(NameRefusal::Reserved);
    // Half of a surrogate pair is no character and has no UTF-8 form, so no file name can be made
    // from it.
    QTest::newRow("lone surrogate") << QString(QChar(0xDC00)) << int(NameRefusal::Invalid);
    // Only the count of bytes refuses this one: with the extension it has 204 characters, but 2 x
    // 200 + 4 = 404 bytes.
    QTest::newRow("too long in bytes") << QString(200, u'é') << int(NameRefusal::TooLong);
}
// clang-format on

void TestRename::refusalCause()
{
    QFETCH(QString, finalName);
    QFETCH(int, why);
    QCOMPARE(int(FinalNameRefusal(finalName)), why);
    // A refusal and no file name go together.
    QCOMPARE(FinalFileName(finalName).empty(), why != int(NameRefusal::None));
    // Each refusal must have a text to show, and an accepted name must have none.
    QCOMPARE(NameRefusalText(NameRefusal(why)).isEmpty(), why == int(NameRefusal::None));
}

// Every scenario of the shared table: each file ends where the table says,
// with its bytes, nothing else is touched, and the report says so.
void TestRename::routing_data()
{
    // The forecast tests take their rows from this same table, so a scenario added there is tested
    // by the run, by the undo and by the forecast.
    AddRoutingScenarioRows();
}

void TestRename::routing()
{
    QFETCH(RoutingScenario, scenario);
    ScenarioRun run(scenario);
    QVERIFY(run.isReady());
    // The table says where every file the scan lists must end.
    std::set<std::string> listed, placed;
    for (const FileRow &row : run.scanned.rows)
        listed.insert(row.RawName);
    for (const auto &[name, where] : scenario.expected)
        placed.insert(name);
    // The sets must be equal before anything moves: a listed file that the table forgets fails
    // here, and so does a name in the table that the scan did not list.
    QCOMPARE(listed, placed);

    const RunOutcome outcome = run.run();

    CheckRun(scenario.expected, scenario.causes, outcome, run.report, run.scanned.targets);
    // Qt's check macros return only from the function they stand in, so a failure inside CheckRun
    // has to be looked for here. Going on would look up files that may not be where the table
    // says.
    if (QTest::currentTestFailed())
        return;
    for (const auto &[name, where] : scenario.expected) {
        // An empty place means that there is no path to look up after the run, so there are no
        // bytes to compare.
        if (where.empty())
            continue;
        // The snapshots name files from the folder above the one worked on, hence the "work/" in
        // front. A file expected at "final/x.kar" is looked up as "work/final/x.kar", and its hash
        // must be the one it had under its old name.
        QCOMPARE(run.after.at("work/" + where).sha256, run.before.at("work/" + name).sha256);
        // A file that stays has its own name as its place. For the others the old name must be
        // gone, which tells a move from a copy.
        if (where != name)
            QVERIFY(!Exists(run.workDir() + name));
    }
    // The three folders must be there after each scenario, even when no file went into one of
    // them.
    for (const char *folder : {"final", "doublon", "TailleDifferente"})
        QVERIFY(Exists(run.workDir() + folder));
}

void TestRename::routingUndone_data()
{
    routing_data();
}

// Each scenario run, then undone: every file the run moved is back under its
// old name, and the tree is as the run found it, but for the journal.
void TestRename::routingUndone()
{
    QFETCH(RoutingScenario, scenario);
    ScenarioRun run(scenario);
    QVERIFY(run.isReady());
    const RunOutcome outcome = run.run();
    // The undo is judged only after a run without faults; otherwise a difference found below could
    // come from either of the two.
    QVERIFY2(outcome.faults.isEmpty(), qPrintable(outcome.faults.join(QLatin1Char('\n'))));

    // The question asked before the undo counts what the undo brings back.
    const UndoReport preview = PreviewUndo(run.workDir());
    // The preview has to come before this call, while the files are still where the run put them.
    const UndoReport undone = UndoLastRun(run.workDir());

    QCOMPARE(preview.back(), undone.back());
    QCOMPARE(preview.fromTailleDifferente, undone.fromTailleDifferente);
    const QStringList differences = run.changedSince(run.before);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    QVERIFY(undone.found);
    QVERIFY(undone.leftFiles.empty());
    // Folder by folder, the undo brings back as many files as the run reported moving there. A
    // total alone would hide a file counted under the wrong folder.
    QCOMPARE(undone.fromFinal, run.report.final);
    QCOMPARE(undone.fromDoublon, run.report.doublon);
    QCOMPARE(undone.fromTailleDifferente, run.report.tailleDifferente);
}

// The same arrangement with one word changed in the lyrics: the same tags
// and the same size, other bytes.
QByteArray Sung(const QByteArray &lyric)
{
    return KarFile({"@THello", "@TAdele", "@LKaraoked by Ken", lyric}, 400);
}

// clang-format off
void TestRename::sameNameTwiceInOneRun_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("secondPath");
    QTest::newRow("same bytes") << Song("Hello", "Adele") << Song("Hello", "Adele") << QByteArray("doublon/b.kar");
    QTest::newRow("other size") << Song("Hello", "Adele") << Song("Hello", "Adele", 500)
                                << QByteArray("TailleDifferente/b.kar");
    // "side" and "sida" differ in one letter, so both files have the same length and only reading
    // their bytes tells them apart.
    QTest::newRow("same size, other bytes") << Sung("/Hello from the other side") << Sung("/Hello from the other sida")
                                            << QByteArray("TailleDifferente/b.kar");
}
// clang-format on

void TestRename::sameNameTwiceInOneRun()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, secondPath);
    TempDir dir;
    QVERIFY(WriteFile(dir.path(), "a.kar", first));
    QVERIFY(WriteFile(dir.path(), "b.kar", second));
    // The scan sorts by file name, so a.kar comes before b.kar. It finds the name free in "final",
    // and b.kar is the one that meets it there.
    const std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);
    QCOMPARE(rows.size(), std::size_t(2));
    // An empty selection means all the rows, not none.
    RenameFiles(dir.workDir(), rows, {});
    QCOMPARE(ReadFile(dir.path(), "final/Adele - Hello.kar"), first);
    QCOMPARE(ReadFile(dir.path(), secondPath.toStdString()), second);
    // The scan does not go down into folders, so nothing is left to list once both files have
    // moved.
    QVERIFY(ScanDirectory(dir.workDir(), false).empty());
}

void TestRename::existingFinalFileIsComparedNotReplaced()
{
    // A second run over the same folder meets the files of the first one.
    TempDir dir;
    QVERIFY(WriteFile(dir.path(), "a.kar", Song("Hello", "Adele")));
    RenameFiles(dir.workDir(), ScanDirectory(dir.workDir(), false), {});
    QVERIFY(WriteFile(dir.path(), "copy.kar", Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir.path(), "other.kar", Song("Hello", "Adele", 999)));
    // As long as the first, with the same tags, and yet another file.
    QByteArray sung = Song("Hello", "Adele");
    // The first A of KARAOKE becomes an O: one byte changes and the length stays the same.
    sung[sung.indexOf("KARAOKE") + 1] = 'O';
    QVERIFY(WriteFile(dir.path(), "sung.kar", sung));
    const RenameReport report = RenameFiles(dir.workDir(), ScanDirectory(dir.workDir(), false), {});
    QCOMPARE(report.doublon, 1);
    // other.kar differs in size and sung.kar in one byte only; both count here. Just copy.kar, the
    // same byte for byte, is a duplicate.
    QCOMPARE(report.tailleDifferente, 2);
    QCOMPARE(ReadFile(dir.path(), "TailleDifferente/sung.kar"), sung);
    QCOMPARE(ReadFile(dir.path(), "final/Adele - Hello.kar"), Song("Hello", "Adele"));
    QCOMPARE(ReadFile(dir.path(), "doublon/copy.kar"), Song("Hello", "Adele"));
    QCOMPARE(ReadFile(dir.path(), "TailleDifferente/other.kar"), Song("Hello", "Adele", 999));
}

void TestRename::onlySelectedRowsMove()
{
    TempDir dir;
    for (const char *name : {"a.kar", "b.kar", "c.kar"})
        QVERIFY(WriteFile(dir.path(), name, Song(name, "P")));
    const std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);
    RecordingProgress progress;
    // The selection holds positions in the rows, not names: 1 is b.kar, as the rows are sorted by
    // file name.
    const RenameReport report = RenameFiles(dir.workDir(), rows, {1}, &progress);
    QCOMPARE(report.final, 1);
    // The title tag is "b.kar" itself, so the proposal is "P - b.kar" and the extension comes on
    // top of it.
    QVERIFY(Exists(dir.workDir() + "final/P - b.kar.kar"));
    const std::vector<FileRow> left = ScanDirectory(dir.workDir(), false);
    QCOMPARE(left.size(), std::size_t(2));
    QCOMPARE(left[0].FileName, QStringLiteral("a.kar"));
    QCOMPARE(left[1].FileName, QStringLiteral("c.kar"));
    // The bar counts the selected rows, one here, not the three rows of the list.
    QCOMPARE(progress.maximums, std::vector<int>{1});
    QCOMPARE(progress.positions, std::vector<int>{1});
}

void TestRename::sizesAreComparedPerRow()
{
    // The first row fails against a 100-byte file in "final"; the second has
    // a refused name and is 100 bytes long: it was never compared with
    // anything, so it is no duplicate.
    TempDir dir;
    ::mkdir((dir.workDir() + "final").c_str(), 0755);
    QVERIFY(WriteFile(dir.path(), "final/Taken.kar", QByteArray(100, 'x')));
    QVERIFY(WriteFile(dir.path(), "first.kar", QByteArray(200, 'y')));
    QVERIFY(WriteFile(dir.path(), "second.kar", QByteArray(100, 'z')));
    const RenameReport report = RenameFiles(
        dir.workDir(), {Row("first.kar", QStringLiteral("Taken")), Row("second.kar", QStringLiteral("AC/DC"))}, {});
    // first.kar has 200 bytes against the 100 in "final", so its size differs. second.kar is
    // refused for its slash and goes to the same folder without a comparison, though its 100 bytes
    // would match the size met just before.
    QCOMPARE(report.tailleDifferente, 2);
    QCOMPARE(report.doublon, 0);
    QVERIFY(Exists(dir.workDir() + "TailleDifferente/second.kar"));
}

void TestRename::folderUnderTheNewNameIsNoDuplicate()
{
    // A file exactly as long as the folder that holds its new name is still
    // no duplicate of it.
    TempDir dir;
    ::mkdir((dir.workDir() + "final").c_str(), 0755);
    const std::string folder = dir.workDir() + "final/Taken.kar";
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    struct stat st = {};
    QCOMPARE(::stat(folder.c_str(), &st), 0);
    // The size of a folder depends on the file system, so it is read from the disk and the file is
    // made to that length.
    QVERIFY(WriteFile(dir.path(), "a.kar", QByteArray(int(st.st_size), 'x')));
    const RenameReport report = RenameFiles(dir.workDir(), {Row("a.kar", QStringLiteral("Taken"))}, {});
    QCOMPARE(report.tailleDifferente, 1);
    QVERIFY(Exists(dir.workDir() + "TailleDifferente/a.kar"));
}

void TestRename::missingFolderMovesNothing()
{
    TempDir dir;
    const RenameReport report = RenameFiles(dir.workDir() + "missing/", {Row("a.kar", QStringLiteral("x"))}, {});
    // A row that cannot be moved because its folder is missing is counted as kept back.
    QCOMPARE(report.keptBack, 1);
    // The run must not create the missing folder on its way to making its own three.
    QVERIFY(!Exists(dir.workDir() + "missing"));
}

QTEST_GUILESS_MAIN(TestRename)
#include "tst_rename.moc"
