// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs of the real tunabel-cli binary over small fixture folders.

#include "core/cataloguemodel.h"
#include "core/rename.h"
#include "core/scan.h"
#include "core/version.h"
#include "tests/cli/cliruns.h"
#include "tests/common/karfixture.h"
#include "tests/common/treesnapshot.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

using namespace KarFixture;

namespace {

// Checks tunabel-cli from the outside: fixture files go into a temporary folder, the real binary
// runs on it, and its exit code, standard output, standard error and effect on the disk are
// compared with what is expected. Most checks go through RunCli, which forces French messages;
// those needing a terminal, a shell or a full device set up their own QProcess. Snapshots taken
// before a run show through ChangedSince whether it touched the folder. The exit codes expected
// here are 0 for success, 1 when files stay or nothing is undone, 2 for bad usage or a failed
// output, and 128 plus the signal when stopped.
bool Exists(const std::string &path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Nothing below the folder changed since `before`: no entry appeared or went,
// none was replaced or written; `ignored` paths aside.
QStringList ChangedSince(const TreeSnapshot &before, const std::string &path, const std::set<std::string> &ignored = {})
{
    return TreeDifferences(before, TakeSnapshot(path), ignored);
}

} // namespace

// QTest runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for the slot of the same name, which then runs once per row and reads the columns with
// QFETCH; the names in both places must match exactly.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void scanFolderNamedInLatin1();
    void progressOnlyOnATerminal();
    void windowAndCliListTheSameRows();
    void edit_data();
    void edit();
    void renameWithOui_data();
    void renameWithOui();
    void confirmation_data();
    void confirmation();
    void undo_data();
    void undo();
    void renameStopsWithoutItsJournal();
    void badUsage_data();
    void badUsage();
    void helpAndVersion_data();
    void helpAndVersion();
    void language_data();
    void language();
    void listingIsTheSameInEveryLanguage();
    void jsonIsWhatQtWrites_data();
    void jsonIsWhatQtWrites();
    void listingToAFullOutput_data();
    void listingToAFullOutput();
    void renameFailuresAreSaid();
    void stoppedBySignal_data();
    void stoppedBySignal();
};

// clang-format off
void TestCli::scan_data()
{
    // The four rows cross the two formats with the option that skips renamed files, so that both
    // parsers see both row sets.
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("skipRenamed");
    QTest::newRow("tsv") << "tsv" << false;
    QTest::newRow("json") << "json" << false;
    QTest::newRow("tsv/ignorer-renommes") << "tsv" << true;
    QTest::newRow("json/ignorer-renommes") << "json" << true;
}
// clang-format on

void TestCli::scan()
{
    QFETCH(QString, format);
    QFETCH(bool, skipRenamed);
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(FillSongFolder(dir));
    // Taken once the fixtures are written, so that any later difference comes from the program.
    const TreeSnapshot before = TakeSnapshot(dir.path());

    QStringList arguments{"scan", Dir(dir)};
    // The tsv rows leave --format out, which also checks that tab-separated text is the default.
    if (format != u"tsv")
        arguments << "--format" << format;
    if (skipRenamed)
        arguments << "--ignorer-renommes";
    const Outcome outcome = RunCli(arguments);

    QCOMPARE(outcome.exitCode, 0);
    // Not a terminal: no progress, nothing at all on standard error.
    QCOMPARE(outcome.err, QByteArray());
    bool ok = false;
    const QList<Listed> rows = Parse(outcome.out, format, &ok);
    QVERIFY2(ok, outcome.out.constData());
    // The lists are compared in order, so this checks the sorting of the rows as well as their
    // content.
    QCOMPARE(rows, SongFolderRows(skipRenamed));
    // The raw name finds the file, even when it is not UTF-8.
    for (const Listed &row : rows)
        QVERIFY2(Exists(dir.workDir() + row.rawName.toStdString()), row.rawName.constData());
    QCOMPARE(ChangedSince(before, dir.path()), QStringList());
}

// Checks that a folder whose name is not UTF-8 can be given as an argument. The byte 0xE9 alone is
// no valid UTF-8, so neither a QString nor Dir() can carry it to the child.
void TestCli::scanFolderNamedInLatin1()
{
    TempDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = dir.path() + "/chansons\xE9";
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    QVERIFY(WriteFile(folder, "a.kar", Song("Hello", "Adele")));

    // The folder's name cannot travel as text: the shell builds its last byte.
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    // After -c and the script, the next argument becomes $0 and the one after it $1: here the
    // program's path and the folder's path up to "chansons". printf '\351' writes octal 351, which
    // is 3*64 + 5*8 + 1 = 233, or 0xE9. With exec the program replaces the shell, so the exit code
    // and outputs collected are its own.
    process.setArguments(
        {"-c", "exec \"$0\" scan \"$1$(printf '\\351')\" --format json", TUNABEL_CLI_PATH, Dir(dir) + "/chansons"});
    const Outcome outcome = Finished(process, {});

    QCOMPARE(outcome.exitCode, 0);
    bool ok = false;
    const QList<Listed> rows = Parse(outcome.out, "json", &ok);
    QVERIFY2(ok, outcome.out.constData() + outcome.err);
    QCOMPARE(rows, (QList<Listed>{{"a.kar", "Adele - Hello", "final", "a.kar"}}));
}

