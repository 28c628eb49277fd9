// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text.h"
#include "core/titletags.h"
#include "tests/common/karfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>

using namespace KarFixture;

// Follows karaoke titles from raw file bytes to the name proposed for the file. The scan looks for
// @T in the head of the file, takes the byte before it as the text's length, and keeps up to two
// texts: the title, then the performer. These stay Windows-1252 bytes until a name is built from
// them. Byte tables test the scan and the name separately; the remaining tests use real files and
// the decoding functions.
class TestTitleTags : public QObject
{
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void propose_data();
    void propose();
    void readsOnlyTheHead();
    void unreadableFileGivesNoTags();
    void decodesWindows1252();
};

// clang-format off
void TestTitleTags::scan_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");

    // Hand-written events follow a real header, so the scan has bytes to pass over and the length
    // byte can take values a proper event would not have.
    const QByteArray header = MidiHead(1, 0x100);
    QTest::newRow("karaoke/title and performer") << Song("Hello", "Adele") << QByteArray("Hello") << QByteArray("Adele");
    QTest::newRow("karaoke/title only") << Song("Hello", "") << QByteArray("Hello") << QByteArray();
    QTest::newRow("karaoke/no tag") << KarFile({"plain text"}) << QByteArray() << QByteArray();
    QTest::newRow("karaoke/third tag ignored")
        << KarFile({"@TOne", "@TTwo", "@TThree"}) << QByteArray("One") << QByteArray("Two");
    // An empty text is skipped only while no title is known. Once there is one, as in the next
    // row, an empty text means no performer, and Singer is not taken in its place.
    QTest::newRow("length/empty tag before title changes nothing")
        << KarFile({"@T", "@TTitle", "@TSinger"}) << QByteArray("Title") << QByteArray("Singer");
    QTest::newRow("length/empty tag after title ends the search")
        << KarFile({"@TTitle", "@T", "@TSinger"}) << QByteArray("Title") << QByteArray();
    // The explicit size, 17, keeps the leading NUL and all that follows it. A length of 0 leaves
    // no text, so Title is lost and Singer becomes the first tag.
    QTest::newRow("length/zero length byte")
        << header + QByteArray("\0@TTitle\x08@TSinger", 17) << QByteArray("Singer") << QByteArray();
    QTest::newRow("length/length past the end is cut")
        << header + QByteArray("\x7F@TTitle", 8) << QByteArray("Title") << QByteArray();
    // The length counts the @T itself: 4 minus those 2 bytes leaves "Ti".
    QTest::newRow("length/shorter than the text")
        << header + QByteArray("\x04@TTitle", 8) << QByteArray("Ti") << QByteArray();
    // In a MIDI variable-length number, 0xC8 would announce another byte. Here it is simply 200,
    // then cut to the bytes left.
    QTest::newRow("length/byte value taken whatever it is")
        << header + QByteArray("\xC8@TAB", 5) << QByteArray("AB") << QByteArray();
    QTest::newRow("bytes/dropped characters")
        << Song("A\"*/:<>?\\|B", "C") << QByteArray("AB") << QByteArray("C");
    // Emptiness is judged after the forbidden characters are dropped, so "/:?" does not use up the
    // title's place.
    QTest::newRow("bytes/title of dropped characters only counts as empty")
        << KarFile({"@T/:?", "@TReal", "@TSinger"}) << QByteArray("Real") << QByteArray("Singer");
    QTest::newRow("bytes/NUL ends the text")
        << KarFile({QByteArray("@TAb\0cd", 7), "@TS"}) << QByteArray("Ab") << QByteArray("S");
    QTest::newRow("bytes/line feed ends the text")
        << KarFile({"@TAb\ncd", "@TS"}) << QByteArray("Ab") << QByteArray("S");
    QTest::newRow("bytes/title starting with NUL counts as empty")
        << KarFile({QByteArray("@T\0Lost", 7), "@TTitle", "@TS"}) << QByteArray("Title") << QByteArray("S");
    QTest::newRow("bytes/carriage return and tab kept")
        << Song("A\rB\tC", "S") << QByteArray("A\rB\tC") << QByteArray("S");
    // Five accented letters in DOS coding become their Windows-1252 bytes, such as 0x82 to 0xE9.
    // The performer's bytes 0xE9 and 0x83 pass unchanged.
    QTest::newRow("bytes/DOS letters translated")
        << Song("\x82\x85\x87\x8A\x8B", "\xE9\x83") << QByteArray("\xE9\xE0\xE7\xE8\xEF") << QByteArray("\xE9\x83");
    // The search resumes inside the text just read. The B before the second @T serves as its
    // length, 66, which is ample for CD.
    QTest::newRow("nesting/@T inside a tag is the next tag")
        << KarFile({"@TAB@TCD"}) << QByteArray("AB@TCD") << QByteArray("CD");
    QTest::newRow("edge/@T at the very start has no length byte")
        << QByteArray("@TXY\x04@TAB", 9) << QByteArray("AB") << QByteArray();
    // Looking for the T after this @ would read past the end unless the size is checked first.
    QTest::newRow("edge/@ as last byte") << QByteArray("abc@", 4) << QByteArray() << QByteArray();
    QTest::newRow("edge/empty head") << QByteArray() << QByteArray() << QByteArray();
}
// clang-format on

