// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The forecast of a renaming run against the run itself: for each scenario,
// every file must end up exactly where PredictDestinations said it would.

#include "core/cataloguemodel.h"
#include "core/predict.h"
#include "core/rename.h"
#include "core/scan.h"
#include "tests/common/karfixture.h"
#include "tests/common/routingscenarios.h"

#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>

using namespace KarFixture;

namespace {

constexpr Destination Final = Destination::Final;
constexpr Destination Taille = Destination::TailleDifferente;
constexpr Destination Stayed = Destination::Reste;

// Where the run left a file: a file gone before the run reached it is left
// where it is, as nothing can move it.
Destination RanTo(const RunOutcome &outcome, const std::string &rawName)
{
    const auto found = outcome.whereabouts.find(rawName);
    return found == outcome.whereabouts.end() ? Stayed : DestinationOf(found->second);
}

// The forecast goes by the rows as the scan made them: a file gone since is
// still forecast a place, and a size that changed since decides a clash.
// The forecast speaks of the rows as the scan made them: it lists the three
// folders, not the folder worked on, so that a forecast of a million rows
// stays a glance. A file another program took away or rewrote after the
// scan is forecast as the scan found it, until the next scan; the run then
// finds the truth on the disk and says why it left the file. These rows'
// forecasts are not compared with the run.
const std::set<QByteArray> ChangedAfterTheScan{
    "race/source vanished",
    "race/source vanished/refused name",
    "race/source vanished/name taken in final",
    "changed after the scan/became the copy that final holds",
};

} // namespace

class TestPredict : public QObject
{
    Q_OBJECT

private slots:
    void forecastMatchesRun_data();
    void forecastMatchesRun();
    void secondRunOverTheSameRows_data();
    void secondRunOverTheSameRows();
    void rowClickedAfterTheRun_data();
    void rowClickedAfterTheRun();
    void forecastTouchesNothing();
    void finalOnAnotherMount_data();
    void finalOnAnotherMount();
    void foldersSharedBetweenForecasts();
};

void TestPredict::forecastMatchesRun_data()
{
    AddRoutingScenarioRows();
}

void TestPredict::forecastMatchesRun()
{
    QFETCH(RoutingScenario, scenario);
    ScenarioRun run(scenario);
    QVERIFY(run.isReady());
    const std::vector<FileRow> &rows = run.scanned.rows;
    const std::vector<int> &selected = run.scanned.selection;
    QCOMPARE(selected.size(), scenario.selected.size());
    const bool changedAfterTheScan = ChangedAfterTheScan.count(QTest::currentDataTag()) != 0;
    std::set<std::string> touched;
    for (const Placed &entry : scenario.afterScan)
        touched.insert(entry.path);

    // Asked just before the run, once the folder is as the run finds it.
    const std::vector<Destination> forecast = PredictDestinations(run.workDir(), rows, selected);
    // Rows whose sizes are not known (not made by a scan) are forecast alike:
    // the bytes decide.
    std::vector<FileRow> unsized = rows;
    for (FileRow &row : unsized)
        row.Size = -1;
    if (!changedAfterTheScan)
        QCOMPARE(PredictDestinations(run.workDir(), unsized, selected), forecast);
    const RunOutcome outcome = run.run();

    // The run's report counts its targets only.
    CheckRun(scenario.expected, scenario.causes, outcome, run.report, run.scanned.targets);
    if (QTest::currentTestFailed())
        return;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (changedAfterTheScan && touched.count(rows[i].RawName))
            continue;
        QVERIFY2(RanTo(outcome, rows[i].RawName) == forecast[i], rows[i].RawName.c_str());
    }
}

void TestPredict::secondRunOverTheSameRows_data()
{
    forecastMatchesRun_data();
}

// The rows as the list held them before a run, run again (the list of a
// window that another run went past): nothing moves, nothing is lost, each
// file the first run took away is gone for the second, and each file that
// stayed stays.
void TestPredict::secondRunOverTheSameRows()
{
    QFETCH(RoutingScenario, scenario);
    ScenarioRun run(scenario);
    QVERIFY(run.isReady());
    const RunOutcome first = run.run();
    QVERIFY2(first.faults.isEmpty(), qPrintable(first.faults.join(QLatin1Char('\n'))));

    const RenameReport again = RenameFiles(run.workDir(), run.scanned.rows, run.scanned.selection);

    const QStringList differences = run.changedSince(run.after);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    int left = 0, stayed = 0;
    for (const std::string &target : run.scanned.targets) {
        const auto found = first.whereabouts.find(target);
        ++(found != first.whereabouts.end() && found->second == target ? stayed : left);
    }
    QCOMPARE(again.vanished, left);
    QCOMPARE(again.keptBack, stayed);
    QCOMPARE(again.final + again.doublon + again.tailleDifferente, 0);
}