// Gives the program a pseudo-terminal as standard error only, while standard output stays a pipe.
// The bar can then be read from one side and the listing parsed from the other. FillSongFolder
// makes eight names ending in .kar, counting .hidden.kar and the directory folder.kar but not
// notes.txt, hence the 8/8 expected.
void TestCli::progressOnlyOnATerminal()
{
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(FillSongFolder(dir));
    int terminal = -1;
    int side = -1;
    QCOMPARE(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);

    QProcess process;
    process.setProgram(QStringLiteral(TUNABEL_CLI_PATH));
    process.setArguments({"scan", Dir(dir)});
    // Runs in the child between fork and exec, where only async-signal-safe calls such as dup2 are
    // allowed. It comes after QProcess has set up its own channels, so it replaces the standard
    // error pipe.
    process.setChildProcessModifier([side] { ::dup2(side, STDERR_FILENO); });
    // The terminal is read only once the process has ended, so what the bar writes must fit in the
    // terminal's buffer. A much larger folder would need reading during the run, as
    // stoppedBySignal does.
    const Outcome outcome = Finished(process, {});
    ::close(side);
    QByteArray shown;
    char buffer[4096];
    ssize_t got;
    // The read ends when no process holds the other side open any more; Linux then reports an
    // error rather than an end of file. This is why the parent's copy has to be closed before the
    // loop: with it open, the read would wait for ever.
    while ((got = ::read(terminal, buffer, sizeof buffer)) > 0)
        shown.append(buffer, got);
    ::close(terminal);

    QCOMPARE(outcome.exitCode, 0);
    // The bar counts every ".kar" entry of the folder, listed or not, and the
    // line is cleared at the end; the results are the same as without it.
    QVERIFY2(shown.contains("Lecture [" + QByteArray(30, '#') + "] 8/8"), shown.constData());
    // A carriage return goes back to the start of the line and the escape sequence erases up to
    // its end. Nothing may follow them, or text would be left on the terminal.
    QVERIFY2(shown.endsWith("\r\x1b[K"), shown.constData());
    bool ok = false;
    QCOMPARE(Parse(outcome.out, "tsv", &ok), SongFolderRows(false));
    QVERIFY(ok);
}

// Compares the binary's rows with those of the same scan made in this process. The expected values
// are computed, not written out, so this check holds the two together even when the rules for
// names change.
void TestCli::windowAndCliListTheSameRows()
{
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(FillSongFolder(dir));
    // Adds a leading blank and an extension in capitals, two cases that FillSongFolder does not
    // have.
    QVERIFY(WriteFile(dir.path(), " lead.KAR", Song("Lead", "Band")));

    // The window's list is this model, filled by the scan.
    CatalogueModel model;
    model.setRows(ScanDirectory(dir.workDir(), false));
    const Outcome outcome = RunCli({"scan", Dir(dir), "--format", "json"});

    QCOMPARE(outcome.exitCode, 0);
    bool ok = false;
    const QList<Listed> rows = Parse(outcome.out, "json", &ok);
    QVERIFY(ok);
    // The counts are compared first because the loop uses one index for both lists.
    QCOMPARE(rows.size(), model.rowCount());
    for (int i = 0; i < model.rowCount(); ++i) {
        QCOMPARE(rows[i].fileName, model.data(model.index(i, 0)).toString());
        QCOMPARE(rows[i].finalName, model.data(model.index(i, 1)).toString());
        // The raw bytes are compared apart from the displayed name, since a file name that is not
        // UTF-8 has to be converted to be shown.
        QCOMPARE(rows[i].rawName.toStdString(), model.rows()[std::size_t(i)].RawName);
    }
}

// clang-format off
void TestCli::edit_data()
{
    // Each row gives a command line, then the file whose row is looked up in the listing, by raw
    // name, with the name and destination it should have. DIR stands for the temporary folder and
    // has to be the second argument, because edit() replaces the argument at index 1.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("rawName");
    QTest::addColumn<QString>("finalName");
    QTest::addColumn<QString>("destination");

    // "ACDC - High Voltage" becomes "AC/DC - High Voltage". The slash cannot be part of a file
    // name, so the file is sent to TailleDifferente although no other file has that name.
    QTest::newRow("remplace/commence brings a refused slash")
        << QStringList{"remplace", "DIR", "--mode", "commence", "--motif1", "ACDC", "--motif2", "AC/DC"}
        << QByteArray("acdc.kar") << "AC/DC - High Voltage" << "TailleDifferente";
    // The pattern "acdc" does not match the start of "ACDC - High Voltage", so the name stays as
    // proposed and the command still succeeds.
    QTest::newRow("remplace/commence is case-sensitive")
        << QStringList{"remplace", "DIR", "--mode", "commence", "--motif1", "acdc", "--motif2", "x"}
        << QByteArray("acdc.kar") << "ACDC - High Voltage" << "final";
    // "voltage" matches "Voltage" and leaves "High Volt". The first motif is also given before its
    // mode here, so the two may come in either order.
    QTest::newRow("remplace/exact ignores case")
        << QStringList{"remplace", "DIR", "--motif1", "voltage", "--mode", "exact", "--motif2", "Volt"}
        << QByteArray("acdc.kar") << "ACDC - High Volt" << "final";
    // The star stands for what lies between the two brackets: "ACDC(1975) - School Days" loses
    // "(1975)". This row also covers options joined to their value by an equals sign.
    QTest::newRow("remplace/efface up to its bound")
        << QStringList{"remplace", "DIR", "--mode=efface", "--motif1=(*)"} << QByteArray("school.kar")
        << "ACDC - School Days" << "final";
    // The first edit gives "ACDC - School Days" and the second "ACDC - High Voltage", the name
    // acdc.kar already has. The two songs are built with 200 and 300 as their last argument, so
    // the later one goes to TailleDifferente, not to doublon.
    QTest::newRow("remplace/two edits make two names equal")
        << QStringList{"remplace", "DIR", "--mode", "efface", "--motif1", "(*)", "--mode", "exact", "--motif1",
                       "School Days", "--motif2", "High Voltage"}
        << QByteArray("school.kar") << "ACDC - High Voltage" << "TailleDifferente";
    QTest::newRow("echange") << QStringList{"echange", "DIR"} << QByteArray("acdc.kar") << "High Voltage - ACDC"
                             << "final";
    // The steps are "ACDC - School Days", then "School Days - ACDC" after the exchange, then
    // "School Nights - ACDC". It shows that --echange can stand between two patterns.
    QTest::newRow("remplace/edits in the order given")
        << QStringList{"remplace", "DIR", "--mode", "efface", "--motif1", "(*)", "--echange", "--mode", "exact",
                       "--motif1", "days", "--motif2", "Nights"}
        << QByteArray("school.kar") << "School Nights - ACDC" << "final";
    QTest::newRow("remplace/nettoie drops the year")
        << QStringList{"remplace", "DIR", "--nettoie"} << QByteArray("school.kar") << "ACDC - School Days" << "final";
    QTest::newRow("remplace/nettoie, then a pattern")
        << QStringList{"remplace", "DIR", "--nettoie", "--mode", "exact", "--motif1", "days", "--motif2", "Nights"}
        << QByteArray("school.kar") << "ACDC - School Nights" << "final";
    // The expected name has "Days" again: the cleanup works out the name afresh instead of editing
    // the current one, so a pattern given before it is lost. The row above has the two in the
    // other order and keeps "Nights".
    QTest::newRow("remplace/a pattern, then nettoie")
        << QStringList{"remplace", "DIR", "--mode", "exact", "--motif1", "days", "--motif2", "Nights", "--nettoie"}
        << QByteArray("school.kar") << "ACDC - School Days" << "final";
    QTest::newRow("remplace/nettoie, then echange")
        << QStringList{"remplace", "DIR", "--nettoie", "--echange"} << QByteArray("school.kar") << "School Days - ACDC"
        << "final";
}
// clang-format on

