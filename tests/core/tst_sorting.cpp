#include "cataloguemodel.h"
#include "editing.h"
#include "sorting.h"
#include "textrows.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

QStringList Column(const CatalogueModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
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
    void modelIsConsistent();
};

void TestSorting::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("letters before case") << "apple" << "Banana" << -1;
    QTest::newRow("accent after plain letter") << "cote" << "côte" << -1;
    QTest::newRow("accented letter among its base letter") << "élan" << "fin" << -1;
    QTest::newRow("case significant") << "abc" << "ABC" << -1;
    QTest::newRow("equal") << "Same" << "Same" << 0;
    QTest::newRow("digits before letters") << "10 ans" << "Ah" << -1;
}

void TestSorting::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    const FileRow ra = Row(a, b), rb = Row(b, a);
    const auto signOf = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(signOf(CompareRows(ra, rb, 0)), sign);
    QCOMPARE(signOf(CompareRows(rb, ra, 0)), -sign);
    QCOMPARE(signOf(CompareRows(ra, rb, 0, true)), -sign);
    QCOMPARE(signOf(CompareRows(ra, rb, 1)), -sign);
    QCOMPARE(CompareRows(ra, rb, 2), 0);
}

void TestSorting::keysAgreeWithCompare()
{
    const QStringList names{"zèbre", "Zebra", "apple", "Apple", "éclair", "eclair", "Écl", "10", "9", " x", "x-y", "xy"};
    std::vector<FileRow> rows;
    for (const QString &name : names)
        rows.push_back(Row(name, name));
    SortRows(rows, 1, false);
    for (std::size_t i = 1; i < rows.size(); ++i)
        QVERIFY2(CompareRows(rows[i - 1], rows[i], 1) <= 0, qPrintable(rows[i - 1].FinalName + " / " + rows[i].FinalName));
}

void TestSorting::columnClicksAlternatePerColumn()
{
    CatalogueModel model;
    std::vector<FileRow> rows{Row("a.kar", "Zed"), Row("b.kar", "Mid"), Row("c.kar", "Abe")};
    model.setRows(rows);
    model.columnClick(0);
    QCOMPARE(Column(model, 0), QStringList({"c.kar", "b.kar", "a.kar"}));
    model.columnClick(0);
    QCOMPARE(Column(model, 0), QStringList({"a.kar", "b.kar", "c.kar"}));
    // The other column has its own flag: its first click sorts descending.
    model.columnClick(1);
    QCOMPARE(Column(model, 1), QStringList({"Zed", "Mid", "Abe"}));
    model.columnClick(1);
    QCOMPARE(Column(model, 1), QStringList({"Abe", "Mid", "Zed"}));
}

void TestSorting::flagsSurviveNewRows()
{
    CatalogueModel model;
    model.setRows({Row("a.kar", "A"), Row("b.kar", "B")});
    model.columnClick(1);
    QCOMPARE(model.ColumnDescending[1], true);
    model.setRows({Row("a.kar", "A"), Row("b.kar", "B"), Row("c.kar", "C")});
    model.columnClick(1);
    QCOMPARE(Column(model, 1), QStringList({"A", "B", "C"}));
}

void TestSorting::sortFollowsEditedNames()
{
    CatalogueModel model;
    model.setRows({Row("a.kar", "B - x"), Row("b.kar", "A - y")});
    model.columnClick(1); // descending, keys made
    model.columnClick(1); // ascending
    QCOMPARE(Column(model, 1), QStringList({"A - y", "B - x"}));
    model.editFinalNames([](std::vector<FileRow> &rows) { SwapArtistTitle(rows, {}); });
    model.columnClick(1);
    QCOMPARE(Column(model, 1), QStringList({"y - A", "x - B"}));
    model.setFinalName(0, QStringLiteral("a"));
    model.columnClick(1);
    QCOMPARE(Column(model, 1), QStringList({"a", "x - B"}));
}

void TestSorting::selectionFollowsRows()
{
    CatalogueModel model;
    model.setRows({Row("a.kar", "3"), Row("b.kar", "1"), Row("c.kar", "2")});
    const QPersistentModelIndex selected = model.index(0, 1);
    model.columnClick(1);
    QCOMPARE(selected.row(), 0);
    model.columnClick(1);
    QCOMPARE(selected.row(), 2);
    QCOMPARE(selected.data().toString(), QStringLiteral("3"));
}

void TestSorting::modelIsConsistent()
{
    CatalogueModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows({Row("b.kar", "x"), Row("a.kar", "y")});
    model.columnClick(0);
    model.columnClick(1);
    model.setFinalName(1, QStringLiteral("z"));
    model.editFinalNames([](std::vector<FileRow> &rows) { SwapArtistTitle(rows, {}); });
    QCOMPARE(model.takeRows().size(), std::size_t(2));
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Fichier Intital"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom Final"));
}

QTEST_GUILESS_MAIN(TestSorting)
#include "tst_sorting.moc"