// clang-format off
void TestPredict::rowClickedAfterTheRun_data()
{
    QTest::addColumn<QByteArray>("scenario"); // a row of the shared table, with a.kar first
    QTest::addColumn<QString>("typed");       // typed over a.kar's final name after the run, or null
    QTest::addColumn<bool>("moved");          // whether the run took a.kar away
    QTest::newRow("moved into final") << QByteArray("final/all names free") << QString() << true;
    QTest::newRow("moved into final/a new name typed") << QByteArray("final/all names free") << "Adele - Bye" << true;
    QTest::newRow("moved into doublon") << QByteArray("taken/final/same bytes") << QString() << true;
    QTest::newRow("moved into TailleDifferente") << QByteArray("taken/final/other size") << QString() << true;
    QTest::newRow("stayed, its old name taken in doublon") << QByteArray("taken/final and doublon") << QString() << false;
}
// clang-format on

// A row of the list as it stood before a run, clicked after it (the list of
// a window that another run went past): selected alone, or double-clicked
// and given another final name. It has a forecast and a text for its tool
// tip, and a run over it moves nothing.
void TestPredict::rowClickedAfterTheRun()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, typed);
    QFETCH(bool, moved);
    ScenarioRun run(RoutingScenarioNamed(scenario));
    QVERIFY(run.isReady());
    CatalogueModel model;
    model.setRows(run.scanned.rows);
    constexpr int Row = 0;
    QCOMPARE(model.rows()[Row].RawName, std::string("a.kar"));
    const RunOutcome outcome = run.run();
    QVERIFY2(outcome.faults.isEmpty(), qPrintable(outcome.faults.join(QLatin1Char('\n'))));

    if (!typed.isNull())
        model.setFinalName(Row, typed);
    const auto folders = std::make_shared<const ForecastFolders>(run.workDir());
    std::vector<ForecastWhy> why;
    const std::vector<Destination> forecast = PredictDestinations(*folders, model.rows(), {Row}, nullptr, &why);
    QVERIFY(!ForecastText(*folders, model.rows(), forecast, Row, why[Row]).isEmpty());
    model.setDestinations(forecast, why, folders);
    QCOMPARE(model.index(Row, 0).data(CatalogueModel::DestinationRole).toInt(), int(forecast[Row]));

    const TreeSnapshot before = TakeSnapshot(run.root());
    const RenameReport again = RenameFiles(run.workDir(), model.rows(), {Row});
    const QStringList differences = run.changedSince(before);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    QCOMPARE(again.vanished, moved ? 1 : 0);
    QCOMPARE(again.keptBack, moved ? 0 : 1);
    // A file that stayed is forecast to stay. One the run took away is
    // forecast from its row, as the scan found it, until the next scan; the
    // run over it, above, moves nothing.
    if (!moved)
        QCOMPARE(forecast[Row], Stayed);
}

void TestPredict::forecastTouchesNothing()
{
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.path(), "a.kar", KarFixture::Song("Hello", "Adele")));
    const std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);

    const std::vector<Destination> forecast = PredictDestinations(dir.workDir(), rows, {});

    QCOMPARE(forecast, std::vector<Destination>{Final});
    struct stat st = {};
    for (const char *folder : {FinalFolder, DoublonFolder, TailleDifferenteFolder})
        QVERIFY2(::lstat((dir.workDir() + folder).c_str(), &st) != 0, folder);
    QVERIFY(::lstat((dir.workDir() + "a.kar").c_str(), &st) == 0);
}

// clang-format off
void TestPredict::finalOnAnotherMount_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("cause");
    // Same file system, another mount: moves across it fail all the same.
    QTest::newRow("bind mount") << false << int(EXDEV);
    QTest::newRow("read-only bind mount") << true << int(EXDEV);
}
// clang-format on

