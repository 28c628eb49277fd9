// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/editing.h"
#include "core/targetrows.h"
#include "core/text.h"
#include "tests/core/recordingprogress.h"

#include <QTest>

// Checks the name-editing functions of the core: cutting a text into fields, replacing or removing
// a motif, swapping the two halves around a dash, and walking the target rows while reporting
// progress. Slots ending in _data fill a table, and Qt Test then runs the slot of the same name
// without that suffix once per table row. The tests share no state: each builds its own rows,
// edits them in place through FinalName and compares the result. An empty selection stands for
// every row, which several tests rely on by passing {}.
class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    void extractField_data();
    void extractField();
    void pattern_data();
    void pattern();
    void swap_data();
    void swap();
    void swapTwiceGivesBack();
    void onlySelectedRowsChange();
    void unknownModeChangesNothing();
    void progressReachesMaximumOnLastTarget_data();
    void progressReachesMaximumOnLastTarget();
};

// clang-format off
void TestEditing::extractField_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first/with delimiter") << 1 << "a*b*c" << "a";
    QTest::newRow("first/without delimiter") << 1 << "abc" << "abc";
    // Fields count from 1: "a*b*c" gives "a" for 1 and "b" for 2.
    QTest::newRow("second/between") << 2 << "a*b*c" << "b";
    QTest::newRow("second/to the end") << 2 << "a*bc" << "bc";
    // A missing field gives an empty text, whereas field 1 of a text without delimiter is the
    // whole text.
    QTest::newRow("second/missing") << 2 << "abc" << "";
    QTest::newRow("third/missing") << 3 << "a*b" << "";
    QTest::newRow("leading delimiter") << 1 << "*b" << "";
}
// clang-format on

void TestEditing::extractField()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ExtractField(n, text, u'*'), expected);
}

// clang-format off
void TestEditing::pattern_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("motif1");
    QTest::addColumn<QString>("motif2");
    QTest::addColumn<QString>("expected");

    QTest::newRow("commence/replaces the start") << 0 << "ACDC - High Voltage" << "ACDC" << "AC/DC" << "AC/DC - High Voltage";
    QTest::newRow("commence/test is case-sensitive") << 0 << "acdc - x" << "ACDC" << "AC/DC" << "acdc - x";
    QTest::newRow("commence/not at the start") << 0 << "The ACDC" << "ACDC" << "X" << "The ACDC";
    // Only what precedes the star is compared, here "AC", so "ACDC - x" loses two letters and
    // gains "Z".
    QTest::newRow("commence/star cuts motif 1") << 0 << "ACDC - x" << "AC*whatever" << "Z" << "ZDC - x";
    // An empty text would match at the start of any name, so this row pins down that nothing is
    // inserted.
    QTest::newRow("commence/empty motif 1") << 0 << "ACDC" << "" << "Z" << "ACDC";
    QTest::newRow("commence/empty motif 2 removes") << 0 << "ACDC - x" << "ACDC - " << "" << "x";
    QTest::newRow("exact/anywhere") << 1 << "AC/DC - Jailbeurk" << "Jailbeurk" << "Jailbreak" << "AC/DC - Jailbreak";
    // The search ignores case but replaces a single match: "A" finds the "a" at index 1 and leaves
    // the two later ones.
    QTest::newRow("exact/first occurrence only") << 1 << "Banana" << "A" << "o" << "Bonana";
    QTest::newRow("exact/case-blind") << 1 << "Hello World" << "WORLD" << "There" << "Hello There";
    QTest::newRow("exact/accents case-blind") << 1 << "Été" << "éTÉ" << "x" << "x";
    QTest::newRow("exact/absent") << 1 << "abc" << "z" << "y" << "abc";
    QTest::newRow("exact/star cuts motif 1") << 1 << "a(b)c" << "(*)" << "[" << "a[b)c";
    QTest::newRow("efface/prefix") << 2 << "1975 - AC/DC - Fire your guns" << "1975 - " << "" << "AC/DC - Fire your guns";
    // In this mode the star separates a start from an end, and both go along with what lies
    // between: "(1975)" disappears whole.
    QTest::newRow("efface/upper bound") << 2 << "AC/DC(1975) - School Days" << "(*)" << "" << "AC/DC - School Days";
    QTest::newRow("efface/bound absent removes p1 only") << 2 << "AC/DC(1975 - x" << "(*)" << "" << "AC/DC1975 - x";
    // The ")" at index 0 comes before the "(" at index 2, so it can't close the cut, and only "("
    // is removed.
    QTest::newRow("efface/bound only before p1") << 2 << ")a(b" << "(*)" << "" << ")ab";
    QTest::newRow("efface/case-sensitive") << 2 << "abc" << "B" << "" << "abc";
    QTest::newRow("efface/motif 2 plays no part") << 2 << "xaby" << "ab" << "ZZ" << "xy";
    // The start "[" is at index 1 and the end is searched from index 2, where the second "[" is.
    // Both go. A search from index 1 would find the start again and leave "a[b]".
    QTest::newRow("efface/bound searched one after p1 start") << 2 << "a[[b]" << "[*[" << "" << "ab]";
    // The end may lie inside the start: "aa" begins at index 1, "a" is found at index 2, and the
    // cut covers indexes 1 to 2.
    QTest::newRow("efface/overlapping bound") << 2 << "xaab" << "aa*a" << "" << "xb";
    // The end is ")" alone, not ")*b", so the cut stops at the first ")" and the later "b" has no
    // effect.
    QTest::newRow("efface/text after second star ignored") << 2 << "a(1)b)c" << "(*)*b" << "" << "ab)c";
    // This index and the 3 below fall on either side of the known modes 0 to 2.
    QTest::newRow("mode/typed text changes nothing") << -1 << "abc" << "a" << "z" << "abc";
    QTest::newRow("mode/out of range changes nothing") << 3 << "abc" << "a" << "z" << "abc";
}
// clang-format on

