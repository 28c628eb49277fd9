// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether two entries are the same song byte for byte: what decides
// "doublon" against "TailleDifferente".
#include "core/samebytes.h"
#include "core/uniquefd.h"
#include "tests/common/karfixture.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using KarFixture::KarFile;
using KarFixture::Song;
using KarFixture::WriteFile;

// Checks SameBytes on a song in one folder and an entry in another, where the entry is a copy, a
// hard link, a symbolic link, a folder or nothing at all. The table gives the bytes of both files,
// the kind of entry and the expected answer. The test writes the files, puts the entry in place,
// opens both folders and asks the question in both directions.
class TestSameBytes : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
};

namespace {

// How the entry in "final" is made. The second bytes are written to copy.kar for each kind, but
// only Copy puts that file itself in "final"; HardLink, Folder and Missing leave it aside.
enum class Second { Copy, HardLink, SymbolicLink, Folder, Missing };

} // namespace

// clang-format off
void TestSameBytes::entries_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("same");

    const QByteArray song = Song("Smells Like Teen Spirit", "Nirvana", 30000);
    // The same arrangement with one name changed in the lyrics: same size.
    QByteArray edited = song;
    // Flipping a bit always gives another byte and never changes the length, so the sizes cannot
    // give the answer away.
    edited[edited.size() / 2] = char(edited.at(edited.size() / 2) ^ 0x20);
    QByteArray lastByte = song;
    // Catches a comparison that stops one byte short of the end.
    lastByte[lastByte.size() - 1] = char(lastByte.back() ^ 1);
    // Past the first read chunk.
    const QByteArray big = KarFile({"@TSTAIRWAY TO HEAVEN", "@TLed Zeppelin (Karaoked by Ed)"}, 200000);
    QByteArray bigEdited = big;
    // This position must lie beyond the first chunk read and inside the file. A comparison that
    // reads one chunk only would take these two for the same.
    bigEdited[150000] = char(bigEdited.at(150000) ^ 1);

    QTest::newRow("identical") << song << song << int(Second::Copy) << true;
    QTest::newRow("same size/a lyric changed") << song << edited << int(Second::Copy) << false;
    QTest::newRow("same size/last byte") << song << lastByte << int(Second::Copy) << false;
    QTest::newRow("same size/past the first chunk") << big << bigEdited << int(Second::Copy) << false;
    QTest::newRow("large identical") << big << big << int(Second::Copy) << true;
    QTest::newRow("other size") << song << song + "x" << int(Second::Copy) << false;
    // Two files of no bytes at all are the same, so a first read that returns nothing is not a
    // failure.
    QTest::newRow("both empty") << QByteArray() << QByteArray() << int(Second::Copy) << true;
    QTest::newRow("other name, same inode") << song << song << int(Second::HardLink) << true;
    // The link leads to a file with the same bytes, yet the answer is no: a link is judged as a
    // link and not followed.
    QTest::newRow("link to a copy") << song << song << int(Second::SymbolicLink) << false;
    QTest::newRow("folder") << song << song << int(Second::Folder) << false;
    QTest::newRow("missing") << song << song << int(Second::Missing) << false;
}
// clang-format on

void TestSameBytes::entries()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(int, kind);
    QFETCH(bool, same);

    KarFixture::TempDir dir;
    QVERIFY(dir.isValid());
    const std::string work = dir.path();
    QCOMPARE(::mkdir((work + "/final").c_str(), 0777), 0);
    QVERIFY(WriteFile(work, "Nirvana - Teen Spirit.kar", first));
    QVERIFY(WriteFile(work, "copy.kar", second));
    const std::string target = work + "/final/Nirvana - Smells Like Teen Spirit.kar";
    switch (Second(kind)) {
    case Second::Copy: QCOMPARE(::rename((work + "/copy.kar").c_str(), target.c_str()), 0); break;
    case Second::HardLink: QCOMPARE(::link((work + "/Nirvana - Teen Spirit.kar").c_str(), target.c_str()), 0); break;
    // copy.kar stays in the folder above, so the link does lead to a file and is not refused for
    // being broken.
    case Second::SymbolicLink: QCOMPARE(::symlink((work + "/copy.kar").c_str(), target.c_str()), 0); break;
    case Second::Folder: QCOMPARE(::mkdir(target.c_str(), 0777), 0); break;
    case Second::Missing: break;
    }

    const UniqueFd workFd(::open(work.c_str(), O_RDONLY | O_DIRECTORY));
    const UniqueFd finalFd(::open((work + "/final").c_str(), O_RDONLY | O_DIRECTORY));
    const char *name = "Nirvana - Smells Like Teen Spirit.kar";
    QCOMPARE(SameBytes(workFd.get(), "Nirvana - Teen Spirit.kar", finalFd.get(), name), same);
    // The answer must not depend on the order of the two: a link, a folder or a missing entry is
    // refused on the first side as on the second.
    QCOMPARE(SameBytes(finalFd.get(), name, workFd.get(), "Nirvana - Teen Spirit.kar"), same);
}

QTEST_GUILESS_MAIN(TestSameBytes)
#include "tst_samebytes.moc"
