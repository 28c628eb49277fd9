// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every way a renaming run can go wrong that we know of, each checked against
// the rule that no file is ever lost, replaced or left under an extra name.

#include "core/journal.h"
#include "core/scan.h"
#include "core/undo.h"
#include "tests/common/karfixture.h"
#include "tests/safety/runfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Kind = RunFixture::Kind;
using Placed = RunFixture::Placed;

// What another program does while the run goes on.
enum class Racer {
    None,
    // Writes a file under the target name in "final" just before our move.
    CreatesTarget,
    // Puts its own file in place of ours in "final" once our unlink failed.
    ReplacesTarget,
    // Removes the old name of the file we have just linked into "final".
    RemovesSource,
    // Once our claim of a name is made: puts its own file in its place,
    // writes into it, or removes it.
    ReplacesClaim,
    WritesIntoClaim,
    RemovesClaim,
};

struct Scenario
{
    // Put in place before the scan, relative to the work folder.
    std::vector<Placed> files;
    // FinalName typed by the user, by raw name.
    std::map<std::string, QString> edits;
    // Raw names of the selected rows; none: every row.
    std::vector<std::string> selected;
    FaultPlan faults;
    Racer racer = Racer::None;
    // Done between the scan and the run.
    std::vector<Placed> afterScan;
    // Where files end, relative to the work folder ("" for gone).
    std::map<std::string, std::string> expected;
    // The errors the run gives for the files that stay, in the order met.
    std::vector<int> causes;
};

QByteArray Song(int size, const QByteArray &title = "T", const QByteArray &performer = "A")
{
    return KarFixture::Song(title, performer, size);
}

const QByteArray RacerBytes = "written by another program";

// What a run of the work folder may do: each listed file may take its own
// proposed name in "final".
RunAllowance AllowanceOf(const std::string &workDir)
{
    return ScanScenario(workDir, {}, {}).allowance;
}

// a, b and c: copies of one song, the last a byte longer.
const RoutingScenario &ThreeSongs()
{
    return RoutingScenarioNamed("clash/three/copy then a byte longer");
}

} // namespace

Q_DECLARE_METATYPE(Scenario)

class TestFaultMatrix : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void stopBetweenRows();
    void killedBetweenLinkAndUnlink_data();
    void killedBetweenLinkAndUnlink();
    void killedBetweenClaimAndRename_data();
    void killedBetweenClaimAndRename();
};

