// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A collection on an exFAT stick mounted through FUSE (exfat-fuse), as older
// systems and hand mounts do: no RENAME_NOREPLACE, no hard links. Runs, a
// run killed between the claim of a name and the rename over it, and undos
// give every file back, on a real file system in a loop device.

#include "core/journal.h"
#include "core/rename.h"
#include "core/scan.h"
#include "core/undo.h"
#include "tests/common/karfixture.h"
#include "tests/common/treesnapshot.h"
#include "tests/safety/faultinjection.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace KarFixture;

namespace {

// Carries one collection through three runs and three undos on a freshly made exFAT stick. A
// snapshot is taken before each run, and the undos are checked against them in reverse order, so
// every stage relies on the one before it. ExfatMount does the setup with outside tools and gives
// a reason when it cannot, which turns the test into a skip. The third run happens in a child
// process that is killed, so the parent learns of it only from the disk.
QString Tool(const char *name)
{
    return QStandardPaths::findExecutable(
        QString::fromLatin1(name),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// Runs a tool; its standard output, or nothing when it failed.
std::optional<QString> Run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    // An empty string here still means success, as with a tool that prints nothing; callers test
    // the optional, not the text. Trimming drops the newline after the device name that losetup
    // prints.
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// An exFAT image in a loop device, mounted through exfat-fuse for its
// lifetime.
class ExfatMount
{
public:
    // Every early return leaves m_mounted false with a reason in m_why. The destructor then cleans
    // up only as far as this got.
    explicit ExfatMount(const std::string &dir)
        : m_mount(dir + "/mnt")
    {
        const std::string image = dir + "/stick.img";
        if (::geteuid() != 0) {
            m_why = QStringLiteral("a loop device needs root");
            return;
        }
        for (const char *device : {"/dev/fuse", "/dev/loop-control"}) {
            if (::access(device, R_OK | W_OK) != 0) {
                m_why = QStringLiteral("%1 is missing").arg(QString::fromLatin1(device));
                return;
            }
        }
        const QString mkfs = Tool("mkfs.exfat"), mount = Tool("mount.exfat-fuse"), losetup = Tool("losetup");
        // The FUSE 3 tool is taken when it is installed, else the older one.
        m_umount = Tool("fusermount3").isEmpty() ? Tool("fusermount") : Tool("fusermount3");
        m_losetup = losetup;
        if (mkfs.isEmpty() || mount.isEmpty() || losetup.isEmpty() || m_umount.isEmpty()) {
            m_why = QStringLiteral("exfat-fuse, exfatprogs, fuse or losetup is not installed");
            return;
        }
        // Empties an image left from before, since the open below does not truncate. ENOENT only
        // means that there is none yet.
        if (::truncate(image.c_str(), 0) != 0 && errno != ENOENT) {
            m_why = QStringLiteral("no image");
            return;
        }
        const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        // 32 << 20 is 33554432 bytes, or 32 MiB.
        const bool sized = fd >= 0 && ::ftruncate(fd, 32 << 20) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!sized || !Run(mkfs, {QString::fromStdString(image)})) {
            m_why = QStringLiteral("mkfs.exfat failed");
            return;
        }
        // losetup picks the first free device, ties the image to it and prints its name, such as
        // "/dev/loop0".
        const auto loop = Run(losetup, {QStringLiteral("-f"), QStringLiteral("--show"), QString::fromStdString(image)});
        if (!loop || loop->isEmpty()) {
            m_why = QStringLiteral("no free loop device");
            return;
        }
        // Kept before mounting is tried, so that the destructor detaches the device even if the
        // mount fails.
        m_loop = *loop;
        ::mkdir(m_mount.c_str(), 0755);
        if (!Run(mount, {m_loop, QString::fromStdString(m_mount)})) {
            m_why = QStringLiteral("exfat-fuse could not mount the image");
            return;
        }
        m_mounted = true;
    }
    ~ExfatMount()
    {
        // The file system has to go first, as it still uses the loop device that is detached next.
        if (m_mounted)
            Run(m_umount, {QStringLiteral("-u"), QString::fromStdString(m_mount)});
        if (!m_loop.isEmpty())
            Run(m_losetup, {QStringLiteral("-d"), m_loop});
    }
    // A copy would unmount and detach the same device a second time.
    ExfatMount(const ExfatMount &) = delete;
    ExfatMount &operator=(const ExfatMount &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &why() const { return m_why; }
    const std::string &path() const { return m_mount; }

private:
    std::string m_mount;
    QString m_umount;
    QString m_losetup;
    QString m_loop;
    QString m_why;
    bool m_mounted = false;
};

// Title and artist stay the same and only the lyric varies, so two calls with the same lyric give
// identical files.
QByteArray Hello(const QByteArray &lyric = "/Hello from the other side")
{
    return KarFile({"@THello", "@TAdele", "@LKaraoked by Ken", lyric}, 400);
}

// Leaves out keptBack: a first run of 2, 1 and 1 gives 4.
int Moved(const RenameReport &report)
{
    return report.final + report.doublon + report.tailleDifferente;
}

} // namespace

class TestExfat : public QObject
{
    Q_OBJECT

private slots:
    void runsKillAndUndo();
};

void TestExfat::runsKillAndUndo()
{
    TempDir dir;
    QVERIFY(dir.isValid());
    // Declared after dir, so it is destroyed first: the stick is unmounted before its folder goes.
    ExfatMount stick(dir.path());
    if (!stick.mounted())
        QSKIP(qPrintable(stick.why()));
    const std::string work = stick.path() + "/karaoke/";
    QCOMPARE(::mkdir(work.c_str(), 0755), 0);
    const std::string journal = "karaoke/" + std::string(JournalName);
    const auto snapshot = [&] { return TakeSnapshot(stick.path()); };
    // Compares an earlier snapshot with the disk as it is now; an empty string means no
    // difference. The journal is always ignored, because the runs write it among the files. The
    // set comes by value so that it can be added to here.
    const auto differences = [&](const TreeSnapshot &was, std::set<std::string> ignored = {}) {
        ignored.insert(journal);
        return TreeDifferences(was, snapshot(), ignored).join(QLatin1Char('\n'));
    };
    const auto put = [&](const std::vector<std::pair<std::string, QByteArray>> &files) {
        bool ok = true;
        for (const auto &[name, bytes] : files)
            ok = WriteFile(work, name, bytes) && ok;
        return ok;
    };

    // The file system is the one the claim way is for.
    QVERIFY(put({{"hello.kar", Hello()},
                 {"hello (2).kar", Hello()},
                 {"hello sung.kar", Hello("/Hello from the other sida")},
                 {"nirvana.kar", Song("SMELLS LIKE TEEN SPIRIT", "Nirvana", 300)},
                 {"notes.txt", "pas un karaoke"}}));
    // Both probes must be refused, so notes.txt keeps its name and no notes2.txt shows up in the
    // snapshots.
    QVERIFY(
        ::renameat2(AT_FDCWD, (work + "notes.txt").c_str(), AT_FDCWD, (work + "notes2.txt").c_str(), RENAME_NOREPLACE)
        != 0);
    QCOMPARE(errno, EINVAL);
    QVERIFY(::link((work + "notes.txt").c_str(), (work + "notes2.txt").c_str()) != 0);
    QCOMPARE(errno, EPERM);

    const TreeSnapshot first = snapshot();
    const RenameReport one = RenameFiles(work, ScanDirectory(work, false), {});
    // The counts add up to the four .kar files.
    QCOMPARE(one.final, 2);
    QCOMPARE(one.doublon, 1);
    QCOMPARE(one.tailleDifferente, 1);
    QCOMPARE(one.keptBack, 0);
    // Once the stick refused a link, the run's other moves claim their names
    // straight away: one "link" record in all, not one a file.
    QFile journalFile(QString::fromStdString(work + JournalName));
    QVERIFY(journalFile.open(QIODevice::ReadOnly));
    QCOMPARE(journalFile.readAll().count("\"by\":\"link\""), 1);

    // A second run over a filled "final".
    QVERIFY(put({{"hello again.kar", Hello()},
                 {"queen.kar", Song("BOHEMIAN RHAPSODY", "Queen", 300)},
                 {"nirvana live.kar", Song("SMELLS LIKE TEEN SPIRIT", "Nirvana", 500)}}));
    // Taken after the new files are in place, so undoing the second run must bring back these
    // three as well.
    const TreeSnapshot second = snapshot();
    const RenameReport two = RenameFiles(work, ScanDirectory(work, false), {});
    // One of each: Queen is a new title, hello again.kar repeats the bytes of hello.kar, and
    // nirvana live.kar has a known title but different contents.
    QCOMPARE(two.final, 1);
    QCOMPARE(two.doublon, 1);
    QCOMPARE(two.tailleDifferente, 1);
    QCOMPARE(two.keptBack, 0);

    // A third, killed between the claim of a name and the rename over it.
    QVERIFY(put({{"abba.kar", Song("Waterloo", "ABBA", 300)}, {"abba (2).kar", Song("Waterloo", "ABBA", 300)}}));
    const TreeSnapshot third = snapshot();
    // beforeReplace runs only ahead of a plain renameat2, which here is the rename over a claimed
    // name. KillAtCall(1) therefore stops the child at its first such rename, with the claim
    // already on disk.
    QVERIFY(RunKilled(FaultPlan{.beforeReplace = KillAtCall(1)},
                      [&] { RenameFiles(work, ScanDirectory(work, false), {}); }));
    const TreeSnapshot killed = snapshot();
    QVERIFY(killed.count("karaoke/final/ABBA - Waterloo.kar"));
    // Size 0 shows that the name was claimed but the song had not yet been moved over it.
    QCOMPARE(killed.at("karaoke/final/ABBA - Waterloo.kar").size, off_t(0));

    // Undo, newest first: every file comes back, the claim goes.
    QVERIFY(UndoLastRun(work).leftFiles.empty());
    QString left = differences(third);
    QVERIFY2(left.isEmpty(), qPrintable(left));
    // These two were added after the second snapshot, so they are extra when the folder is
    // compared with it.
    const std::set<std::string> abba{"karaoke/abba.kar", "karaoke/abba (2).kar"};
    const UndoReport undoTwo = UndoLastRun(work);
    QCOMPARE(undoTwo.back(), 3);
    QVERIFY(undoTwo.leftFiles.empty());
    left = differences(second, abba);
    QVERIFY2(left.isEmpty(), qPrintable(left));
    const UndoReport undoOne = UndoLastRun(work);
    QCOMPARE(undoOne.back(), Moved(one));
    QVERIFY(undoOne.leftFiles.empty());
    // Five files have come since the first snapshot: the two ABBA ones and the three of the second
    // run.
    std::set<std::string> added = abba;
    for (const char *name : {"hello again.kar", "queen.kar", "nirvana live.kar"})
        added.insert("karaoke/" + std::string(name));
    left = differences(first, added);
    QVERIFY2(left.isEmpty(), qPrintable(left));
}

// Runs the test on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestExfat)
#include "tst_exfat.moc"
