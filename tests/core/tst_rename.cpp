// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/rename.h"
#include "core/scan.h"
#include "core/text.h"
#include "tests/common/karfixture.h"
#include "tests/core/recordingprogress.h"

#include <QTest>

#include <sys/stat.h>

using namespace KarFixture;

namespace {

bool Exists(const std::string &path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

FileRow Row(const std::string &raw, const QString &finalName)
{
    FileRow row;
    row.RawName = raw;
    row.FileName = DisplayName(raw).trimmed();
    row.FinalName = finalName;
    return row;
}

} // namespace

class TestRename : public QObject
{
    Q_OBJECT

private slots:
    void confirmationText();
    void finalFileName_data();
    void finalFileName();
    void refusalCause_data();
    void refusalCause();
    void routing_data();
    void routing();
    void sameNameTwiceInOneRun_data();
    void sameNameTwiceInOneRun();
    void existingFinalFileIsComparedNotReplaced();
    void onlySelectedRowsMove();
    void sizesAreComparedPerRow();
    void folderUnderTheNewNameIsNoDuplicate();
    void missingFolderMovesNothing();
};

void TestRename::confirmationText()
{
    const QString expected = QString::fromUtf8(
        "Vous allez renommer tous les fichiers sélectionnés.\r\r"
        "3 répertoires seront créés dans le répertoire (/home/k/)\r\t"
        "Les doublons seront DEPLACES dans le répertoire .\\doublon\r\t"
        "Les fichiers identiques mais de taille différentes seront DEPLACES dans le répertoire .\\TailleDifferente.\r\t"
        "Les autres seront DEPLACES dans .\\final\r\r"
        "Par cette opération, vous perdrez les anciens noms, sauvegardez vos fichiers avant!");
    QCOMPARE(ConfirmRenameText(QStringLiteral("/home/k/")), expected);
}

// clang-format off
void TestRename::finalFileName_data()
{
    QTest::addColumn<QString>("finalName");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << "Adele - Hello" << QByteArray("Adele - Hello.kar");
    QTest::newRow("accents in UTF-8") << "Café" << QByteArray("Caf\xC3\xA9.kar");
    QTest::newRow("blanks kept") << " x " << QByteArray(" x .kar");
    QTest::newRow("a dot after a blank shows") << " .x" << QByteArray(" .x.kar");
    QTest::newRow("refused/empty") << "" << QByteArray();
    QTest::newRow("refused/blank only") << "   " << QByteArray();
    QTest::newRow("refused/hidden") << ".x" << QByteArray();
    QTest::newRow("refused/dots alone") << ".." << QByteArray();
    QTest::newRow("fallback keeps its extension") << "song.kar" << QByteArray("song.kar.kar");
    QTest::newRow("refused/slash") << "AC/DC - x" << QByteArray();
    QTest::newRow("refused/parent path") << "../x" << QByteArray();
    QTest::newRow("refused/colon") << "a:b" << QByteArray();
    QTest::newRow("refused/backslash") << "a\\b" << QByteArray();
    QTest::newRow("refused/star question quote") << "a*?\"" << QByteArray();
    QTest::newRow("refused/angle and pipe") << "<a|b>" << QByteArray();
    QTest::newRow("refused/carriage return") << "a\rb" << QByteArray();
    QTest::newRow("refused/NUL") << QString(QChar(0)) << QByteArray();
    QTest::newRow("refused/lone surrogate") << QString(QChar(0xD800)) << QByteArray();
    QTest::newRow("refused/too long") << QString(252, u'é') << QByteArray();
    QTest::newRow("longest accepted") << QString(251, u'a') << QByteArray(251, 'a') + ".kar";
}
// clang-format on

void TestRename::finalFileName()
{
    QFETCH(QString, finalName);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(FinalFileName(finalName)), expected);
}

