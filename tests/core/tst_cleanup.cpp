// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/cleanup.h"
#include "core/cleanuprules.h"
#include "core/scan.h"
#include "core/text.h"
#include "core/titletags.h"
#include "tests/common/karfixture.h"
#include "tests/core/recordingprogress.h"

#include <QTest>

#include <fcntl.h>

using namespace KarFixture;

namespace {

// Text to Windows-1252 bytes, as an old karaoke editor wrote them.
QByteArray Windows1252(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        if (c.unicode() < 0x100 && (c.unicode() < 0x80 || c.unicode() >= 0xA0)) {
            bytes.append(char(c.unicode()));
            continue;
        }
        for (int b = 0x80; b < 0xA0; ++b) {
            if (DecodeWindows1252(QByteArray(1, char(b))) == QString(c))
                bytes.append(char(b));
        }
    }
    return bytes;
}

// Note events that make a track look played: a few notes on channel 1.
QByteArray Notes(int count)
{
    QByteArray notes;
    for (int i = 0; i < count; ++i)
        notes.append(QByteArray("\x10\x90\x3C\x64\x20\x80\x3C\x00", 8));
    return notes;
}

// A karaoke file as collections hold them: "@K", "@L", the texts of the
// example in the words track, lyrics after them, then one played track per
// track name, each long enough that the later ones lie past the head the
// proposal reads. texts: " | "-separated, "@T…" a tag, "track:…" a track
// name, "text:…" a text event.
QByteArray MessyKar(const QString &texts)
{
    QByteArray words =
        MetaEvent(0x03, "Words") + TextEvent("@KMIDI KARAOKE FILE") + TextEvent("@V0100") + TextEvent("@LENGL");
    QList<QByteArray> tracks;
    for (const QString &item : texts.split(QStringLiteral(" | "), Qt::SkipEmptyParts)) {
        if (item.startsWith(QLatin1String("track:")))
            tracks.append(MetaEvent(0x03, Windows1252(item.mid(6))) + Notes(300));
        else if (item.startsWith(QLatin1String("text:")))
            words.append(TextEvent(Windows1252(item.mid(5))));
        else
            words.append(TextEvent(Windows1252(item)));
    }
    for (const char *syllable : {"\\Nev", "er ", "on ", "time ", "/the ", "lamps ", "are ", "lit"})
        words.append(MetaEvent(0x01, syllable, 40));
    tracks.prepend(words);
    return MidiFile(tracks);
}

struct Readings
{
    QString asRead;
    QString cleaned;
};

Readings ReadBoth(const QByteArray &file, const QString &fileName)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(file.constData());
    const TitleTags tags = ScanTitleTags(bytes, std::min(std::size_t(file.size()), HeadBufferSize));
    const QString asRead = ProposeFinalName(tags.First, tags.Second, fileName);
    return {asRead, CleanFinalName(ScanSongTexts(bytes, std::size_t(file.size())), fileName).value_or(asRead)};
}

