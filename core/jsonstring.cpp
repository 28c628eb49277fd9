// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/jsonstring.h"

#include <QStringEncoder>

#include <algorithm>

namespace {

// Appends quoted JSON strings to the end of a caller's buffer, keeping what it already holds. Raw
// bytes are escaped one at a time, while UTF-16 text is cut at each lone surrogate and the
// stretches between are encoded to UTF-8 first. Both routes test bytes with NeedsEscape, so they
// escape the same characters.
constexpr char Hex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string &out, char16_t unit)
{
    out += "\\u";
    // Highest four bits first, always four digits: 0x1f gives 0, 0, 1, f.
    for (int shift = 12; shift >= 0; shift -= 4)
        out += Hex[(unit >> shift) & 0xf];
}

bool NeedsEscape(char c)
{
    // Without the cast, where char is signed, a UTF-8 byte such as 0xc3 would be negative and pass
    // for a control character.
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

// QJsonDocument's short escape of a control character, if it has one.
const char *ShortEscape(char c)
{
    switch (c) {
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return nullptr;
    }
}

void AppendEscaped(std::string &out, std::string_view bytes, JsonControls controls)
{
    for (const char c : bytes) {
        if (!NeedsEscape(c)) {
            out += c;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (const char *escape = controls == JsonControls::Short ? ShortEscape(c) : nullptr) {
            out += escape;
        } else {
            AppendUnicodeEscape(out, char16_t(c));
        }
    }
}

// Text without a lone half of a surrogate pair, in UTF-8 and escaped. The
// bytes are copied again only when one needs an escape.
void AppendEscapedText(std::string &out, QStringView text)
{
    if (text.isEmpty())
        return;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const std::size_t start = out.size();
    // Room for the worst case; the resize after encoding cuts it to the bytes written.
    out.resize(start + std::size_t(encoder.requiredSpace(text.size())));
    char *end = encoder.appendToBuffer(out.data() + start, text);
    out.resize(std::size_t(end - out.data()));
    const std::string_view encoded(out.data() + start, out.size() - start);
    const auto first = std::find_if(encoded.begin(), encoded.end(), NeedsEscape);
    if (first == encoded.end())
        return;
    // A copy, since encoded points into out, which is cut and then overwritten below.
    const std::string rest(first, encoded.end());
    out.resize(start + std::size_t(first - encoded.begin()));
    AppendEscaped(out, rest, JsonControls::Short);
}

} // namespace

void AppendJsonString(std::string &out, std::string_view bytes, JsonControls controls)
{
    out += '"';
    AppendEscaped(out, bytes, controls);
    out += '"';
}

void AppendJsonString(std::string &out, QStringView text)
{
    out += '"';
    qsizetype plain = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (!QChar::isSurrogate(u))
            continue;
        if (QChar::isHighSurrogate(u) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        AppendEscapedText(out, text.sliced(plain, i - plain));
        AppendUnicodeEscape(out, u);
        plain = i + 1;
    }
    AppendEscapedText(out, text.sliced(plain));
    out += '"';
}
