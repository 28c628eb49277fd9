// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Arbitrary heads through the tag scan, and the names they lead to. A head
// is never more than one read of HeadBufferSize bytes; whatever it holds, the
// scan stays inside it and the name it gives is one name inside "final".
// The same bytes as a whole file through "Nettoyer": its MIDI walk stays
// inside them, and a cleaned name is a portable one.

#include "core/cleanup.h"
#include "core/rename.h"
#include "core/text.h"
#include "core/titletags.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// A tag text never holds the bytes that end a text or are dropped from it.
bool IsTagText(const QByteArray &text)
{
    return std::string_view(text.constData(), std::size_t(text.size()))
               .find_first_of(std::string_view("\0\n\"*/:<>?\\|", 11))
        == std::string_view::npos;
}

// A name from FinalFileName is empty (refused) or one clean name ending in ".kar".
void CheckFinalFileName(const QString &finalName)
{
    const std::string name = FinalFileName(finalName);
    if (name.empty())
        return;
    Require(name.size() <= 255, "a name longer than a directory entry holds");
    Require(name.size() >= 4 && name.compare(name.size() - 4, 4, ".kar") == 0, "a name without its extension");
    Require(name != "." && name != "..", "a name that is a folder of its own");
    for (const unsigned char c : name)
        Require(c >= 32 && std::string_view("/\\:*?\"<>|").find(char(c)) == std::string_view::npos,
                "a name with a character that cannot stand in it");
    // A leading U+FEFF is a character of the name here, not a byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString back = utf8.decode(QByteArrayView(name.data(), qsizetype(name.size())));
    Require(!utf8.hasError() && back == finalName + QStringLiteral(".kar"), "a name that is not the text typed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::size_t headSize = size < HeadBufferSize ? size : HeadBufferSize;
    const TitleTags tags = ScanTitleTags(data, headSize);
    Require(IsTagText(tags.first) && IsTagText(tags.second), "a tag text with a byte that ends or is dropped");
    Require(tags.second.isEmpty() || !tags.first.isEmpty(), "a performer without a title");
    Require(std::size_t(tags.first.size()) < headSize + 1 && std::size_t(tags.second.size()) < headSize + 1,
            "a tag text longer than the head");

    // A file without tags is proposed under its entry's name, whose bytes
    // can be anything but "/" and NUL; these are the same bytes.
    std::string rawName(reinterpret_cast<const char *>(data), std::min<std::size_t>(size, 255));
    std::replace(rawName.begin(), rawName.end(), '/', '_');
    std::replace(rawName.begin(), rawName.end(), '\0', '_');
    if (rawName.empty())
        rawName = "x";
    const QString proposed = ProposeFinalName(tags.first, tags.second, DisplayName(rawName));
    Require(!proposed.isEmpty(), "no name proposed");
    CheckFinalFileName(proposed);

    if (const std::optional<QString> cleaned = CleanFinalName(ScanSongTexts(data, size), DisplayName(rawName))) {
        Require(!cleaned->isEmpty(), "an empty cleaned name");
        Require(!cleaned->endsWith(u' ') && !cleaned->endsWith(u'.') && !cleaned->startsWith(u' '),
                "a cleaned name with a blank or a dot at an end");
        Require(!cleaned->contains(QStringLiteral("  ")), "a cleaned name with a doubled blank");
        CheckFinalFileName(*cleaned);
    }

    // Names typed by hand can be anything: the same bytes as UTF-8, as
    // Windows-1252 and as UTF-16 (lone surrogates included).
    const QByteArrayView bytes(data, qsizetype(size));
    CheckFinalFileName(QString::fromUtf8(bytes));
    CheckFinalFileName(DecodeWindows1252(bytes));
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    CheckFinalFileName(QString::fromUtf16(units.data(), qsizetype(units.size())));
    return 0;
}