// "final" is another mount: the forecast says the files stay, and they do,
// for the reason the run gives; a refused name still goes to TailleDifferente.
void TestPredict::finalOnAnotherMount()
{
    QFETCH(bool, readOnly);
    QFETCH(int, cause);
    TempDir dir;
    QVERIFY(dir.isValid());
    const std::string workDir = dir.workDir();
    const std::string elsewhere = dir.path() + "/../" + "tunabel-mount-" + std::to_string(::getpid());
    QCOMPARE(::mkdir(elsewhere.c_str(), 0755), 0);
    QCOMPARE(::mkdir((workDir + FinalFolder).c_str(), 0755), 0);
    if (::mount(elsewhere.c_str(), (workDir + FinalFolder).c_str(), nullptr, MS_BIND, nullptr) != 0) {
        ::rmdir(elsewhere.c_str());
        QSKIP("mounting needs root (CAP_SYS_ADMIN)");
    }
    struct Unmount
    {
        std::string target, source;
        ~Unmount()
        {
            ::umount2(target.c_str(), MNT_DETACH);
            ::rmdir(source.c_str());
        }
    } unmount{workDir + FinalFolder, elsewhere};
    if (readOnly)
        QCOMPARE(::mount(nullptr, (workDir + FinalFolder).c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                 0);
    QVERIFY(WriteFile(dir.path(), "a.kar", KarFixture::Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir.path(), "b.kar", KarFixture::Song("Voltage", "ACDC")));
    std::vector<FileRow> rows = ScanDirectory(workDir, false);
    QCOMPARE(rows.size(), std::size_t(2));
    rows[1].FinalName = QStringLiteral("AC/DC - Voltage");

    const std::vector<Destination> forecast = PredictDestinations(workDir, rows, {});
    const RenameReport report = RenameFiles(workDir, rows, {});

    QCOMPARE(forecast, (std::vector<Destination>{Stayed, Taille}));
    struct stat st = {};
    QCOMPARE(::lstat((workDir + "a.kar").c_str(), &st), 0);
    QCOMPARE(::lstat((workDir + TailleDifferenteFolder + "/b.kar").c_str(), &st), 0);
    QCOMPARE(report.keptBack, 1);
    QCOMPARE(report.tailleDifferente, 1);
    QCOMPARE(report.causes.size(), std::size_t(1));
    QCOMPARE(report.causes.front().error, cause);
}

QTEST_GUILESS_MAIN(TestPredict)
// One listing of the folders serves forecasts on several threads at once (a
// window starts a new one while the last ends): each gives what a forecast
// of its own gives.
void TestPredict::foldersSharedBetweenForecasts()
{
    TempDir dir;
    QVERIFY(dir.isValid());
    // Every name is taken in "final": each row asks for the size there.
    constexpr int Songs = 3000;
    QVERIFY(::mkdir((dir.workDir() + "final").c_str(), 0755) == 0);
    for (int i = 0; i < Songs; ++i) {
        const QByteArray title = "T" + QByteArray::number(i);
        const QByteArray song = Song(title, "A", 300);
        QVERIFY(WriteFile(dir.path(), "s" + std::to_string(i) + ".kar", song));
        QVERIFY(WriteFile(dir.workDir() + "final", "A - " + title.toStdString() + ".kar",
                          i % 8 == 0 ? song : song + QByteArray(i % 5 + 1, 'x')));
    }
    const std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);
    QCOMPARE(rows.size(), std::size_t(Songs));
    const std::vector<Destination> alone = PredictDestinations(dir.workDir(), rows, {});
    QCOMPARE(std::count(alone.begin(), alone.end(), Destination::Doublon), Songs / 8);

    // A few rounds: threads that meet in the cache of the sizes do not
    // always collide in one.
    for (int round = 0; round < 8; ++round) {
        const auto shared = std::make_shared<const ForecastFolders>(dir.workDir());
        std::vector<std::vector<Destination>> found(4);
        std::atomic<int> ready = 0;
        {
            std::vector<std::jthread> threads;
            for (std::vector<Destination> &destinations : found) {
                threads.emplace_back([&] {
                    ++ready;
                    while (ready < int(found.size())) { }
                    destinations = PredictDestinations(*shared, rows, {});
                });
            }
        }
        for (const std::vector<Destination> &destinations : found)
            QVERIFY(destinations == alone);
    }
}

#include "tst_predict.moc"