void TestEditing::pattern()
{
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(QString, motif1);
    QFETCH(QString, motif2);
    QFETCH(QString, expected);
    std::vector<FileRow> rows(1);
    rows[0].FinalName = name;
    ApplyPattern(rows, {}, PatternModeFromIndex(mode), motif1, motif2);
    QCOMPARE(rows[0].FinalName, expected);
}

// clang-format off
void TestEditing::swap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two halves") << "Artist - Title" << "Title - Artist";
    QTest::newRow("third field dropped") << "A - B - C" << "B - A";
    // Without a dash the whole name counts as the first half and the second is empty, yet the
    // separator is still written.
    QTest::newRow("no dash") << "Solo" << " - Solo";
    QTest::newRow("leading dash") << "-X" << "X - ";
    // Tabs are trimmed like spaces on both sides of each half, then the separator is rebuilt as "
    // - ".
    QTest::newRow("blanks and tabs trimmed") << "\t A \t-\t B \t" << "B - A";
    QTest::newRow("empty") << "" << " - ";
}
// clang-format on

void TestEditing::swap()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(SwapText(name), expected);
}

// Holds for a name with two trimmed halves around " - ". A third field would be lost in the first
// swap, as "A - B - C" shows in the table above.
void TestEditing::swapTwiceGivesBack()
{
    std::vector<FileRow> rows(1);
    rows[0].FinalName = QStringLiteral("Artist - Title");
    SwapArtistTitle(rows, {});
    SwapArtistTitle(rows, {});
    QCOMPARE(rows[0].FinalName, QStringLiteral("Artist - Title"));
}

void TestEditing::onlySelectedRowsChange()
{
    std::vector<FileRow> rows(5);
    for (FileRow &row : rows)
        row.FinalName = QStringLiteral("A - B");
    SwapArtistTitle(rows, {3});
    // Row 3 takes both edits, from "A - B" to "B - A" to "B - Z", while row 1 takes only this one.
    // Indexes count from 0.
    ApplyPattern(rows, {1, 3}, PatternMode::Exact, QStringLiteral("A"), QStringLiteral("Z"));
    const QStringList names = [&] {
        QStringList list;
        for (const FileRow &row : rows)
            list << row.FinalName;
        return list;
    }();
    QCOMPARE(names, QStringList({"A - B", "Z - B", "A - B", "B - Z", "A - B"}));
}

void TestEditing::unknownModeChangesNothing()
{
    std::vector<FileRow> rows(2);
    rows[0].FinalName = QStringLiteral("abc");
    RecordingProgress progress;
    ApplyPattern(rows, {}, PatternModeFromIndex(-1), QStringLiteral("a"), QStringLiteral("z"), &progress);
    QCOMPARE(rows[0].FinalName, QStringLiteral("abc"));
    // Progress must not advance when no row is edited. back() also needs at least one recorded
    // position, so the call has to report 0 even here.
    QCOMPARE(progress.positions.back(), 0);
}

// clang-format off
void TestEditing::progressReachesMaximumOnLastTarget_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<std::vector<int>>("selected");
    QTest::addColumn<std::vector<int>>("visited");
    QTest::newRow("none selected: every row") << 4 << std::vector<int>{} << std::vector<int>{0, 1, 2, 3};
    // The row count and the number of targets differ on purpose, so a maximum taken from the 10
    // rows instead of the 3 selected would fail.
    QTest::newRow("selection: the selected rows") << 10 << std::vector<int>{2, 7, 9} << std::vector<int>{2, 7, 9};
    QTest::newRow("one row alone") << 10 << std::vector<int>{5} << std::vector<int>{5};
}
// clang-format on

void TestEditing::progressReachesMaximumOnLastTarget()
{
    QFETCH(int, rowCount);
    QFETCH(std::vector<int>, selected);
    QFETCH(std::vector<int>, visited);
    RecordingProgress progress;
    std::vector<int> seen;
    ForEachTargetRow(rowCount, selected, &progress, [&](int row) { seen.push_back(row); });
    QCOMPARE(seen, visited);
    // The maximum is announced exactly once, before or during the walk, and counts targets rather
    // than rows.
    QCOMPARE(progress.maximums, std::vector<int>{int(visited.size())});
    QCOMPARE(progress.positions.back(), progress.maximums.back());
    // Positions may repeat but never go back.
    QVERIFY(std::is_sorted(progress.positions.begin(), progress.positions.end()));
}

// Runs without a display. The moc file is included below because the class with Q_OBJECT is
// declared in this .cpp file and not in a header.
QTEST_GUILESS_MAIN(TestEditing)
#include "tst_editing.moc"