// clang-format off
void TestRename::refusalCause_data()
{
    QTest::addColumn<QString>("finalName");
    QTest::addColumn<int>("why");
    QTest::newRow("accepted") << " x " << int(NameRefusal::None);
    QTest::newRow("blank") << " \t " << int(NameRefusal::Blank);
    QTest::newRow("hidden") << ".38 Special - x" << int(NameRefusal::Hidden);
    QTest::newRow("slash") << "AC/DC - x" << int(NameRefusal::Slash);
    QTest::newRow("tab") << "Take\tFive" << int(NameRefusal::Control);
    QTest::newRow("reserved") << "Why? - x" << int(NameRefusal::Reserved);
    QTest::newRow("lone surrogate") << QString(QChar(0xDC00)) << int(NameRefusal::Invalid);
    QTest::newRow("too long in bytes") << QString(200, u'é') << int(NameRefusal::TooLong);
}
// clang-format on

void TestRename::refusalCause()
{
    QFETCH(QString, finalName);
    QFETCH(int, why);
    QCOMPARE(int(FinalNameRefusal(finalName)), why);
    // A refusal and no file name go together.
    QCOMPARE(FinalFileName(finalName).empty(), why != int(NameRefusal::None));
    QCOMPARE(NameRefusalText(NameRefusal(why)).isEmpty(), why == int(NameRefusal::None));
}

// One file moved alone, with "final", "doublon" and "TailleDifferente"
// possibly holding files already.
// clang-format off
void TestRename::routing_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("finalName");
    QTest::addColumn<QByteArray>("existing"); // "folder/name" already there, same content unless "other"
    QTest::addColumn<bool>("otherSize");
    QTest::addColumn<QByteArray>("expectedPath");
    QTest::addColumn<int>("destination");

    const int final = int(Destination::Final), doublon = int(Destination::Doublon),
              taille = int(Destination::TailleDifferente), stayed = int(Destination::Stayed);
    QTest::newRow("final/new name") << QByteArray("a.kar") << "P - T" << QByteArray() << false
                                    << QByteArray("final/P - T.kar") << final;
    QTest::newRow("final/leading blank in the old name") << QByteArray(" a.kar") << "P - T" << QByteArray() << false
                                                         << QByteArray("final/P - T.kar") << final;
    QTest::newRow("final/latin-1 old name") << QByteArray("caf\xE9.kar") << "Café" << QByteArray() << false
                                            << QByteArray("final/Caf\xC3\xA9.kar") << final;
    QTest::newRow("final/fallback name") << QByteArray("song.kar") << "song.kar" << QByteArray() << false
                                         << QByteArray("final/song.kar.kar") << final;
    QTest::newRow("taille/empty name") << QByteArray("a.kar") << "" << QByteArray() << false
                                       << QByteArray("TailleDifferente/a.kar") << taille;
    QTest::newRow("doublon/same size in final") << QByteArray("a.kar") << "P - T" << QByteArray("final/P - T.kar")
                                                << false << QByteArray("doublon/a.kar") << doublon;
    QTest::newRow("taille/other size in final") << QByteArray("a.kar") << "P - T" << QByteArray("final/P - T.kar")
                                                << true << QByteArray("TailleDifferente/a.kar") << taille;
    QTest::newRow("taille/refused name") << QByteArray("a.kar") << "AC/DC - x" << QByteArray() << false
                                         << QByteArray("TailleDifferente/a.kar") << taille;
    QTest::newRow("taille/refused name even with a twin in final")
        << QByteArray("a.kar") << "a:b" << QByteArray("final/a.kar") << false
        << QByteArray("TailleDifferente/a.kar") << taille;
    QTest::newRow("stays/old name taken in doublon") << QByteArray("a.kar") << "P - T"
                                                     << QByteArray("final/P - T.kar|doublon/a.kar") << false
                                                     << QByteArray("a.kar") << stayed;
    QTest::newRow("stays/old name taken in TailleDifferente")
        << QByteArray("a.kar") << "P - T" << QByteArray("final/P - T.kar|TailleDifferente/a.kar") << true
        << QByteArray("a.kar") << stayed;
}
// clang-format on

