// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The forecast of a renaming run against the run itself: for each fixture,
// every file must end up exactly where PredictDestinations said it would.

#include "core/predict.h"
#include "core/rename.h"
#include "core/scan.h"
#include "tests/common/karfixture.h"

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

// A file, folder or link put in place before the run. Paths are relative to
// the working folder; a file holds `bytes`, or else `size` bytes of filler.
struct Existing
{
    enum Kind { File, Folder, Link } kind;
    std::string path;
    int size = 0;
    // Null, the default, selects the filler; an array that is empty but not null gives an empty
    // file.
    QByteArray bytes = {};
};

// A song to write into the working folder before the scan. The contents depend on the tags, size
// and credit only, so two entries that differ in rawName alone are exact copies.
struct SongFile
{
    // Also the key of this song in the maps of Scenario, so it must be unique within one scenario.
    std::string rawName;
    QByteArray title;
    QByteArray performer;
    // A minimum reached by padding, not a cut: a song whose events need more bytes comes out
    // longer.
    int size = 200;
    // A text that is no tag, as karaoke makers sign their files: the same
    // song, the same size, other bytes.
    QByteArray credit = {};

    QByteArray bytes() const
    {
        if (credit.isEmpty())
            return KarFixture::Song(title, performer, size);
        // The credit takes the place of filler. "Hello" by "Adele" needs 71 bytes, the 15-letter
        // credit adds 19 to make 90, and both are padded to 200.
        return KarFixture::KarFile({"@T" + title, "@T" + performer, credit}, size);
    }
};

struct Scenario
{
    // Created in this order, ahead of the songs.
    std::vector<Existing> before;
    std::vector<SongFile> songs;
    // Final names typed over the proposals, by raw name.
    std::map<std::string, QString> typed;
    // Where each file must land, by raw name.
    std::map<std::string, Destination> expected;
    // The rows selected, by raw name; none: every row is a target.
    std::vector<std::string> selected = {};
};

constexpr Destination Final = Destination::Final;
constexpr Destination Doublon = Destination::Doublon;
constexpr Destination Taille = Destination::TailleDifferente;
constexpr Destination Stayed = Destination::Stayed;

// Compares device and inode, which a rename keeps and a copy would not. lstat looks at a link
// itself, not its target; a missing path gives false.
bool SameFile(const std::string &path, const struct stat &file)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino;
}

// Where the file that was `before` in the working folder is now.
std::optional<Destination> FoundIn(const std::string &workDir, const FileRow &row, const struct stat &before)
{
    // In "final" a file bears its new name, in the other places its raw one. An empty final name
    // is passed over, as the path would then be that of the folder itself.
    const std::string finalName = FinalFileName(row.FinalName);
    if (!finalName.empty() && SameFile(workDir + FinalFolder + "/" + finalName, before))
        return Final;
    if (SameFile(workDir + DoublonFolder + "/" + row.RawName, before))
        return Doublon;
    if (SameFile(workDir + TailleDifferenteFolder + "/" + row.RawName, before))
        return Taille;
    if (SameFile(workDir + row.RawName, before))
        return Stayed;
    // In none of the four places: forecastMatchesRun takes this as a failure.
    return std::nullopt;
}

} // namespace

// Lets a Scenario travel as a column of test data. The macro specializes a Qt template, so it has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Scenario)

class TestPredict : public QObject
{
    Q_OBJECT

private slots:
    void forecastMatchesRun_data();
    void forecastMatchesRun();
    void forecastTouchesNothing();
    void finalOnAnotherMount_data();
    void finalOnAnotherMount();
    void foldersSharedBetweenForecasts();
};