// clang-format off
void TestFaultMatrix::run_data()
{
    QTest::addColumn<Scenario>("scenario");

    // Every scenario of the shared table, whichever way the file system lets
    // a file move: a no-replace rename, a link then an unlink, or a claim of
    // the name then a rename over it. The file ends in the same place.
    const std::pair<QByteArray, FaultPlan> ways[] = {
        {"", {}}, {"link way/", {.renameErrno = EINVAL}}, {"no links/", {.renameErrno = EINVAL, .linkErrno = EPERM}}};
    for (const auto &[way, faults] : ways) {
        for (const auto &[name, shared] : RoutingScenarios()) {
            QTest::newRow(way + name)
                << Scenario{.files = shared.files, .edits = shared.edits, .selected = shared.selected,
                            .faults = faults, .afterScan = shared.afterScan, .expected = shared.expected,
                            .causes = shared.causes};
        }
    }

    QTest::newRow("race/target written at the move")
        << Scenario{.files = {{"a.kar", Song(300)}}, .racer = Racer::CreatesTarget,
                    .expected = {{"a.kar", "TailleDifferente/a.kar"}}};
    QTest::newRow("race/target written at the move/link way")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = {.renameErrno = EINVAL},
                    .racer = Racer::CreatesTarget, .expected = {{"a.kar", "TailleDifferente/a.kar"}}};
    QTest::newRow("race/source vanished/link way")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = {.renameErrno = EINVAL},
                    .afterScan = {{"a.kar", {}, Kind::Remove}}, .expected = {{"a.kar", ""}}};

    for (int error : {EINVAL, ENOSYS, ENOTSUP}) {
        const QByteArray row = "no-replace refused/" + QByteArray(strerrorname_np(error));
        QTest::newRow(row + "/link way")
            << Scenario{.files = ThreeSongs().files, .faults = {.renameErrno = error}, .expected = ThreeSongs().expected};
        // No links either (exFAT, FAT, FUSE, network mounts): the claim way.
        for (int linkError : {EPERM, ENOTSUP, EMLINK}) {
            QTest::newRow(row + "/no links/" + strerrorname_np(linkError))
                << Scenario{.files = ThreeSongs().files, .faults = {.renameErrno = error, .linkErrno = linkError},
                            .expected = ThreeSongs().expected};
        }
    }
    // Any other refusal of the link is the answer: no claim.
    QTest::newRow("no-replace refused/link refused otherwise")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = {.renameErrno = EINVAL, .linkErrno = EACCES},
                    .expected = {{"a.kar", "a.kar"}}, .causes = {EACCES}};
    const FaultPlan noLinks{.renameErrno = EINVAL, .linkErrno = EPERM};
    QTest::newRow("no links/taken in final by a copy")
        << Scenario{.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}}, .faults = noLinks,
                    .expected = {{"a.kar", "doublon/a.kar"}}};
    QTest::newRow("no links/taken in final by an empty file")
        << Scenario{.files = {{"a.kar", Song(300)}, {"final/A - T.kar", ""}}, .faults = noLinks,
                    .expected = {{"a.kar", "TailleDifferente/a.kar"}}};
    QTest::newRow("no links/taken in final and doublon")
        << Scenario{.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}, {"doublon/a.kar", "x"}},
                    .faults = noLinks, .expected = {{"a.kar", "a.kar"}}, .causes = {EEXIST}};
    QTest::newRow("no links/an empty song")
        << Scenario{.files = {{"a.kar", ""}, {"b.kar", ""}}, .faults = noLinks,
                    .expected = {{"a.kar", "final/a.kar.kar"}, {"b.kar", "final/b.kar.kar"}}};
    QTest::newRow("no links/target written at the move")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = noLinks, .racer = Racer::CreatesTarget,
                    .expected = {{"a.kar", "TailleDifferente/a.kar"}}};
    QTest::newRow("no links/claim replaced by another program")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = noLinks, .racer = Racer::ReplacesClaim,
                    .expected = {{"a.kar", "TailleDifferente/a.kar"}}};
    QTest::newRow("no links/claim written into by another program")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = noLinks, .racer = Racer::WritesIntoClaim,
                    .expected = {{"a.kar", "TailleDifferente/a.kar"}}};
    QTest::newRow("no links/claim removed by another program")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = noLinks, .racer = Racer::RemovesClaim,
                    .expected = {{"a.kar", "TailleDifferente/a.kar"}}};
    QTest::newRow("no links/source vanished")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = noLinks,
                    .afterScan = {{"a.kar", {}, Kind::Remove}}, .expected = {{"a.kar", ""}}};
    for (int error : {EIO, ENOSPC, EACCES, ENOENT}) {
        QTest::newRow("no links/rename over the claim fails/" + QByteArray(strerrorname_np(error)))
            << Scenario{.files = {{"a.kar", Song(300)}},
                        .faults = {.renameErrno = EINVAL, .replaceErrno = error, .linkErrno = EPERM},
                        .expected = {{"a.kar", "a.kar"}}, .causes = {error}};
    }
    for (int error : {ENOSPC, EACCES, EROFS}) {
        QTest::newRow("no links/claim cannot be made/" + QByteArray(strerrorname_np(error)))
            << Scenario{.files = {{"a.kar", Song(300)}},
                        .faults = {.renameErrno = EINVAL, .linkErrno = EPERM, .claimErrno = error},
                        .expected = {{"a.kar", "a.kar"}}, .causes = {error}};
    }
    QTest::newRow("no links/final read-only")
        << Scenario{.files = {{"a.kar", Song(300)}},
                    .faults = {.renameErrno = EINVAL, .linkErrno = EPERM, .readOnlyFolders = {"final"}},
                    .expected = {{"a.kar", "a.kar"}}, .causes = {EACCES}};
    QTest::newRow("no-replace refused/taken in doublon")
        << Scenario{.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}, {"doublon/a.kar", "x"}},
                    .faults = {.renameErrno = EINVAL}, .expected = {{"a.kar", "a.kar"}}, .causes = {EEXIST}};
    QTest::newRow("no-replace refused/source unlink fails")
        << Scenario{.files = {{"a.kar", Song(300)}},
                    .faults = {.renameErrno = EINVAL, .unlinkErrno = EACCES, .unlinkFolders = {"work"}},
                    .expected = {{"a.kar", "a.kar"}}, .causes = {EACCES}};
    QTest::newRow("no-replace refused/source unlink fails/busy")
        << Scenario{.files = {{"a.kar", Song(300)}, {"b.kar", Song(300)}},
                    .faults = {.renameErrno = EINVAL, .unlinkErrno = EBUSY, .unlinkFolders = {"work"}},
                    .expected = {{"a.kar", "a.kar"}, {"b.kar", "b.kar"}}, .causes = {EBUSY}};
    QTest::newRow("no-replace refused/source removed by another program after the link")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = {.renameErrno = EINVAL},
                    .racer = Racer::RemovesSource, .expected = {{"a.kar", "final/A - T.kar"}}};
    QTest::newRow("no-replace refused/source unlink fails/target replaced meanwhile")
        << Scenario{.files = {{"a.kar", Song(300)}},
                    .faults = {.renameErrno = EINVAL, .unlinkErrno = EACCES, .unlinkFolders = {"work"}},
                    .racer = Racer::ReplacesTarget, .expected = {{"a.kar", "a.kar"}}, .causes = {EACCES}};

    QTest::newRow("folders/final read-only")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = {.readOnlyFolders = {"final"}},
                    .expected = {{"a.kar", "a.kar"}}, .causes = {EACCES}};
    QTest::newRow("folders/final read-only/link way")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = {.renameErrno = EINVAL, .readOnlyFolders = {"final"}},
                    .expected = {{"a.kar", "a.kar"}}, .causes = {EACCES}};
    QTest::newRow("folders/final on another file system")
        << Scenario{.files = {{"a.kar", Song(300)}},
                    .faults = {.readOnlyFolders = {"final"}, .readOnlyErrno = EXDEV},
                    .expected = {{"a.kar", "a.kar"}}, .causes = {EXDEV}};
    QTest::newRow("folders/work read-only")
        << Scenario{.files = {{"a.kar", Song(300)}, {"b.kar", Song(300)}}, .faults = {.readOnlyFolders = {"work"}},
                    .expected = {{"a.kar", "a.kar"}, {"b.kar", "b.kar"}}, .causes = {EACCES}};
    QTest::newRow("folders/work read-only/folders exist")
        << Scenario{.files = {{"a.kar", Song(300)}, {"final", {}, Kind::Folder}, {"doublon", {}, Kind::Folder},
                              {"TailleDifferente", {}, Kind::Folder}},
                    .faults = {.renameErrno = EINVAL, .readOnlyFolders = {"work"}}, .expected = {{"a.kar", "a.kar"}},
                    .causes = {EACCES}};
    QTest::newRow("folders/cannot be made")
        << Scenario{.files = {{"a.kar", Song(300)}}, .faults = {.mkdirErrno = EROFS}, .expected = {{"a.kar", "a.kar"}},
                    .causes = {EROFS}};

    // A move into "final" that fails for any reason but a taken name keeps
    // the file where it is, even beside a file of the same size.
    for (int error : {ENOSPC, EACCES, EXDEV, EROFS, EIO}) {
        const QByteArray row = "disk/" + QByteArray(strerrorname_np(error));
        QTest::newRow(row + "/rename")
            << Scenario{.files = {{"a.kar", Song(300)}, {"b.kar", Song(300)}, {"c.kar", Song(300, "C")}},
                        .faults = {.renameErrno = error},
                        .expected = {{"a.kar", "a.kar"}, {"b.kar", "b.kar"}, {"c.kar", "c.kar"}}, .causes = {error}};
        QTest::newRow(row + "/link way")
            << Scenario{.files = {{"a.kar", Song(300)}}, .faults = {.renameErrno = EINVAL, .linkErrno = error},
                        .expected = {{"a.kar", "a.kar"}}, .causes = {error}};
    }
    QTest::newRow("disk/full only in final/refused name still moves")
        << Scenario{.files = {{"a.kar", Song(300)}, {"b.kar", Song(300, "B")}},
                    .edits = {{"b.kar", "a:b"}},
                    .faults = {.readOnlyFolders = {"final"}, .readOnlyErrno = ENOSPC},
                    .expected = {{"a.kar", "a.kar"}, {"b.kar", "TailleDifferente/b.kar"}}, .causes = {ENOSPC}};

    // A folder whose absence cannot be checked is not made: the journal could
    // not say whether the run made it. The copy has nowhere to go.
    QTest::newRow("folders/lookups fail")
        << Scenario{.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}}, .faults = {.statErrno = EIO},
                    .expected = {{"a.kar", "a.kar"}}, .causes = {EIO}};
    QTest::newRow("folders/lookups fail/folders there")
        << Scenario{.files = {{"a.kar", Song(300)}, {"final/A - T.kar", Song(300)}, {"doublon", {}, Kind::Folder},
                              {"TailleDifferente", {}, Kind::Folder}},
                    .faults = {.statErrno = EIO}, .expected = {{"a.kar", "doublon/a.kar"}}};
}
// clang-format on