void TestRename::routing()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, finalName);
    QFETCH(QByteArray, existing);
    QFETCH(bool, otherSize);
    QFETCH(QByteArray, expectedPath);
    QFETCH(int, destination);

    TempDir dir;
    QVERIFY(dir.isValid());
    const QByteArray content = Song("T", "P");
    QVERIFY(WriteFile(dir.path(), raw.toStdString(), content));
    QMap<QByteArray, QByteArray> before;
    for (const QByteArray &path : existing.split('|')) {
        if (path.isEmpty())
            continue;
        const QByteArray folder = path.left(path.indexOf('/'));
        ::mkdir((dir.workDir() + folder.toStdString()).c_str(), 0755);
        const QByteArray bytes = otherSize ? content + "more" : content;
        QVERIFY(WriteFile(dir.path(), path.toStdString(), bytes));
        before.insert(path, bytes);
    }

    const RenameReport report = RenameFiles(dir.workDir(), {Row(raw.toStdString(), finalName)}, {});

    QVERIFY2(Exists(dir.workDir() + expectedPath.toStdString()), expectedPath.constData());
    QCOMPARE(ReadFile(dir.path(), expectedPath.toStdString()), before.value(expectedPath, content));
    if (expectedPath != raw)
        QVERIFY(!Exists(dir.workDir() + raw.toStdString()));
    // Files that were there already are untouched.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(ReadFile(dir.path(), it.key().toStdString()), it.value());
    const int counts[] = {report.final, report.doublon, report.tailleDifferente, report.stayed};
    for (int d = 0; d < 4; ++d)
        QCOMPARE(counts[d], d == destination ? 1 : 0);
    for (const char *folder : {"final", "doublon", "TailleDifferente"})
        QVERIFY(Exists(dir.workDir() + folder));
}

// The same arrangement with one word changed in the lyrics: the same tags
// and the same size, other bytes.
QByteArray Sung(const QByteArray &lyric)
{
    return KarFile({"@THello", "@TAdele", "@LKaraoked by Ken", lyric}, 400);
}

// clang-format off
void TestRename::sameNameTwiceInOneRun_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("secondPath");
    QTest::newRow("same bytes") << Song("Hello", "Adele") << Song("Hello", "Adele") << QByteArray("doublon/b.kar");
    QTest::newRow("other size") << Song("Hello", "Adele") << Song("Hello", "Adele", 500)
                                << QByteArray("TailleDifferente/b.kar");
    QTest::newRow("same size, other bytes") << Sung("/Hello from the other side") << Sung("/Hello from the other sida")
                                            << QByteArray("TailleDifferente/b.kar");
}
// clang-format on

void TestRename::sameNameTwiceInOneRun()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, secondPath);
    TempDir dir;
    QVERIFY(WriteFile(dir.path(), "a.kar", first));
    QVERIFY(WriteFile(dir.path(), "b.kar", second));
    const std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);
    QCOMPARE(rows.size(), std::size_t(2));
    RenameFiles(dir.workDir(), rows, {});
    QCOMPARE(ReadFile(dir.path(), "final/Adele - Hello.kar"), first);
    QCOMPARE(ReadFile(dir.path(), secondPath.toStdString()), second);
    QVERIFY(ScanDirectory(dir.workDir(), false).empty());
}