// clang-format off
void TestPredict::forecastMatchesRun_data()
{
    QTest::addColumn<Scenario>("scenario");

    const SongFile adele{"a.kar", "Hello", "Adele"};
    const SongFile adeleCopy{"b.kar", "Hello", "Adele"};
    const SongFile adeleLonger{"c.kar", "Hello", "Adele", 300};
    // Same size as adele, but the credit and the upper-case tags make the bytes differ.
    const SongFile adeleSigned{"d.kar", "HELLO", "ADELE", 200, "Karaoked by Max"};
    const QByteArray adeleBytes = adele.bytes();

    QTest::newRow("final/all names free")
        << Scenario{{}, {adele, {"x.kar", "Song", "Band"}}, {}, {{"a.kar", Final}, {"x.kar", Final}}};
    // a.kar takes "Adele - Hello.kar"; b.kar meets it with equal bytes and is a duplicate; c.kar
    // meets it with 300 bytes against 200.
    QTest::newRow("run/same name same size then other size")
        << Scenario{{}, {adele, adeleCopy, adeleLonger}, {}, {{"a.kar", Final}, {"b.kar", Doublon}, {"c.kar", Taille}}};
    // The name is typed so that d.kar claims the one a.kar takes, whatever its own tags would
    // propose.
    QTest::newRow("run/same name same size other bytes")
        << Scenario{{}, {adele, adeleSigned}, {{"d.kar", QStringLiteral("Adele - Hello")}}, {{"a.kar", Final}, {"d.kar", Taille}}};
    // The songs are written as c, e, a, yet a.kar is the one expected in "final": the order of the
    // scanned rows counts, not that of creation. e.kar is then compared with a.kar in "final", not
    // with c.kar handled in between.
    QTest::newRow("run/copy after a file of another size")
        << Scenario{{}, {adeleLonger, {"e.kar", "Hello", "Adele"}, adele},
                    {},
                    {{"a.kar", Final}, {"c.kar", Taille}, {"e.kar", Doublon}}};
    QTest::newRow("final/taken before the run by a copy")
        << Scenario{{{Existing::File, "final/Adele - Hello.kar", 0, adeleBytes}}, {adele}, {}, {{"a.kar", Doublon}}};
    // 200 bytes of filler against a song of 200 bytes: an equal size is not enough to make a
    // duplicate.
    QTest::newRow("final/taken before the run, same size other bytes")
        << Scenario{{{Existing::File, "final/Adele - Hello.kar", 200}}, {adele}, {}, {{"a.kar", Taille}}};
    QTest::newRow("final/taken before the run, other size")
        << Scenario{{{Existing::File, "final/Adele - Hello.kar", 201}}, {adele}, {}, {{"a.kar", Taille}}};
    // A folder occupies the name as a file would, but has no bytes to compare, so the song cannot
    // count as its duplicate.
    QTest::newRow("final/taken by a folder")
        << Scenario{{{Existing::Folder, "final/Adele - Hello.kar"}}, {adele}, {}, {{"a.kar", Taille}}};
    // The link's target does not exist, so a check that followed it would wrongly find the name
    // free.
    QTest::newRow("final/taken by a dangling link")
        << Scenario{{{Existing::Link, "final/Adele - Hello.kar"}}, {adele}, {}, {{"a.kar", Taille}}};
    // Two steps: the copy in "final" makes a.kar a duplicate, then "doublon/a.kar" blocks the way
    // there. A file is left in place rather than put over another.
    QTest::newRow("doublon/old name taken there: stays")
        << Scenario{{{Existing::File, "final/Adele - Hello.kar", 0, adeleBytes}, {Existing::File, "doublon/a.kar", 1}},
                    {adele},
                    {},
                    {{"a.kar", Stayed}}};
    QTest::newRow("taille/old name taken there: stays")
        << Scenario{{{Existing::File, "TailleDifferente/c.kar", 1}},
                    {adele, adeleLonger},
                    {},
                    {{"a.kar", Final}, {"c.kar", Stayed}}};
    // The two refused names differ, and each file goes by its raw name, so a.kar and b.kar do not
    // collide.
    QTest::newRow("refused/slash and colon go to TailleDifferente")
        << Scenario{{},
                    {adele, adeleCopy},
                    {{"a.kar", QStringLiteral("AC/DC - x")}, {"b.kar", QStringLiteral("a:b")}},
                    {{"a.kar", Taille}, {"b.kar", Taille}}};
    QTest::newRow("refused/name equal to a refused one is not a duplicate")
        << Scenario{{{Existing::File, "final/AC.kar", 200}}, {adele}, {{"a.kar", QStringLiteral("AC/")}}, {{"a.kar", Taille}}};
    // The folder cannot be made where a plain file has its name, so neither song has anywhere to
    // go, not even b.kar as a duplicate.
    QTest::newRow("folders/final is a file: every file stays")
        << Scenario{{{Existing::File, "final", 1}}, {adele, adeleCopy}, {}, {{"a.kar", Stayed}, {"b.kar", Stayed}}};
    // A refused name is sorted out without "final", so the broken folder does not hold b.kar back.
    QTest::newRow("folders/final is a file: a refused name still goes to TailleDifferente")
        << Scenario{{{Existing::File, "final", 1}}, {adele, adeleCopy}, {{"b.kar", QStringLiteral("a:b")}},
                    {{"a.kar", Stayed}, {"b.kar", Taille}}};
    // The link leads to a real folder, so following it would move a.kar into "elsewhere".
    QTest::newRow("folders/final is a link to a folder: not followed, the file stays")
        << Scenario{{{Existing::Folder, "elsewhere"}, {Existing::Link, "final"}},
                    {adele},
                    {},
                    {{"a.kar", Stayed}}};
    // Only the step that needs the broken folder fails: a.kar still reaches "final".
    QTest::newRow("folders/doublon is a file: the duplicate stays")
        << Scenario{{{Existing::File, "doublon", 1}}, {adele, adeleCopy}, {}, {{"a.kar", Final}, {"b.kar", Stayed}}};
    // Were the unselected a.kar counted as a claimant of the name, b.kar would be forecast as a
    // duplicate.
    QTest::newRow("selection/an unselected row keeps its name free")
        << Scenario{{}, {adele, adeleCopy}, {}, {{"a.kar", Stayed}, {"b.kar", Final}}, {"b.kar"}};
    // Both selected rows are judged against the copy already in "final": b.kar has its bytes,
    // d.kar only its size. "doublon/x.kar" has another name and blocks nothing.
    QTest::newRow("selection/selected copy after a file already in final")
        << Scenario{{{Existing::File, "final/Adele - Hello.kar", 0, adeleBytes}, {Existing::File, "doublon/x.kar", 1}},
                    {adele, adeleSigned, adeleCopy},
                    {{"d.kar", QStringLiteral("Adele - Hello")}},
                    {{"a.kar", Stayed}, {"b.kar", Doublon}, {"d.kar", Taille}},
                    {"b.kar", "d.kar"}};
    QTest::newRow("folders/all three exist already")
        << Scenario{{{Existing::Folder, "final"}, {Existing::Folder, "doublon"}, {Existing::Folder, "TailleDifferente"}},
                    {adele, adeleCopy},
                    {},
                    {{"a.kar", Final}, {"b.kar", Doublon}}};
    // Equal tags and sizes, so the earlier row takes the name. That is expected to be the "caf"
    // file although a blank is a lower byte than "c": the rows do not come in plain byte order.
    QTest::newRow("names/latin-1 byte and leading blank")
        << Scenario{{},
                    {{"caf\xE9.kar", "Caf\x82", "Edith"}, {" lead.KAR", "Caf\x82", "Edith"}},
                    {},
                    {{"caf\xE9.kar", Final}, {" lead.KAR", Doublon}}};
    // A leading dot, blanks alone and no text at all: each of the three counts as a refused name.
    QTest::newRow("names/hidden or empty names are refused")
        << Scenario{{},
                    {adele, {"x.kar", "Song", "Band"}, {"y.kar", "Song", "Band", 300}},
                    {{"a.kar", QStringLiteral(".Adele")}, {"x.kar", QStringLiteral("   ")}, {"y.kar", QString()}},
                    {{"a.kar", Taille}, {"x.kar", Taille}, {"y.kar", Taille}}};
    // Without tags the proposal is the raw name with its extension, and ".kar" is added again:
    // song.kar looks for "song.kar.kar", which is taken by a file of 5 bytes. Had the extension
    // been dropped, the name would be free and the file would land in "final".
    QTest::newRow("names/fallback keeps its extension")
        << Scenario{{{Existing::File, "final/song.kar.kar", 5}},
                    {{"song.kar", "", ""}, {"tune.kar", "", ""}},
                    {},
                    {{"song.kar", Taille}, {"tune.kar", Final}}};
}
// clang-format on