void TestCli::edit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, rawName);
    QFETCH(QString, finalName);
    QFETCH(QString, destination);
    TempDir dir;
    QVERIFY(dir.isValid());
    // The two songs differ in name and in size. Without an edit both would go to final, so another
    // destination in a row comes from the edit.
    QVERIFY(WriteFile(dir.path(), "acdc.kar", Song("High Voltage", "ACDC", 200)));
    QVERIFY(WriteFile(dir.path(), "school.kar", Song("School Days", "ACDC(1975)", 300)));
    const TreeSnapshot before = TakeSnapshot(dir.path());

    arguments.replace(1, Dir(dir));
    // The format is added at the end for every row, so the table cannot carry a --format of its
    // own.
    const Outcome outcome = RunCli(arguments << "--format"
                                             << "json");

    QCOMPARE(outcome.exitCode, 0);
    bool ok = false;
    const QList<Listed> rows = Parse(outcome.out, "json", &ok);
    QVERIFY2(ok, outcome.err.constData());
    // The row is found by its raw name because an edit changes the final name and may change the
    // destination.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Listed &r) { return r.rawName == rawName; });
    QVERIFY(row != rows.end());
    QCOMPARE(row->finalName, finalName);
    QCOMPARE(row->destination, destination);
    // A dry run: not one name changed on disk, no folder made.
    QCOMPARE(ChangedSince(before, dir.path()), QStringList());
}

// clang-format off
void TestCli::renameWithOui_data()
{
    // Each string in "expected" is an old name, a blank, then the path where the file ends up,
    // relative to the folder. A path without a slash means that the file stays. "left" is the
    // listing printed after the run, and "takenInDoublon" names a file put in doublon beforehand.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QByteArray>("takenInDoublon");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QList<Listed>>("left");
    // Said after the summary: why files stayed.
    QTest::addColumn<QString>("causes");

    QTest::newRow("every file moves") << QStringList{} << QByteArray()
                                      << QStringList{"a.kar final/Adele - Hello.kar", "b.kar doublon/b.kar",
                                                     "c.kar TailleDifferente/c.kar",
                                                     "acdc.kar final/ACDC - High Voltage.kar"}
                                      << 0 << QList<Listed>{} << QString();
    // The refused file is moved to TailleDifferente under its old name. No file stays in the
    // folder, so the exit code is still 0 and only the line after the summary tells of the
    // refusal.
    QTest::newRow("a refused name after an edit")
        << QStringList{"--mode", "commence", "--motif1", "ACDC", "--motif2", "AC/DC"} << QByteArray()
        << QStringList{"a.kar final/Adele - Hello.kar", "b.kar doublon/b.kar", "c.kar TailleDifferente/c.kar",
                       "acdc.kar TailleDifferente/acdc.kar"}
        << 0 << QList<Listed>{}
        << QStringLiteral("tunabel-cli : 1 fichier(s) dans TailleDifferente, nom refusé : il contient « / »\n");
    QTest::newRow("a tab brought in by an edit")
        << QStringList{"--mode", "exact", "--motif1", "High ", "--motif2", "High\t"} << QByteArray()
        << QStringList{"a.kar final/Adele - Hello.kar", "b.kar doublon/b.kar", "c.kar TailleDifferente/c.kar",
                       "acdc.kar TailleDifferente/acdc.kar"}
        << 0 << QList<Listed>{}
        << QStringLiteral("tunabel-cli : 1 fichier(s) dans TailleDifferente, nom refusé : il contient une "
                          "tabulation, un retour à la ligne ou un autre caractère de contrôle\n");
    // b.kar is a copy of a.kar and should go to doublon, but an older b.kar is there. It stays
    // where it was, is listed with "reste", and makes the exit code 1. The older file must not be
    // overwritten.
    QTest::newRow("a file stays") << QStringList{} << QByteArray("b.kar")
                                  << QStringList{"a.kar final/Adele - Hello.kar", "b.kar b.kar",
                                                 "c.kar TailleDifferente/c.kar",
                                                 "acdc.kar final/ACDC - High Voltage.kar"}
                                  << 1 << QList<Listed>{{"b.kar", "Adele - Hello", "reste", "b.kar"}}
                                  << QStringLiteral("tunabel-cli : 1 fichier(s) resté(s) : le nom est déjà pris "
                                                    "dans le dossier de destination\n");
}
// clang-format on

