// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// 0x80..0x9F of Windows-1252; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsValidUtf8(std::string_view bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of a state kept for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a proxy, and building the QString is what runs the conversion: hasError()
    // would tell nothing without this variable.
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

bool IsAscii(std::string_view bytes)
{
    for (unsigned char c : bytes) {
        if (c >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative without the cast. 0x80 takes
        // entry 0, U+20AC, while 0xE9 stays U+00E9.
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(HighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QString DisplayName(std::string_view rawName)
{
    const QByteArrayView bytes(rawName.data(), qsizetype(rawName.size()));
    if (IsAscii(rawName))
        return QString::fromLatin1(bytes);
    // The bytes C3 A9 pass and give "é"; a lone E9 is not valid UTF-8 and gives the same letter
    // through Windows-1252.
    if (IsValidUtf8(rawName))
        return QString::fromUtf8(bytes);
    return DecodeWindows1252(bytes);
}

namespace {

bool IsShownEscaped(char16_t c)
{
    // These characters all lie below U+10000, so testing single UTF-16 units is enough and
    // surrogate halves pass unchanged.
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F || c == 0x061C;
}

} // namespace

QString CountText(qint64 count)
{
    return QLocale().toString(count);
}

QString ShownText(QStringView text)
{
    const auto first = std::find_if(text.begin(), text.end(), [](QChar c) { return IsShownEscaped(c.unicode()); });
    if (first == text.end())
        return text.toString();
    QString shown = text.first(first - text.begin()).toString();
    shown.reserve(text.size() + 8);
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (auto c = first; c != text.end(); ++c) {
        const char16_t code = c->unicode();
        if (!IsShownEscaped(code)) {
            shown += *c;
            continue;
        }
        const int digits = code < 0x100 ? 2 : 4;
        shown += digits == 2 ? QLatin1String("\\x") : QLatin1String("\\u");
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            shown += QLatin1Char(Hex[(code >> shift) & 15]);
    }
    return shown;
}

QString ShownName(std::string_view rawName)
{
    // Decoding must come first: a byte from 0x80 to 0x9F may be part of a UTF-8 letter, and only
    // the decoded text shows whether it is a control character.
    return ShownText(DisplayName(rawName));
}

QStringView TrimmedBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front().unicode() <= 32)
        text = text.mid(1);
    while (!text.isEmpty() && text.back().unicode() <= 32)
        text.chop(1);
    // The result points into the caller's characters, which must outlive it.
    return text;
}

QString TrimBlanks(const QString &text)
{
    const QStringView trimmed = TrimmedBlanks(text);
    // An untouched text is shared, not copied.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QStringView ExtractFieldView(int n, QStringView text, QChar delimiter)
{
    if (n < 1)
        return {};
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype next = text.indexOf(delimiter, start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    // Field 2 of "a;b;c" has start 2 and stop 3, giving "b". With no further delimiter the field
    // runs to the end, so field 2 of "a;" is empty.
    const qsizetype stop = text.indexOf(delimiter, start);
    return text.mid(start, stop < 0 ? text.size() - start : stop - start);
}

QString ExtractField(int n, const QString &text, QChar delimiter)
{
    return ExtractFieldView(n, text, delimiter).toString();
}

// startsWith() accepts an empty prefix, hence the separate test.
bool StartsWithText(const QString &text, const QString &prefix)
{
    // The first occurrence starts the text exactly when the text starts with it.
    return !prefix.isEmpty() && text.startsWith(prefix, Qt::CaseSensitive);
}