QString Str(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

class TestCleanup : public QObject
{
    Q_OBJECT

private slots:
    void everyRuleDoesWhatItsExampleSays_data();
    void everyRuleDoesWhatItsExampleSays();
    void shapes_data();
    void shapes();
    void titleCase_data();
    void titleCase();
    void portable_data();
    void portable();
    void readsTheTextsOfEveryTrack();
    void aFileThatCannotBeReadSaysNothing();
    void cleansTheTargetRowsAndKeepsTheirNames();
    void aRowItCannotBeSureOfKeepsItsName();
};

void TestCleanup::everyRuleDoesWhatItsExampleSays_data()
{
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("asRead");
    QTest::addColumn<QString>("cleaned");
    for (const CleanupRule &rule : CleanupRules()) {
        const QString name = Str(rule.Pattern.empty() ? rule.Replacement : rule.Pattern);
        QTest::addRow("%d %s", int(rule.Kind), qPrintable(name))
            << Str(rule.Example.Texts) << Str(rule.Example.FileName) << Str(rule.Example.AsRead)
            << Str(rule.Example.Cleaned);
    }
}

void TestCleanup::everyRuleDoesWhatItsExampleSays()
{
    QFETCH(QString, texts);
    QFETCH(QString, fileName);
    QFETCH(QString, asRead);
    QFETCH(QString, cleaned);
    const Readings readings = ReadBoth(MessyKar(texts), fileName);
    QCOMPARE(readings.asRead, asRead);
    QCOMPARE(readings.cleaned, cleaned);
}

// clang-format off
void TestCleanup::shapes_data()
{
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("title then performer") << "@TMidnight Train | @TThe Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("title in capitals") << "@TMIDNIGHT TRAIN | @TThe Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("tags in lower case") << "@Tmidnight train | @Tthe lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("performer first, the file's name says so") << "@TThe Lanterns | @TMidnight Train" << "The Lanterns - Midnight Train.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("performer first, the file's name in another case") << "@TTHE LANTERNS | @TMIDNIGHT TRAIN" << "the lanterns - midnight train.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("the file's name keeps the capitals the tags lost") << "@TMIDNIGHT TRAIN | @TTHE LANTERNS" << "The Lanterns - Midnight TRAIN.kar" << "The Lanterns - Midnight TRAIN";
    QTest::newRow("both with a year") << "@TMIDNIGHT TRAIN - The Lanterns (1983)" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("both, performer first by the file's name") << "@TThe Lanterns - Midnight Train" << "The Lanterns - Midnight Train.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("credits before, between and after") << "@TKaraoked by J. Doe | @TMidnight Train | @Tkar by someone | @TThe Lanterns | @TCopyright 1983" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("a credit that looks like a title") << "@TMidnight Train | @TThe Lanterns | @TMidi by K. Low" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("a credit in the performer's place") << "@TMidnight Train | @TMIDI sequence by K. Low" << "x.kar" << "Midnight Train";
    QTest::newRow("Stand by Me with its performer") << "@TStand by Me | @TThe Lanterns" << "x.kar" << "The Lanterns - Stand by Me";
    QTest::newRow("Stand by Me alone") << "@TSTAND BY ME" << "stand by me.kar" << "Stand by Me";
    QTest::newRow("Stand by Me in the file's name only") << "" << "The Lanterns - Stand by Me.kar" << "The Lanterns - Stand by Me";
    QTest::newRow("a performer with a dash") << "@TMidnight Train | @TSam - The Lanterns" << "x.kar" << "Sam - The Lanterns - Midnight Train";
    QTest::newRow("a year that is the title") << "@T1999 | @TThe Lanterns" << "x.kar" << "The Lanterns - 1999";
    QTest::newRow("a year that is the title, by the file's name") << "@TThe Lanterns | @T1999" << "The Lanterns - 1999.kar" << "The Lanterns - 1999";
    QTest::newRow("an acronym") << "@TLIVE IN THE USA | @TTHE LANTERNS" << "x.kar" << "The Lanterns - Live in the USA";
    QTest::newRow("an acronym in mixed case kept") << "@TLive in the UK | @TThe Lanterns" << "x.kar" << "The Lanterns - Live in the UK";
    QTest::newRow("accents in another language") << "@TCANCI\u00d3N DEL MAR | @TLUC\u00cdA FERN\u00c1NDEZ" << "x.kar" << "Luc\u00eda Fern\u00e1ndez - Canci\u00f3n del Mar";
    QTest::newRow("accents in mixed case kept") << "@TCanci\u00f3n del Mar | @TLuc\u00eda Fern\u00e1ndez" << "x.kar" << "Luc\u00eda Fern\u00e1ndez - Canci\u00f3n del Mar";
    QTest::newRow("by before the performer") << "@TMidnight Train | @Tby The Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("songwriters instead of a performer") << "@TMidnight Train | @TA. Writer / B. Writer" << "x.kar" << "Midnight Train";
    QTest::newRow("songwriters, the performer from the file's name") << "@TMidnight Train | @TA. Writer / B. Writer" << "The Lanterns - Midnight Train.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("title and author fillers") << "@Ttitle Midnight Train | @Tauthor The Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("a path") << "@TC:\\Midi\\midnight train 2.mid | @TThe Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("a catalogue code") << "@TMidnight Train - CP000024 | @TThe Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("junk at the ends") << "@TMidnight Train<<< | @T  The Lanterns\r" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("no @T: track names") << "track:MIDNIGHT TRAIN | track:THE LANTERNS | track:Bass" << "Midnight Train.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("no @T: performed by") << "track:MIDNIGHT TRAIN | text:Performed by:  The Lanterns  (1981)" << "k001.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("no @T: title by performer") << "text:Midnight Train by The Lanterns" << "k001.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("placeholders and makers only") << "@Tsong title | @Tartist | track:Soft karaoke | text:Created with KarMaker" << "Midnight Train.kar" << "Midnight Train";
    QTest::newRow("only the file's name") << "" << "The+Lanterns+-+Midnight+Train.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("never worse: two songs") << "@TMidnight Train | @TThe Lanterns" << "Ana Ruiz - Paper Boats.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("never worse: two songs, both in one tag") << "@TMidnight Train - The Lanterns" << "Ana Ruiz - Paper Boats.kar" << "Non d\u00e9fnini - Midnight Train - The Lanterns";
    QTest::newRow("never worse: nothing but credits") << "@TKaraoked by J. Doe | @TMidi by K. Low" << "song 12.kar" << "Midi by K. Low - Karaoked by J. Doe";
    QTest::newRow("never worse: loose track names") << "track:MIDNIGHT TRAIN | track:THE LANTERNS" << "0042.kar" << "0042.kar";
}
// clang-format on

void TestCleanup::shapes()
{
    QFETCH(QString, texts);
    QFETCH(QString, fileName);
    QFETCH(QString, cleaned);
    QCOMPARE(ReadBoth(MessyKar(texts), fileName).cleaned, cleaned);
}

// clang-format off
void TestCleanup::titleCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("capitals") << "MIDNIGHT TRAIN" << "Midnight Train";
    QTest::newRow("lower case") << "the lanterns" << "The Lanterns";
    QTest::newRow("small words inside") << "A NIGHT AT THE END OF THE LINE" << "A Night at the End of the Line";
    QTest::newRow("small word last") << "WHAT DREAMS ARE MADE OF" << "What Dreams Are Made Of";
    QTest::newRow("apostrophe") << "DON'T YOU'RE O'CLOCK" << "Don't You're O'clock";
    QTest::newRow("hyphen and bracket") << "HIP-HOP (THE REMIX)" << "Hip-Hop (The Remix)";
    QTest::newRow("roman numerals") << "ROCKY IV PART II" << "Rocky IV Part II";
    QTest::newRow("acronyms") << "DJ ON TV" << "DJ on TV";
    QTest::newRow("dotted acronym") << "LIVE IN THE U.S.A." << "Live in the U.S.A.";
    QTest::newRow("accents") << "\u00c9T\u00c9 \u00c0 PARIS" << "\u00c9t\u00e9 \u00c0 Paris";
    QTest::newRow("mixed case kept") << "McCartney's iPod" << "McCartney's iPod";
}
// clang-format on