void TestCli::renameWithOui()
{
    QFETCH(QStringList, edits);
    QFETCH(QByteArray, takenInDoublon);
    QFETCH(QStringList, expected);
    QFETCH(int, exitCode);
    QFETCH(QList<Listed>, left);
    QFETCH(QString, causes);
    TempDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.path();
    QVERIFY(WriteFile(path, "a.kar", Song("Hello", "Adele", 200)));
    QVERIFY(WriteFile(path, "b.kar", Song("Hello", "Adele", 200)));
    QVERIFY(WriteFile(path, "c.kar", Song("Hello", "Adele", 300)));
    QVERIFY(WriteFile(path, "acdc.kar", Song("High Voltage", "ACDC")));
    // Creates the collision before the dry run, so that the forecast has to take it into account
    // as well.
    if (!takenInDoublon.isEmpty()) {
        QCOMPARE(::mkdir((path + "/doublon").c_str(), 0755), 0);
        QVERIFY(WriteFile(path + "/doublon", takenInDoublon.toStdString(), "older"));
    }
    // Keeps the bytes under the old names while the files are still there, to show later that each
    // one arrived whole and under the right new name.
    QMap<QByteArray, QByteArray> contents;
    for (const char *name : {"a.kar", "b.kar", "c.kar", "acdc.kar"})
        contents[name] = ReadFile(path, name);

    // What the dry run foretells is what the run then does.
    const Outcome dryRun = RunCli(QStringList{edits.isEmpty() ? "scan" : "remplace", Dir(dir)} + edits);
    // The dry run has to come first, since this call moves the files. It uses "scan" when there
    // are no edits because "remplace" refuses to run without one.
    const Outcome outcome = RunCli(QStringList{"renomme", Dir(dir), "--oui"} + edits);

    QCOMPARE(outcome.exitCode, exitCode);
    bool ok = false;
    // After a run the listing holds only the files that stayed, so it is a header alone when
    // everything moved.
    QCOMPARE(Parse(outcome.out, "tsv", &ok), left);
    QVERIFY(ok);
    bool dryOk = false;
    const QList<Listed> foretold = Parse(dryRun.out, "tsv", &dryOk);
    QVERIFY2(dryOk, dryRun.err.constData());
    for (const QString &move : expected) {
        // Only the first piece is used, since the new path has blanks of its own. For "a.kar
        // final/Adele - Hello.kar" the old name has 5 characters, so the new path starts at index
        // 6.
        const QStringList parts = move.split(u' ');
        const QByteArray from = parts[0].toUtf8();
        const QString to = move.mid(parts[0].size() + 1);
        QCOMPARE(ReadFile(path, to.toStdString()), contents[from]);
        const auto row =
            std::find_if(foretold.begin(), foretold.end(), [&](const Listed &r) { return r.rawName == from; });
        QVERIFY(row != foretold.end());
        // The part before the slash is the folder the dry run should have named; with no slash the
        // forecast should have been "reste".
        const QString folder = to.contains(u'/') ? to.section(u'/', 0, 0) : QStringLiteral("reste");
        QCOMPARE(row->destination, folder);
    }
    // Works out the summary from the expected moves. Files that stay are counted under the empty
    // key, and a folder that received none reads as 0. With "a file stays" this gives 2 in final,
    // 0 in doublon, 1 in TailleDifferente and 1 left.
    QMap<QString, int> counts;
    for (const QString &move : expected)
        ++counts[move.section(u' ', 1).contains(u'/') ? move.section(u' ', 1).section(u'/', 0, 0) : QString()];
    const QString summary = QStringLiteral("%1 fichier(s) dans final, %2 dans doublon, %3 dans TailleDifferente, "
                                           "%4 resté(s) dans le répertoire.\n")
                                .arg(counts["final"])
                                .arg(counts["doublon"])
                                .arg(counts["TailleDifferente"])
                                .arg(counts[QString()]);
    // The whole of standard error is compared, so a progress bar or an additional message would
    // fail here.
    QCOMPARE(QString::fromUtf8(outcome.err), summary + causes);
}

// clang-format off
void TestCli::confirmation_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("moves");
    QTest::newRow("accepted/oui") << QByteArray("oui\n") << true;
    QTest::newRow("accepted/o") << QByteArray("o\n") << true;
    // Blanks around the answer and the case of its letters do not count.
    QTest::newRow("accepted/capitals and blanks") << QByteArray("  OUI \n") << true;
    QTest::newRow("refused/non") << QByteArray("non\n") << false;
    QTest::newRow("refused/empty line") << QByteArray("\n") << false;
    QTest::newRow("refused/end of input") << QByteArray() << false;
    // RunCli forces French, where "yes" is not an answer that goes ahead; language() checks that
    // it is one in English.
    QTest::newRow("refused/yes in English") << QByteArray("yes\n") << false;
}
// clang-format on

void TestCli::confirmation()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, moves);
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.path(), "a.kar", Song("Hello", "Adele")));
    // Used only when the answer refuses the run.
    const TreeSnapshot before = TakeSnapshot(dir.path());

    // Without --oui the program asks and reads the answer from standard input. Finished closes
    // that input after writing, so the empty answer reaches the program as an end of input and not
    // as a wait.
    const Outcome outcome = RunCli({"renomme", Dir(dir)}, answer);

    // The question shows the window's text, with its line breaks for a terminal.
    const QString text = ConfirmRenameText(QString::fromStdString(dir.workDir())).replace(u'\r', u'\n');
    QVERIFY2(outcome.err.contains(text.toUtf8()), outcome.err.constData());
    if (moves) {
        QCOMPARE(outcome.exitCode, 0);
        QVERIFY(Exists(dir.workDir() + "final/Adele - Hello.kar"));
        QVERIFY(!Exists(dir.workDir() + "a.kar"));
    } else {
        // Refused: files stay, so the status says so; not even a folder is made.
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(outcome.out, QByteArray());
        QCOMPARE(ChangedSince(before, dir.path()), QStringList());
    }
}

// clang-format off
void TestCli::undo_data()
{
    // "said" is a part of what standard error must contain, with DIR replaced by the folder.
    // "back" tells whether the folder must be exactly as it was before the renaming.
    QTest::addColumn<bool>("renamedFirst");
    QTest::addColumn<QByteArray>("afterRename"); // a file written under an old name meanwhile
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("back");

    QTest::newRow("everything back") << true << QByteArray() << QStringList{"--oui"} << QByteArray() << 0
                                     << "4 fichier(s) remis à leur ancien nom, 0 resté(s)" << true;
    // The question counts the files by the folder they come back from. b.kar, the copy of a.kar,
    // is the one in doublon; a.kar and the two other songs are in final, which makes 3, 1 and 0.
    QTest::newRow("asked/accepted") << true << QByteArray() << QStringList{} << QByteArray("o\n") << 0
                                    << "3 depuis final\n\t1 depuis doublon\n\t0 depuis TailleDifferente" << true;
    QTest::newRow("asked/refused") << true << QByteArray() << QStringList{} << QByteArray("non\n") << 1
                                   << "Annulation abandonnée : aucun fichier n'a été déplacé." << false;
    // A new a.kar is written after the renaming. The song cannot take its old name back without
    // destroying that file, so it stays in final and the exit code is 1.
    QTest::newRow("old name taken since") << true << QByteArray("a.kar") << QStringList{"--oui"} << QByteArray() << 1
                                          << "resté : final/Adele - Hello.kar (ancien nom « a.kar ») : "
                                             "son ancien nom est pris" << false;
    // With no renaming first there is no run to undo. This is reported with exit code 1, not as
    // bad usage.
    QTest::newRow("nothing to undo") << false << QByteArray() << QStringList{"--oui"} << QByteArray() << 1
                                     << "Aucun renommage à annuler dans « DIR/ ».\n" << false;
}
// clang-format on