void TestTitleTags::scan()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    // An exact-size copy lets the address sanitizer catch a read past the end.
    std::vector<unsigned char> bytes(head.begin(), head.end());
    const TitleTags tags = ScanTitleTags(bytes.data(), bytes.size());
    QCOMPARE(tags.first, first);
    QCOMPARE(tags.second, second);
}

// clang-format off
void TestTitleTags::propose_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");

    // The tags come title first, but the name puts the performer first.
    QTest::newRow("both") << QByteArray("Hello") << QByteArray("Adele") << "x.kar" << "Adele - Hello";
    QTest::newRow("title only") << QByteArray("Hello") << QByteArray() << "x.kar" << "Non défnini - Hello";
    // With no title the entry name is returned untouched, leading space and upper-case extension
    // included.
    QTest::newRow("none keeps the entry name as listed")
        << QByteArray() << QByteArray() << " song.KAR" << " song.KAR";
    QTest::newRow("accents decoded") << QByteArray("\xE9t\xE9") << QByteArray("Fran\xE7ois") << "x.kar"
                                     << "François - été";
    QTest::newRow("windows-1252 high bytes") << QByteArray("\x80\x9C") << QByteArray("B") << "x.kar" << "B - €œ";
}
// clang-format on

void TestTitleTags::propose()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    QCOMPARE(ProposeFinalName(first, second, entry), expected);
}

void TestTitleTags::readsOnlyTheHead()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = dir.path().toStdString();
    // The second tag starts beyond the head, so only the title is seen.
    QByteArray bytes = KarFile({"@TTitle"});
    // The padding brings the file to three bytes short of the head's size, so the next event
    // begins inside the head but its @T lies outside.
    bytes.append(QByteArray(int(HeadBufferSize) - bytes.size() - 3, 'x'));
    bytes.append(TextEvent("@TSinger"));
    QVERIFY(WriteFile(path, "a.kar", bytes));
    const TitleTags tags = ReadTitleTags(AT_FDCWD, (path + "/a.kar").c_str());
    QCOMPARE(tags.first, QByteArray("Title"));
    QCOMPARE(tags.second, QByteArray());
}

void TestTitleTags::unreadableFileGivesNoTags()
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString();
    const TitleTags missing = ReadTitleTags(AT_FDCWD, (path + "/missing.kar").c_str());
    // A file that cannot be opened gives empty tags, the same result as a file without any, so
    // callers cannot tell the two apart.
    QVERIFY(missing.first.isEmpty() && missing.second.isEmpty());
    // A folder opens but cannot be read.
    const TitleTags folder = ReadTitleTags(AT_FDCWD, path.c_str());
    QVERIFY(folder.first.isEmpty() && folder.second.isEmpty());
}

void TestTitleTags::decodesWindows1252()
{
    // 0x81 has no character in Windows-1252 and is kept as U+0081, while 0x80 and 0x9F become €
    // and Ÿ.
    QCOMPARE(DecodeWindows1252("caf\xE9 \x80\x81\x9F"), QString::fromUtf8("café €\u0081Ÿ"));
    // A lone 0xE9 is not valid UTF-8, so the name is read as Windows-1252. The next name is valid
    // UTF-8 and is read as such; otherwise its two bytes would show as "Ã©".
    QCOMPARE(DisplayName("caf\xE9.kar"), QString::fromUtf8("café.kar"));
    QCOMPARE(DisplayName("caf\xC3\xA9.kar"), QString::fromUtf8("café.kar"));
    QCOMPARE(DisplayName("plain.kar"), QStringLiteral("plain.kar"));
}

QTEST_GUILESS_MAIN(TestTitleTags)
#include "tst_titletags.moc"