void TestCleanup::titleCase()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TitleCase(text), expected);
}

// clang-format off
void TestCleanup::portable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("colon") << "Love: The Sequel" << "Love - The Sequel";
    QTest::newRow("question mark") << "Why?" << "Why";
    QTest::newRow("quotes") << "The \"Last\" Train" << "The 'Last' Train";
    QTest::newRow("every refused character") << "a?b:c*d\"e<f>g|h\\i/j" << "ab -cd'efg-h-i-j";
    QTest::newRow("trailing dots and blanks") << "Train... " << "Train";
    QTest::newRow("blanks never doubled") << "  Midnight   Train  " << "Midnight Train";
    QTest::newRow("control characters") << "Midnight\tTrain\r" << "Midnight Train";
}
// clang-format on

void TestCleanup::portable()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(PortableName(name), expected);
}

void TestCleanup::readsTheTextsOfEveryTrack()
{
    const QByteArray file = MessyKar(QStringLiteral("@TMidnight Train | track:Piano | track:THE LANTERNS"));
    // The second track name lies past the proposal's head.
    QVERIFY(file.indexOf("THE LANTERNS") > int(HeadBufferSize));
    const SongTexts texts =
        ScanSongTexts(reinterpret_cast<const unsigned char *>(file.constData()), std::size_t(file.size()));
    QStringList read;
    for (const SongText &text : texts.Texts)
        read.append(QString::number(int(text.Source)) + QLatin1Char(':') + QString::fromLatin1(text.Bytes));
    QCOMPARE(read, QStringList({"0:Midnight Train", "2:Words", "1:MIDI KARAOKE FILE", "2:Piano", "2:THE LANTERNS"}));
    QCOMPARE(texts.Lyrics, QByteArray(" Never on time  the lamps are lit"));

    // A file cut short is read as far as it goes.
    for (const qsizetype size :
         {qsizetype(0), qsizetype(13), qsizetype(40), qsizetype(200), qsizetype(HeadBufferSize), file.size() - 1})
        ScanSongTexts(reinterpret_cast<const unsigned char *>(file.constData()), std::size_t(size));
}