void TestFaultMatrix::run()
{
    QFETCH(Scenario, scenario);
    KarFixture::TempDir root;
    QVERIFY(root.isValid());
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    RunFixture fixture(root.path());
    QVERIFY(fixture.place(scenario.files));

    FaultPlan plan = scenario.faults;
    std::string lastFinalTarget;
    bool raced = false;
    if (scenario.racer == Racer::CreatesTarget) {
        plan.beforeMove = [&](int dirFd, const char *name) {
            if (raced || FolderName(dirFd) != "final")
                return;
            raced = true;
            if (KarFixture::WriteFileAt(dirFd, name, RacerBytes))
                fixture.lateArrivals["final/" + std::string(name)] = RacerBytes;
        };
    } else if (scenario.racer == Racer::ReplacesTarget) {
        plan.beforeMove = [&](int dirFd, const char *name) {
            if (FolderName(dirFd) == "final")
                lastFinalTarget = name;
        };
        plan.afterFailedUnlink = [&] {
            if (raced || lastFinalTarget.empty())
                return;
            raced = true;
            // The other program replaces whatever holds the name, as rename(2) does.
            const std::string staged = elsewhere.path().toStdString();
            const std::string into = fixture.work() + "/final/" + lastFinalTarget;
            if (KarFixture::WriteFile(staged, "staged", RacerBytes)
                && ::rename((staged + "/staged").c_str(), into.c_str()) == 0)
                fixture.lateArrivals["final/" + lastFinalTarget] = RacerBytes;
        };
    } else if (scenario.racer == Racer::ReplacesClaim || scenario.racer == Racer::WritesIntoClaim
               || scenario.racer == Racer::RemovesClaim) {
        plan.afterClaim = [&](int dirFd, const char *name) {
            if (raced)
                return;
            raced = true;
            const std::string path = FolderName(dirFd) + "/" + name;
            if (scenario.racer == Racer::RemovesClaim) {
                ::unlinkat(dirFd, name, 0);
            } else if (scenario.racer == Racer::WritesIntoClaim) {
                const int fd = ::openat(dirFd, name, O_WRONLY | O_APPEND | O_CLOEXEC);
                if (fd >= 0 && ::write(fd, RacerBytes.constData(), std::size_t(RacerBytes.size())) == RacerBytes.size())
                    fixture.lateArrivals[path] = RacerBytes;
                ::close(fd);
            } else {
                const std::string staged = elsewhere.path().toStdString();
                if (KarFixture::WriteFile(staged, "staged", RacerBytes)
                    && ::rename((staged + "/staged").c_str(), (fixture.work() + "/" + path).c_str()) == 0)
                    fixture.lateArrivals[path] = RacerBytes;
            }
        };
    } else if (scenario.racer == Racer::RemovesSource) {
        plan.beforeUnlink = [&](int dirFd, const char *name) {
            if (!raced && FolderName(dirFd) == "work")
                raced = ::unlinkat(dirFd, name, 0) == 0;
        };
    }

    const RunOutcome outcome = fixture.run(scenario.edits, scenario.selected, plan, false, scenario.afterScan);
    if (scenario.racer != Racer::None)
        QVERIFY2(raced, "the other program never got its turn");
    CheckRun(scenario.expected, scenario.causes, outcome, fixture.report, fixture.targets);
}

