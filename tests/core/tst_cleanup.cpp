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

#include <random>

#include <fcntl.h>

using namespace KarFixture;

namespace {

// Checks the clean-up of song names at three levels: the helpers on plain strings, the name made
// from the bytes of one file, and whole lists of rows scanned from a temporary folder. Most tests
// in memory build a karaoke file from a short description, read it, and compare the cleaned name
// with the one expected. The tests on disk write files, scan them into rows and run
// CleanFinalNames, looking at the rows, the count returned, the old names handed back and the
// progress reported.
struct Readings
{
    QString asRead;
    QString cleaned;
};

// Gives both names one file can get. The plain proposal sees no more than the first HeadBufferSize
// bytes, while the clean-up reads the whole file. When CleanFinalName returns nothing, cleaned is
// the plain proposal, so a test that compares only cleaned cannot tell a refusal from an equal
// answer.
Readings ReadBoth(const QByteArray &file, const QString &fileName)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(file.constData());
    const TitleTags tags = ScanTitleTags(bytes, std::min(std::size_t(file.size()), HeadBufferSize));
    const QString asRead = ProposeFinalName(tags.first, tags.second, fileName);
    return {asRead, CleanFinalName(ScanSongTexts(bytes, std::size_t(file.size())), fileName).value_or(asRead)};
}

// The length goes along with the pointer, because a string_view need not end in a zero.
QString Str(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test: it fills the table for the slot of the same name without the ending, which then runs once
// per row.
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
    void everyNameIsPortable();
    void readsTheTextsOfEveryTrack();
    void aFileThatCannotBeReadSaysNothing();
    void cleansTheTargetRowsAndKeepsTheirNames();
    void aRowItCannotBeSureOfKeepsItsName();
    void manyRowsAreCleanedInTheirOrder();
};

// The rules carry their own examples, so a rule added to the table is tested without a change
// here. The row is named after the rule's kind and pattern, or its replacement when the pattern is
// empty, so that a failure points at the rule.
void TestCleanup::everyRuleDoesWhatItsExampleSays_data()
{
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("asRead");
    QTest::addColumn<QString>("cleaned");
    for (const CleanupRule &rule : CleanupRules()) {
        const QString name = Str(rule.pattern.empty() ? rule.replacement : rule.pattern);
        QTest::addRow("%d %s", int(rule.kind), qPrintable(name))
            << Str(rule.example.texts) << Str(rule.example.FileName) << Str(rule.example.asRead)
            << Str(rule.example.cleaned);
    }
}

void TestCleanup::everyRuleDoesWhatItsExampleSays()
{
    QFETCH(QString, texts);
    QFETCH(QString, fileName);
    QFETCH(QString, asRead);
    QFETCH(QString, cleaned);
    // Both readings are compared: an example must also be right about the name the file had
    // without the clean-up.
    const Readings readings = ReadBoth(MessyKar(texts), fileName);
    QCOMPARE(readings.asRead, asRead);
    QCOMPARE(readings.cleaned, cleaned);
}