void TestCli::undo()
{
    QFETCH(bool, renamedFirst);
    QFETCH(QByteArray, afterRename);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, answer);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    QFETCH(bool, back);
    TempDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.path();
    // A copy, a song of the same size with other bytes, a credit line.
    QVERIFY(WriteFile(path, "a.kar", Song("Hello", "Adele", 200)));
    QVERIFY(WriteFile(path, "b.kar", Song("Hello", "Adele", 200)));
    QVERIFY(WriteFile(path, "c.kar", Song("Hello", "ADELE", 200)));
    QVERIFY(WriteFile(path, "d.kar", Song("Smells Like Teen Spirit", "Karaoked by Ken")));
    // Two snapshots are needed: this one is the state a complete undo must bring back, and the one
    // taken after the renaming is the state a refused undo must leave.
    const TreeSnapshot before = TakeSnapshot(path);
    if (renamedFirst)
        QCOMPARE(RunCli({"renomme", Dir(dir), "--oui"}).exitCode, 0);
    if (!afterRename.isEmpty())
        QVERIFY(WriteFile(path, afterRename.toStdString(), "written since"));
    const TreeSnapshot renamed = TakeSnapshot(path);

    const Outcome outcome = RunCli(QStringList{"annule", Dir(dir)} + options, answer);

    QCOMPARE(outcome.exitCode, exitCode);
    // Done here because the temporary folder's path is not known when the table is filled.
    said.replace(QStringLiteral("DIR"), Dir(dir));
    QVERIFY2(QString::fromUtf8(outcome.err).contains(said), outcome.err.constData());
    // The journal is left out of the comparisons because it did not exist before the renaming and
    // the undo may change it.
    const std::set<std::string> journal{".tunabel-journal"};
    if (back) {
        // The first snapshot has no subfolder, so an empty difference also means that final and
        // doublon are gone again once emptied.
        QCOMPARE(ChangedSince(before, path, journal), QStringList());
        // The catalogue after the rescan, as "renomme" prints it.
        bool ok = false;
        const QList<Listed> rows = Parse(outcome.out, "tsv", &ok);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 4);
    } else if (exitCode == 1 && !afterRename.isEmpty()) {
        // Everything else came back; the file under the new name stays beside the newcomer.
        QVERIFY(Exists(path + "/final/Adele - Hello.kar"));
        // The newcomer keeps its bytes, and b.kar is back although a.kar could not be: one blocked
        // file does not stop the others.
        QCOMPARE(ReadFile(path, "a.kar"), QByteArray("written since"));
        QCOMPARE(ReadFile(path, "b.kar"), Song("Hello", "Adele", 200));
    } else {
        // Covers the refused question and the folder with nothing to undo. Both must leave the
        // disk as it was just before the command and print no listing.
        QCOMPARE(ChangedSince(renamed, path, journal), QStringList());
        QCOMPARE(outcome.out, QByteArray());
    }
}

// A run that cannot record its moves could not be undone, so it has to stop before the first one.
// A directory under the journal's name makes it impossible to write, even for a user whom file
// permissions do not stop.
void TestCli::renameStopsWithoutItsJournal()
{
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.path(), "a.kar", Song("Hello", "Adele")));
    // Something that is no file holds the journal's name.
    QCOMPARE(::mkdir((dir.path() + "/.tunabel-journal").c_str(), 0755), 0);
    // Taken after the obstacle is made, so that the directory itself does not count as a change.
    const TreeSnapshot before = TakeSnapshot(dir.path());

    const Outcome outcome = RunCli({"renomme", Dir(dir), "--oui"});

    QCOMPARE(outcome.exitCode, 1);
    const QStringList lines = QString::fromUtf8(outcome.err).split(u'\n', Qt::SkipEmptyParts);
    // Blank lines are dropped by the split. The message about the journal has to be the second and
    // last line.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith(QStringLiteral("Le journal des renommages (.tunabel-journal) ne peut pas être écrit")),
             qPrintable(lines[1]));
    QCOMPARE(ChangedSince(before, dir.path()), QStringList());
}

// clang-format off
void TestCli::badUsage_data()
{
    // Each message is a part of the single line expected, not the whole of it. DIR may appear
    // anywhere in the arguments and in the message.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no command") << QStringList{} << "commande manquante";
    QTest::newRow("unknown command") << QStringList{"liste", "DIR"} << "commande inconnue : « liste »";
    // The option exists for another command, so options are checked against the command given and
    // not against one common list.
    QTest::newRow("option of another command") << QStringList{"scan", "DIR", "--oui"}
                                               << "option inconnue pour « scan » : --oui";
    QTest::newRow("unknown format") << QStringList{"scan", "DIR", "--format", "xml"} << "format inconnu : « xml »";
    QTest::newRow("value missing") << QStringList{"scan", "DIR", "--format"} << "valeur manquante pour --format";
    QTest::newRow("flag given a value") << QStringList{"renomme", "DIR", "--oui=1"} << "--oui ne prend pas de valeur";
    QTest::newRow("unknown mode") << QStringList{"remplace", "DIR", "--mode", "debut", "--motif1", "x"}
                                  << "mode inconnu : « debut »";
    // A mode and its first motif need each other: this row leaves out the motif and the next one
    // the mode.
    QTest::newRow("mode without motif") << QStringList{"remplace", "DIR", "--mode", "exact"} << "--motif1 manquant";
    QTest::newRow("motif without mode") << QStringList{"renomme", "DIR", "--motif1", "x", "--oui"}
                                        << "--mode manquant";
    QTest::newRow("remplace without edit") << QStringList{"remplace", "DIR"} << "« remplace » attend --mode";
    QTest::newRow("no folder") << QStringList{"scan"} << "répertoire manquant pour « scan »";
    QTest::newRow("two folders") << QStringList{"scan", "DIR", "autre"} << "argument en trop : « autre »";
    QTest::newRow("folder/absent") << QStringList{"scan", "DIR/absent"}
                                   << "impossible de lire le répertoire « DIR/absent » : ce répertoire n'existe pas";
    // The folder is checked by the renaming command too, with the same exit code as a scan,
    // although --oui was given.
    QTest::newRow("folder/absent, renaming") << QStringList{"renomme", "DIR/absent", "--oui"}
                                             << "« DIR/absent » : ce répertoire n'existe pas";
    QTest::newRow("annule/edits") << QStringList{"annule", "DIR", "--mode", "exact", "--motif1", "x"}
                                  << "option inconnue pour « annule » : --mode";
    QTest::newRow("annule/no folder") << QStringList{"annule", "--oui"} << "répertoire manquant pour « annule »";
    QTest::newRow("annule/folder absent") << QStringList{"annule", "DIR/absent", "--oui"}
                                          << "« DIR/absent » : ce répertoire n'existe pas";
    QTest::newRow("folder/a file") << QStringList{"echange", "DIR/a.kar"}
                                   << "« DIR/a.kar » : ce n'est pas un répertoire";
    // Said in French too, not in the system's English.
    QTest::newRow("folder/a link to itself") << QStringList{"scan", "DIR/boucle"}
                                             << "« DIR/boucle » : trop de niveaux de liens symboliques";
    // Linux limits one name in a path to 255 bytes, so 300 letters make the system itself refuse
    // it. Only the end of the message is checked.
    QTest::newRow("folder/name too long") << QStringList{"scan", "DIR/" + QString(300, u'x')}
                                          << " : nom de fichier trop long";
}
// clang-format on