// A stop asked for while a file is moving: that move ends, no other starts,
// and the rows not reached stay where they are.
void TestFaultMatrix::stopBetweenRows()
{
    KarFixture::TempDir root;
    QVERIFY(root.isValid());
    RunFixture fixture(root.path());
    QVERIFY(fixture.place({{"a.kar", Song(300, "A")}, {"b.kar", Song(300, "B")}, {"c.kar", Song(300, "C")}}));
    const std::vector<FileRow> rows = ScanDirectory(fixture.work() + "/", false);
    QCOMPARE(rows.size(), std::size_t(3));
    RunAllowance allowance;
    allowance.workDir = "work";
    for (const FileRow &row : rows)
        allowance.finalNames[row.RawName] = FinalFileName(row.FinalName);

    const TreeSnapshot before = TakeSnapshot(root.path());
    std::atomic<bool> stop{false};
    // Names asked for in final (the rename, then the link, ask for the same).
    std::set<std::string> asked;
    RenameReport report;
    {
        // The link way, so that the stop lands between the two halves of a move.
        FaultInjection faults(FaultPlan{.renameErrno = EINVAL, .beforeMove = [&](int, const char *name) {
                                            asked.insert(name);
                                            stop = true;
                                        }});
        report = RenameFiles(fixture.work() + "/", rows, {}, nullptr, &stop);
    }
    const RunOutcome outcome = CheckNothingLost(before, TakeSnapshot(root.path()), allowance);

    QVERIFY2(outcome.faults.isEmpty(), qPrintable(outcome.faults.join(QLatin1Char('\n'))));
    QCOMPARE(asked, std::set<std::string>{"A - A.kar"});
    QCOMPARE(outcome.whereabouts.at("a.kar"), std::string("final/A - A.kar"));
    QCOMPARE(outcome.whereabouts.at("b.kar"), std::string("b.kar"));
    QCOMPARE(outcome.whereabouts.at("c.kar"), std::string("c.kar"));
    QCOMPARE(report.final, 1);
    QCOMPARE(report.keptBack, 2);
    QCOMPARE(report.unreached, 2);
    QVERIFY(report.causes.empty());
}