// clang-format off
void TestCleanup::shapes_data()
{
    // The file name matters as much as the texts: "x.kar" gives no hint, while a name such as "The
    // Lanterns - Midnight Train.kar" can settle which tag is the performer, or supply one. In
    // these rows the first @T is the title unless something says otherwise.
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("title then performer") << "@TMidnight Train | @TThe Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("title in capitals") << "@TMIDNIGHT TRAIN | @TThe Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("tags in lower case") << "@Tmidnight train | @Tthe lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("performer first, the file's name says so") << "@TThe Lanterns | @TMidnight Train" << "The Lanterns - Midnight Train.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("performer first, the file's name in another case") << "@TTHE LANTERNS | @TMIDNIGHT TRAIN" << "the lanterns - midnight train.kar" << "The Lanterns - Midnight Train";
    // The tags, all in capitals, cannot say how the words are written, so the file's name decides.
    // It spells "TRAIN" in capitals, and that stays, where title case would give "Train".
    QTest::newRow("the file's name keeps the capitals the tags lost") << "@TMIDNIGHT TRAIN | @TTHE LANTERNS" << "The Lanterns - Midnight TRAIN.kar" << "The Lanterns - Midnight TRAIN";
    QTest::newRow("both with a year") << "@TMIDNIGHT TRAIN - The Lanterns (1983)" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("both, performer first by the file's name") << "@TThe Lanterns - Midnight Train" << "The Lanterns - Midnight Train.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("credits before, between and after") << "@TKaraoked by J. Doe | @TMidnight Train | @Tkar by someone | @TThe Lanterns | @TCopyright 1983" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("a credit that looks like a title") << "@TMidnight Train | @TThe Lanterns | @TMidi by K. Low" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("a credit in the performer's place") << "@TMidnight Train | @TMIDI sequence by K. Low" << "x.kar" << "Midnight Train";
    QTest::newRow("Stand by Me with its performer") << "@TStand by Me | @TThe Lanterns" << "x.kar" << "The Lanterns - Stand by Me";
    QTest::newRow("Stand by Me alone") << "@TSTAND BY ME" << "stand by me.kar" << "Stand by Me";
    QTest::newRow("Stand by Me in the file's name only") << "" << "The Lanterns - Stand by Me.kar" << "The Lanterns - Stand by Me";
    // The dash inside the second tag does not split it: the whole "Sam - The Lanterns" is the
    // performer, and the first tag remains the title.
    QTest::newRow("a performer with a dash") << "@TMidnight Train | @TSam - The Lanterns" << "x.kar" << "Sam - The Lanterns - Midnight Train";
    // A year is dropped when it follows the names, as "(1983)" is in an earlier row, but here it
    // is all the first tag holds and must stay.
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
    // The folders, the ".mid" ending and the trailing 2 all go, leaving "midnight train" to be put
    // in title case.
    QTest::newRow("a path") << "@TC:\\Midi\\midnight train 2.mid | @TThe Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("a catalogue code") << "@TMidnight Train - CP000024 | @TThe Lanterns" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("junk at the ends") << "@TMidnight Train<<< | @T  The Lanterns\r" << "x.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("no @T: track names") << "track:MIDNIGHT TRAIN | track:THE LANTERNS | track:Bass" << "Midnight Train.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("no @T: performed by") << "track:MIDNIGHT TRAIN | text:Performed by:  The Lanterns  (1981)" << "k001.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("no @T: title by performer") << "text:Midnight Train by The Lanterns" << "k001.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("placeholders and makers only") << "@Tsong title | @Tartist | track:Soft karaoke | text:Created with KarMaker" << "Midnight Train.kar" << "Midnight Train";
    QTest::newRow("only the file's name") << "" << "The+Lanterns+-+Midnight+Train.kar" << "The Lanterns - Midnight Train";
    // In the "never worse" rows the expected name is the plain one, second tag before first,
    // faults included. Here the file's name speaks of another song altogether, so it must not
    // replace what the tags say.
    QTest::newRow("never worse: two songs") << "@TMidnight Train | @TThe Lanterns" << "Ana Ruiz - Paper Boats.kar" << "The Lanterns - Midnight Train";
    QTest::newRow("never worse: two songs, both in one tag") << "@TMidnight Train - The Lanterns" << "Ana Ruiz - Paper Boats.kar" << "Non d\u00e9fnini - Midnight Train - The Lanterns";
    QTest::newRow("never worse: nothing but credits") << "@TKaraoked by J. Doe | @TMidi by K. Low" << "song 12.kar" << "Midi by K. Low - Karaoked by J. Doe";
    // An earlier row has the same two track names and gets a full name from them, but there the
    // file's name repeats the title. "0042" confirms neither, so the result is the file's name,
    // ending included.
    QTest::newRow("never worse: loose track names") << "track:MIDNIGHT TRAIN | track:THE LANTERNS" << "0042.kar" << "0042.kar";
}
// clang-format on

void TestCleanup::shapes()
{
    QFETCH(QString, texts);
    QFETCH(QString, fileName);
    QFETCH(QString, cleaned);
    // Only the cleaned name is checked, so the rows need not say what the plain proposal would be.
    QCOMPARE(ReadBoth(MessyKar(texts), fileName).cleaned, cleaned);
}

// clang-format off
void TestCleanup::titleCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("capitals") << "MIDNIGHT TRAIN" << "Midnight Train";
    QTest::newRow("lower case") << "the lanterns" << "The Lanterns";
    // "at", "the", "end" and "of" show the split: small words go to lower case inside a title, but
    // the first "A" keeps its capital. The next row shows the same for a small word at the end.
    QTest::newRow("small words inside") << "A NIGHT AT THE END OF THE LINE" << "A Night at the End of the Line";
    QTest::newRow("small word last") << "WHAT DREAMS ARE MADE OF" << "What Dreams Are Made Of";
    // A letter after an apostrophe stays small, whereas one after a hyphen or an opening bracket
    // gets a capital, even in a small word: "(THE REMIX)" gives "(The Remix)".
    QTest::newRow("apostrophe") << "DON'T YOU'RE O'CLOCK" << "Don't You're O'clock";
    QTest::newRow("hyphen and bracket") << "HIP-HOP (THE REMIX)" << "Hip-Hop (The Remix)";
    QTest::newRow("roman numerals") << "ROCKY IV PART II" << "Rocky IV Part II";
    QTest::newRow("acronyms") << "DJ ON TV" << "DJ on TV";
    QTest::newRow("dotted acronym") << "LIVE IN THE U.S.A." << "Live in the U.S.A.";
    QTest::newRow("accents") << "\u00c9T\u00c9 \u00c0 PARIS" << "\u00c9t\u00e9 \u00c0 Paris";
    // Text that already mixes capitals and small letters is returned as it is, since its spelling
    // carries knowledge that no rule could restore.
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
    // Traced by character: "?", "*", "<" and ">" vanish, the colon becomes " -", the double quote
    // a single one, and the bar and both slashes a dash. "b:c" therefore gives "b -c"; the blank
    // after the dash in "Love - The Sequel" comes from the text itself.
    QTest::newRow("every refused character") << "a?b:c*d\"e<f>g|h\\i/j" << "ab -cd'efg-h-i-j";
    // The blank hides the dots, so both have to go until neither is left at the end: taking off
    // the dots first and then the blank would leave "Train...".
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