void TestPredict::forecastMatchesRun()
{
    QFETCH(Scenario, scenario);
    TempDir dir;
    QVERIFY(dir.isValid());
    const std::string workDir = dir.workDir();

    for (const Existing &entry : scenario.before) {
        const std::string path = workDir + entry.path;
        // Makes the one parent an entry may need, such as "final" for "final/Adele - Hello.kar".
        // The result is ignored because the folder may exist already.
        if (const auto slash = entry.path.rfind('/'); slash != std::string::npos)
            ::mkdir((workDir + entry.path.substr(0, slash)).c_str(), 0755);
        switch (entry.kind) {
        case Existing::File:
            QVERIFY(WriteFile(workDir, entry.path, entry.bytes.isNull() ? QByteArray(entry.size, 'z') : entry.bytes));
            break;
        case Existing::Folder: QCOMPARE(::mkdir(path.c_str(), 0755), 0); break;
        // The target is relative to the folder holding the link: for "final" it is the "elsewhere"
        // beside it, for a link inside "final" it is a name that does not exist there.
        case Existing::Link: QCOMPARE(::symlink("elsewhere", path.c_str()), 0); break;
        }
    }
    for (const SongFile &song : scenario.songs)
        QVERIFY(WriteFile(dir.path(), song.rawName, song.bytes()));

    std::vector<FileRow> rows = ScanDirectory(workDir, false);
    // Also shows that the entries put in place beforehand did not become rows.
    QCOMPARE(rows.size(), scenario.songs.size());
    std::vector<struct stat> before(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Typed names replace the proposals only after the scan, which sets them.
        if (const auto typed = scenario.typed.find(rows[i].RawName); typed != scenario.typed.end())
            rows[i].FinalName = typed->second;
        // Identity noted before the run, since afterwards neither path nor name can tell which
        // file this was.
        QCOMPARE(::lstat((workDir + rows[i].RawName).c_str(), &before[i]), 0);
    }

    std::vector<int> selected;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Indices are gathered in ascending order, which the binary_search further down relies on.
        if (std::find(scenario.selected.begin(), scenario.selected.end(), rows[i].RawName) != scenario.selected.end())
            selected.push_back(int(i));
    }
    // Catches a selected name that matches no row; with an empty list left, the run would take
    // every row as a target.
    QCOMPARE(selected.size(), scenario.selected.size());

    // Both forecasts must come before RenameFiles, which moves the files they look at.
    const std::vector<Destination> forecast = PredictDestinations(workDir, rows, selected);
    // Rows whose sizes are not known (not made by a scan) are forecast alike:
    // the bytes decide.
    std::vector<FileRow> unsized = rows;
    for (FileRow &row : unsized)
        row.Size = -1;
    QCOMPARE(PredictDestinations(workDir, unsized, selected), forecast);
    const RenameReport report = RenameFiles(workDir, rows, selected);

    // A tally taken from where the files really are, to hold against the counters the run reports.
    RenameReport counted;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QByteArray name = QByteArray::fromStdString(rows[i].RawName);
        const auto found = FoundIn(workDir, rows[i], before[i]);
        QVERIFY2(found.has_value(), name.constData());
        QVERIFY2(*found == forecast[i], name.constData());
        // The table is checked besides the forecast, so that a forecast and a run wrong in the
        // same way do not pass.
        QVERIFY2(*found == scenario.expected.at(rows[i].RawName), name.constData());
        // The run's report counts its targets only.
        if (!selected.empty() && !std::binary_search(selected.begin(), selected.end(), int(i)))
            continue;
        switch (*found) {
        case Final: ++counted.final; break;
        case Doublon: ++counted.doublon; break;
        case Taille: ++counted.tailleDifferente; break;
        case Stayed: ++counted.stayed; break;
        }
    }
    QCOMPARE(report.final, counted.final);
    QCOMPARE(report.doublon, counted.doublon);
    QCOMPARE(report.tailleDifferente, counted.tailleDifferente);
    QCOMPARE(report.stayed, counted.stayed);
}