void TestCli::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.path(), "a.kar", Song("Hello", "Adele")));
    // The link points to its own name, so following it never arrives and the system gives up with
    // its error for too many links.
    QCOMPARE(::symlink("boucle", (dir.path() + "/boucle").c_str()), 0);
    const TreeSnapshot before = TakeSnapshot(dir.path());
    // Replaces DIR inside longer arguments as well, such as "DIR/absent", where edit() replaces
    // one whole argument.
    arguments.replaceInStrings(QStringLiteral("DIR"), Dir(dir));
    message.replace(QStringLiteral("DIR"), Dir(dir));

    const Outcome outcome = RunCli(arguments);

    // The value 2 keeps a command that could not be carried out apart from a run that left files
    // behind, which gives 1.
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(outcome.out, QByteArray());
    // One French line naming what is wrong.
    const QString err = QString::fromUtf8(outcome.err);
    // Exactly one line break, at the end, means one message and no usage text after it.
    QVERIFY2(err.startsWith(u"tunabel-cli : ") && err.count(u'\n') == 1 && err.endsWith(u'\n'), qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    QCOMPARE(ChangedSince(before, dir.path()), QStringList());
}

// clang-format off
void TestCli::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("help") << QStringList{"--help"} << "Utilisation : tunabel-cli COMMANDE";
    // The folder does not exist, yet the exit code must be 0: the request for help is answered
    // before the folder is looked at.
    QTest::newRow("help after a command") << QStringList{"scan", "/absent", "-h"} << "Utilisation : tunabel-cli";
    QTest::newRow("version") << QStringList{"--version"} << QStringLiteral("tunabel-cli %1\n").arg(TunabelVersion);
}
// clang-format on

void TestCli::helpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Outcome outcome = RunCli(arguments);
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY2(QString::fromUtf8(outcome.out).startsWith(expected), outcome.out.constData());
    // Help and version are results the user asked for, so they go to standard output and leave
    // standard error empty.
    QCOMPARE(outcome.err, QByteArray());
}

using Environment = QList<QPair<QString, QString>>;

// clang-format off
void TestCli::language_data()
{
    // Each environment lists the three variables explicitly. An empty value removes the variable,
    // which matters above all for LANGUAGE: without that entry RunCli's own French setting would
    // remain and decide the result.
    QTest::addColumn<Environment>("environment");
    QTest::addColumn<bool>("english");
    const QString lang = QStringLiteral("LANG"), all = QStringLiteral("LC_ALL"), language = QStringLiteral("LANGUAGE");
    QTest::newRow("english/LANG") << Environment{{language, {}}, {all, {}}, {lang, "en_US.UTF-8"}} << true;
    QTest::newRow("english/LANGUAGE over a French LANG")
        << Environment{{language, "en"}, {all, {}}, {lang, "fr_FR.UTF-8"}} << true;
    QTest::newRow("french/LANG") << Environment{{language, {}}, {all, {}}, {lang, "fr_FR.UTF-8"}} << false;
    QTest::newRow("french/LANGUAGE over an English LANG")
        << Environment{{language, "fr:en"}, {all, {}}, {lang, "en_GB.UTF-8"}} << false;
    // A language that is neither French nor English falls back to French, the language of the
    // program's own texts.
    QTest::newRow("other/German") << Environment{{language, {}}, {all, {}}, {lang, "de_DE.UTF-8"}} << false;
    // English as a second choice is not taken up: German comes first in the list and the result is
    // French.
    QTest::newRow("other/German first, English second")
        << Environment{{language, "de:en"}, {all, {}}, {lang, "de_DE.UTF-8"}} << false;
    QTest::newRow("C/nothing set") << Environment{{language, {}}, {all, {}}, {lang, {}}} << false;
    // In the C or POSIX locale LANGUAGE has no effect, as with gettext, so asking for English
    // there still gives French.
    QTest::newRow("C/POSIX with LANGUAGE=en") << Environment{{language, "en"}, {all, "POSIX"}, {lang, {}}} << false;
}
// clang-format on

void TestCli::language()
{
    // The same environment is used for three runs, so that the help, an error and the confirmation
    // question are shown to agree on the language.
    QFETCH(Environment, environment);
    QFETCH(bool, english);
    // The help, a bad-usage message and a folder error, each in one language.
    const Outcome help = RunCli({"--help"}, {}, environment);
    QCOMPARE(help.exitCode, 0);
    const QString helpText = QString::fromUtf8(help.out);
    QVERIFY2(
        helpText.startsWith(english ? u"Usage: tunabel-cli COMMAND FOLDER" : u"Utilisation : tunabel-cli COMMANDE"),
        qPrintable(helpText));

    const Outcome bad = RunCli({"scan", "/absent"}, {}, environment);
    QCOMPARE(bad.exitCode, 2);
    QCOMPARE(QString::fromUtf8(bad.err),
             english ? QStringLiteral("tunabel-cli: cannot read the folder \"/absent\": this folder does not exist\n")
                     : QStringLiteral("tunabel-cli : impossible de lire le répertoire « /absent » : ce répertoire "
                                      "n'existe pas\n"));

    // The answer that goes ahead is a word of the question's language.
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.path(), "a.kar", Song("Hello", "Adele")));
    // One answer serves both languages: "yes" goes ahead in English with exit code 0, while in
    // French it counts as a refusal, with exit code 1 and no file moved.
    const Outcome rename = RunCli({"renomme", Dir(dir)}, "yes\n", environment);
    QCOMPARE(rename.exitCode, english ? 0 : 1);
    QCOMPARE(Exists(dir.workDir() + "final/Adele - Hello.kar"), english);
}