// What FAT and exFAT accept, and what the clean-up promises besides.
bool IsPortableName(const QString &name)
{
    // The test for an empty name must come first, because front() and back() need at least one
    // character.
    if (name.isEmpty() || name.front() == u' ' || name.back() == u' ' || name.back() == u'.'
        || name.contains(QStringLiteral("  ")))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](QChar c) { return c.unicode() < 32 || QStringView(u"?:*\"<>|\\/").contains(c); });
}

// Names no outcome, only a property, so it can be run on input whose right answer nobody has
// written down.
void TestCleanup::everyNameIsPortable()
{
    // Every example, then files of the examples with bytes changed here and
    // there, as a damaged collection holds them.
    std::mt19937 random(21);
    // The generator starts from a fixed seed, so each run damages the same bytes and a failure can
    // be repeated, as long as the rules and their order stay the same.
    for (const CleanupRule &rule : CleanupRules()) {
        const QByteArray file = MessyKar(Str(rule.example.texts));
        for (int variant = 0; variant < 20; ++variant) {
            QByteArray bytes = file;
            // Variant 0 is the file untouched; variant 5 has five random writes, which may hit the
            // same byte twice or write the value already there.
            for (int change = 0; variant > 0 && change < variant; ++change)
                bytes[int(random() % std::uint32_t(bytes.size()))] = char(random() % 256);
            const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
            const std::optional<QString> name =
                CleanFinalName(ScanSongTexts(data, std::size_t(bytes.size())), Str(rule.example.FileName));
            // Having no name to offer passes, since the caller then keeps the one it has.
            QVERIFY2(!name || IsPortableName(*name), qPrintable(name.value_or(QString())));
        }
    }
}

void TestCleanup::readsTheTextsOfEveryTrack()
{
    const QByteArray file = MessyKar(QStringLiteral("@TMidnight Train | track:Piano | track:THE LANTERNS"));
    // The second track name lies past the proposal's head.
    QVERIFY(file.indexOf("THE LANTERNS") > int(HeadBufferSize));
    const SongTexts texts =
        ScanSongTexts(reinterpret_cast<const unsigned char *>(file.constData()), std::size_t(file.size()));
    QStringList read;
    for (const SongText &text : texts.texts)
        read.append(QString::number(int(text.source)) + QLatin1Char(':') + QString::fromLatin1(text.bytes));
    // The digit is the numeric value of the text's source: 0 for the @T tag, 2 for track names.
    // Reordering that enumeration breaks this list. "Words" and "MIDI KARAOKE FILE" are not in the
    // description above: MessyKar adds them itself.
    QCOMPARE(read, QStringList({"0:Midnight Train", "2:Words", "1:MIDI KARAOKE FILE", "2:Piano", "2:THE LANTERNS"}));
    // Lyrics come back apart from the texts and untrimmed: the leading blank and the double one
    // are part of what is expected.
    QCOMPARE(texts.lyrics, QByteArray(" Never on time  the lamps are lit"));

    // A file cut short anywhere is read as far as it goes. An exact-size
    // copy lets the address sanitizer catch a read past the end.
    for (qsizetype size = 0; size < file.size(); ++size) {
        // The first pass has size 0, where data() may be null, so the scan must read nothing at
        // all then.
        const std::vector<unsigned char> cut(file.begin(), file.begin() + size);
        ScanSongTexts(cut.data(), cut.size());
    }
}

