// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/cataloguemodel.h"
#include "core/collation.h"
#include "core/sorting.h"
#include "tests/core/recordingprogress.h"
#include "tests/core/textrows.h"

#include <QTest>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Texts that collation treats in its own ways: accents, case, ligatures,
// ignorable controls, combining marks, punctuation, digits, surrogates.
// clang-format off
const QStringList OddTexts{
    QString(), " ", "a", "A", "à", "À", "a\u0300", "ae", "æ", "Æ", "oe", "œ", "\u0001abc", "abc", "ABC", "abc\u0001",
    "côte", "coté", "cote", "côté", "10", "9", "-", "a-b", "a b", "ab", "\u00A0a", "\U0001F3A4 micro", "Zèbre",
    "zebra", "ß", "ss", "ﬁ", "fi", "\u0081", "Non défnini - x", "Queen - Ça",
};
// clang-format on

// The strcmp order of the key bytes must be CompareRows' order.
bool KeysAgree(FileRow &a, FileRow &b, Column column)
{
    const int byKeys = Sign(std::strcmp(RowSortKey(a, column).constData(), RowSortKey(b, column).constData()));
    return byKeys == Sign(CompareRows(a, b, column));
}

QString RandomText(std::mt19937 &random)
{
    static const QString letters = QStringLiteral("aAàÀeEéÉ -zZœ1");
    QString text;
    for (int n = int(random() % 4); n >= 0; --n)
        text += letters[int(random() % unsigned(letters.size()))];
    return text;
}

} // namespace

// The column sort works on cached key bytes and cached ranks; whatever path
// it takes, its order must be the one CompareRows gives.
class TestSortOrder : public QObject
{
    Q_OBJECT

private slots:
    void keysAgreeWithCompareRows();
    void keysFromOtherThreadsAreTheSame();
    void clicksFollowCompareRowsThroughEdits();
    void longSortsAreStableAndReport_data();
    void longSortsAreStableAndReport();
};

void TestSortOrder::keysAgreeWithCompareRows()
{
    for (const QString &a : OddTexts) {
        for (const QString &b : OddTexts) {
            FileRow ra = Row(a, a), rb = Row(b, b);
            QVERIFY2(KeysAgree(ra, rb, Column::FileName) && KeysAgree(ra, rb, Column::FinalName),
                     qPrintable(a + u'|' + b));
        }
    }
}

void TestSortOrder::keysFromOtherThreadsAreTheSame()
{
    // Enough stale keys for FillSortKeys to share them out between threads.
    std::vector<FileRow> rows;
    for (int i = 0; i < 6000; ++i) {
        const QString &text = OddTexts[i % OddTexts.size()];
        rows.push_back(Row(text, text + QString::number(i)));
    }
    FillSortKeys(rows, Column::FinalName);
    const RowCollation &here = RowCollation::forThisThread();
    for (const FileRow &row : rows)
        QCOMPARE(row.FinalNameKey, here.sortKey(row.FinalName));
}

void TestSortOrder::clicksFollowCompareRowsThroughEdits()
{
    std::mt19937 random(7);
    std::vector<FileRow> rows;
    for (int i = 0; i < 400; ++i) {
        rows.push_back(Row(RandomText(random), RandomText(random)));
        rows.back().RawName = std::to_string(i); // tells equal rows apart
    }
    CatalogueModel model;
    model.setRows(rows);

    for (int step = 0; step < 60; ++step) {
        // Change the texts now and then: one name, or every name at once.
        switch (random() % 4) {
        case 0: model.setFinalName(int(random() % 400), RandomText(random)); break;
        case 1:
            model.editFinalNames([&](std::vector<FileRow> &all) {
                for (FileRow &row : all)
                    row.FinalName = RandomText(random);
            });
            break;
        default: break;
        }
        const auto column = Column(random() % 2);
        const std::vector<FileRow> before = model.rows();
        model.columnClick(column);
        const bool descending = model.ColumnDescending[column];
        const std::vector<FileRow> &after = model.rows();
        for (std::size_t i = 1; i < after.size(); ++i) {
            const int order = CompareRows(after[i - 1], after[i], column, descending);
            QVERIFY2(order <= 0,
                     qPrintable(
                         QStringLiteral("step %1: %2 / %3").arg(step).arg(after[i - 1].FinalName, after[i].FinalName)));
            // Equal texts keep the order they had before the click.
            if (order == 0) {
                auto at = [&](const FileRow &row) {
                    return std::find_if(before.begin(), before.end(),
                                        [&](const FileRow &b) { return b.RawName == row.RawName; });
                };
                QVERIFY(at(after[i - 1]) <= at(after[i]));
            }
        }
    }
}

// A long sort works in pieces it then merges, reporting as it goes: its
// order must still be the stable order of CompareRows, at every size around
// the pieces' edges, and its bar must climb to the end.
// clang-format off
void TestSortOrder::longSortsAreStableAndReport_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Column>("column");
    QTest::addColumn<bool>("descending");
    constexpr int Piece = 65536;
    QTest::newRow("one piece/a single row") << 1 << Column::FinalName << false;
    QTest::newRow("one piece/just under a piece") << Piece - 1 << Column::FinalName << true;
    QTest::newRow("merged/just over a piece") << Piece + 1 << Column::FinalName << false;
    QTest::newRow("merged/odd piece count, short last piece") << 3 * Piece + 5 << Column::FileName << true;
}
// clang-format on

void TestSortOrder::longSortsAreStableAndReport()
{
    QFETCH(int, count);
    QFETCH(Column, column);
    QFETCH(bool, descending);
    std::mt19937 random{unsigned(count)};
    std::vector<FileRow> rows;
    for (int i = 0; i < count; ++i) {
        // Short random texts: many rows share one, and ties must keep their order.
        rows.push_back(Row(RandomText(random), RandomText(random)));
        rows.back().RawName = std::to_string(i);
    }
    // The keys' order is CompareRows' order (keysAgreeWithCompareRows), and
    // much quicker to sort a few hundred thousand rows by.
    std::vector<FileRow> expected = rows;
    FillSortKeys(expected, column);
    const auto key = [column](const FileRow &row) {
        return column == Column::FileName ? row.FileNameKey : row.FinalNameKey;
    };
    std::stable_sort(expected.begin(), expected.end(), [&](const FileRow &a, const FileRow &b) {
        const int order = std::strcmp(key(a).constData(), key(b).constData());
        return descending ? order > 0 : order < 0;
    });

    RecordingProgress progress;
    SortRows(rows, column, descending, &progress);
    QCOMPARE(int(rows.size()), count);
    for (std::size_t i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].RawName, expected[i].RawName);

    QCOMPARE(int(progress.maximums.size()), 1);
    QVERIFY(!progress.positions.empty());
    QVERIFY(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    QCOMPARE(progress.positions.back(), progress.maximums.front());
    // The bar moves every few thousand rows, merges included.
    QVERIFY(progress.positions.size() >= std::size_t(count / 4096));
}

QTEST_GUILESS_MAIN(TestSortOrder)
#include "tst_sortorder.moc"
