// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/jsonstring.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Checks how AppendJsonString quotes and escapes a string, in its two forms. The first takes raw
// bytes and a choice of style for control characters, and is compared with literal results for
// both styles. The second takes a QString and is compared with Qt's own JSON writer, so its table
// holds inputs only. Both append to a std::string that the caller owns.
class TestJsonString : public QObject
{
    Q_OBJECT

private slots:
    void bytes_data();
    void bytes();
    void text_data();
    void text();
};

// clang-format off
void TestJsonString::bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QByteArray>("listing");
    QTest::newRow("plain") << QByteArray("Queen - Bohemian") << QByteArray("\"Queen - Bohemian\"")
                           << QByteArray("\"Queen - Bohemian\"");
    QTest::newRow("empty") << QByteArray() << QByteArray("\"\"") << QByteArray("\"\"");
    QTest::newRow("quote and backslash") << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"")
                                         << QByteArray("\"a\\\"b\\\\c\"");
    // These five characters have short escapes in JSON, so they are the ones on which the two
    // styles disagree.
    QTest::newRow("controls/short ones") << QByteArray("\b\f\n\r\t") << QByteArray("\"\\u0008\\u000c\\u000a\\u000d\\u0009\"")
                                         << QByteArray("\"\\b\\f\\n\\r\\t\"");
    QTest::newRow("controls/others") << QByteArray("\x01x\x1f\x0b", 4) << QByteArray("\"\\u0001x\\u001f\\u000b\"")
                                     << QByteArray("\"\\u0001x\\u001f\\u000b\"");
    // The explicit length keeps the zero byte and what follows, as QByteArray would otherwise stop
    // at it.
    QTest::newRow("controls/nul") << QByteArray("a\0b", 3) << QByteArray("\"a\\u0000b\"") << QByteArray("\"a\\u0000b\"");
    QTest::newRow("delete is plain") << QByteArray("a\x7f") << QByteArray("\"a\x7f\"") << QByteArray("\"a\x7f\"");
    QTest::newRow("utf-8") << QByteArray("Zo\xc3\xa9 \xf0\x9f\x8e\xa4") << QByteArray("\"Zo\xc3\xa9 \xf0\x9f\x8e\xa4\"")
                           << QByteArray("\"Zo\xc3\xa9 \xf0\x9f\x8e\xa4\"");
    // Bytes that aren't valid UTF-8 are copied unchanged, without replacement or error, so the
    // output isn't valid UTF-8 either. The newline after them must still be escaped.
    QTest::newRow("not utf-8 goes through") << QByteArray("caf\xe9\xff\n") << QByteArray("\"caf\xe9\xff\\u000a\"")
                                            << QByteArray("\"caf\xe9\xff\\n\"");
}
// clang-format on

// The journal's records and the listing differ only in how they write the
// control characters.
void TestJsonString::bytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, journal);
    QFETCH(QByteArray, listing);
    // Built with the size so that the zero byte doesn't end the text. The view borrows from bytes,
    // which must outlive it.
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    // Starting with a character already there proves that the call appends and doesn't overwrite.
    std::string out = "x";
    AppendJsonString(out, view, JsonControls::Unicode);
    QCOMPARE(QByteArray::fromStdString(out), "x" + journal);
    out.clear();
    AppendJsonString(out, view, JsonControls::Short);
    QCOMPARE(QByteArray::fromStdString(out), listing);
}

void TestJsonString::text_data()
{
    QTest::addColumn<QString>("text");
    QString controls;
    // Runs from 0 to 0x1f, the whole range that JSON requires to be escaped.
    for (char16_t u = 0; u < 0x20; ++u)
        controls += QChar(u);
    QTest::newRow("plain") << u"Queen - Bohemian"_qs;
    QTest::newRow("empty") << QString();
    QTest::newRow("every control") << controls;
    QTest::newRow("quote, backslash, slash") << u"a\"b\\c/d"_qs;
    QTest::newRow("non-ascii") << u"Zoé – Ça déchire ♪"_qs;
    // This character takes two UTF-16 units, 0xd83c then 0xdfa4. The rows below use the same units
    // unpaired or in the wrong order.
    QTest::newRow("pair") << u"micro \U0001F3A4 end"_qs;
    QTest::newRow("lone/high") << u"a"_qs + QChar(0xd83c) + u"b"_qs;
    QTest::newRow("lone/high last") << u"ab"_qs + QChar(0xd83c);
    QTest::newRow("lone/low") << u"a"_qs + QChar(0xdfa4) + u"b"_qs;
    QTest::newRow("lone/low then high") << QString(QChar(0xdfa4)) + QChar(0xd83c);
    // The quote right after the lone unit must still be escaped, so a failed pairing may not
    // swallow the next character.
    QTest::newRow("lone/high before escapes") << QString(QChar(0xd83c)) + u"\"\n\\é"_qs;
    // The first unit stays alone while the second pairs with the third.
    QTest::newRow("lone/two highs then a pair") << QString(QChar(0xd83c)) + QChar(0xd83c) + QChar(0xdfa4);
}

// Byte for byte what QJsonDocument writes for the same string.
void TestJsonString::text()
{
    QFETCH(QString, text);
    // The string is wrapped in an array because a QJsonDocument holds an array or an object at its
    // top level. Compact adds no blanks, so adding the brackets by hand below is enough to match.
    const QByteArray qt = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    std::string out = "[";
    AppendJsonString(out, text);
    out += ']';
    QCOMPARE(QByteArray::fromStdString(out), qt);
}

QTEST_GUILESS_MAIN(TestJsonString)
#include "tst_jsonstring.moc"