// clang-format off
void TestFaultMatrix::killedBetweenLinkAndUnlink_data()
{
    QTest::addColumn<int>("killAt");
    QTest::addColumn<std::string>("cutShort");
    // The user gave a.kar a second name of its own, a2.kar.
    QTest::addColumn<bool>("userLink");
    QTest::newRow("moving into final") << 1 << std::string("a.kar") << false;
    QTest::newRow("moving into doublon") << 2 << std::string("b.kar") << false;
    QTest::newRow("moving into TailleDifferente") << 3 << std::string("c.kar") << false;
    QTest::newRow("moving into final/a second name of its own") << 1 << std::string("a.kar") << true;
}
// clang-format on

// On a file system without RENAME_NOREPLACE, a run killed between the link
// and the unlink of a move leaves one file under two names. The next run
// leaves it with one, where it was going, and files no duplicate of itself;
// a name the user had given the file is no name of the run's making.
void TestFaultMatrix::killedBetweenLinkAndUnlink()
{
    QFETCH(int, killAt);
    QFETCH(std::string, cutShort);
    QFETCH(bool, userLink);
    KarFixture::TempDir root;
    QVERIFY(root.isValid());
    RunFixture fixture(root.path());
    QVERIFY(fixture.place(ThreeSongs().files));
    if (userLink)
        QVERIFY(fixture.place({{"a2.kar", "a.kar", Kind::HardLink}}));
    const std::string workDir = fixture.work() + "/";
    const RunAllowance allowance = AllowanceOf(workDir);
    const TreeSnapshot before = TakeSnapshot(root.path());

    FaultPlan plan{.renameErrno = EINVAL};
    const auto kill = KillAtCall(killAt);
    plan.beforeUnlink = [kill](int dirFd, const char *name) {
        if (FolderName(dirFd) == "work")
            kill(dirFd, name);
    };
    QVERIFY(RunKilled(plan, [&] { RenameFiles(workDir, ScanDirectory(workDir, false), {}); }));
    const TreeSnapshot killed = TakeSnapshot(root.path());
    QCOMPARE(killed.at("work/" + cutShort).links, nlink_t(userLink ? 3 : 2));

    RenameReport report;
    {
        FaultInjection faults(FaultPlan{.renameErrno = EINVAL});
        report = RenameFiles(workDir, ScanDirectory(workDir, false), {});
    }
    const RunOutcome outcome = CheckNothingLost(before, TakeSnapshot(root.path()), allowance);

    QVERIFY2(outcome.faults.isEmpty(), qPrintable(outcome.faults.join(QLatin1Char('\n'))));
    std::map<std::string, std::string> expected = ThreeSongs().expected;
    if (userLink)
        expected["a2.kar"] = "doublon/a2.kar";
    for (const auto &[name, where] : expected)
        QCOMPARE(outcome.whereabouts.at(name), where);
    QCOMPARE(report.keptBack, 0);
    QVERIFY(report.causes.empty());
}

