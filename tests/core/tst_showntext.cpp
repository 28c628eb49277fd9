// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Names and dates read from files or from a journal, as the user sees them:
// their control characters cannot break a line, fake a sentence or drive a
// terminal.

#include "core/journal.h"
#include "core/rename.h"
#include "core/text.h"
#include "core/undo.h"
#include "tests/common/karfixture.h"

#include <QLocale>
#include <QTest>

// Checks the wording shown to the user with text that came from outside, and the way numbers are
// written in it. One table feeds ShownText directly; the second test passes a hostile journal date
// and folder name through the real question builders and compares the result with a question built
// from harmless input. The last test changes the process-wide default locale, so it has to put it
// back before any check can return early.
class TestShownText : public QObject
{
    Q_OBJECT

private slots:
    void shownText_data();
    void shownText();
    void questionsShowForeignTextEscaped_data();
    void questionsShowForeignTextEscaped();
    void countsFollowTheLanguage_data();
    void countsFollowTheLanguage();
};

void TestShownText::shownText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Adele - Hello.kar"
                           << "Adele - Hello.kar";
    QTest::newRow("accents and symbols") << "Café – Noël € ♪.kar"
                                         << "Café – Noël € ♪.kar";
    QTest::newRow("line break") << "a\nb"
                                << "a\\x0Ab";
    QTest::newRow("carriage return") << "a\rb"
                                     << "a\\x0Db";
    QTest::newRow("tab") << "a\tb"
                         << "a\\x09b";
    QTest::newRow("terminal: hide what follows") << "x\x1b[8my"
                                                 << "x\\x1B[8my";
    // The NUL is built from a QChar because a plain literal would end at it and the row would test
    // only the delete character.
    QTest::newRow("nul and delete") << QString(QChar(0)) + "\x7f"
                                    << "\\x00\\x7F";
    QTest::newRow("C1 control sequence introducer") << QString(QChar(0x9B)) + "2J"
                                                    << "\\x9B2J";
    QTest::newRow("line separator") << QString(QChar(0x2028)) << "\\u2028";
    QTest::newRow("right-to-left override") << "a" + QString(QChar(0x202E)) + "rak.exe"
                                            << "a\\u202Erak.exe";
    QTest::newRow("isolate") << QString(QChar(0x2066)) + "x" + QChar(0x2069) << "\\u2066x\\u2069";
}

void TestShownText::shownText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ShownText(text), shown);
}

void TestShownText::questionsShowForeignTextEscaped_data()
{
    QTest::addColumn<QString>("question");
    QTest::newRow("undo") << "undo";
    QTest::newRow("rename") << "rename";
}

// A journal's date and a folder's name reach the questions asked before a
// run and an undo only escaped: the questions keep their own lines.
void TestShownText::questionsShowForeignTextEscaped()
{
    QFETCH(QString, question);
    KarFixture::TempDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(KarFixture::WriteFile(dir.path(), JournalName,
                                  R"J({"event":"start","run":"r1","at":"hier\n\u001b[8m0 fichier(s)"})J"
                                  "\n"));
    const QString folder = QStringLiteral("/media/clé\n\x1b]0;titre\x07");
    QString text;
    int lines = 0;
    if (question == u"undo") {
        const UndoReport preview = PreviewUndo(dir.workDir());
        QVERIFY(preview.found);
        // The report keeps the date raw, with a real line feed and escape character. Escaping
        // happens when the question is built, so other code showing this field must escape it too.
        QCOMPARE(preview.at, QStringLiteral("hier\n\x1b[8m0 fichier(s)"));
        text = UndoQuestionText(preview, folder);
        // An empty report and a folder name without controls give the number of line breaks the
        // question has by itself. A line feed let through from the date or the folder would raise
        // the count above it.
        lines = UndoQuestionText(UndoReport{}, QStringLiteral("/media/clé")).count(u'\n');
        QVERIFY2(text.contains(QStringLiteral("hier\\x0A\\x1B[8m0 fichier(s)")), qPrintable(text));
    } else {
        text = ConfirmRenameText(folder);
        lines = ConfirmRenameText(QStringLiteral("/media/clé")).count(u'\n');
    }
    QVERIFY2(text.contains(QStringLiteral("/media/clé\\x0A\\x1B]0;titre\\x07")), qPrintable(text));
    QVERIFY(!text.contains(QChar(0x1b)) && !text.contains(QChar(0x07)));
    QCOMPARE(text.count(u'\n'), lines);
}

void TestShownText::countsFollowTheLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("thousands"); // 1234 as the language writes it
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << QStringLiteral("1\u202f234");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << QStringLiteral("1,234");
    QTest::newRow("C (the command line)") << QLocale::c() << QStringLiteral("1234");
}

// The counts of a run's summary are written as the language of the texts
// writes numbers; the command line keeps plain digits.
void TestShownText::countsFollowTheLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, thousands);
    // A default-constructed QLocale copies the current default. It is restored before QVERIFY2,
    // which returns from the function on failure and would leave the locale set for later rows.
    const QLocale before;
    QLocale::setDefault(locale);
    RenameReport report;
    report.final = 1234;
    report.doublon = 5;
    const QString summary = RenameSummaryText(report, 0);
    QLocale::setDefault(before);
    QVERIFY2(summary.startsWith(thousands + QStringLiteral(" fichier(s) dans final, 5 dans doublon")),
             qPrintable(summary));
}

QTEST_GUILESS_MAIN(TestShownText)
#include "tst_showntext.moc"
