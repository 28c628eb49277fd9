// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/scan.h"
#include "core/sorting.h"
#include "tests/common/karfixture.h"
#include "tests/core/recordingprogress.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace KarFixture;

namespace {

// Scans a folder of songs and awkward entries, and checks which files are listed, the names
// proposed for them, their order and the steps reported to the progress bar. Qt Test calls
// initTestCase once before the other slots, and it fills the folder that most of them share. They
// only read it, so their order does not matter. The tests of the sort's progress and of the empty
// folder make folders of their own.
QStringList FileNames(const std::vector<FileRow> &rows)
{
    QStringList names;
    for (const FileRow &row : rows)
        names << row.FileName;
    return names;
}

// Searches by the bytes of the directory entry, since the shown name may have lost its blanks. The
// pointer leads into the vector passed in, so it is good only as long as that vector lives
// unchanged; null means the file was not listed.
const FileRow *Find(const std::vector<FileRow> &rows, const std::string &rawName)
{
    for (const FileRow &row : rows) {
        if (row.RawName == rawName)
            return &row;
    }
    return nullptr;
}

} // namespace

class TestScan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listsEligibleFiles_data();
    void listsEligibleFiles();
    void proposals();
    void rowsAreSortedByFileName();
    void progressCountsEveryKarEntry();
    void theSortMovesTheBarToItsEnd();
    void missingFolderGivesNoRows();
    void emptyFolder();

private:
    TempDir m_dir;
    // Kept without a slash at its end, so each scan adds one.
    std::string m_path;
    // Counted by hand from what initTestCase makes: eight files, a folder, a link and a fifo. An
    // entry ending in ".kar" added there must be added to this number too.
    int m_karEntries = 0;
};

void TestScan::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.path();
    // A failed QVERIFY leaves only this lambda: the test is marked as failed, but the calls after
    // it still run.
    const auto add = [&](const std::string &name, const QByteArray &bytes) { QVERIFY(WriteFile(m_path, name, bytes)); };
    add("b.kar", Song("Hello", "Adele"));
    add("A.KAR", Song("Title only", ""));
    add(" lead.kar", KarFile({}));
    // The é is byte E9 in the file name and byte 82 in the tag. The two are decoded differently,
    // and both must come out as é.
    add("caf\xE9.kar", Song("Caf\x82", "Singer"));
    // This name and "a-b.kar" pass for already renamed: they are listed unless the scan is told to
    // skip such files.
    add("Artist - Title.kar", Song("T", "A"));
    add("a-b.kar", Song("T2", "A2"));
    add(".hidden.kar", Song("H", "H"));
    add("ro.kar", Song("R", "R"));
    QCOMPARE(::chmod((m_path + "/ro.kar").c_str(), 0444), 0);
    add("notes.txt", Song("N", "N"));
    add("x.kar.bak", Song("N", "N"));
    QCOMPARE(::mkdir((m_path + "/dir.kar").c_str(), 0755), 0);
    // The link leads to a song that is listed itself, so it can only be left out for being a link.
    QCOMPARE(::symlink("b.kar", (m_path + "/link.kar").c_str()), 0);
    // Opening a fifo for plain reading waits until something writes to it, so a scan that did so
    // would hang here.
    QCOMPARE(::mkfifo((m_path + "/fifo.kar").c_str(), 0644), 0);
    // Every ".kar" entry, listed or not.
    m_karEntries = 11;
}

// clang-format off
void TestScan::listsEligibleFiles_data()
{
    QTest::addColumn<bool>("skipRenamed");
    QTest::addColumn<QStringList>("expected");
    const QStringList plain{"A.KAR", "b.kar", "lead.kar", QString::fromUtf8("café.kar")};
    QTest::newRow("all") << false << (plain + QStringList{"Artist - Title.kar", "a-b.kar"});
    QTest::newRow("ignoring renamed files") << true << plain;
}
// clang-format on

void TestScan::listsEligibleFiles()
{
    QFETCH(bool, skipRenamed);
    QFETCH(QStringList, expected);
    // Both lists are sorted the same way because only their contents matter here; the order of the
    // rows has its own test.
    QStringList names = FileNames(ScanDirectory(m_path + "/", skipRenamed));
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
}