void TestCleanup::aFileThatCannotBeReadSaysNothing()
{
    const TempDir dir;
    QVERIFY(dir.isValid());
    const SongTexts missing = ReadSongTexts(AT_FDCWD, (dir.path() + "/missing.kar").c_str());
    QVERIFY(missing.Texts.empty() && missing.Lyrics.isEmpty());
    const SongTexts folder = ReadSongTexts(AT_FDCWD, dir.path().c_str());
    QVERIFY(folder.Texts.empty());
}

void TestCleanup::cleansTheTargetRowsAndKeepsTheirNames()
{
    const TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.path(), "a.kar", MessyKar(QStringLiteral("@TMIDNIGHT TRAIN | @TThe Lanterns"))));
    QVERIFY(WriteFile(dir.path(), "b.kar", MessyKar(QStringLiteral("@TKaraoked by J. Doe | @TPaper Boats"))));
    QVERIFY(WriteFile(dir.path(), "c.kar", MessyKar(QStringLiteral("@TAna Ruiz | @TPaper Boats"))));
    std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);
    QCOMPARE(rows.size(), std::size_t(3));

    // Only the selected rows; the one already clean is not counted.
    std::vector<std::pair<int, QString>> previous;
    RecordingProgress progress;
    QCOMPARE(CleanFinalNames(rows, {1, 2}, dir.workDir(), &progress, &previous), 1);
    QCOMPARE(rows[0].FinalName, QStringLiteral("The Lanterns - MIDNIGHT TRAIN"));
    QCOMPARE(rows[1].FinalName, QStringLiteral("Paper Boats"));
    QCOMPARE(rows[2].FinalName, QStringLiteral("Paper Boats - Ana Ruiz"));
    QCOMPARE(previous, (std::vector<std::pair<int, QString>>{{1, QStringLiteral("Paper Boats - Karaoked by J. Doe")}}));
    QCOMPARE(progress.positions.back(), 0);

    // None selected: every row.
    previous.clear();
    QCOMPARE(CleanFinalNames(rows, {}, dir.workDir(), nullptr, &previous), 1);
    QCOMPARE(rows[0].FinalName, QStringLiteral("The Lanterns - Midnight Train"));
    QCOMPARE(previous.size(), std::size_t(1));
}

void TestCleanup::aRowItCannotBeSureOfKeepsItsName()
{
    const TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(WriteFile(dir.path(), "Ana Ruiz - Paper Boats.kar", MessyKar(QStringLiteral("@TMidnight Train"))));
    QVERIFY(WriteFile(dir.path(), "gone.kar", MessyKar(QStringLiteral("@TMidnight Train"))));
    std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);
    QCOMPARE(rows.size(), std::size_t(2));
    rows[0].FinalName = QStringLiteral("typed by hand");
    // The file is gone by the time of the clean-up: its row is left alone.
    QCOMPARE(::unlink((dir.path() + "/gone.kar").c_str()), 0);
    rows[1].FinalName = QStringLiteral("as it was");
    QCOMPARE(CleanFinalNames(rows, {}, dir.workDir()), 0);
    QCOMPARE(rows[0].FinalName, QStringLiteral("typed by hand"));
    QCOMPARE(rows[1].FinalName, QStringLiteral("as it was"));
}

QTEST_GUILESS_MAIN(TestCleanup)
#include "tst_cleanup.moc"
