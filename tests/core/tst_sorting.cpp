// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/cataloguemodel.h"
#include "core/editing.h"
#include "core/sorting.h"
#include "tests/core/textrows.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// Drives the catalogue's column sort through the model and reads the result back as displayed
// text. A click on a column sorts by it, descending the first time, then flips that column's own
// flag for the next click. Sorting uses cached keys and moves whole rows, so edited names,
// forecasts and persistent indexes must all stay in step with it. The order of clicks within a
// test matters, because ties keep the order the previous click left.
QStringList Texts(const CatalogueModel &model, Column column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, CatalogueModel::sectionOf(column)).data().toString();
    return texts;
}

} // namespace

class TestSorting : public QObject
{
    Q_OBJECT

private slots:
    void compare_data();
    void compare();
    void keysAgreeWithCompare();
    void columnClicksAlternatePerColumn();
    void flagsSurviveNewRows();
    void sortFollowsEditedNames();
    void selectionFollowsRows();
    void destinationColumnSorts();
    void modelIsConsistent();
};

// clang-format off
void TestSorting::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    // Plain byte order would fail here: B is 0x42 and a is 0x61, so Banana would come first.
    QTest::newRow("letters before case") << "apple" << "Banana" << -1;
    QTest::newRow("accent after plain letter") << "cote" << "côte" << -1;
    // An accent counts only after the base letters: é sorts with e, ahead of f, although its code
    // point is higher.
    QTest::newRow("accented letter among its base letter") << "élan" << "fin" << -1;
    QTest::newRow("case significant") << "abc" << "ABC" << -1;
    QTest::newRow("equal") << "Same" << "Same" << 0;
    QTest::newRow("digits before letters") << "10 ans" << "Ah" << -1;
}
// clang-format on

void TestSorting::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    // The second row swaps the two names of the first, so a comparison by final name must give the
    // opposite sign to one by file name. Reading the wrong field would show up in each row whose
    // sign is not 0.
    const FileRow ra = Row(a, b), rb = Row(b, a);
    // Only the sign of a comparison is relied on, so 7 becomes 1 and -3 becomes -1.
    const auto signOf = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(signOf(CompareRows(ra, rb, Column::FileName)), sign);
    QCOMPARE(signOf(CompareRows(rb, ra, Column::FileName)), -sign);
    QCOMPARE(signOf(CompareRows(ra, rb, Column::FileName, true)), -sign);
    QCOMPARE(signOf(CompareRows(ra, rb, Column::FinalName)), -sign);
    // These rows carry no forecast, so by destination they tie whatever their names are.
    QCOMPARE(CompareRows(ra, rb, Column::Destination), 0);
}

void TestSorting::keysAgreeWithCompare()
{
    const QStringList names{"zèbre", "Zebra", "apple", "Apple", "éclair", "eclair",
                            "Écl",   "10",    "9",     " x",    "x-y",    "xy"};
    std::vector<FileRow> rows;
    for (const QString &name : names)
        rows.push_back(Row(name, name));
    SortRows(rows, Column::FinalName, false);
    // Checking neighbours is enough, as the comparison is an ordering. Zero is allowed because two
    // texts may tie.
    for (std::size_t i = 1; i < rows.size(); ++i)
        QVERIFY2(CompareRows(rows[i - 1], rows[i], Column::FinalName) <= 0,
                 qPrintable(rows[i - 1].FinalName + " / " + rows[i].FinalName));
}

void TestSorting::columnClicksAlternatePerColumn()
{
    CatalogueModel model;
    // File names ascend while final names descend, so the rows start in opposite orders by the two
    // columns.
    std::vector<FileRow> rows{Row("a.kar", "Zed"), Row("b.kar", "Mid"), Row("c.kar", "Abe")};
    model.setRows(rows);
    model.columnClick(Column::FileName);
    QCOMPARE(Texts(model, Column::FileName), QStringList({"c.kar", "b.kar", "a.kar"}));
    model.columnClick(Column::FileName);
    QCOMPARE(Texts(model, Column::FileName), QStringList({"a.kar", "b.kar", "c.kar"}));
    // The other column has its own flag: its first click sorts descending.
    model.columnClick(Column::FinalName);
    QCOMPARE(Texts(model, Column::FinalName), QStringList({"Zed", "Mid", "Abe"}));
    model.columnClick(Column::FinalName);
    QCOMPARE(Texts(model, Column::FinalName), QStringList({"Abe", "Mid", "Zed"}));
}

void TestSorting::flagsSurviveNewRows()
{
    CatalogueModel model;
    model.setRows({Row("a.kar", "A"), Row("b.kar", "B")});
    model.columnClick(Column::FinalName);
    QCOMPARE(model.ColumnDescending[Column::FinalName], true);
    // Replacing the rows must keep the flag at true, so the next click sorts ascending. Had it
    // been reset, that click would give C, B, A.
    model.setRows({Row("a.kar", "A"), Row("b.kar", "B"), Row("c.kar", "C")});
    model.columnClick(Column::FinalName);
    QCOMPARE(Texts(model, Column::FinalName), QStringList({"A", "B", "C"}));
}

