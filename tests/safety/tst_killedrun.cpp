// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A renaming run killed (SIGKILL) at any point in a child process, or cut by
// a power failure, can be undone completely afterwards: every move that
// happened was journaled (and its record on disk) before it happened, so the
// folder comes back exactly as it was.

#include "core/journal.h"
#include "core/rename.h"
#include "core/scan.h"
#include "core/undo.h"
#include "tests/common/karfixture.h"
#include "tests/common/treesnapshot.h"
#include "tests/safety/faultinjection.h"
#include "tests/safety/loopmount.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

using namespace KarFixture;

namespace {

// Where the child kills itself: before the n-th call of a kind (counted from
// 0), or after a delay the parent chooses.
enum class KillAt { Move, MoveOutOfFinal, Unlink, Timer };

struct Plan
{
    KillAt at = KillAt::Move;
    int count = 0;
    bool linkWay = false;
};

// Groups of a song, its copy and the same song with one lyric changed (same
// size), so that a run goes to all three folders; a Latin-1 name, capitals,
// a credit line, both halves in one tag.
bool FillFolder(const std::string &work, int groups = 12)
{
    bool ok = true;
    for (int group = 0; group < groups; ++group) {
        const QByteArray n = QByteArray::number(group);
        const QByteArray song = KarFile({"@TTitre " + n, "@TARTISTE", "@LKaraoked by Ken", "/la la " + n}, 500);
        const QByteArray sung = KarFile({"@TTitre " + n, "@TARTISTE", "@LKaraoked by Ken", "/lo la " + n}, 500);
        ok = WriteFile(work, "chanson " + n.toStdString() + ".kar", song) && ok;
        ok = WriteFile(work, "chanson " + n.toStdString() + " copie.KAR", song) && ok;
        ok = WriteFile(work, "chanson " + n.toStdString() + " live.kar", sung) && ok;
    }
    ok = WriteFile(work, "caf\xE9.kar", Song("Caf\x82", "Edith", 300)) && ok;
    ok = WriteFile(work, "beatles.kar", Song("Let It Be - The Beatles", "", 300)) && ok;
    ok = WriteFile(work, "notes.txt", "pas un karaoke") && ok;
    return ok;
}

enum class Ending { NotRun, Killed, Finished };

// Runs the rename in a child that kills itself as planned (or is killed by
// the parent after `delayUs`).
Ending RunAndKill(const std::string &workDir, const std::vector<FileRow> &rows, const Plan &plan, int delayUs)
{
    const pid_t child = ::fork();
    if (child < 0)
        return Ending::NotRun;
    if (child == 0) {
        int calls = 0;
        const auto countdown = [&](bool counted) {
            if (counted && calls++ == plan.count)
                ::raise(SIGKILL);
        };
        FaultPlan faults;
        faults.renameErrno = plan.linkWay ? EINVAL : 0;
        faults.beforeMove = [&](int dirFd, const char *) {
            countdown(plan.at == KillAt::Move
                      || (plan.at == KillAt::MoveOutOfFinal && FolderName(dirFd) != FinalFolder));
        };
        faults.beforeUnlink = [&](int, const char *) { countdown(plan.at == KillAt::Unlink); };
        FaultInjection injection(faults);
        RenameFiles(workDir, rows, {});
        ::_exit(0);
    }
    if (plan.at == KillAt::Timer) {
        ::usleep(useconds_t(delayUs));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return Ending::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ending::Finished : Ending::NotRun;
}

// What a power cut or a dying disk does to ext4: everything not yet in its
// log is lost (the log itself is not flushed).
#ifndef EXT4_IOC_SHUTDOWN
#define EXT4_IOC_SHUTDOWN _IOR('X', 125, __u32)
#endif
constexpr __u32 ShutdownNoLogFlush = 0x2;

bool ShutDown(const std::string &mountPoint)
{
    const int fd = ::open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    __u32 flags = ShutdownNoLogFlush;
    const bool done = fd >= 0 && ::ioctl(fd, EXT4_IOC_SHUTDOWN, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

} // namespace

Q_DECLARE_METATYPE(Plan)
Q_DECLARE_METATYPE(Ending)

class TestKilledRun : public QObject
{
    Q_OBJECT

private slots:
    void killedThenUndone_data();
    void killedThenUndone();

    void powerCutThenUndone();

private:
    QString round(const Plan &plan, int delayUs, Ending *ending = nullptr);
};

QString TestKilledRun::round(const Plan &plan, int delayUs, Ending *ending)
{
    TempDir root;
    const std::string work = root.path() + "/work";
    ::mkdir(work.c_str(), 0755);
    if (!FillFolder(work))
        return QStringLiteral("fixture not written");
    const std::vector<FileRow> rows = ScanDirectory(work + "/", false);
    const TreeSnapshot before = TakeSnapshot(root.path());
    const Ending ended = RunAndKill(work + "/", rows, plan, delayUs);
    if (ending)
        *ending = ended;
    if (ended == Ending::NotRun)
        return QStringLiteral("the child did not run");
    const std::set<std::string> journal{"work/" + std::string(JournalName)};

    const UndoReport undone = UndoLastRun(work + "/");

    QStringList problems = TreeDifferences(before, TakeSnapshot(root.path()), journal);
    for (const UndoLeftFile &stay : undone.leftFiles)
        problems << QStringLiteral("stayed: %1/%2 (%3)")
                        .arg(QString::fromStdString(stay.move.folder), QString::fromStdString(stay.move.name),
                             stay.why);
    if (HasRunToUndo(work + "/"))
        problems << QStringLiteral("a run is left to undo");
    return problems.join(QLatin1Char('\n'));
}

// clang-format off
void TestKilledRun::killedThenUndone_data()
{
    QTest::addColumn<Plan>("plan");
    for (int count : {0, 1, 2, 7, 20, 37})
        QTest::newRow(qPrintable(QStringLiteral("before move %1").arg(count))) << Plan{KillAt::Move, count};
    for (int count : {0, 5, 12, 23})
        QTest::newRow(qPrintable(QStringLiteral("before move %1 out of final").arg(count)))
            << Plan{KillAt::MoveOutOfFinal, count};
    for (int count : {0, 4, 30})
        QTest::newRow(qPrintable(QStringLiteral("link way/before move %1").arg(count))) << Plan{KillAt::Move, count, true};
    // Linked into the new place, old name not yet removed: two names.
    for (int count : {0, 9, 25})
        QTest::newRow(qPrintable(QStringLiteral("link way/between link and unlink %1").arg(count)))
            << Plan{KillAt::Unlink, count, true};
}
// clang-format on

void TestKilledRun::killedThenUndone()
{
    QFETCH(Plan, plan);
    Ending ending = Ending::NotRun;
    const QString problems = round(plan, 0, &ending);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    QVERIFY(ending == Ending::Killed);

    // And at moments nobody chose: a kill from outside after a random delay.
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    for (int i = 0; i < 3; ++i) {
        const int delayUs = int(random.bounded(4000u));
        const QString timed = round({KillAt::Timer, 0, plan.linkWay}, delayUs);
        QVERIFY2(timed.isEmpty(), qPrintable(QStringLiteral("killed after %1 us:\n%2").arg(delayUs).arg(timed)));
    }
}

void TestKilledRun::powerCutThenUndone()
{
    // A run on an ext4 disk cut off at random points during it, and a few
    // seconds after it, once the file system has committed the moves (every
    // second here): mounted again, undo gives the folder back.
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    int duringRun = 0;
    int afterRun = 0;
    qint64 runUs = 20000;
    for (int cut = 0; cut < 10; ++cut) {
        TempDir root;
        LoopMount disk(root.path(), LoopMount::Ext4, "commit=1");
        if (!disk.mounted())
            QSKIP(qPrintable(QStringLiteral("no ext4 disk to cut off: %1").arg(disk.why())));
        const std::string work = disk.path() + "/work";
        QCOMPARE(::mkdir(work.c_str(), 0755), 0);
        QVERIFY(FillFolder(work, 100));
        const std::vector<FileRow> rows = ScanDirectory(work + "/", false);
        ::sync();
        const TreeSnapshot before = TakeSnapshot(disk.path());

        // The first cuts come after the run, the others anywhere in it.
        const bool after = cut < 3;
        QElapsedTimer clock;
        clock.start();
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            RenameFiles(work + "/", rows, {});
            ::_exit(0);
        }
        int status = 0;
        if (after) {
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
            runUs = std::max<qint64>(clock.nsecsElapsed() / 1000, 1000);
            ::usleep(2500000);
        } else {
            ::usleep(useconds_t(random.bounded(quint32(runUs))));
        }
        QVERIFY(ShutDown(disk.path()));
        if (!after) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
        }
        (after ? afterRun : duringRun)++;
        QVERIFY2(disk.remount(), qPrintable(disk.why()));

        const UndoReport undone = UndoLastRun(work + "/");
        QStringList problems = TreeDifferences(before, TakeSnapshot(disk.path()), {"work/" + std::string(JournalName)});
        for (const UndoLeftFile &stay : undone.leftFiles)
            problems << QStringLiteral("stayed: %1/%2")
                            .arg(QString::fromStdString(stay.move.folder), QString::fromStdString(stay.move.name));
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QStringLiteral("cut %1 (%2):\n%3")
                                .arg(cut)
                                .arg(after ? QStringLiteral("after the run") : QStringLiteral("during the run"))
                                .arg(problems.join(QLatin1Char('\n')))));
    }
    qInfo("power cuts: %d during runs, %d after them; every folder given back", duringRun, afterRun);
}

QTEST_GUILESS_MAIN(TestKilledRun)
#include "tst_killedrun.moc"