void TestCli::listingIsTheSameInEveryLanguage()
{
    // The listing is data: a proposal without a performer, a destination
    // that stays, the same bytes whatever language the messages speak.
    TempDir dir;
    QVERIFY(dir.isValid());
    // The file has a title line but no performer, so the proposal contains the text that stands in
    // for the missing name. That text has to be the same in both languages.
    QVERIFY(WriteFile(dir.path(), "titre.kar", KarFile({"@THello"})));
    // A plain file called "final" keeps the song from moving, which brings the word for a file
    // that stays into the listing.
    QVERIFY(WriteFile(dir.path(), "final", "pas un dossier"));
    const Environment french{{"LANGUAGE", {}}, {"LC_ALL", {}}, {"LANG", "fr_FR.UTF-8"}};
    const Environment english{{"LANGUAGE", {}}, {"LC_ALL", {}}, {"LANG", "en_US.UTF-8"}};
    for (const char *format : {"tsv", "json"}) {
        const Outcome inFrench = RunCli({"scan", Dir(dir), "--format", format}, {}, french);
        const Outcome inEnglish = RunCli({"scan", Dir(dir), "--format", format}, {}, english);
        QCOMPARE(inFrench.exitCode, 0);
        // Compares the bytes without parsing, so that a translated header, name or destination
        // would show.
        QCOMPARE(inEnglish.out, inFrench.out);
        QVERIFY2(inFrench.out.contains("Non défnini - Hello"), inFrench.out.constData());
    }
}

// clang-format off
void TestCli::jsonIsWhatQtWrites_data()
{
    QTest::addColumn<bool>("messy");
    QTest::newRow("empty folder") << false;
    QTest::newRow("quotes, backslashes, control bytes, accents") << true;
}
// clang-format on

// The listing is written row by row as it goes; it must read back as the
// exact bytes QJsonDocument writes for the same array.
void TestCli::jsonIsWhatQtWrites()
{
    QFETCH(bool, messy);
    TempDir dir;
    QVERIFY(dir.isValid());
    if (messy) {
        QVERIFY(FillSongFolder(dir));
        // A quote and a backslash have to be escaped in JSON, both in the file's name and in the
        // name built from its song.
        QVERIFY(WriteFile(dir.path(), "say \"hi\" back\\slash.kar", Song("Quote \"me\"", "Back\\slash")));
        // Control bytes cannot stand as they are in a JSON string, so they need escapes, whose
        // exact spelling is compared here.
        QVERIFY(WriteFile(dir.path(), "bell.kar", Song("Ding\x07\x01", "Cloche\x1f")));
        // The file's name holds valid UTF-8 sequences of two and four bytes, while the song's text
        // holds single bytes above 0x7F that have to be converted first. In the literals "\x80uro"
        // and "Z\x9Aut" the escape ends at the u, which is no hexadecimal digit.
        QVERIFY(WriteFile(dir.path(), "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8E\xA4.kar", Song("\x80uro", "Z\x9Aut")));
    }
    const Outcome outcome = RunCli({"scan", Dir(dir), "--format", "json"});
    QCOMPARE(outcome.exitCode, 0);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(outcome.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The output is parsed and written again by Qt. Equal bytes mean that the indentation, the
    // order of the keys, the escapes and the final line break are all those of QJsonDocument.
    QCOMPARE(outcome.out, document.toJson(QJsonDocument::Indented));
}

// clang-format off
void TestCli::listingToAFullOutput_data()
{
    // "moves" tells whether the command changes the disk before it prints its listing, so whether
    // the renaming must be visible in spite of the failed output.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("moves");
    QTest::newRow("scan/tsv") << QStringList{"scan", "DIR"} << false;
    QTest::newRow("scan/json") << QStringList{"scan", "DIR", "--format", "json"} << false;
    QTest::newRow("echange") << QStringList{"echange", "DIR"} << false;
    QTest::newRow("renomme/what is left") << QStringList{"renomme", "DIR", "--oui"} << true;
}
// clang-format on

void TestCli::listingToAFullOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, moves);
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(FillSongFolder(dir));
    // Enough rows that the listing does not fit in one buffer.
    for (int i = 0; i < 2000; ++i)
        QVERIFY(WriteFile(dir.path(), "extra " + std::to_string(i) + ".kar", Song("Song", "Band")));
    arguments.replaceInStrings(QStringLiteral("DIR"), Dir(dir));

    QProcess process;
    process.setProgram(QStringLiteral(TUNABEL_CLI_PATH));
    process.setArguments(arguments);
    // Linux refuses each write to /dev/full with the error for a full disk, so the failure comes
    // without filling anything. Standard error stays a pipe and can still be read.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    const Outcome outcome = Finished(process, {});

    // The failed output decides the exit code, even for "renomme", where the files have been
    // moved.
    QCOMPARE(outcome.exitCode, 2);
    const QString err = QString::fromUtf8(outcome.err);
    QVERIFY2(err.contains(QStringLiteral("tunabel-cli : écriture impossible sur la sortie standard : "
                                         "plus de place sur le disque\n")),
             qPrintable(err));
    // A run still did its work and said so before the listing failed.
    QCOMPARE(Exists(dir.workDir() + "final/Adele - Hello.kar"), moves);
    // The summary belongs to a renaming alone: it must be there when files moved and absent after
    // a scan or an exchange.
    QCOMPARE(err.contains(QStringLiteral("fichier(s) dans final")), moves);
}