void TestCleanup::aFileThatCannotBeReadSaysNothing()
{
    const TempDir dir;
    QVERIFY(dir.isValid());
    const SongTexts missing = ReadSongTexts(AT_FDCWD, (dir.path() + "/missing.kar").c_str());
    QVERIFY(missing.texts.empty() && missing.lyrics.isEmpty());
    // A folder exists, unlike the missing file, so it may be opened and fail only when read; that
    // way of failing has to end without texts too.
    const SongTexts folder = ReadSongTexts(AT_FDCWD, dir.path().c_str());
    QVERIFY(folder.texts.empty());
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
    // Row 1 loses its credit and counts; row 2 is already "Paper Boats - Ana Ruiz" and does not.
    // Row 0 would change as well but is not selected, which the next check relies on.
    QCOMPARE(CleanFinalNames(rows, {1, 2}, dir.workDir(), &progress, &previous), 1);
    QCOMPARE(rows[0].FinalName, QStringLiteral("The Lanterns - MIDNIGHT TRAIN"));
    QCOMPARE(rows[1].FinalName, QStringLiteral("Paper Boats"));
    QCOMPARE(rows[2].FinalName, QStringLiteral("Paper Boats - Ana Ruiz"));
    // The extra parentheses keep the macro from splitting its arguments at the commas between the
    // braces. Each pair holds a row's index and the name it had before.
    QCOMPARE(previous, (std::vector<std::pair<int, QString>>{{1, QStringLiteral("Paper Boats - Karaoked by J. Doe")}}));
    QCOMPARE(progress.positions.back(), 0);

    // None selected: every row.
    previous.clear();
    // Only row 0 still has something to clean, so the count is 1 again, and a null progress sink
    // is accepted.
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
    // Both rows get a text that neither the scan nor the clean-up could produce, so any rewriting
    // shows, even with the name the scan proposed. The file's name and its tag name different
    // songs, which leaves this row undecided.
    rows[0].FinalName = QStringLiteral("typed by hand");
    // The file is gone by the time of the clean-up: its row is left alone.
    QCOMPARE(::unlink((dir.path() + "/gone.kar").c_str()), 0);
    rows[1].FinalName = QStringLiteral("as it was");
    QCOMPARE(CleanFinalNames(rows, {}, dir.workDir()), 0);
    QCOMPARE(rows[0].FinalName, QStringLiteral("typed by hand"));
    QCOMPARE(rows[1].FinalName, QStringLiteral("as it was"));
}

void TestCleanup::manyRowsAreCleanedInTheirOrder()
{
    // Enough files for several threads to read them.
    const TempDir dir;
    QVERIFY(dir.isValid());
    constexpr int Files = 300;
    for (int i = 0; i < Files; ++i) {
        const QByteArray song = "Night " + QByteArray::number(i);
        // Three shapes in turn: a credit to drop, capitals to lower, and a name already clean.
        // Only the first two count as changed, 200 of 300 files. Files must stay a multiple of 3:
        // with 301, 201 rows would change but 2 * Files / 3 gives 200.
        const QByteArray bytes = i % 3 == 0 ? KarFile({"@TKaraoked by J. Doe", "@T" + song})
            : i % 3 == 1                    ? KarFile({"@T" + song.toUpper(), "@TThe Lanterns"})
                                            : KarFile({"@T" + song, "@TThe Lanterns"});
        // The number is padded to three digits so that the order of the names is that of the
        // numbers, "002" before "010", and row i belongs to song i.
        QVERIFY(WriteFile(dir.path(), QStringLiteral("%1.kar").arg(i, 3, 10, QLatin1Char('0')).toStdString(), bytes));
    }
    std::vector<FileRow> rows = ScanDirectory(dir.workDir(), false);
    QCOMPARE(rows.size(), std::size_t(Files));
    std::vector<std::pair<int, QString>> previous;
    RecordingProgress progress;
    QCOMPARE(CleanFinalNames(rows, {}, dir.workDir(), &progress, &previous), 2 * Files / 3);
    for (int i = 0; i < Files; ++i) {
        const QString song = QStringLiteral("Night %1").arg(i);
        QCOMPARE(rows[std::size_t(i)].FinalName, i % 3 == 0 ? song : QStringLiteral("The Lanterns - ") + song);
    }
    QCOMPARE(previous.size(), std::size_t(2 * Files / 3));
    // Pairs compare by index first, so this shows that the old names are listed in row order,
    // whichever thread finished first.
    QVERIFY(std::is_sorted(previous.begin(), previous.end()));
    QCOMPARE(previous.front(), (std::pair<int, QString>(0, QStringLiteral("Night 0 - Karaoked by J. Doe"))));
    // The bar counts every row, in order, then goes back to 0.
    QCOMPARE(progress.maximums, std::vector<int>{Files});
    // One report for each of the 300 rows and the closing 0 make 301.
    QCOMPARE(progress.positions.size(), std::size_t(Files + 1));
    for (int i = 0; i < Files; ++i)
        QCOMPARE(progress.positions[std::size_t(i)], i + 1);
    QCOMPARE(progress.positions.back(), 0);
}

// The guiless main creates no GUI application, so the test runs without a display. The moc output
// is included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestCleanup)
#include "tst_cleanup.moc"
