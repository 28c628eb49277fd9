// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/reading/batchreader.h"
#include "core/scan.h"
#include "core/titletags.h"
#include "tests/common/karfixture.h"
#include "tests/core/recordingprogress.h"

#include <QTest>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

using namespace KarFixture;

namespace {

struct ScanResult
{
    std::vector<FileRow> rows;
    RecordingProgress progress;
};

ScanResult Scan(const std::string &workDir, bool skipRenamed, ScanReading reading)
{
    ScanResult result;
    result.rows = ScanDirectory(workDir, skipRenamed, &result.progress, reading);
    return result;
}

QStringList Describe(const std::vector<FileRow> &rows)
{
    QStringList lines;
    for (const FileRow &row : rows)
        lines << row.FileName + u'|' + row.FinalName + u'|' + QString::fromLatin1(row.RawName) + u'|'
                + QString::number(row.Size) + u'|' + QString::number(row.Dev) + u'|' + QString::number(row.Ino) + u'|'
                + QString::number(row.MtimeNs);
    return lines;
}

// Makes io_uring_setup fail with ENOSYS in this process from now on, as a
// container's seccomp profile or an old kernel does. False when refused.
bool ForbidIoUring()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

// Reading the heads on several threads, batched or not, must change nothing
// that a one-thread scan gives: rows, their order (ties included), and every
// progress report.
class TestParallelScan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsOneThread_data();
    void sameAsOneThread();
    void batchReaderReadsHeads_data();
    void batchReaderReadsHeads();
    void withoutIoUringBatchedScansReadPlainly();

private:
    TempDir m_dir;
    int m_karEntries = 0;
};

void TestParallelScan::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const std::string &path = m_dir.path();
    const auto add = [&](const std::string &name, const QByteArray &bytes) {
        QVERIFY2(WriteFile(path, name, bytes), name.c_str());
        ++m_karEntries;
    };
    // Enough files for many chunks, with clashing proposals (a song every
    // seventh file repeats), names of any bytes and entries never listed.
    for (int i = 0; i < 300; ++i) {
        const QByteArray n = QByteArray::number(i % 7 == 0 ? 7 : i);
        const std::string stem = "song " + std::to_string(i % 100);
        switch (i % 6) {
        case 0: add(stem + ".kar", Song("Title " + n, "Singer " + n)); break;
        case 1: add(" " + stem + "  .KAR", Song("Caf\x82 " + n, "")); break;
        case 2: add("Artist " + std::to_string(i) + " - " + stem + ".kar", Song("T" + n, "P")); break;
        case 3: add("\xC9t\xE9 " + std::to_string(i) + ".kar", KarFile({})); break;
        case 4: add(stem + "\t" + std::to_string(i) + ".Kar", Song("\xE0 la " + n, "Ren\x82")); break;
        case 5: add("\xC3\x89t\xC3\xA9 " + std::to_string(i) + ".kar", QByteArray()); break;
        }
    }
    // Leading blanks are trimmed away: five entries per FileName.
    for (int i = 0; i < 10; ++i) {
        for (const char *lead : {"", " ", "  ", "\t", " \t"})
            add(lead + ("tie " + std::to_string(i) + ".kar"), Song("Tie", QByteArray(lead)));
    }
    add(".hidden.kar", Song("H", "H"));
    add("ro.kar", Song("R", "R"));
    QCOMPARE(::chmod((path + "/ro.kar").c_str(), 0444), 0);
    QCOMPARE(::mkdir((path + "/dir.kar").c_str(), 0755), 0);
    QCOMPARE(::symlink("song 0.kar", (path + "/link.kar").c_str()), 0);
    QCOMPARE(::mkfifo((path + "/fifo.kar").c_str(), 0644), 0);
    m_karEntries += 3;
    QVERIFY(WriteFile(path, "notes.txt", Song("N", "N")));
}

// clang-format off
void TestParallelScan::sameAsOneThread_data()
{
    QTest::addColumn<bool>("skipRenamed");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("batched");
    for (const bool skip : {false, true}) {
        const char *mode = skip ? "ignoring renamed" : "all";
        for (const bool batched : {false, true}) {
            const char *reads = batched ? "batched" : "one by one";
            QTest::addRow("%s/%s/two threads", mode, reads) << skip << 2 << batched;
            QTest::addRow("%s/%s/three threads", mode, reads) << skip << 3 << batched;
            QTest::addRow("%s/%s/sixteen threads", mode, reads) << skip << 16 << batched;
            QTest::addRow("%s/%s/automatic", mode, reads) << skip << 0 << batched;
        }
    }
}
// clang-format on