void TestCli::renameFailuresAreSaid()
{
    // "final" is a plain file: no move into it can succeed, so nothing goes
    // to doublon or TailleDifferente in its place.
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.path(), "a.kar", Song("Hello", "Adele", 200)));
    QVERIFY(WriteFile(dir.path(), "b.kar", Song("Hello", "Adele", 200)));
    QVERIFY(WriteFile(dir.path(), "acdc.kar", Song("High Voltage", "ACDC")));
    QVERIFY(WriteFile(dir.path(), "final", "pas un dossier"));

    // Made without the edit, so acdc.kar is still bound for final in this forecast and stays, like
    // the two others.
    const Outcome dryRun = RunCli({"scan", Dir(dir)});
    // The edit gives acdc.kar a refused name, which sends it to TailleDifferente, a folder that
    // can be made. a.kar cannot enter final, and b.kar, its copy, stays with it. This makes the 1
    // and the 2 of the summary, and the exit code 1 because files stayed.
    const Outcome outcome =
        RunCli({"renomme", Dir(dir), "--oui", "--mode", "exact", "--motif1", "ACDC", "--motif2", "AC/DC"});

    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(QString::fromUtf8(outcome.err),
             QStringLiteral("0 fichier(s) dans final, 0 dans doublon, 1 dans TailleDifferente, "
                            "2 resté(s) dans le répertoire.\n"
                            "tunabel-cli : 2 fichier(s) resté(s) : ce n'est pas un répertoire\n"
                            "tunabel-cli : 1 fichier(s) dans TailleDifferente, nom refusé : il contient « / »\n"));
    QCOMPARE(ReadFile(dir.path(), "a.kar"), Song("Hello", "Adele", 200));
    QCOMPARE(ReadFile(dir.path(), "b.kar"), Song("Hello", "Adele", 200));
    QVERIFY(Exists(dir.workDir() + "TailleDifferente/acdc.kar"));
    // The forecast had said so.
    bool ok = false;
    const QList<Listed> foretold = Parse(dryRun.out, "tsv", &ok);
    QVERIFY(ok);
    for (const Listed &row : foretold)
        QCOMPARE(row.destination, QStringLiteral("reste"));
}

// clang-format off
void TestCli::stoppedBySignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}
// clang-format on

// A signal during a run: the move in progress ends, the summary is written,
// and it matches the disk, whenever the signal lands.
void TestCli::stoppedBySignal()
{
    QFETCH(int, signal);
    TempDir dir;
    QVERIFY(dir.isValid());
    // Enough files for the run to be still going when the signal is sent after the bar first
    // shows.
    constexpr int Files = 3000;
    for (int i = 0; i < Files; ++i) {
        // The titles all differ, so no two files compete for a name. This is why the summary
        // expected below has 0 for doublon and for TailleDifferente.
        const QByteArray title = "Song " + QByteArray::number(i);
        QVERIFY(WriteFile(dir.path(), "song " + std::to_string(i) + ".kar", Song(title, "Band")));
    }
    int terminal = -1;
    int side = -1;
    QCOMPARE(::openpty(&terminal, &side, nullptr, nullptr, nullptr), 0);

    QProcess process;
    process.setProgram(QStringLiteral(TUNABEL_CLI_PATH));
    process.setArguments({"renomme", Dir(dir), "--oui"});
    // On a terminal the bar shows when the run has begun.
    process.setChildProcessModifier([side] { ::dup2(side, STDERR_FILENO); });
    process.start();
    QVERIFY(process.waitForStarted());
    ::close(side);
    QByteArray shown;
    bool sent = false;
    // Reads the terminal while the process runs. If nobody read it, its buffer could fill up and
    // the program would block on the bar. The wait of 50 ms at most lets the loop notice the end
    // of the process when nothing more is written.
    while (process.state() != QProcess::NotRunning) {
        pollfd ready{terminal, POLLIN, 0};
        if (::poll(&ready, 1, 50) > 0) {
            char buffer[4096];
            const ssize_t got = ::read(terminal, buffer, sizeof buffer);
            if (got > 0)
                shown.append(buffer, got);
        }
        // The bar's label is the sign that the run has begun; a signal sent earlier could arrive
        // before the program is ready for it. "sent" makes sure that only one is delivered.
        if (!sent && shown.contains("Renommage [")) {
            sent = ::kill(pid_t(process.processId()), signal) == 0;
            QVERIFY(sent);
        }
        // With a zero delay this does not wait. It lets QProcess notice that the child has ended,
        // which nothing else would do without an event loop, and so lets the loop stop.
        process.waitForFinished(0);
    }
    char buffer[4096];
    ssize_t got;
    // Collects what was written between the last read and the end of the process, which includes
    // the summary.
    while ((got = ::read(terminal, buffer, sizeof buffer)) > 0)
        shown.append(buffer, got);
    ::close(terminal);

    // Fails when the run ended before its bar was seen, since the checks below would then say
    // nothing about a signal.
    QVERIFY2(sent, shown.constData());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The program has to catch the signal and leave by itself, with the status a shell gives for a
    // process ended by one: 128 + 15 = 143 for SIGTERM, 128 + 2 = 130 for SIGINT.
    QCOMPARE(process.exitCode(), 128 + signal);
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("(\\d+) fichier\\(s\\) dans final, 0 dans doublon, 0 dans TailleDifferente, "
                                          "(\\d+) resté\\(s\\) dans le répertoire\\."))
            .match(QString::fromUtf8(shown));
    QVERIFY2(summary.hasMatch(), shown.constData());
    // What the summary says is what the disk holds, every file once.
    std::set<std::string> inFinal, left;
    // The snapshot's names are paths relative to the folder. A path starting with "final/" is a
    // renamed song; the three destination folders and the journal are not songs, and what remains
    // is a file not yet moved.
    for (const auto &[name, entry] : TakeSnapshot(dir.path())) {
        if (name.rfind("final/", 0) == 0)
            inFinal.insert(name);
        else if (name != "final" && name != "doublon" && name != "TailleDifferente" && name != ".tunabel-journal")
            left.insert(name);
    }
    QCOMPARE(int(inFinal.size()), summary.captured(1).toInt());
    QCOMPARE(int(left.size()), summary.captured(2).toInt());
    // The two counts must add up to 3000 wherever the run stopped: a lost file would make the sum
    // smaller, and one present under both names would make it larger.
    QCOMPARE(int(inFinal.size() + left.size()), Files);
}

// Starts the tests with a QCoreApplication, so they need no display. The moc output is included
// after it because a class with Q_OBJECT is defined in a .cpp file here.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
