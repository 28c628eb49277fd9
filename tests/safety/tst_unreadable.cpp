// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A karaoke file that cannot be read is still listed, under its own name,
// by every way the scan has of reading heads. Root reads everything, so the
// test gives up the capabilities that let it, for as long as it scans.

#include "core/scan.h"
#include "tests/common/karfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the effective set of
// this thread (and of the threads it starts) and raises them again after.
class WithoutFileBypass
{
public:
    WithoutFileBypass()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_ok = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutFileBypass()
    {
        if (m_ok)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool ok() const { return m_ok; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_ok = false;
};

} // namespace

Q_DECLARE_METATYPE(ScanReading)

class TestUnreadable : public QObject
{
    Q_OBJECT

private slots:
    void listedUnderItsOwnName_data();
    void listedUnderItsOwnName();
};

// clang-format off
void TestUnreadable::listedUnderItsOwnName_data()
{
    QTest::addColumn<ScanReading>("reading");
    QTest::addColumn<int>("others");
    // Past a few dozen files the scan reads on several threads.
    for (int others : {3, 150}) {
        const QByteArray count = QByteArray::number(others);
        QTest::newRow("one thread/" + count) << ScanReading{.threads = 1, .batched = false} << others;
        QTest::newRow("one thread/batched/" + count) << ScanReading{.threads = 1, .batched = true} << others;
        QTest::newRow("threads/" + count) << ScanReading{.threads = 4, .batched = false} << others;
        QTest::newRow("threads/batched/" + count) << ScanReading{.threads = 4, .batched = true} << others;
    }
}
// clang-format on

void TestUnreadable::listedUnderItsOwnName()
{
    QFETCH(ScanReading, reading);
    QFETCH(int, others);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.path().toStdString();
    for (int i = 0; i < others; ++i)
        QVERIFY(KarFixture::WriteFile(path, "song" + std::to_string(1000 + i) + ".kar", KarFixture::Song("T", "A")));
    // Writable by its owner, so eligible; readable by no one.
    QVERIFY(KarFixture::WriteFile(path, "locked.kar", KarFixture::Song("Secret", "Nobody")));
    QCOMPARE(::chmod((path + "/locked.kar").c_str(), 0200), 0);

    std::vector<FileRow> rows;
    {
        WithoutFileBypass bypassGone;
        if (!bypassGone.ok() && ::geteuid() == 0)
            QSKIP("root could not give up reading every file (no capset here)");
        rows = ScanDirectory(path + "/", false, nullptr, reading);
    }
    QCOMPARE(int(rows.size()), others + 1);
    for (const FileRow &row : rows) {
        if (row.RawName == "locked.kar")
            QCOMPARE(row.FinalName, QStringLiteral("locked.kar"));
        else
            QCOMPARE(row.FinalName, QStringLiteral("A - T"));
    }
}

QTEST_GUILESS_MAIN(TestUnreadable)
#include "tst_unreadable.moc"