void TestScan::proposals()
{
    const std::vector<FileRow> rows = ScanDirectory(m_path + "/", false);
    const auto proposal = [&](const std::string &raw) {
        const FileRow *row = Find(rows, raw);
        return row ? row->FinalName : QStringLiteral("<absent>");
    };
    QCOMPARE(proposal("b.kar"), QStringLiteral("Adele - Hello"));
    // An empty artist is replaced by a fixed text, so the proposal still has its two parts.
    QCOMPARE(proposal("A.KAR"), QStringLiteral("Non défnini - Title only"));
    // No tags: the entry's own name, blank and extension included.
    QCOMPARE(proposal(" lead.kar"), QStringLiteral(" lead.kar"));
    QCOMPARE(proposal("caf\xE9.kar"), QStringLiteral("Singer - Café"));
}

void TestScan::rowsAreSortedByFileName()
{
    const std::vector<FileRow> rows = ScanDirectory(m_path + "/", false);
    for (std::size_t i = 1; i < rows.size(); ++i)
        QVERIFY2(CompareRows(rows[i - 1], rows[i], Column::FileName) <= 0, qPrintable(rows[i].FileName));
}

void TestScan::progressCountsEveryKarEntry()
{
    RecordingProgress progress;
    // Files that pass for renamed are skipped here, yet the bar still counts them: the maximum
    // stays at all the ".kar" entries, not at the rows returned.
    ScanDirectory(m_path + "/", true, &progress);
    QCOMPARE(progress.maximums, std::vector<int>{m_karEntries});
    QCOMPARE(progress.positions.back(), 0);
    // The last position is the return to 0 after the scan. It is taken off, as it would break the
    // climbing order checked next.
    const std::vector<int> counted(progress.positions.begin(), progress.positions.end() - 1);
    QVERIFY(std::is_sorted(counted.begin(), counted.end()));
    QCOMPARE(counted.back(), m_karEntries);
}

// Sorting a million rows takes a while: the bar must not sit full meanwhile,
// it reaches its end when the rows are sorted, climbing to it.
void TestScan::theSortMovesTheBarToItsEnd()
{
    TempDir dir;
    // Enough rows for the sort to report steps of its own.
    constexpr int Files = 4000;
    for (int i = 0; i < Files; ++i) {
        const QByteArray title = "CHANSON " + QByteArray::number(Files - i);
        QVERIFY(WriteFile(dir.path(), "Zazie - " + std::to_string(i) + ".kar", Song(title, "Zazie")));
    }
    RecordingProgress progress;
    // Each of these names has the form that skipRenamed leaves out, so the scan must be told to
    // keep them.
    QCOMPARE(int(ScanDirectory(dir.workDir(), false, &progress).size()), Files);
    QCOMPARE(progress.maximums, std::vector<int>{Files});
    QCOMPARE(progress.positions.back(), 0);
    const std::vector<int> counted(progress.positions.begin(), progress.positions.end() - 1);
    QVERIFY(std::is_sorted(counted.begin(), counted.end()));
    // Full once, at the end.
    QCOMPARE(std::count(counted.begin(), counted.end(), Files), 1L);
    // The sort's own steps through the last tenth of the bar, not one jump
    // from the last file read to the end.
    std::vector<int> lastTenth;
    // The positions above 4000 - 400 = 3600.
    std::copy_if(counted.begin(), counted.end(), std::back_inserter(lastTenth),
                 [](int position) { return position > Files - Files / 10; });
    // unique drops only equal neighbours, which is enough because the positions were found in
    // order above.
    lastTenth.erase(std::unique(lastTenth.begin(), lastTenth.end()), lastTenth.end());
    // The end itself, 4000, is one of these values, so a second one proves a step before it: 3800
    // then 4000 would pass, 4000 alone would not.
    QVERIFY2(lastTenth.size() >= 2, qPrintable(QString::number(lastTenth.size())));
}

void TestScan::missingFolderGivesNoRows()
{
    RecordingProgress progress;
    QVERIFY(ScanDirectory(m_path + "/missing/", false, &progress).empty());
    // A folder that cannot be read still sets the bar up, with a maximum of 0.
    QCOMPARE(progress.maximums, std::vector<int>{0});
}

void TestScan::emptyFolder()
{
    TempDir empty;
    // Scanned without a progress object, which the caller may leave out.
    QVERIFY(ScanDirectory(empty.workDir(), false).empty());
}

QTEST_GUILESS_MAIN(TestScan)
#include "tst_scan.moc"