// A forecast of Final must not need the folder: none of the three exists beforehand, and none may
// exist afterwards.
void TestPredict::forecastTouchesNothing()
{
    TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.path(), "a.kar", KarFixture::Song("Hello", "Adele")));
    const std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);

    const std::vector<Destination> forecast = PredictDestinations(dir.workDir(), rows, {});

    QCOMPARE(forecast, std::vector<Destination>{Final});
    struct stat st = {};
    // A failing lstat is the wanted result here: there is no entry of that name.
    for (const char *folder : {FinalFolder, DoublonFolder, TailleDifferenteFolder})
        QVERIFY2(::lstat((dir.workDir() + folder).c_str(), &st) != 0, folder);
    QVERIFY(::lstat((dir.workDir() + "a.kar").c_str(), &st) == 0);
}

// clang-format off
void TestPredict::finalOnAnotherMount_data()
{
    QTest::addColumn<bool>("readOnly");
    // The errno expected in the run's report for the file that could not be moved.
    QTest::addColumn<int>("cause");
    // Same file system, another mount: moves across it fail all the same.
    QTest::newRow("bind mount") << false << int(EXDEV);
    // Still EXDEV and not EROFS: the move is refused for crossing mounts before the read-only
    // state matters.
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
    // A sibling of the temporary folder, so the device number is the same on both sides of the
    // mount and cannot reveal it. The process id keeps concurrent runs apart.
    const std::string elsewhere = dir.path() + "/../" + "tunabel-mount-" + std::to_string(::getpid());
    QCOMPARE(::mkdir(elsewhere.c_str(), 0755), 0);
    QCOMPARE(::mkdir((workDir + FinalFolder).c_str(), 0755), 0);
    // Without the privilege the test is skipped. The folder is removed by hand because the guard
    // below does not exist yet.
    if (::mount(elsewhere.c_str(), (workDir + FinalFolder).c_str(), nullptr, MS_BIND, nullptr) != 0) {
        ::rmdir(elsewhere.c_str());
        QSKIP("mounting needs root (CAP_SYS_ADMIN)");
    }
    // Undoes the mount on each way out, a failed check included. Declared after dir, it is
    // destroyed before it, so the mount is gone when the temporary tree is removed. The source
    // folder goes last, once detached.
    struct Unmount
    {
        std::string target, source;
        ~Unmount()
        {
            ::umount2(target.c_str(), MNT_DETACH);
            ::rmdir(source.c_str());
        }
    } unmount{workDir + FinalFolder, elsewhere};
    // A bind mount ignores the read-only flag when it is created, so a second call has to set it.
    // With MS_BIND the remount changes this mount alone, not the file system beneath.
    if (readOnly)
        QCOMPARE(::mount(nullptr, (workDir + FinalFolder).c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                 0);
    QVERIFY(WriteFile(dir.path(), "a.kar", KarFixture::Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir.path(), "b.kar", KarFixture::Song("Voltage", "ACDC")));
    std::vector<FileRow> rows = ScanDirectory(workDir, false);
    QCOMPARE(rows.size(), std::size_t(2));
    // Row 1 is b.kar; the slash makes the name a refused one.
    rows[1].FinalName = QStringLiteral("AC/DC - Voltage");

    const std::vector<Destination> forecast = PredictDestinations(workDir, rows, {});
    const RenameReport report = RenameFiles(workDir, rows, {});

    QCOMPARE(forecast, (std::vector<Destination>{Stayed, Taille}));
    struct stat st = {};
    QCOMPARE(::lstat((workDir + "a.kar").c_str(), &st), 0);
    QCOMPARE(::lstat((workDir + TailleDifferenteFolder + "/b.kar").c_str(), &st), 0);
    QCOMPARE(report.stayed, 1);
    QCOMPARE(report.tailleDifferente, 1);
    // Only a.kar failed to move; the refused name of b.kar is not an error.
    QCOMPARE(report.causes.size(), std::size_t(1));
    QCOMPARE(report.causes.front().error, cause);
}

// The tests show no window, so the generated main creates a QCoreApplication and needs no display.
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
        // One song in eight has an exact copy in "final", the others a file 1 to 5 bytes longer:
        // for i = 9 that is 9 % 5 + 1 = 5. The surplus is at least 1, so those sizes differ from
        // the song's.
        QVERIFY(WriteFile(dir.workDir() + "final", "A - " + title.toStdString() + ".kar",
                          i % 8 == 0 ? song : song + QByteArray(i % 5 + 1, 'x')));
    }
    const std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);
    QCOMPARE(rows.size(), std::size_t(Songs));
    const std::vector<Destination> alone = PredictDestinations(dir.workDir(), rows, {});
    // 3000 / 8 = 375 duplicates. This anchors the reference result before the threads are compared
    // with it.
    QCOMPARE(std::count(alone.begin(), alone.end(), Destination::Doublon), Songs / 8);

    // A few rounds: threads that meet in the cache of the sizes do not
    // always collide in one.
    for (int round = 0; round < 8; ++round) {
        // Built anew each round, so that the threads meet in a listing that no forecast has used
        // yet.
        const auto shared = std::make_shared<const ForecastFolders>(dir.workDir());
        // Sized before the threads start: each writes to its own element, and the vector does not
        // grow under their references.
        std::vector<std::vector<Destination>> found(4);
        std::atomic<int> ready = 0;
        {
            // The end of this block joins the threads, so the results are complete before they are
            // read.
            std::vector<std::jthread> threads;
            for (std::vector<Destination> &destinations : found) {
                threads.emplace_back([&] {
                    ++ready;
                    // Holds each thread until all four have started, so that the forecasts overlap
                    // instead of running one after another.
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
