// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/titletags.h"

#include "core/fullio.h"
#include "core/text.h"
#include "core/uniquefd.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

// A tag byte as it goes into the text: 0 drops it. Characters that cannot
// stand in a file name are dropped; the DOS letters become their
// Windows-1252 form.
constexpr std::array<unsigned char, 256> MakeTagByteTable()
{
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<unsigned char>(b);
    for (unsigned char dropped : {'"', '*', '/', ':', '<', '>', '?', '\\', '|'})
        table[dropped] = 0;
    table[0x82] = 0xE9; // é
    table[0x85] = 0xE0; // à
    table[0x87] = 0xE7; // ç
    table[0x8A] = 0xE8; // è
    table[0x8B] = 0xEF; // ï
    return table;
}
constexpr auto TagByteTable = MakeTagByteTable();

// The same, keeping the characters that cannot stand in a file name: the
// clean-up reads "Title: …", dates and paths by them.
constexpr std::array<unsigned char, 256> MakeKeptByteTable()
{
    std::array<unsigned char, 256> table = MakeTagByteTable();
    for (unsigned char kept : {'"', '*', '/', ':', '<', '>', '?', '\\', '|'})
        table[kept] = kept;
    return table;
}
constexpr auto KeptByteTable = MakeKeptByteTable();

QByteArray DecodeTagText(const unsigned char *head, std::size_t size, std::size_t start, unsigned length,
                         const std::array<unsigned char, 256> &table = TagByteTable)
{
    QByteArray text;
    if (length <= 2)
        return text;
    std::size_t stop = start + (length - 2);
    if (stop > size)
        stop = size;
    for (std::size_t i = start; i < stop; ++i) {
        const unsigned char b = head[i];
        if (b == 0x00 || b == 0x0A)
            break;
        if (const unsigned char kept = table[b])
            text.append(static_cast<char>(kept));
    }
    return text;
}

} // namespace

TitleTags ScanTitleTags(const unsigned char *head, std::size_t size)
{
    TitleTags tags;
    // A "T" at offset 1 would have its "@" as the very first byte and no
    // length byte before it; it is not taken as a tag.
    for (std::size_t p = 2; p < size; ++p) {
        if (head[p - 1] != '@' || head[p] != 'T')
            continue;
        QByteArray text = DecodeTagText(head, size, p + 1, head[p - 2]);
        if (tags.first.isEmpty()) {
            tags.first = std::move(text);
        } else {
            tags.second = std::move(text);
            break;
        }
    }
    return tags;
}

QByteArray DecodeKeptText(const unsigned char *bytes, std::size_t size)
{
    return DecodeTagText(bytes, size, 0, unsigned(std::min<std::size_t>(size, 253)) + 2, KeptByteTable);
}

std::vector<QByteArray> ScanAllTitleTexts(const unsigned char *head, std::size_t size)
{
    std::vector<QByteArray> texts;
    for (std::size_t p = 2; p < size; ++p) {
        if (head[p - 1] == '@' && head[p] == 'T')
            texts.push_back(DecodeTagText(head, size, p + 1, head[p - 2], KeptByteTable));
    }
    return texts;
}

TitleTags ReadHeadTags(int fd)
{
    std::array<unsigned char, HeadBufferSize> head;
    const ssize_t got = ReadOnce(fd, head.data(), head.size());
    return got > 0 ? ScanTitleTags(head.data(), std::size_t(got)) : TitleTags{};
}

TitleTags ReadTitleTags(int dirFd, const char *name)
{
    const UniqueFd fd(::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd)
        return {};
    return ReadHeadTags(fd.get());
}

QString ProposeFinalName(const QByteArray &first, const QByteArray &second, const QString &entryName)
{
    if (first.isEmpty() && second.isEmpty())
        return entryName;
    const QString title = DecodeWindows1252(first);
    // "Non défnini" is spelt as the program has always written it: files in
    // users' "final" folders already carry it, so it is not corrected. It is
    // part of the file's name, not of the interface: the same in every
    // language, so that a folder gets the same names whoever renames it.
    if (second.isEmpty())
        return QStringLiteral("Non défnini - ") + title;
    return DecodeWindows1252(second) + QStringLiteral(" - ") + title;
}