// clang-format off
void TestFaultMatrix::killedBetweenClaimAndRename_data()
{
    QTest::addColumn<int>("killAt");
    QTest::addColumn<std::string>("claim");
    QTest::addColumn<bool>("undo");
    for (const bool undo : {false, true}) {
        const QByteArray then = undo ? "/then undo" : "/then a run";
        QTest::newRow("moving into final" + then) << 1 << std::string("final/A - T.kar") << undo;
        QTest::newRow("moving into doublon" + then) << 2 << std::string("doublon/b.kar") << undo;
        QTest::newRow("moving into TailleDifferente" + then) << 3 << std::string("TailleDifferente/c.kar") << undo;
    }
}
// clang-format on

// Where there are neither no-replace renames nor links, a run killed between
// the claim of a name and the rename over it leaves an empty file that the
// journal names. The next run, or an undo, removes it and nothing else.
void TestFaultMatrix::killedBetweenClaimAndRename()
{
    QFETCH(int, killAt);
    QFETCH(std::string, claim);
    QFETCH(bool, undo);
    KarFixture::TempDir root;
    QVERIFY(root.isValid());
    RunFixture fixture(root.path());
    // An empty file of the user's in "final" and one in the folder worked on
    // look like claims but are none.
    QVERIFY(fixture.place(ThreeSongs().files));
    QVERIFY(fixture.place({{"final/vide.kar", ""}, {"vide.txt", ""}}));
    const std::string workDir = fixture.work() + "/";
    const RunAllowance allowance = AllowanceOf(workDir);
    const TreeSnapshot before = TakeSnapshot(root.path());
    const FaultPlan noLinks{.renameErrno = EINVAL, .linkErrno = EPERM};

    FaultPlan plan = noLinks;
    plan.beforeReplace = KillAtCall(killAt);
    QVERIFY(RunKilled(plan, [&] { RenameFiles(workDir, ScanDirectory(workDir, false), {}); }));
    const TreeSnapshot killed = TakeSnapshot(root.path());
    QVERIFY(killed.count("work/" + claim));
    QCOMPARE(killed.at("work/" + claim).size, off_t(0));

    {
        FaultInjection faults(noLinks);
        if (undo)
            QVERIFY(UndoLastRun(workDir).leftFiles.empty());
        else
            RenameFiles(workDir, ScanDirectory(workDir, false), {});
    }
    const TreeSnapshot after = TakeSnapshot(root.path());
    if (undo) {
        const QString differences = TreeDifferences(before, after, {"work/" + std::string(JournalName)}).join('\n');
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
        return;
    }
    const RunOutcome outcome = CheckNothingLost(before, after, allowance);
    QVERIFY2(outcome.faults.isEmpty(), qPrintable(outcome.faults.join(QLatin1Char('\n'))));
    for (const auto &[name, where] : ThreeSongs().expected)
        QCOMPARE(outcome.whereabouts.at(name), where);
}

QTEST_GUILESS_MAIN(TestFaultMatrix)
#include "tst_faultmatrix.moc"