void TestRename::existingFinalFileIsComparedNotReplaced()
{
    // A second run over the same folder meets the files of the first one.
    TempDir dir;
    QVERIFY(WriteFile(dir.path(), "a.kar", Song("Hello", "Adele")));
    RenameFiles(dir.workDir(), ScanDirectory(dir.workDir(), false), {});
    QVERIFY(WriteFile(dir.path(), "copy.kar", Song("Hello", "Adele")));
    QVERIFY(WriteFile(dir.path(), "other.kar", Song("Hello", "Adele", 999)));
    // As long as the first, with the same tags, and yet another file.
    QByteArray sung = Song("Hello", "Adele");
    sung[sung.indexOf("KARAOKE") + 1] = 'O';
    QVERIFY(WriteFile(dir.path(), "sung.kar", sung));
    const RenameReport report = RenameFiles(dir.workDir(), ScanDirectory(dir.workDir(), false), {});
    QCOMPARE(report.doublon, 1);
    QCOMPARE(report.tailleDifferente, 2);
    QCOMPARE(ReadFile(dir.path(), "TailleDifferente/sung.kar"), sung);
    QCOMPARE(ReadFile(dir.path(), "final/Adele - Hello.kar"), Song("Hello", "Adele"));
    QCOMPARE(ReadFile(dir.path(), "doublon/copy.kar"), Song("Hello", "Adele"));
    QCOMPARE(ReadFile(dir.path(), "TailleDifferente/other.kar"), Song("Hello", "Adele", 999));
}

void TestRename::onlySelectedRowsMove()
{
    TempDir dir;
    for (const char *name : {"a.kar", "b.kar", "c.kar"})
        QVERIFY(WriteFile(dir.path(), name, Song(name, "P")));
    const std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);
    RecordingProgress progress;
    const RenameReport report = RenameFiles(dir.workDir(), rows, {1}, &progress);
    QCOMPARE(report.final, 1);
    QVERIFY(Exists(dir.workDir() + "final/P - b.kar.kar"));
    const std::vector<FileRow> left = ScanDirectory(dir.workDir(), false);
    QCOMPARE(left.size(), std::size_t(2));
    QCOMPARE(left[0].FileName, QStringLiteral("a.kar"));
    QCOMPARE(left[1].FileName, QStringLiteral("c.kar"));
    QCOMPARE(progress.maximums, std::vector<int>{1});
    QCOMPARE(progress.positions, std::vector<int>{1});
}

void TestRename::sizesAreComparedPerRow()
{
    // The first row fails against a 100-byte file in "final"; the second has
    // a refused name and is 100 bytes long: it was never compared with
    // anything, so it is no duplicate.
    TempDir dir;
    ::mkdir((dir.workDir() + "final").c_str(), 0755);
    QVERIFY(WriteFile(dir.path(), "final/Taken.kar", QByteArray(100, 'x')));
    QVERIFY(WriteFile(dir.path(), "first.kar", QByteArray(200, 'y')));
    QVERIFY(WriteFile(dir.path(), "second.kar", QByteArray(100, 'z')));
    const RenameReport report = RenameFiles(
        dir.workDir(), {Row("first.kar", QStringLiteral("Taken")), Row("second.kar", QStringLiteral("AC/DC"))}, {});
    QCOMPARE(report.tailleDifferente, 2);
    QCOMPARE(report.doublon, 0);
    QVERIFY(Exists(dir.workDir() + "TailleDifferente/second.kar"));
}

void TestRename::folderUnderTheNewNameIsNoDuplicate()
{
    // A file exactly as long as the folder that holds its new name is still
    // no duplicate of it.
    TempDir dir;
    ::mkdir((dir.workDir() + "final").c_str(), 0755);
    const std::string folder = dir.workDir() + "final/Taken.kar";
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    struct stat st = {};
    QCOMPARE(::stat(folder.c_str(), &st), 0);
    QVERIFY(WriteFile(dir.path(), "a.kar", QByteArray(int(st.st_size), 'x')));
    const RenameReport report = RenameFiles(dir.workDir(), {Row("a.kar", QStringLiteral("Taken"))}, {});
    QCOMPARE(report.tailleDifferente, 1);
    QVERIFY(Exists(dir.workDir() + "TailleDifferente/a.kar"));
}

void TestRename::missingFolderMovesNothing()
{
    TempDir dir;
    const RenameReport report = RenameFiles(dir.workDir() + "missing/", {Row("a.kar", QStringLiteral("x"))}, {});
    QCOMPARE(report.stayed, 1);
    QVERIFY(!Exists(dir.workDir() + "missing"));
}

QTEST_GUILESS_MAIN(TestRename)
#include "tst_rename.moc"