void TestParallelScan::sameAsOneThread()
{
    QFETCH(bool, skipRenamed);
    QFETCH(int, threads);
    QFETCH(bool, batched);
    const ScanResult one = Scan(m_dir.workDir(), skipRenamed, {1, false});
    const ScanResult many = Scan(m_dir.workDir(), skipRenamed, {threads, batched});

    // The fixture must exercise what it claims to.
    QVERIFY(one.rows.size() > 150);
    QCOMPARE(one.progress.maximums, std::vector<int>{m_karEntries});

    // Each row keeps its file's size, as the forecast compares them, and
    // the file's identity, which a renaming run journals for undoing it.
    for (const FileRow &row : one.rows) {
        struct stat st = {};
        QCOMPARE(::lstat((m_dir.workDir() + row.RawName).c_str(), &st), 0);
        QCOMPARE(row.Size, qint64(st.st_size));
        QCOMPARE(row.Dev, st.st_dev);
        QCOMPARE(row.Ino, st.st_ino);
        QCOMPARE(row.MtimeNs, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    }
    QCOMPARE(Describe(many.rows), Describe(one.rows));
    QCOMPARE(many.progress.maximums, one.progress.maximums);
    QCOMPARE(many.progress.positions, one.progress.positions);
}

// The batched reads must answer by themselves: a reader that handed every file
// back to the plain way would still give the right rows.
// clang-format off
void TestParallelScan::batchReaderReadsHeads_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("size");
    const auto read = int(BatchReader::Outcome::Read), notEligible = int(BatchReader::Outcome::NotEligible);
    QTest::newRow("head/long file") << QByteArray("long.kar") << read << int(HeadBufferSize);
    QTest::newRow("head/short file") << QByteArray("short.kar") << read << 10;
    QTest::newRow("head/empty file") << QByteArray("empty.kar") << read << 0;
    QTest::newRow("skipped/read-only") << QByteArray("ro.kar") << notEligible << 0;
    QTest::newRow("skipped/directory") << QByteArray("dir.kar") << notEligible << 0;
    QTest::newRow("skipped/symbolic link") << QByteArray("link.kar") << notEligible << 0;
    QTest::newRow("skipped/pipe") << QByteArray("fifo.kar") << notEligible << 0;
    QTest::newRow("plain/missing") << QByteArray("missing.kar") << int(BatchReader::Outcome::Plain) << 0;
}
// clang-format on

void TestParallelScan::batchReaderReadsHeads()
{
    QFETCH(QByteArray, name);
    QFETCH(int, outcome);
    QFETCH(int, size);
    const std::unique_ptr<BatchReader> reader = BatchReader::create();
    if (!reader)
        QSKIP("this system has no io_uring with what the batched reader needs");
    TempDir dir;
    QByteArray bytes = KarFile({"@TLong"}, 3000);
    QVERIFY(WriteFile(dir.path(), "long.kar", bytes));
    QVERIFY(WriteFile(dir.path(), "short.kar", bytes.left(10)));
    QVERIFY(WriteFile(dir.path(), "empty.kar", QByteArray()));
    QVERIFY(WriteFile(dir.path(), "ro.kar", bytes));
    QCOMPARE(::chmod((dir.path() + "/ro.kar").c_str(), 0444), 0);
    QCOMPARE(::mkdir((dir.path() + "/dir.kar").c_str(), 0755), 0);
    QCOMPARE(::symlink("long.kar", (dir.path() + "/link.kar").c_str()), 0);
    QCOMPARE(::mkfifo((dir.path() + "/fifo.kar").c_str(), 0644), 0);

    const int dirFd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(dirFd >= 0);
    // Among other files, so that each one's place in the batch matters.
    const char *names[] = {"short.kar", name.constData(), "long.kar"};
    BatchReader::Head heads[3];
    reader->read(dirFd, names, heads);
    ::close(dirFd);
    QCOMPARE(int(heads[1].outcome), outcome);
    if (outcome == int(BatchReader::Outcome::Read)) {
        QCOMPARE(int(heads[1].size), size);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(heads[1].data), qsizetype(heads[1].size)), bytes.left(size));
    }
    QCOMPARE(int(heads[2].outcome), int(BatchReader::Outcome::Read));
    QCOMPARE(int(heads[2].size), int(HeadBufferSize));
    // The whole file's size, not the head's.
    QCOMPARE(heads[2].fileSize, qint64(bytes.size()));
}

// Where io_uring is refused, a batched scan must fall back to plain reads on
// every thread and give the same rows and progress.
void TestParallelScan::withoutIoUringBatchedScansReadPlainly()
{
#if !defined(__x86_64__)
    QSKIP("the seccomp filter here is written for x86-64");
#endif
    const ScanResult one = Scan(m_dir.workDir(), false, {1, false});
    // A child process: the filter cannot be lifted once set.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (!ForbidIoUring())
            ::_exit(3);
        if (BatchReader::create())
            ::_exit(4); // the refusal did not reach the reader
        const ScanResult many = Scan(m_dir.workDir(), false, {3, true});
        const bool same =
            Describe(many.rows) == Describe(one.rows) && many.progress.positions == one.progress.positions;
        ::_exit(same ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        QSKIP("this system refuses a seccomp filter");
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestParallelScan)
#include "tst_parallelscan.moc"