void TestSorting::sortFollowsEditedNames()
{
    CatalogueModel model;
    model.setRows({Row("a.kar", "B - x"), Row("b.kar", "A - y")});
    model.columnClick(Column::FinalName); // descending, keys made
    model.columnClick(Column::FinalName); // ascending
    QCOMPARE(Texts(model, Column::FinalName), QStringList({"A - y", "B - x"}));
    // Both rows get new names: "A - y" becomes "y - A" and "B - x" becomes "x - B". With keys kept
    // from before the edit, the descending click would put "x - B" first, since B sorts above A.
    model.editFinalNames([](std::vector<FileRow> &rows) { SwapArtistTitle(rows, {}); });
    model.columnClick(Column::FinalName);
    QCOMPARE(Texts(model, Column::FinalName), QStringList({"y - A", "x - B"}));
    // The single-name edit must refresh its row's key as well: the old key, for "y - A", would
    // place this row after "x - B" in the ascending sort.
    model.setFinalName(0, QStringLiteral("a"));
    model.columnClick(Column::FinalName);
    QCOMPARE(Texts(model, Column::FinalName), QStringList({"a", "x - B"}));
}

void TestSorting::selectionFollowsRows()
{
    CatalogueModel model;
    model.setRows({Row("a.kar", "3"), Row("b.kar", "1"), Row("c.kar", "2")});
    // A persistent index is how Qt's selections remember a row. The model has to move it when
    // sorting: the row "3" is first among 3, 2, 1 and last among 1, 2, 3.
    const QPersistentModelIndex selected = model.index(0, 1);
    model.columnClick(Column::FinalName);
    QCOMPARE(selected.row(), 0);
    model.columnClick(Column::FinalName);
    QCOMPARE(selected.row(), 2);
    QCOMPARE(selected.data().toString(), QStringLiteral("3"));
}

void TestSorting::destinationColumnSorts()
{
    constexpr Destination F = Destination::Final, D = Destination::Doublon, T = Destination::TailleDifferente,
                          R = Destination::Reste;
    CatalogueModel model;
    model.setRows({Row("a.kar", "Adele - Hello"), Row("b.kar", "Adele - Hello"), Row("c.kar", "ABBA - SOS"),
                   Row("d.kar", "Adele - Hello"), Row("e.kar", "Queen - Bohemian"), Row("f.kar", "ABBA - SOS")});
    // Destinations are given in the current row order, one per row, so they must be set while the
    // rows still stand as a to f.
    model.setDestinations({F, D, F, T, R, D});
    model.columnClick(Column::FileName); // descending by file name: f e d c b a
    model.columnClick(Column::FileName); // ascending again

    // First click descending, by the text shown; equal destinations keep
    // the list's order.
    model.columnClick(Column::Destination);
    // A descending sort is not an ascending one reversed: a stays before c (both final) and b
    // before f (both doublon).
    QCOMPARE(Texts(model, Column::FileName), QStringList({"d.kar", "e.kar", "a.kar", "c.kar", "b.kar", "f.kar"}));
    QCOMPARE(Texts(model, Column::Destination),
             QStringList({"TailleDifferente", "reste", "final", "final", "doublon", "doublon"}));
    // The flags follow column order: file name, final name, destination. Two clicks brought the
    // file name's flag back to false.
    QCOMPARE(model.ColumnDescending, (std::array<bool, 3>{false, false, true}));
    model.columnClick(Column::Destination);
    QCOMPARE(Texts(model, Column::FileName), QStringList({"b.kar", "f.kar", "a.kar", "c.kar", "e.kar", "d.kar"}));

    // The forecast follows its rows through a sort by another column, whose
    // flag the Destination clicks left alone: its first click is descending.
    model.columnClick(Column::FinalName);
    QCOMPARE(Texts(model, Column::FinalName),
             QStringList(
                 {"Queen - Bohemian", "Adele - Hello", "Adele - Hello", "Adele - Hello", "ABBA - SOS", "ABBA - SOS"}));
    // Ties keep the order of the previous sort, b f a c e d: the three "Adele - Hello" rows come
    // out as b, a, d and the two "ABBA - SOS" rows as f, c.
    QCOMPARE(Texts(model, Column::FileName), QStringList({"e.kar", "b.kar", "a.kar", "d.kar", "f.kar", "c.kar"}));
    QCOMPARE(Texts(model, Column::Destination),
             QStringList({"reste", "doublon", "final", "TailleDifferente", "doublon", "final"}));
    // The role answers from column 0 too, and gives the enum value rather than the shown text. Row
    // 3 is now d.kar.
    QCOMPARE(model.index(3, 0).data(CatalogueModel::DestinationRole).toInt(), int(T));

    // A new scan's rows have no forecast until one is set: the column says
    // it is coming.
    model.setRows({Row("a.kar", "x")});
    QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("…"));
    // An invalid value marks a missing forecast, so it cannot be mistaken for a destination whose
    // number is zero.
    QVERIFY(!model.index(0, 0).data(CatalogueModel::DestinationRole).isValid());
    model.columnClick(Column::Destination);
    QCOMPARE(Texts(model, Column::FileName), QStringList({"a.kar"}));
}

void TestSorting::modelIsConsistent()
{
    CatalogueModel model;
    // The tester listens to the model's signals and checks its invariants after each change, so it
    // must exist before the first setRows. QtTest mode turns a violation into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows({Row("b.kar", "x"), Row("a.kar", "y")});
    model.columnClick(Column::FileName);
    model.columnClick(Column::FinalName);
    model.setFinalName(1, QStringLiteral("z"));
    model.editFinalNames([](std::vector<FileRow> &rows) { SwapArtistTitle(rows, {}); });
    model.setDestinations({Destination::Doublon, Destination::Final});
    model.columnClick(Column::Destination);
    // Taking the rows hands them to the caller and leaves the model empty, still under the
    // tester's watch.
    QCOMPARE(model.takeRows().size(), std::size_t(2));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Fichier Intital"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom Final"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Destination"));
}

QTEST_GUILESS_MAIN(TestSorting)
#include "tst_sorting.moc"
