// SPDX-FileCopyrightText: 2026 Tunabel developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <vector>

// The head read for the tags. 2024, not 2048, is the program's own figure
// from its first version: a file's tags are looked for in these bytes only,
// so changing it would change the proposals; keep it.
inline constexpr std::size_t HeadBufferSize = 2024;

// The first two "@T" texts of a karaoke file's head, as Windows-1252 bytes:
// the title, then the performer.
struct TitleTags
{
    QByteArray first;
    QByteArray second;
};

// The tag scan over the bytes of a head; pure, reads nothing past size.
TitleTags ScanTitleTags(const unsigned char *head, std::size_t size);

// Every "@T" text of the head, in order, found as ScanTitleTags finds the
// first two; the characters that cannot stand in a file name are kept.
std::vector<QByteArray> ScanAllTitleTexts(const unsigned char *head, std::size_t size);

// A text of the file as ScanAllTitleTexts decodes a tag's: cut at the first
// NUL or line feed, the DOS letters turned into their Windows-1252 form; at
// most 253 bytes.
QByteArray DecodeKeptText(const unsigned char *bytes, std::size_t size);

// Reads the head of an open file in one read and scans it; the caller keeps
// the file open or closes it.
TitleTags ReadHeadTags(int fd);

// Reads the head of the file named name in the folder dirFd (or the path
// name when dirFd is AT_FDCWD) in one read, and scans it. A file that
// cannot be read gives no tags.
TitleTags ReadTitleTags(int dirFd, const char *name);

// "Performer - Title", "Non défnini - Title", or the entry's own name.
QString ProposeFinalName(const QByteArray &first, const QByteArray &second, const QString &entryName);
